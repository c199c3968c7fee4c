/*
 * Routes each key press in a fixed order: Backspace, then 'S' and 'C', then the measure keys, the
 * image operation keys, and last the view keys that every mode shares. Each handler reports to the
 * mode machine through settleEvent, whose table picks the redraw. requestRedraw stores the view
 * request in PendingViewKey before invalidating, while redrawKeepingRequest only invalidates, so
 * an earlier request stays in force.
 */
#include "app/key_commands.h"

#include "app/mode_machine.h"
#include "app/subsystem_keys.h"
#include "app/undo_commands.h"
#include "display/view_geometry.h"
#include "measure/region_table.h"
#include "platform/platform.h"

namespace {

// The keys every mode shares: colours, zoom, view moves. Returns the view
// request of a view key, or -1 for any other key.
int viewKeyRequest(unsigned key)
{
    RegionTable& t = gRegionTable;
    // The position of each letter is the paint colour mode it selects, so 'F' gives 0 and 'H'
    // gives 5; the loop bound 6 is the number of letters.
    constexpr char COLOUR_KEYS[] = "FRGBJH";
    for (int mode = 0; mode < 6; ++mode) {
        if (key == static_cast<unsigned>(COLOUR_KEYS[mode])) {
            t.paintColourMode = mode;
            return VIEW_REDRAW_IN_PLACE;
        }
    }
    if (isKey(key, '8', VK_NEXT)) {
        // Zoom is clamped to its range, but the zoom request is still returned at the limit, so
        // the view is redrawn even when the level did not change.
        if (ZoomLevel < MAX_ZOOM_LEVEL)
            ++ZoomLevel;
        return VIEW_ZOOM_IN;
    }
    if (isKey(key, '7', VK_PRIOR)) {
        if (ZoomLevel > MIN_ZOOM_LEVEL)
            --ZoomLevel;
        return VIEW_ZOOM_OUT;
    }
    if (key == 'Z')
        return VIEW_REDRAW_IN_PLACE;
    if (isKey(key, 'A', VK_CLEAR))
        return VIEW_CENTRE;
    if (isKey(key, '3', VK_LEFT))
        return VIEW_SCROLL_LEFT;
    if (isKey(key, '4', VK_UP))
        return VIEW_SCROLL_UP;
    if (isKey(key, '6', VK_RIGHT))
        return VIEW_SCROLL_RIGHT;
    if (isKey(key, '5', VK_DOWN))
        return VIEW_SCROLL_DOWN;
    return -1;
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
    endStroke();
    if (key == VK_BACK) {
        interpretBackspace(flags);
        return;
    }
    // 'S' and 'C' act only when the current mode has a table row for their event; otherwise the
    // key is dropped with no redraw.
    if (key == 'S' || key == 'C') {
        if (!modeTakes(EditMode, key == 'S' ? EVENT_KEY_S : EVENT_KEY_C))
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
    int request = viewKeyRequest(key);
    if (request >= 0)
        settleEvent(EVENT_VIEW_KEY, OUTCOME_DONE, request);
}
