#include "app/outline_keys.h"

#include "app/commands.h"
#include "app/edit_mode.h"
#include "app/key_commands.h"
#include "app/subsystem_keys.h"
#include "outline/polygon_edit.h"
#include "platform/platform.h"

int backspaceRepeat = 0;

namespace {

constexpr const char* CLEAR_POLYGONS_QUESTION = "ポリゴンをすべて消去します。";
constexpr int LONG_TRACE_VERTICES = 200;
constexpr int SINGLE_STEP_REPEATS = 20;
constexpr int MAX_BACKSPACE_REPEAT = 200;

} // namespace

int backspaceStep(int c, unsigned flags)
{
    if (flags != BACKSPACE_REPEAT_FLAGS) {
        backspaceRepeat = 0;
        return 1;
    }
    // A held key speeds up with the length of the trace: below 200 vertices
    // at once, above after 19 single steps.
    if (c < LONG_TRACE_VERTICES) {
        backspaceRepeat = 0;
        return c / 20 + 1;
    }
    ++backspaceRepeat;
    if (backspaceRepeat < SINGLE_STEP_REPEATS)
        return 1;
    if (backspaceRepeat >= MAX_BACKSPACE_REPEAT)
        backspaceRepeat = MAX_BACKSPACE_REPEAT;
    return backspaceRepeat / 10;
}

void interpretBackspace(unsigned flags)
{
    if (EditMode == PolygonLine) {
        removeLastVertices(1);
        redrawKeepingRequest();
        return;
    }
    if (EditMode != PolygonTrace)
        return;
    int c = polygonInProgressCount();
    if (c < 2) {
        removeLastVertices(1);
        redrawKeepingRequest();
        return;
    }
    removeLastVertices(backspaceStep(c, flags));
}

void clearPolygonsCommand()
{
    if (messageBox(CLEAR_POLYGONS_QUESTION, MB_YESNO) == IDYES) {
        clearPolygons();
        setStatusText(READY_TEXT);
    }
    redrawKeepingRequest();
}
