#include <gtest/gtest.h>

#include <climits>

#include "app/edit_mode.h"
#include "app/ochrelab_view.h"
#include "app/subsystem_keys.h"
#include "display/view_geometry.h"
#include "image/image_store.h"
#include "measure/brush.h"
#include "support/test_support.h"

namespace {

// A cursor far beyond the image (a reduced view lets the pointer map past
// the last column) paints, removes and samples nothing, and names no cell
// outside the store.
TEST(BrushEdge, CursorFarOutsideTheImageTouchesNothing)
{
    RecordingBackend backend;
    COchrelabView view;
    installPlatform(&backend, &view);
    deliverResize(64, 48);
    gImageInfo.width = 100;
    gImageInfo.height = 50;
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 100; ++x)
            WorkImage[y][x].label = 2;
    ViewGeometry& g = gViewGeometry;
    g.scrollX = 0;
    g.scrollY = 0;
    g.visibleColumns = 100;
    g.visibleRows = 50;
    gBrush.brushHalfSize = 185;
    const Point far[] = {{9863, 20}, {20, 9000}, {-9000, 20}, {INT_MAX / 2, INT_MAX / 2}};
    for (Point p : far) {
        g.cursorImageX = p.x;
        g.cursorImageY = p.y;
        Rect w = brushWindow(g, p.x, p.y, gBrush.brushHalfSize);
        EXPECT_EQ(w.right - w.left, 0) << p.x << "," << p.y;
        stampAtCursor(Painting);
        stampAtCursor(EraseAnyPaint);
    }
    int changed = 0;
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 100; ++x)
            changed += WorkImage[y][x].label != 2;
    EXPECT_EQ(changed, 0);
}

} // namespace
