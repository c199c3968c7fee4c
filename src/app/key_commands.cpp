#include "app/key_commands.h"

#include "app/subsystem_keys.h"

#include "app/edit_mode.h"
#include "display/view_geometry.h"
#include "measure/region_table.h"
#include "platform/platform.h"

namespace {

// The keys every mode shares: densities, colours, zoom, size, view moves.
void interpretGeneralKey(unsigned key)
{
    RegionTable& t = gRegionTable;
    switch (key) {
    case 'F': t.paintColourMode = 0; requestRedraw(VIEW_REDRAW_IN_PLACE); return;
    case 'R': t.paintColourMode = 1; requestRedraw(VIEW_REDRAW_IN_PLACE); return;
    case 'G': t.paintColourMode = 2; requestRedraw(VIEW_REDRAW_IN_PLACE); return;
    case 'B': t.paintColourMode = 3; requestRedraw(VIEW_REDRAW_IN_PLACE); return;
    case 'J': t.paintColourMode = 4; requestRedraw(VIEW_REDRAW_IN_PLACE); return;
    case 'H': t.paintColourMode = 5; requestRedraw(VIEW_REDRAW_IN_PLACE); return;
    default: break;
    }
    if (isKey(key, '8', VK_NEXT)) {
        if (ZoomLevel < MAX_ZOOM_LEVEL)
            ++ZoomLevel;
        requestRedraw(VIEW_ZOOM_IN);
    } else if (isKey(key, '7', VK_PRIOR)) {
        if (ZoomLevel > MIN_ZOOM_LEVEL)
            --ZoomLevel;
        requestRedraw(VIEW_ZOOM_OUT);
    } else if (key == 'Z') {
        requestRedraw(VIEW_REDRAW_IN_PLACE);
    } else if (isKey(key, 'A', VK_CLEAR)) {
        requestRedraw(VIEW_CENTRE);
    } else if (isKey(key, '3', VK_LEFT)) {
        requestRedraw(VIEW_SCROLL_LEFT);
    } else if (isKey(key, '4', VK_UP)) {
        requestRedraw(VIEW_SCROLL_UP);
    } else if (isKey(key, '6', VK_RIGHT)) {
        requestRedraw(VIEW_SCROLL_RIGHT);
    } else if (isKey(key, '5', VK_DOWN)) {
        requestRedraw(VIEW_SCROLL_DOWN);
    }
}

} // namespace

void requestRedraw(int viewKey)
{
    PendingViewKey = viewKey;
    invalidateView();
}

void redrawKeepingRequest()
{
    invalidateView();
}

void interpretKey(unsigned key, unsigned flags)
{
    if (key == VK_BACK) {
        interpretBackspace(flags);
        return;
    }
    if (key == 'S' || key == 'C') {
        if (EditMode != Idle)
            return;
        if (key == 'S')
            writeResultsCommand();
        else
            clearPolygonsCommand();
        return;
    }
    if (interpretMeasureKey(key))
        return;
    if (interpretImageOperationKey(key))
        return;
    interpretGeneralKey(key);
}
