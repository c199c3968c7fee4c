/*
 * Turns the view's mouse moves and wheel steps into work. A move is stored in gViewGeometry and,
 * where the mode table takes it, sent by EditMode to the rubber band, the trace, the colour
 * sampling or the brush stamp, then settled with the colour lock as its outcome. A wheel step
 * becomes one of the digit keys passed to interpretKey, so wheel and keyboard share one path. A
 * zoom step also re-centres the view around the pointer.
 */
#include "app/mouse_handling.h"

#include <algorithm>

#include "app/key_commands.h"
#include "app/mode_machine.h"
#include "app/subsystem_keys.h"
#include "display/polygon_entry.h"
#include "display/view_geometry.h"
#include "image/image_store.h"
#include "measure/region_table.h"
#include "platform/platform.h"

void handleMouseMove(int x, int y)
{
    // Stored before the mode check, so the pointer position stays current whatever the mode.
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
    // The outcome only reports whether the region's colour is locked; the table row picks the
    // status text and redraw from it.
    settleEvent(EVENT_MOUSE_MOVE, gRegionTable.colourLocked == 1 ? OUTCOME_LOCKED : OUTCOME_UNLOCKED);
}

namespace {

// The zoom key's request re-places the view around the centre: moving the
// centre first keeps the image point under the pointer in place.
void zoomAroundPointer(unsigned key, Point pointer)
{
    // Copied before the key runs, because centreKeepingPoint needs the old geometry to find the
    // image point under the pointer, while the new zoom is read from ZoomLevel afterwards.
    const ViewGeometry before = gViewGeometry;
    interpretKey(key, keyFlagsOf(key, false));
    // The clamp turns a reversed rectangle into 0 rather than a negative size.
    int w = std::clamp(ClientRect.right - ClientRect.left, 0, MAX_VIEW_WIDTH);
    int h = std::clamp(ClientRect.bottom - ClientRect.top, 0, MAX_VIEW_HEIGHT);
    Point c = centreKeepingPoint(before, zoomFactorOf(ZoomLevel), w, h, gImageInfo.width, gImageInfo.height, pointer);
    gViewGeometry.centreX = c.x;
    gViewGeometry.centreY = c.y;
}

} // namespace

void handleMouseWheel(int x, int y, int delta, unsigned keys)
{
    bool away = delta > 0;
    if (keys & MK_CONTROL) {
        zoomAroundPointer(away ? '8' : '7', {x, y});
        return;
    }
    // Without a modifier, away gives '4' and toward gives '5'; with MK_SHIFT they give '3' and
    // '6'. MK_CONTROL is tested first, so Ctrl+Shift zooms.
    unsigned key = keys & MK_SHIFT ? (away ? '3' : '6') : (away ? '4' : '5');
    interpretKey(key, keyFlagsOf(key, false));
}
