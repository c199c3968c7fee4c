/*
 * Tests how the view is built into DisplayBuffer from the work image, the region table and a
 * ViewGeometry that placeView fills from zoom, view size and centre. The tests cover margins,
 * reduced and magnified zooms, the dot pattern of paint density, colour modes, and partial
 * recomposition. All state is global: WorkImage, gImageInfo, gRegionTable, gViewGeometry,
 * ZoomLevel, ClientOrigin and the outline arrays. Compose::SetUp resets it and then gives regions
 * 1 and 2 their colours. Render adds a RecordingBackend, so renderView can be checked against a
 * plain composeView. The backend's "cursor x y" lines show where the pointer is put.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/outline_trace.h"
#include "app/mode_machine.h"
#include "display/markers.h"
#include "app/edit_mode.h"
#include "display/render.h"
#include "display/view_geometry.h"
#include "image/image_store.h"
#include "measure/region_table.h"
#include "outline/polygon.h"
#include "platform/platform.h"
#include "support/test_support.h"

namespace {

constexpr uint32_t BLUE = 0x0000FF;
constexpr uint32_t REGION_ONE = 0x336699;
constexpr uint32_t REGION_TWO = 0xCC8844;

// A colour that differs for every pixel of the small fixtures.
uint32_t rgbAt(int x, int y)
{
    // The channels wrap through the masks; for example, (0, 0) gives 0x0A1401.
    return (uint32_t((10 + 3 * x) & 0xFF) << 16) | (uint32_t((20 + 5 * y) & 0xFF) << 8) |
           uint32_t((7 * x + 11 * y + 1) & 0xFF);
}

// Sets the colour and density level of entry k in the global region table, clearing its zero byte.
void setEntry(int k, uint32_t rgb, int level)
{
    RegionEntry& e = gRegionTable.entries[k];
    e.red = static_cast<uint8_t>(rgb >> 16);
    e.green = static_cast<uint8_t>(rgb >> 8);
    e.blue = static_cast<uint8_t>(rgb);
    e.zero = 0;
    e.level = static_cast<uint8_t>(level);
}

class Compose : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The entries are set after the resets, so every test starts from the reset state with
        // these two colours.
        resetWorkStateForFirstDraw();
        resetOutlines();
        setEntry(1, REGION_ONE, 0);
        setEntry(2, REGION_TWO, 0);
    }

    // Makes a w x h image whose pixels carry rgbAt and the given label; the
    // brightness byte is set so that a missing mask would show.
    void makeImage(int w, int h, int label = 0)
    {
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                PixelCell& c = WorkImage[y][x];
                uint32_t rgb = rgbAt(x, y);
                c.red = static_cast<uint8_t>(rgb >> 16);
                c.green = static_cast<uint8_t>(rgb >> 8);
                c.blue = static_cast<uint8_t>(rgb);
                c.brightness = 0xEE;
                c.label = static_cast<int16_t>(label);
            }
        }
        // Compose reads the image bounds from gImageInfo, not from WorkImage, so they must match
        // the pixels filled above.
        gImageInfo.width = w;
        gImageInfo.height = h;
    }

    // Only zoom and centre are set here; placeView fills in the scroll, the image origin and the
    // visible counts from the view size.
    ViewGeometry place(int zoom, int viewW, int viewH, int cx, int cy)
    {
        ViewGeometry g{};
        g.zoomFactor = zoom;
        g.centreX = cx;
        g.centreY = cy;
        placeView(g, zoom, viewW, viewH, gImageInfo.width, gImageInfo.height, cx, cy);
        return g;
    }

    // Fills cells with a marker, so any cell that compose leaves unwritten fails the comparisons.
    static void scribble(int w, int h)
    {
        for (int r = 0; r < h; ++r)
            for (int c = 0; c < w; ++c)
                DisplayBuffer[r][c] = 0xDEADBEEF;
    }
};

TEST_F(Compose, EmptyImageIsAllGreyAtEveryZoom)
{
    makeImage(0, 0);
    for (int zoom : {1, 4, -2}) {
        SCOPED_TRACE(zoom);
        scribble(40, 30);
        // -1 / 2 is (width - 1) / 2 for width 0, which truncates to 0 in C++.
        composeView(gRegionTable, place(zoom, 40, 30, -1 / 2, -1 / 2), 40, 30);
        for (int r = 0; r < 30; ++r)
            for (int c = 0; c < 40; ++c)
                ASSERT_EQ(DisplayBuffer[r][c], MARGIN_GREY) << c << "," << r;
    }
}

// At factor 4 around (49, 39), the image left is 399 - 49 * 4 = 203 and the top is 299 - 39 * 4 =
// 143. The 400 x 320 image then ends at column 602 and row 462.
TEST_F(Compose, MarginsAroundASmallImageAtZoomFour)
{
    makeImage(100, 80);
    scribble(800, 600);
    composeView(gRegionTable, place(4, 800, 600, 49, 39), 800, 600);
    // The image covers columns 203..602 and rows 143..462.
    EXPECT_EQ(DisplayBuffer[143][202], MARGIN_GREY);
    EXPECT_EQ(DisplayBuffer[142][203], MARGIN_GREY);
    EXPECT_EQ(DisplayBuffer[143][203], rgbAt(0, 0));
    // Each image pixel fills a 4 x 4 block, so (206, 146) still shows pixel (0, 0) and column 207
    // starts pixel 1.
    EXPECT_EQ(DisplayBuffer[146][206], rgbAt(0, 0));
    EXPECT_EQ(DisplayBuffer[143][207], rgbAt(1, 0));
    EXPECT_EQ(DisplayBuffer[147][203], rgbAt(0, 1));
    EXPECT_EQ(DisplayBuffer[462][602], rgbAt(99, 79));
    EXPECT_EQ(DisplayBuffer[462][603], MARGIN_GREY);
    EXPECT_EQ(DisplayBuffer[463][602], MARGIN_GREY);
    EXPECT_EQ(DisplayBuffer[0][0], MARGIN_GREY);
    EXPECT_EQ(DisplayBuffer[599][799], MARGIN_GREY);
}

TEST_F(Compose, ReducedViewShowsTopLeftPixelOfEachBlock)
{
    makeImage(8, 8);
    // Paint on the skipped pixels must not leak into the reduced view.
    WorkImage[2][2].label = 1;
    WorkImage[1][2].label = 1;
    scribble(4, 4);
    ViewGeometry g = place(-2, 4, 4, 3, 3);
    ASSERT_EQ(g.scrollX, 1);
    ASSERT_EQ(g.shownWidth, 3);
    composeView(gRegionTable, g, 4, 4);
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            // Client (c, r) shows image pixel (1 + 2c, 1 + 2r); only three of four columns and
            // rows reach the image.
            uint32_t expected = (c < 3 && r < 3) ? rgbAt(1 + 2 * c, 1 + 2 * r) : MARGIN_GREY;
            EXPECT_EQ(DisplayBuffer[r][c], expected) << c << "," << r;
        }
    }
}

TEST_F(Compose, DotPatternIsAnchoredToTheClientArea)
{
    makeImage(8, 6, 1);
    // Level 5 of the current region gives the every-other-pixel pattern, and colour mode 3 paints
    // it blue.
    gRegionTable.currentLevel = 5;
    gRegionTable.paintColourMode = 3;
    // Image columns start at client column 1, then at 0 after scrolling by one.
    for (int cx : {3, 4}) {
        SCOPED_TRACE(cx);
        ViewGeometry g = place(1, 9, 7, cx, 2);
        // hw is 4 in a 9-wide view, so centre 3 puts image column 0 at client 1 and centre 4 at
        // client 0.
        int left = cx == 3 ? 1 : 0;
        ASSERT_EQ(g.imageLeft, left);
        ASSERT_EQ(g.imageTop, 1);
        composeView(gRegionTable, g, 9, 7);
        for (int r = 1; r < 7; ++r) {
            for (int c = left; c < left + 8; ++c) {
                // The blue dots fall on even client columns and rows, whichever image pixel lies
                // under them.
                uint32_t expected = (c % 2 == 0 && r % 2 == 0) ? BLUE : rgbAt(c - left, r - 1);
                EXPECT_EQ(DisplayBuffer[r][c], expected) << c << "," << r;
            }
        }
    }
}

TEST_F(Compose, DotPatternIsTestedPerDisplayPixelWhenMagnified)
{
    makeImage(4, 3, 1);
    gRegionTable.currentLevel = 5;
    gRegionTable.paintColourMode = 3;
    ViewGeometry g = place(2, 9, 7, 1, 1);
    // Three image columns from client column 2, three rows from client row 1.
    ASSERT_EQ(g.imageLeft, 2);
    ASSERT_EQ(g.imageTop, 1);
    ASSERT_EQ(g.visibleColumns, 3);
    ASSERT_EQ(g.visibleRows, 3);
    composeView(gRegionTable, g, 9, 7);
    for (int r = 0; r < 7; ++r) {
        for (int c = 0; c < 9; ++c) {
            uint32_t expected = MARGIN_GREY;
            // Columns 2..7 show the three image columns at two client pixels each, so half of one
            // image pixel's block can be blue.
            if (c >= 2 && c < 8 && r >= 1)
                expected = (c % 2 == 0 && r % 2 == 0) ? BLUE : rgbAt((c - 2) / 2, (r - 1) / 2);
            EXPECT_EQ(DisplayBuffer[r][c], expected) << c << "," << r;
        }
    }
}

// One case of label, levels and preview state, with the expected paint mask of the 4 x 4 view.
struct LevelCase {
    const char* name;
    int label;
    int currentLevel;
    int previewOn;
    int previewLevel;
    int entryTwoLevel;
    // 'P' where the 4 x 4 client block shows paint.
    const char* mask[4];
};

// In these cases label 1 takes currentLevel and label 2 keeps entries[2].level. A shown preview
// overrides both: preview level 0 covers everything, and level 10 leaves one pixel in sixteen.
// LEVEL_COUNT or a negative current level hides the paint.
const LevelCase LEVEL_CASES[] = {
    {"current region at level 5", 1, 5, 0, 0, 0, {"P.P.", "....", "P.P.", "...."}},
    {"other region keeps its own level", 2, 5, 0, 0, 3, {"PPP.", "PPP.", "PPP.", "...."}},
    {"other region at level 10", 2, 0, 0, 0, 10, {"P...", "....", "....", "...."}},
    {"hidden paint ignores the preview", 1, LEVEL_COUNT, 1, 0, 0, {"....", "....", "....", "...."}},
    {"negative level hides paint", 2, -1, 0, 0, 0, {"....", "....", "....", "...."}},
    {"preview covers other regions", 2, 5, 1, 0, 10, {"PPPP", "PPPP", "PPPP", "PPPP"}},
    {"preview covers the current region", 1, 0, 1, 10, 0, {"P...", "....", "....", "...."}},
    {"no label, no paint", 0, 0, 0, 0, 0, {"....", "....", "....", "...."}},
};

TEST_F(Compose, LevelOfAPaintedPixel)
{
    for (const LevelCase& lc : LEVEL_CASES) {
        SCOPED_TRACE(lc.name);
        makeImage(4, 4, lc.label);
        gRegionTable.currentLevel = lc.currentLevel;
        gRegionTable.previewOn = lc.previewOn;
        gRegionTable.previewLevel = lc.previewLevel;
        gRegionTable.entries[2].level = static_cast<uint8_t>(lc.entryTwoLevel);
        // Centre (1, 1) in a 4 x 4 view gives hw 1, so the image starts at client column 0 and
        // mask cell (c, r) is image pixel (c, r).
        ViewGeometry g = place(1, 4, 4, 1, 1);
        ASSERT_EQ(g.imageLeft, 0);
        composeView(gRegionTable, g, 4, 4);
        uint32_t paint = lc.label == 2 ? REGION_TWO : REGION_ONE;
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                EXPECT_EQ(DisplayBuffer[r][c], lc.mask[r][c] == 'P' ? paint : rgbAt(c, r)) << c << "," << r;
    }
}

TEST_F(Compose, BrokenLevelPairsShowNoPaint)
{
    makeImage(4, 4, 1);
    gRegionTable.currentLevel = 3;
    // Pairs of {period, painted}: a zero period, more painted than the period, and nothing
    // painted. Each must leave the photograph untouched.
    for (DensityLevel broken : {DensityLevel{0, 1}, DensityLevel{2, 3}, DensityLevel{3, 0}}) {
        gRegionTable.densityLevels[3] = broken;
        composeView(gRegionTable, place(1, 4, 4, 1, 1), 4, 4);
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                EXPECT_EQ(DisplayBuffer[r][c], rgbAt(c, r)) << broken.period << "/" << broken.painted;
    }
}

TEST_F(Compose, PaintColourModes)
{
    // Modes 1 to 5 are fixed colours; 0, and the values 6 and -1 outside that range, fall back to
    // the region's own colour.
    const uint32_t expected[8] = {REGION_ONE, 0xFF0000, 0x00FF00, 0x0000FF, 0x000000, 0xFFFFFF, REGION_ONE,
                                  REGION_ONE};
    const int modes[8] = {0, 1, 2, 3, 4, 5, 6, -1};
    makeImage(2, 2, 1);
    for (int i = 0; i < 8; ++i) {
        gRegionTable.paintColourMode = modes[i];
        // Factor 2 around (0, 0) puts image pixel (0, 0) on client cells 1..2, so [1][1] and
        // [2][2] both show it.
        composeView(gRegionTable, place(2, 4, 4, 0, 0), 4, 4);
        EXPECT_EQ(DisplayBuffer[1][1], expected[i]) << "mode " << modes[i];
        EXPECT_EQ(DisplayBuffer[2][2], expected[i]) << "mode " << modes[i];
    }
}

TEST_F(Compose, RectangleRecomposeEqualsFullCompose)
{
    makeImage(30, 20);
    setEntry(3, 0x102030, 4);
    setEntry(4, 0xA0B0C0, 9);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x)
            WorkImage[y][x].label = static_cast<int16_t>((x / 3 + y / 4) % 5);
    gRegionTable.currentLevel = 5;
    gRegionTable.currentRegion = 2;
    // Rectangles are left, top, right, bottom with exclusive ends; they include one partly off the
    // view and one covering it all.
    const Rect rects[] = {{7, 5, 23, 19}, {-5, -5, 3, 100}, {33, 0, 50, 1}, {0, 0, 50, 40}};
    for (int zoom : {1, 3, 4, -2}) {
        ViewGeometry g = place(zoom, 50, 40, 12, 9);
        composeView(gRegionTable, g, 50, 40);
        std::vector<uint32_t> full;
        for (int r = 0; r < 40; ++r)
            full.insert(full.end(), DisplayBuffer[r], DisplayBuffer[r] + 50);
        for (const Rect& a : rects) {
            SCOPED_TRACE(testing::Message() << "zoom " << zoom << " rect " << a.left << "," << a.top);
            // Outside the rectangle the full result is put back, and inside it a marker is left,
            // so only composeViewRect can make the buffers equal.
            scribble(50, 40);
            for (int r = 0; r < 40; ++r)
                for (int c = 0; c < 50; ++c)
                    if (c >= a.left && c < a.right && r >= a.top && r < a.bottom)
                        continue;
                    else
                        DisplayBuffer[r][c] = full[r * 50 + c];
            composeViewRect(gRegionTable, g, 50, 40, a);
            for (int r = 0; r < 40; ++r)
                for (int c = 0; c < 50; ++c)
                    ASSERT_EQ(DisplayBuffer[r][c], full[r * 50 + c]) << c << "," << r;
        }
    }
}

TEST_F(Compose, BlocksAndPatchesCopyTheirOwnPixels)
{
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 10; ++c)
            DisplayBuffer[r][c] = 0x010000u * r + c;
    // PatchBuffer[0][0] holds display row 2, column 3, and PatchBuffer[4][3] holds row 6, column
    // 6.
    saveBlock(3, 2, 4, 5);
    EXPECT_EQ(PatchBuffer[0][0], 0x020003u);
    EXPECT_EQ(PatchBuffer[4][3], 0x060006u);
    // The patch rows are packed into BlitBuffer with a stride of 4.
    packPatch(5, 4);
    EXPECT_EQ(BlitBuffer[0], 0x020003u);
    EXPECT_EQ(BlitBuffer[4 * 4 + 3], 0x060006u);
    // The display is packed with a stride of 10, so index 10 * 7 + 9 is row 7, column 9.
    packDisplay(10, 10);
    EXPECT_EQ(BlitBuffer[10 * 7 + 9], 0x070009u);
}

class Render : public Compose {
protected:
    void SetUp() override
    {
        Compose::SetUp();
        // The backend records platform calls such as pointer moves; TearDown uninstalls it and
        // restores ZoomLevel for the tests that follow.
        installPlatform(&backend, &handlers);
        viewDC().resize(800, 600);
        savedZoom = ZoomLevel;
        ZoomLevel = 0;
        ClientOrigin[0] = ClientOrigin[1] = 0;
    }
    void TearDown() override
    {
        ZoomLevel = savedZoom;
        ClientOrigin[0] = ClientOrigin[1] = 0;
        installPlatform(nullptr, nullptr);
    }

    // The backend origin and ClientOrigin are set together, so the render and the recorder agree
    // on where the window is.
    void originAt(int x, int y)
    {
        backend.origin = {x, y};
        ClientOrigin[0] = x;
        ClientOrigin[1] = y;
    }

    // An image of 2000 x 1500 placed at 1:1 around its centre in 800 x 600.
    void startLargeView()
    {
        makeImage(2000, 1500);
        gViewGeometry = place(1, 800, 600, 999, 749);
        // Outline vertices are stored in units of 1/16 pixel, as the vertex values in the polygon
        // test show.
        gViewGeometry.polygonUnit = 16;
    }

    struct NoHandlers : ViewHandlers {
        void onPaint() override {}
        void onKeyDown(unsigned, unsigned, unsigned) override {}
        void onMouseMove(int, int) override {}
        void onLButtonDown(int, int) override {}
        void onRButtonDown(int, int) override {}
        void onLButtonDblClk(int, int) override {}
        void onMButtonDblClk(int, int) override {}
        void onCommand(int) override {}
    };

    RecordingBackend backend;
    NoHandlers handlers;
    int savedZoom = 0;
};

TEST_F(Render, OversizedClientGetsBlackStrips)
{
    makeImage(10, 10);
    gViewGeometry = place(1, 100, 100, 4, 4);
    gOverlay.brushFrameShown = 1;
    ViewSurface surface;
    surface.resize(9000, 5000);
    const Point black[] = {{8192, 0}, {8999, 4999}, {0, 4320}, {8191, 4999}, {8192, 4319}};
    for (Point p : black)
        surface.setPixel(p.x, p.y, 0xFFFFFF);
    // renderView must black out everything beyond 8192 x 4320 in the surface it is given, even
    // when the geometry was placed for 100 x 100.
    renderView(surface, pointerFollowsBrush(Idle), 0, gImageInfo, {0, 0, 9000, 5000});
    for (Point p : black)
        EXPECT_EQ(surface.at(p.x, p.y), 0u) << p.x << "," << p.y;
    EXPECT_EQ(surface.at(8191, 4319), MARGIN_GREY);
    EXPECT_EQ(surface.at(8191, 0), MARGIN_GREY);
    EXPECT_EQ(surface.at(0, 4319), MARGIN_GREY);
    // hw = 4095, hh = 2159: the centre pixel (4, 4) lands there.
    EXPECT_EQ(surface.at(4095, 2159), rgbAt(4, 4));
    // The render clears the brush frame flag.
    EXPECT_EQ(gOverlay.brushFrameShown, 0);
}

TEST_F(Render, WindowShowsExactlyTheFullCompose)
{
    startLargeView();
    for (int y = 0; y < 1500; ++y)
        for (int x = 0; x < 2000; ++x)
            WorkImage[y][x].label = static_cast<int16_t>((x / 7 + y / 5) % 3);
    setEntry(2, REGION_TWO, 6);
    gRegionTable.currentLevel = 5;
    gRegionTable.paintColourMode = 0;
    // 500 rows at zoom 4: the render's row bands need not end on whole
    // image rows.
    viewDC().resize(700, 500);
    // renderView takes the factor from ZoomLevel as already set: 2 gives factor 4 here, and 1
    // gives factor 2 in the polygon test.
    ZoomLevel = 2;
    renderView(viewDC(), pointerFollowsBrush(Idle), VIEW_ZOOM_IN, gImageInfo, {0, 0, 700, 500});
    ASSERT_EQ(gViewGeometry.zoomFactor, 4);
    // Take a copy of what the window shows, then compose directly with the same geometry for
    // comparison.
    std::vector<uint32_t> shown(viewDC().pixels(), viewDC().pixels() + 700 * 500);
    scribble(700, 500);
    composeView(gRegionTable, gViewGeometry, 700, 500);
    for (int r = 0; r < 500; ++r)
        for (int c = 0; c < 700; ++c)
            ASSERT_EQ(shown[r * 700 + c], DisplayBuffer[r][c]) << c << "," << r;
}

TEST_F(Render, ZoomDuringSamplingKeepsThePointerOnItsPixel)
{
    startLargeView();
    gViewGeometry.cursorImageX = 1050;
    gViewGeometry.cursorImageY = 780;
    originAt(100, 50);
    ZoomLevel = 2;
    renderView(viewDC(), pointerFollowsBrush(ColourSampled), VIEW_ZOOM_IN, gImageInfo, {0, 0, 800, 600});
    // At zoom 4 around (999, 749): scroll (900, 675), image origin (3, 3).
    ASSERT_EQ(backend.lines, std::vector<std::string>{"cursor 603 423"});
    Point p = clientToImage(gViewGeometry, 603, 423);
    EXPECT_EQ(p.x, 1050);
    EXPECT_EQ(p.y, 780);
}

TEST_F(Render, ZoomDuringPolygonEntryGoesToTheLastVertex)
{
    startLargeView();
    // A polygon in progress with its last vertex on image pixel (1000, 700).
    outlineVertices[0] = {900 * 16, 650 * 16};
    outlineVertices[1] = {1000 * 16, 700 * 16};
    vertexCount = 2;
    polygonCount = 0;
    polygonStart[0] = 0;
    // Where the outlines were drawn before: the last vertex's trace record.
    traceEnd = 5;
    tracePixels[5] = {401, 201, 0};
    rubberBandLength = 9;
    originAt(100, 50);
    ZoomLevel = 1;
    renderView(viewDC(), pointerFollowsBrush(PolygonLine), VIEW_ZOOM_IN, gImageInfo, {0, 0, 800, 600});
    // At zoom 2 around (999, 749): scroll (800, 600), image origin (1, 1).
    EXPECT_EQ(backend.lines, std::vector<std::string>{"cursor 401 201"});
    // Zooming drops the rubber band and rebuilds the trace records.
    EXPECT_EQ(rubberBandLength, 0);
    EXPECT_GT(traceEnd, 0);

    // After that, a redraw in place in ColourSampled records no pointer move.
    backend.lines.clear();
    renderView(viewDC(), pointerFollowsBrush(ColourSampled), VIEW_REDRAW_IN_PLACE, gImageInfo, {0, 0, 800, 600});
    EXPECT_TRUE(backend.lines.empty());
}

TEST_F(Render, LeftOfTheScreenNeitherOutlinesNorPointer)
{
    startLargeView();
    vertexCount = 3;
    polygonCount = 0;
    polygonStart[0] = 0;
    traceEnd = 5;
    rubberBandLength = 9;
    // An origin of -10 puts the window partly left of the screen.
    originAt(-10, 0);
    renderView(viewDC(), pointerFollowsBrush(PolygonLine), VIEW_ZOOM_IN, gImageInfo, {0, 0, 800, 600});
    renderView(viewDC(), pointerFollowsBrush(ColourSampled), VIEW_SCROLL_LEFT, gImageInfo, {0, 0, 800, 600});
    EXPECT_TRUE(backend.lines.empty());
    // The rubber band is left as it was, and no pointer line is recorded.
    EXPECT_EQ(rubberBandLength, 9);
    // The image itself is still drawn.
    EXPECT_NE(DisplayBuffer[300][400], MARGIN_GREY);
    EXPECT_EQ(viewDC().at(400, 300), DisplayBuffer[300][400]);
}

// A mode, a view key (0 for a plain repaint), the last mouse position, and the backend lines
// expected.
struct PointerCase {
    const char* name;
    int editMode;
    int key;
    int mouseX, mouseY;
    std::vector<std::string> lines;
};

TEST_F(Render, PointerPlacementByModeAndKey)
{
    // A mouse x of -1 means no mouse position has been seen, so no pointer line is recorded. A
    // scroll right while erasing moves the centre to 999 + 133, so scrollX is 733 and scrollY 450.
    // Pixel (999, 749) is then at client (266, 299).
    const PointerCase cases[] = {
        {"redraw in place while painting", Painting, VIEW_REDRAW_IN_PLACE, 30, 40, {"cursor 30 40"}},
        {"redraw in place, mouse never seen", Painting, VIEW_REDRAW_IN_PLACE, -1, 40, {}},
        {"scroll while erasing", EraseFreshPaint, VIEW_SCROLL_RIGHT, 30, 40, {"cursor 266 299"}},
        {"plain repaint while painting", Painting, 0, 30, 40, {}},
        {"zoom while idle", Idle, VIEW_ZOOM_IN, 30, 40, {}},
        {"zoom in density correction", DensityEdit, VIEW_ZOOM_IN, 30, 40, {}},
    };
    for (const PointerCase& pc : cases) {
        SCOPED_TRACE(pc.name);
        // The geometry is placed again for each case, since a scroll changes it.
        startLargeView();
        gViewGeometry.mouseX = pc.mouseX;
        gViewGeometry.mouseY = pc.mouseY;
        gViewGeometry.cursorImageX = 999;
        gViewGeometry.cursorImageY = 749;
        backend.lines.clear();
        renderView(viewDC(), pointerFollowsBrush(pc.editMode), pc.key, gImageInfo, {0, 0, 800, 600});
        EXPECT_EQ(backend.lines, pc.lines);
    }
}

} // namespace
