#include "app/mouse_handling.h"

#include "app/mode_machine.h"
#include "app/subsystem_keys.h"
#include "display/polygon_entry.h"
#include "display/view_geometry.h"
#include "measure/region_table.h"

void handleMouseMove(int x, int y)
{
    gViewGeometry.mouseX = x;
    gViewGeometry.mouseY = y;
    if (!modeTakes(EditMode, EVENT_MOUSE_MOVE))
        return;
    switch (EditMode) {
    case PolygonLine:
        moveRubberBand(x, y);
        break;
    case PolygonTrace:
        traceStep(x, y);
        break;
    case ColourSearch:
    case ColourSampled:
        locateCursor(x, y);
        sampleAtCursor(EditMode == ColourSampled);
        break;
    default:
        locateCursor(x, y);
        stampAtCursor(EditMode);
        break;
    }
    settleEvent(EVENT_MOUSE_MOVE, gRegionTable.colourLocked == 1 ? OUTCOME_LOCKED : OUTCOME_UNLOCKED);
}
