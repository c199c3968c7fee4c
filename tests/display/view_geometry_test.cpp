/*
 * Checks the integer arithmetic that fits an image into a view at a zoom factor. placeView derives
 * the scroll origin, the visible pixel counts and the image's client offset around a centre pixel.
 * The mapping functions then convert between client, image and zoomed coordinates from those
 * stored fields. Further tests cover the level-to-factor table, scrolling by a sixth of the
 * visible extent with clamping, zooming around the pointer, and applyViewRequest, which reads the
 * global ZoomLevel and so runs in a fixture that restores it.
 */
#include <gtest/gtest.h>

#include "display/view_geometry.h"
#include "outline/polygon.h"

namespace {

// One hand-worked placement: a zoom factor, the view and image sizes and the centre pixel go in,
// and every ViewGeometry field placeView is expected to set comes out; negative factors reduce, so
// -4 shows 2000 by 1500 as 500 by 375.
struct PlacementCase {
    const char* name;
    int zoom, viewW, viewH, imgW, imgH, cx, cy;
    int scrollX, scrollY, visibleColumns, visibleRows, imageLeft, imageTop, shownWidth, shownHeight;
};

// Centres are (size - 1) / 2, so the empty image's -1 / 2 is 0 by truncation. At 1, scrollX is 999
// - 399, where 399 = (800 - 1) / 2 is the view's middle column. At 4, pixel 49 starts at 196, so
// imageLeft = 399 - 196 = 203. At 16, scrollX 983 puts pixel 1007 at 15 + 24 * 16 = 399, and 49
// columns of 16 fit from 15 (ending at 799) where 50 would not.
const PlacementCase PLACEMENTS[] = {
    {"one to one", 1, 800, 600, 2000, 1500, 999, 749, 600, 450, 800, 600, 0, 0, 800, 600},
    {"small image at 4", 4, 800, 600, 100, 80, 49, 39, 0, 0, 100, 80, 203, 143, 400, 320},
    {"reduced by 4", -4, 800, 600, 2000, 1500, 999, 749, 0, 0, 2000, 1500, 150, 112, 500, 375},
    {"magnified 16", 16, 800, 600, 2000, 1500, 1007, 749, 983, 731, 49, 36, 15, 11, 784, 576},
    {"empty image", 1, 800, 600, 0, 0, -1 / 2, -1 / 2, 0, 0, 0, 0, 399, 299, 0, 0},
};

TEST(PlaceView, MatchesHandComputedPlacements)
{
    for (const PlacementCase& c : PLACEMENTS) {
        SCOPED_TRACE(c.name);
        // g starts zeroed, so only the fields placeView fills can match the table.
        ViewGeometry g{};
        placeView(g, c.zoom, c.viewW, c.viewH, c.imgW, c.imgH, c.cx, c.cy);
        EXPECT_EQ(g.scrollX, c.scrollX);
        EXPECT_EQ(g.scrollY, c.scrollY);
        EXPECT_EQ(g.visibleColumns, c.visibleColumns);
        EXPECT_EQ(g.visibleRows, c.visibleRows);
        EXPECT_EQ(g.imageLeft, c.imageLeft);
        EXPECT_EQ(g.imageTop, c.imageTop);
        EXPECT_EQ(g.shownWidth, c.shownWidth);
        EXPECT_EQ(g.shownHeight, c.shownHeight);
    }
}

TEST(PlaceView, CentrePixelLandsOnTheMiddleOfTheView)
{
    for (const PlacementCase& c : PLACEMENTS) {
        // The empty image has no pixel to map.
        if (c.imgW == 0)
            continue;
        SCOPED_TRACE(c.name);
        ViewGeometry g{};
        // The mappings read the factor from g, so it is set alongside the zoom passed to
        // placeView.
        g.zoomFactor = c.zoom;
        placeView(g, c.zoom, c.viewW, c.viewH, c.imgW, c.imgH, c.cx, c.cy);
        Point p = imageToClient(g, c.cx, c.cy);
        // At -4 a client column stands for four image columns, so mapping back gives the first of
        // them, (399 - 150) * 4 = 996 rather than 999; reduced views are therefore left unchecked.
        if (c.zoom < 1)
            continue;
        EXPECT_EQ(p.x, (c.viewW - 1) / 2);
        EXPECT_EQ(p.y, (c.viewH - 1) / 2);
        Point back = clientToImage(g, (c.viewW - 1) / 2, (c.viewH - 1) / 2);
        EXPECT_EQ(back.x, c.cx);
        EXPECT_EQ(back.y, c.cy);
    }
}

TEST(ZoomLevels, FactorsAndPolygonUnits)
{
    // Levels -4 to 4 double the factor per step and skip 0 and -1, so level -1 halves. With base
    // 16, the polygon unit is 16 divided by a magnifying factor or multiplied by a reducing one's
    // size: 16 * 16 = 256 at -16, 16 / 16 = 1 at 16.
    const int factors[9] = {-16, -8, -4, -2, 1, 2, 4, 8, 16};
    const int units[9] = {256, 128, 64, 32, 16, 8, 4, 2, 1};
    for (int n = -4; n <= 4; ++n) {
        EXPECT_EQ(zoomFactorOf(n), factors[n + 4]) << n;
        EXPECT_EQ(polygonUnitOf(n, 16), units[n + 4]) << n;
    }
}

struct ScrollCase {
    const char* name;
    int zoom, dx, dy, cx, cy;
    int newCx, newCy;
};

TEST(ScrollView, MovesTheCentreBySixthsOfTheVisibleExtent)
{
    // Each step is the visible extent over 6, truncated: 800 / 6 = 133 at 1, 600 / 6 = 100, 49 / 6
    // = 8 at 16, and 1600 / 6 = 266 at -2. The centre is held within 0 to size - 1, so 1450 + 100
    // becomes 1499 and 10 - 150 / 6 becomes 0.
    const ScrollCase cases[] = {
        {"right at 1", 1, 1, 0, 999, 749, 1132, 749},
        {"down at 1", 1, 0, 1, 999, 749, 999, 849},
        {"right at 16", 16, 1, 0, 999, 749, 1007, 749},
        {"left at -2", -2, -1, 0, 999, 749, 733, 749},
        {"left stops at 0", 1, -1, 0, 100, 749, 0, 749},
        {"up stops at 0", 4, 0, -1, 999, 10, 999, 0},
        {"right on the last column", 1, 1, 0, 1999, 749, 1999, 749},
        {"down past the last row", 1, 0, 1, 999, 1450, 999, 1499},
        {"no direction", 1, 0, 0, 999, 749, 999, 749},
    };
    for (const ScrollCase& c : cases) {
        SCOPED_TRACE(c.name);
        ViewGeometry g{};
        g.centreX = c.cx;
        g.centreY = c.cy;
        scrollView(g, c.dx, c.dy, c.zoom, 800, 600, 2000, 1500);
        EXPECT_EQ(g.centreX, c.newCx);
        EXPECT_EQ(g.centreY, c.newCy);
        // After scrolling, the fields must equal a fresh placement around the new centre.
        ViewGeometry expected{};
        placeView(expected, c.zoom, 800, 600, 2000, 1500, c.newCx, c.newCy);
        EXPECT_EQ(g.scrollX, expected.scrollX);
        EXPECT_EQ(g.imageLeft, expected.imageLeft);
        EXPECT_EQ(g.visibleRows, expected.visibleRows);
    }
}

TEST(ClientToImage, TruncatesTowardZero)
{
    // At 4 with imageLeft 10, (px - 10) / 4 truncates toward zero, so offsets -3 to 3 all give
    // pixel 0: it spans seven client columns, 7 to 13, while 6 gives -1 and 14 gives 1.
    ViewGeometry g{};
    g.zoomFactor = 4;
    g.scrollX = 0;
    g.imageLeft = 10;
    for (int px = 7; px <= 13; ++px)
        EXPECT_EQ(clientToImage(g, px, 0).x, 0) << px;
    EXPECT_EQ(clientToImage(g, 6, 0).x, -1);
    EXPECT_EQ(clientToImage(g, 14, 0).x, 1);
}

TEST(ClientMappings, ReducedAndMagnified)
{
    ViewGeometry reduced{};
    reduced.zoomFactor = -4;
    // Placed with imageLeft 150 and imageTop 112: client (151, 113) is one reduced pixel in, which
    // is image pixel 1 * 4 = 4 and zoomed coordinate 1; image 7 maps back to 150 + 7 / 4 = 151.
    placeView(reduced, -4, 800, 600, 2000, 1500, 999, 749);
    EXPECT_EQ(clientToImage(reduced, 151, 113).x, 4);
    EXPECT_EQ(clientToImage(reduced, 151, 113).y, 4);
    EXPECT_EQ(imageToClient(reduced, 7, 7).x, 151);
    EXPECT_EQ(clientToZoomed(reduced, 151, 113).x, 1);
    EXPECT_EQ(clientToZoomed(reduced, 151, 113).y, 1);

    ViewGeometry big{};
    big.zoomFactor = 16;
    placeView(big, 16, 800, 600, 2000, 1500, 1007, 749);
    // A zoomed coordinate is scrollX * 16 plus the client offset from imageLeft, so client 0 lies
    // 15 units before column 983's block.
    EXPECT_EQ(clientToZoomed(big, 0, 0).x, 16 * 983 - 15);
    EXPECT_EQ(clientToZoomed(big, 0, 0).y, 16 * 731 - 11);
    // Pixel 984 is one past scrollX 983: 15 + 16 = 31 across, 11 + 16 = 27 down.
    EXPECT_EQ(imageToClient(big, 984, 732).x, 31);
    EXPECT_EQ(imageToClient(big, 984, 732).y, 27);
}

class ViewRequest : public ::testing::Test {
protected:
    // Tests change the global ZoomLevel, so SetUp saves it and TearDown restores it; g starts at
    // 1:1 around the centre of a 2000 by 1500 image.
    void SetUp() override
    {
        saved = ZoomLevel;
        g = ViewGeometry{};
        g.zoomFactor = 1;
        g.polygonUnit = 16;
        g.centreX = 999;
        g.centreY = 749;
    }
    void TearDown() override { ZoomLevel = saved; }
    int saved = 0;
    ViewGeometry g;
};

TEST_F(ViewRequest, ZoomKeepsTheCentreAndClampsAtFour)
{
    ZoomLevel = 4;
    // Level 4 gives factor 16 and polygon unit 16 / 16 = 1; the centre stays at 999, so scrollX is
    // 999 - 24, as in the magnified placement.
    applyViewRequest(g, VIEW_ZOOM_IN, 800, 600, 2000, 1500);
    EXPECT_EQ(g.zoomFactor, 16);
    EXPECT_EQ(g.polygonUnit, 1);
    EXPECT_EQ(g.centreX, 999);
    EXPECT_EQ(g.scrollX, 999 - 24);

    // A level above 4 is pulled back to 4 in the global itself.
    ZoomLevel = 5;
    applyViewRequest(g, VIEW_ZOOM_IN, 800, 600, 2000, 1500);
    EXPECT_EQ(ZoomLevel, 4);
    EXPECT_EQ(g.zoomFactor, 16);
}

TEST_F(ViewRequest, FirstPaintIsAZoomRequest)
{
    ZoomLevel = -2;
    // Level -2 is factor -4 and polygon unit 16 * 4 = 64, placed as in the reduced-by-4 row.
    applyViewRequest(g, VIEW_FIRST_PAINT, 800, 600, 2000, 1500);
    EXPECT_EQ(g.zoomFactor, -4);
    EXPECT_EQ(g.polygonUnit, 64);
    EXPECT_EQ(g.imageLeft, 150);
}

TEST_F(ViewRequest, CentreAndNewImage)
{
    g.zoomFactor = 4;
    ZoomLevel = 0;
    // Centring keeps the factor already in g, where ZoomLevel 0 would give 1, and moves the centre
    // to ((100 - 1) / 2, (80 - 1) / 2).
    applyViewRequest(g, VIEW_CENTRE, 800, 600, 100, 80);
    EXPECT_EQ(g.zoomFactor, 4);
    EXPECT_EQ(g.centreX, 49);
    EXPECT_EQ(g.centreY, 39);
    EXPECT_EQ(g.imageLeft, 203);

    // A new image returns to 1:1 around its own centre, giving the one-to-one row's scrollX.
    applyViewRequest(g, VIEW_NEW_IMAGE, 800, 600, 2000, 1500);
    EXPECT_EQ(g.zoomFactor, 1);
    EXPECT_EQ(g.centreX, 999);
    EXPECT_EQ(g.scrollX, 600);
}

TEST_F(ViewRequest, OtherKeysScrollOrReplace)
{
    // Right adds 800 / 6 = 133 to 999; up takes 600 / 6 = 100 from 749.
    applyViewRequest(g, VIEW_SCROLL_RIGHT, 800, 600, 2000, 1500);
    EXPECT_EQ(g.centreX, 1132);
    applyViewRequest(g, VIEW_SCROLL_UP, 800, 600, 2000, 1500);
    EXPECT_EQ(g.centreY, 649);
    // A resized window is re-placed around the unchanged centre.
    applyViewRequest(g, 0, 400, 300, 2000, 1500);
    EXPECT_EQ(g.centreX, 1132);
    // 199 is (400 - 1) / 2, the smaller view's middle column.
    EXPECT_EQ(g.scrollX, 1132 - 199);
    EXPECT_EQ(g.visibleColumns, 400);
    applyViewRequest(g, VIEW_REDRAW_IN_PLACE, 400, 300, 2000, 1500);
    // 149 is (300 - 1) / 2; redrawing re-places without moving the centre.
    EXPECT_EQ(g.scrollY, 649 - 149);
}

struct KeepPointCase {
    const char* name;
    int fromZoom, viewW, viewH, imgW, imgH, cx, cy; // the placement before
    int toZoom, px, py;                            // the new factor, the pointer
    int wantX, wantY;                              // the centre that keeps the point
};

// Each centre was worked out by hand and checked by placing the view around
// it: the image pixel under the pointer before lands under it again.
const KeepPointCase KEEP_POINT[] = {
    // Pixel (700, 550) under (100, 100); at 2 its block starts at (99, 99).
    {"one to one, in to 2", 1, 800, 600, 2000, 1500, 999, 749, 2, 100, 100, 850, 650},
    // Pixel (700, 550); at -2 scrollX = 500, (700 - 500) / 2 = 100.
    {"one to one, out to -2", 1, 800, 600, 2000, 1500, 999, 749, -2, 100, 100, 1298, 948},
    // Pixel (10, 5) under (244, 166), left of the centre: at 8 the image
    // starts at (159, 123), pixel 10's block at 239 to 246.
    {"small image at 4, in to 8", 4, 800, 600, 100, 80, 49, 39, 8, 244, 166, 30, 22},
    // Column 146 lies past the picture's right edge; the centre it asks for
    // at 2, -49, is held at 0.
    {"right margin at 4, out to 2", 4, 800, 600, 100, 80, 49, 39, 2, 790, 300, 0, 39},
    // At the top factor the zoom keeps the placement: the centre stays.
    {"16 stays 16", 16, 800, 600, 2000, 1500, 1007, 749, 16, 100, 50, 1007, 749},
    // Pixel (1000, 752) under (400, 300); at -2 it is shown at 400, 300.
    {"reduced by 4, in to -2", -4, 800, 600, 2000, 1500, 999, 749, -2, 400, 300, 998, 750},
};

TEST(CentreKeepingPoint, ZoomsAroundThePointer)
{
    for (const KeepPointCase& c : KEEP_POINT) {
        SCOPED_TRACE(c.name);
        ViewGeometry g{};
        g.zoomFactor = c.fromZoom;
        placeView(g, c.fromZoom, c.viewW, c.viewH, c.imgW, c.imgH, c.cx, c.cy);
        // The old placement is built first, because the pixel under the pointer is found from g
        // before the centre for the new factor is worked out.
        Point centre = centreKeepingPoint(g, c.toZoom, c.viewW, c.viewH, c.imgW, c.imgH, {c.px, c.py});
        EXPECT_EQ(centre.x, c.wantX);
        EXPECT_EQ(centre.y, c.wantY);
    }
}

} // namespace
