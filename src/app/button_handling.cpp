#include "app/mouse_handling.h"

#include "app/messages.h"
#include "app/mode_machine.h"
#include "app/undo_commands.h"
#include "display/polygon_entry.h"
#include "display/view_geometry.h"
#include "measure/region_table.h"
#include "platform/platform.h"
#include "work/work_history.h"

namespace {

// Returns the outcome of a polygon entry code, with the limit box shown
// where asked.
int outlineOutcome(int code, bool reportLimit)
{
    if (code == OUTLINE_POLYGON_LIMIT && reportLimit)
        messageBox(POLYGON_LIMIT_TEXT, MB_OK);
    if (code == OUTLINE_TO_TRACE)
        return OUTCOME_TO_TRACE;
    return code >= 0 ? OUTCOME_DONE : OUTCOME_REFUSED;
}

} // namespace

void handleLeftButtonDown(int x, int y)
{
    endStroke();
    if (paintHidden())
        return;
    gViewGeometry.mouseX = x;
    gViewGeometry.mouseY = y;
    if (!modeTakes(EditMode, EVENT_LEFT_PRESS))
        return;
    int code = EditMode == Idle          ? beginPolygon(x, y)
               : EditMode == PolygonLine ? addVertex(x, y)
                                         : switchToLineEntry(x, y);
    settleEvent(EVENT_LEFT_PRESS, outlineOutcome(code, EditMode == Idle));
}

void handleRightButtonDown(int x, int y)
{
    endStroke();
    if (!modeTakes(EditMode, EVENT_RIGHT_PRESS))
        return;
    beginWorkStep(STEP_POLYGON);
    notePolygonAdding();
    int p = closePolygon(x, y, EditMode == PolygonLine);
    finishWorkStep(p >= 0);
    if (p == OUTLINE_POLYGON_LIMIT)
        messageBox(POLYGON_LIMIT_TEXT, MB_OK);
    settleEvent(EVENT_RIGHT_PRESS, p >= 0 ? OUTCOME_DONE : OUTCOME_REFUSED);
}

namespace {

void doubleClick(bool reportLimit)
{
    endStroke();
    if (paintHidden())
        return;
    int code = switchToTraceEntry(EditMode == PolygonLine, EditMode == PolygonTrace);
    settleEvent(EVENT_DOUBLE_CLICK, outlineOutcome(code, reportLimit));
}

} // namespace

void handleLeftDoubleClick(int, int)
{
    // In Idle the left press of this double click has already been refused
    // with the limit box when no polygon can be started.
    doubleClick(EditMode != Idle);
}

void handleMiddleDoubleClick(int, int)
{
    doubleClick(true);
}
