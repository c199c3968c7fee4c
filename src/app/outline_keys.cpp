/*
 * Handles the Backspace and 'C' keys of polygon entry. Backspace takes back one vertex. On a
 * traced polygon of at least two vertices it takes a count from backspaceStep that grows with the
 * trace length and with auto-repeat, then settles by whether vertices remain. 'C' asks first and
 * clears all polygons inside one recorded work step.
 */
#include "app/outline_keys.h"

#include "app/undo_commands.h"
#include "app/messages.h"
#include "app/mode_machine.h"
#include "app/subsystem_keys.h"
#include "display/polygon_entry.h"
#include "outline/polygon.h"
#include "platform/platform.h"
#include "work/work_history.h"

int backspaceRepeat = 0;

namespace {

constexpr int LONG_TRACE_VERTICES = 200;
constexpr int SINGLE_STEP_REPEATS = 20;
constexpr int MAX_BACKSPACE_REPEAT = 200;

} // namespace

int backspaceStep(int c, unsigned flags)
{
    // Any press that is not a bare auto-repeat restarts the count and takes one vertex.
    if (flags != BACKSPACE_REPEAT_FLAGS) {
        backspaceRepeat = 0;
        return 1;
    }
    // A held key speeds up with the length of the trace: below 200 vertices
    // at once, above after 19 single steps.
    if (c < LONG_TRACE_VERTICES) {
        backspaceRepeat = 0;
        // Short traces take c / 20 + 1 vertices per repeat; for example 150 vertices gives 8 and
        // 19 gives 1.
        return c / 20 + 1;
    }
    ++backspaceRepeat;
    if (backspaceRepeat < SINGLE_STEP_REPEATS)
        return 1;
    if (backspaceRepeat >= MAX_BACKSPACE_REPEAT)
        backspaceRepeat = MAX_BACKSPACE_REPEAT;
    // On long traces, repeats 1 to 19 take one vertex each; from the 20th on the count is repeat /
    // 10, so 2 at first, rising to 20 at the cap of 200.
    return backspaceRepeat / 10;
}

void interpretBackspace(unsigned flags)
{
    if (!modeTakes(EditMode, EVENT_BACKSPACE))
        return;
    bool traced = EditMode == PolygonTrace;
    int k = 1;
    if (traced) {
        int c = polygonInProgressCount();
        // Line entry, and a trace of fewer than two vertices, take one vertex per press.
        if (c >= 2)
            k = backspaceStep(c, flags);
    }
    int left = removeLastVertices(k, traced);
    // With no vertex left the entry has ended; the table row chooses the next mode.
    settleEvent(EVENT_BACKSPACE, left > 0 ? OUTCOME_VERTICES_LEFT : OUTCOME_ENTRY_ENDED);
}

void clearPolygonsCommand()
{
    if (messageBox(CLEAR_POLYGONS_QUESTION, MB_YESNO) != IDYES) {
        settleEvent(EVENT_KEY_C, OUTCOME_NO);
        return;
    }
    // The step is opened before anything changes, so the note and the clearing belong to the same
    // history step that finishWorkStep closes.
    beginWorkStep(STEP_CLEAR_POLYGONS);
    notePolygonsClearing();
    clearPolygons();
    finishWorkStep(true);
    settleEvent(EVENT_KEY_C, OUTCOME_YES);
}
