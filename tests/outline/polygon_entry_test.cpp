/*
 * Unit-tests the polygon entry through the OutlineTest helpers. It covers traceLine's pixel
 * recording, the rubber band, closing and numbering polygons, switching between line and trace
 * entry, Backspace and its held-key step, the mode gates on clicks, clearing, and redrawing
 * outlines under a new zoom placement. Tests act through left, right and pointer or the handlers
 * directly. They then check the shared globals (vertexCount, polygonCount, polygonStart, traceEnd,
 * EditMode) and the view's pixels. expectRedExactly compares every changed pixel, so anything
 * drawn and not erased fails.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/outline_trace.h"
#include "app/mode_machine.h"
#include "app/key_commands.h"
#include "app/subsystem_keys.h"
#include "display/render.h"
#include "outline_fixture.h"

namespace {

const std::string READY_LINE = "status レディ";
// Flags of a first Backspace press: one vertex back and the repeat count reset.
constexpr unsigned FRESH_BACKSPACE = 0x0E;

// Inclusive at both ends.
std::vector<Point> rowOf(int x0, int x1, int y)
{
    std::vector<Point> points;
    for (int x = x0; x <= x1; ++x)
        points.push_back({x, y});
    return points;
}

// Each border pixel of an axis-aligned rectangle once: the full top and bottom rows, then the two
// side columns between them.
std::vector<Point> rectangleOutline(int x0, int y0, int x1, int y1)
{
    std::vector<Point> points = rowOf(x0, x1, y0);
    std::vector<Point> bottom = rowOf(x0, x1, y1);
    points.insert(points.end(), bottom.begin(), bottom.end());
    for (int y = y0 + 1; y < y1; ++y) {
        points.push_back({x0, y});
        points.push_back({x1, y});
    }
    return points;
}

// capacity is the room passed to traceLine; result is its expected return value, and records lists
// the expected first entries of out.
struct LineCase {
    Point start, end;
    int capacity;
    int result;
    std::vector<Point> records;
};

TEST_F(OutlineTest, TraceLineRecordsPixelsAndTheirColours)
{
    // The cases expect one pixel per step of the longer axis, from start up to but not including
    // end, with the other axis rounded to the nearest pixel. A zero-length line returns -1 but
    // still records its start. Too little room (4 for 5, or 0) returns 0 with only the start
    // recorded.
    const LineCase cases[] = {
        {{0, 0}, {5, 0}, 10, 5, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}},
        {{0, 0}, {3, 3}, 10, 3, {{0, 0}, {1, 1}, {2, 2}}},
        {{0, 0}, {2, 5}, 10, 5, {{0, 0}, {0, 1}, {1, 2}, {1, 3}, {2, 4}}},
        {{5, 1}, {0, -1}, 5, 5, {{5, 1}, {4, 1}, {3, 0}, {2, 0}, {1, -1}}},
        {{7, 7}, {7, 7}, 10, -1, {{7, 7}}},
        {{0, 0}, {5, 0}, 4, 0, {{0, 0}}},
        {{7, 7}, {7, 7}, 0, 0, {{7, 7}}},
    };
    for (const LineCase& c : cases) {
        TracePixel out[16] = {};
        EXPECT_EQ(traceLine(c.start, c.end, out, c.capacity), c.result) << c.end.x << "," << c.end.y;
        for (size_t i = 0; i < c.records.size(); ++i) {
            Point p = c.records[i];
            EXPECT_EQ(out[i].x, p.x) << i;
            EXPECT_EQ(out[i].y, p.y) << i;
            // Pixels with a negative coordinate are off the view and are expected to record
            // CLR_INVALID.
            uint32_t colour = p.x >= 0 && p.y >= 0 ? backgroundAt(p.x, p.y) : CLR_INVALID;
            EXPECT_EQ(out[i].colour, colour) << i;
        }
    }
    // Recording only reads colours; nothing may be drawn.
    EXPECT_TRUE(changed().empty());
}

TEST_F(OutlineTest, RubberBandFollowsThePointerAndLeavesNoTrace)
{
    left(10, 10);
    EXPECT_EQ(EditMode, PolygonLine);
    EXPECT_TRUE(changed().empty()) << "the first vertex draws nothing";
    pointer(20, 13);
    // From (10, 10) to (20, 13), y rises 0.3 per pixel and is rounded.
    expectRedExactly({{10, 10}, {11, 10}, {12, 11}, {13, 11}, {14, 11}, {15, 11}, {16, 12}, {17, 12}, {18, 12}, {19, 13}});
    pointer(40, 10);
    expectRedExactly(rowOf(10, 39, 10));
    // Back on the anchor, the band has zero length, so every earlier band pixel must have been put
    // back.
    pointer(10, 10);
    EXPECT_TRUE(changed().empty());
    EXPECT_EQ(vertexCount, 1);
}

TEST_F(OutlineTest, FourClicksMeasureTheRectangle)
{
    // Client (100, 100) is image (0, 0), and (200, 150) is image (100, 50), stored as (1600, 800)
    // in 1/16-pixel units.
    left(100, 100);
    left(200, 100);
    left(200, 150);
    right(100, 150);
    ASSERT_EQ(vertexCount, 4);
    const VertexPoint want[] = {{0, 0}, {1600, 0}, {1600, 800}, {0, 800}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(outlineVertices[i].x, want[i].x);
        EXPECT_EQ(outlineVertices[i].y, want[i].y);
    }
    EXPECT_EQ(lastLine(), "status №1　頂点数＝4　面積＝5000.0　周囲長＝300.0");
    EXPECT_EQ(polygonCount, 1);
    EXPECT_EQ(polygonStart[1], 4);
    EXPECT_DOUBLE_EQ(polygonArea[0], 5000.0);
    EXPECT_DOUBLE_EQ(polygonPerimeter[0], 300.0);
    EXPECT_EQ(EditMode, Idle);
    expectRedExactly(rectangleOutline(100, 100, 200, 150));
    // traceEnd counts the outline pixels: 100 + 50 + 100 + 50 = 300.
    EXPECT_EQ(traceEnd, 300);
}

TEST_F(OutlineTest, TheSecondPolygonIsNumberedTwoAndKeepsTheFirst)
{
    left(100, 100);
    left(200, 100);
    right(200, 150);
    left(300, 300);
    left(310, 300);
    right(310, 310);
    // Legs of 10 give area 50 and perimeter 20 + 10√2 ≈ 34.1; polygonStart keeps the first
    // polygon's 3 vertices.
    EXPECT_EQ(lastLine(), "status №2　頂点数＝3　面積＝50.0　周囲長＝34.1");
    EXPECT_EQ(polygonCount, 2);
    EXPECT_EQ(polygonStart[1], 3);
    EXPECT_EQ(polygonStart[2], 6);
}

TEST_F(OutlineTest, RightClickAfterTheFirstVertexRecordsTwoVertices)
{
    left(100, 100);
    right(130, 100);
    // With two vertices, the status has no vertex count and the perimeter is 0.
    EXPECT_EQ(lastLine(), "status №1　面積＝0.0");
    EXPECT_EQ(polygonCount, 1);
    EXPECT_EQ(polygonStart[1], 2);
    EXPECT_EQ(polygonPerimeter[0], 0.0);
    // Edge and closing edge cover the same pixels.
    expectRedExactly(rowOf(100, 130, 100));
}

TEST_F(OutlineTest, ClickOnTheAnchorSwitchesToTraceAndBack)
{
    // A second click on the anchor switches to trace entry without adding a vertex; each pointer
    // move then adds one.
    left(100, 100);
    left(100, 100);
    EXPECT_EQ(EditMode, PolygonTrace);
    EXPECT_EQ(vertexCount, 1);
    pointer(110, 100);
    pointer(110, 105);
    EXPECT_EQ(vertexCount, 3);
    // A click in trace entry goes back to line entry without adding the clicked point.
    left(110, 105);
    EXPECT_EQ(EditMode, PolygonLine);
    EXPECT_EQ(vertexCount, 3);
    pointer(120, 105);
    std::vector<Point> want = rowOf(100, 109, 100);
    for (int y = 100; y < 105; ++y)
        want.push_back({110, y});
    std::vector<Point> band = rowOf(110, 119, 105);
    want.insert(want.end(), band.begin(), band.end());
    expectRedExactly(want);
}

TEST_F(OutlineTest, BackspaceInLineEntryTakesTheVertexBackAndMovesThePointer)
{
    // The cursor line is still expected in client coordinates with the client origin at (1000,
    // 500).
    ClientOrigin[0] = 1000;
    ClientOrigin[1] = 500;
    backend.origin = {1000, 500};
    left(100, 100);
    left(120, 100);
    pointer(130, 110);
    // In line entry, Backspace removes the last vertex and puts the pointer where that vertex was,
    // (120, 100), not on the remaining anchor.
    interpretKey(VK_BACK, FRESH_BACKSPACE);
    EXPECT_EQ(lastLine(), "cursor 120 100");
    EXPECT_EQ(vertexCount, 1);
    EXPECT_EQ(EditMode, PolygonLine);
    // The removed edge is still shown; the mouse move that the pointer
    // placement brings erases it with the band.
    expectRedExactly(rowOf(100, 119, 100));
    pointer(120, 100);
    pointer(100, 100);
    EXPECT_TRUE(changed().empty());

    // Taking back the only vertex ends line entry; a further Backspace in Idle prints nothing.
    interpretKey(VK_BACK, FRESH_BACKSPACE);
    EXPECT_EQ(lastLine(), "cursor 100 100");
    EXPECT_EQ(vertexCount, 0);
    EXPECT_EQ(EditMode, Idle);
    interpretKey(VK_BACK, FRESH_BACKSPACE);
    EXPECT_EQ(lastLine(), "cursor 100 100") << "ignored in Idle";
}

TEST_F(OutlineTest, BackspaceInTraceEntryRestoresThePixelsUnderOverlappingEdges)
{
    left(100, 100);
    left(100, 100);
    // These traced edges cross and overlap between x 100 and 150, so some pixels are saved more
    // than once.
    pointer(150, 100);
    pointer(100, 101);
    pointer(150, 102);
    pointer(160, 90);
    ASSERT_EQ(vertexCount, 5);
    // removeLastVertices is asked for 4 of 5 vertices and returns the count left.
    EXPECT_EQ(removeLastVertices(4, true), 1) << "clamped to c - 1 = 4, one vertex left";
    EXPECT_EQ(vertexCount, 1);
    EXPECT_EQ(lastLine(), "cursor 100 100");
    EXPECT_EQ(EditMode, PolygonTrace);
    // Each overlapped pixel must show its background again, not a red saved by a later edge.
    EXPECT_TRUE(changed().empty());
    pointer(100, 110);
    expectRedExactly({{100, 100}, {100, 101}, {100, 102}, {100, 103}, {100, 104}, {100, 105}, {100, 106},
                      {100, 107}, {100, 108}, {100, 109}});
}

TEST_F(OutlineTest, BackspaceInTraceEntryWithTwoVerticesJumpsToTheFirst)
{
    left(100, 100);
    left(100, 100);
    pointer(105, 107);
    // In trace entry, Backspace places the pointer on the new last vertex, here the first one.
    interpretKey(VK_BACK, FRESH_BACKSPACE);
    EXPECT_EQ(lastLine(), "cursor 100 100");
    EXPECT_EQ(vertexCount, 1);
    EXPECT_EQ(EditMode, PolygonTrace);
    EXPECT_TRUE(changed().empty());
    interpretKey(VK_BACK, FRESH_BACKSPACE);
    EXPECT_EQ(vertexCount, 0);
    EXPECT_EQ(EditMode, Idle);
}

// The table fixes backspaceStep(c, flags). Flags other than 0x400E act as a fresh press: one
// vertex, count reset. With 0x400E and under 200 vertices, the step is c / 20 + 1 (19 → 1, 100 →
// 6, 199 → 10) and the count resets. From 200 up, the count rises by one to at most 200, and the
// step is count / 10, at least 1 (19 → 1, 20 → 2, 200 → 20).
TEST(BackspaceStep, HeldKeyRule)
{
    struct Case {
        int c;
        unsigned flags;
        int repeatBefore;
        int k;
        int repeatAfter;
    };
    const Case cases[] = {
        {100, 0x000E, 5, 1, 0},      // fresh press
        {300, 0x000E, 50, 1, 0},
        {100, 0x400E, 5, 6, 0},
        {19, 0x400E, 0, 1, 0},
        {20, 0x400E, 0, 2, 0},
        {199, 0x400E, 30, 10, 0},
        {300, 0x400F, 30, 1, 0},     // another scan code
        {300, 0xC00E, 30, 1, 0},     // another flag as well
        {200, 0x400E, 0, 1, 1},
        {200, 0x400E, 18, 1, 19},
        {200, 0x400E, 19, 2, 20},
        {200, 0x400E, 29, 3, 30},
        {200, 0x400E, 198, 19, 199},
        {200, 0x400E, 199, 20, 200},
        {200, 0x400E, 200, 20, 200},
    };
    for (const Case& c : cases) {
        backspaceRepeat = c.repeatBefore;
        EXPECT_EQ(backspaceStep(c.c, c.flags), c.k) << c.c << " " << std::hex << c.flags << std::dec << " " << c.repeatBefore;
        EXPECT_EQ(backspaceRepeat, c.repeatAfter) << c.c << " " << c.repeatBefore;
    }
}

// A traced polygon of n vertices along a row from (100, 100).
void traceRow(int n)
{
    OutlineTest::left(100, 100);
    OutlineTest::left(100, 100);
    for (int i = 1; i < n; ++i)
        OutlineTest::pointer(100 + i, 100);
}

TEST_F(OutlineTest, HeldBackspaceOnAHundredAndOneVertices)
{
    traceRow(101);
    ASSERT_EQ(vertexCount, 101);
    interpretKey(VK_BACK, FRESH_BACKSPACE);
    EXPECT_EQ(vertexCount, 100);
    // With 100 vertices, the held step is 100 / 20 + 1 = 6.
    interpretKey(VK_BACK, BACKSPACE_REPEAT_FLAGS);
    EXPECT_EQ(vertexCount, 94);
    EXPECT_EQ(lastLine(), "cursor 193 100");
    expectRedExactly(rowOf(100, 192, 100));
}

TEST_F(OutlineTest, HeldBackspaceOnThreeHundredVertices)
{
    traceRow(300);
    interpretKey(VK_BACK, FRESH_BACKSPACE);
    EXPECT_EQ(vertexCount, 299);
    // From 299 vertices, the held count climbs to 19 at one vertex each, then to 29 at two each,
    // then to 30 at three: 299 - 19 - 20 - 3 = 257. The fresh press then takes one and resets the
    // count.
    for (int i = 0; i < 19; ++i)
        interpretKey(VK_BACK, BACKSPACE_REPEAT_FLAGS);
    EXPECT_EQ(vertexCount, 280);
    for (int i = 0; i < 10; ++i)
        interpretKey(VK_BACK, BACKSPACE_REPEAT_FLAGS);
    EXPECT_EQ(vertexCount, 260);
    interpretKey(VK_BACK, BACKSPACE_REPEAT_FLAGS);
    EXPECT_EQ(vertexCount, 257);
    interpretKey(VK_BACK, FRESH_BACKSPACE);
    EXPECT_EQ(vertexCount, 256);
    EXPECT_EQ(backspaceRepeat, 0);
}

TEST_F(OutlineTest, ClicksWhilePaintIsHiddenDoNothing)
{
    // currentLevel equal to levelCount hides paint; the mouseX of -7 shows whether a handler got
    // far enough to store the pointer.
    gRegionTable.currentLevel = gRegionTable.levelCount;
    gViewGeometry.mouseX = -7;
    handleLeftButtonDown(100, 100);
    handleLeftDoubleClick(100, 100);
    handleMiddleDoubleClick(100, 100);
    EXPECT_EQ(EditMode, Idle);
    EXPECT_EQ(vertexCount, 0);
    EXPECT_EQ(gViewGeometry.mouseX, -7);

    gRegionTable.currentLevel = 0;
    // With paint shown, a press stores its position and starts line entry with one vertex.
    handleLeftButtonDown(100, 100);
    EXPECT_EQ(gViewGeometry.mouseX, 100);
    EXPECT_EQ(gViewGeometry.mouseY, 100);
    // Hidden again: a press adds nothing and a middle double click does not start tracing, but the
    // right button still closes.
    gRegionTable.currentLevel = gRegionTable.levelCount;
    left(150, 100);
    EXPECT_EQ(vertexCount, 1);
    handleMiddleDoubleClick(150, 100);
    EXPECT_EQ(EditMode, PolygonLine);
    right(150, 100);
    EXPECT_EQ(polygonCount, 1) << "the right button still closes";
}

// The right button closes a polygon only while one is being entered; in
// density correction it neither records an empty polygon nor leaves the mode.
TEST_F(OutlineTest, RightClickByMode)
{
    // None of these modes has a polygon in progress, so the right button changes nothing and
    // prints nothing.
    for (int mode : {Idle, DensityEdit, ColourSearch, ColourSampled, Painting, EraseAnyPaint, EraseFreshPaint}) {
        EditMode = mode;
        handleRightButtonDown(100, 100);
        EXPECT_EQ(EditMode, mode);
    }
    EXPECT_EQ(polygonCount, 0);
    EXPECT_TRUE(backend.lines.empty());
}

TEST_F(OutlineTest, DoubleClickOutsidePolygonEntryStartsTracingCleanly)
{
    EditMode = Painting;
    // From Painting, a middle double click goes to trace entry with no vertex; the first pointer
    // move becomes the first vertex and draws nothing.
    handleMiddleDoubleClick(300, 300);
    EXPECT_EQ(EditMode, PolygonTrace);
    EXPECT_EQ(vertexCount, 0);
    pointer(100, 100);
    EXPECT_EQ(vertexCount, 1);
    EXPECT_TRUE(changed().empty());
    pointer(110, 100);
    expectRedExactly(rowOf(100, 109, 100));
    right(110, 100);
    EXPECT_EQ(lastLine(), "status №1　面積＝0.0");
}

TEST_F(OutlineTest, LeftDoubleClickInIdleSetsTheFirstVertexThenTraces)
{
    left(100, 100);
    // After a press has set a vertex, the double click switches to tracing and keeps that vertex.
    handleLeftDoubleClick(100, 100);
    EXPECT_EQ(EditMode, PolygonTrace);
    EXPECT_EQ(vertexCount, 1);
}

TEST_F(OutlineTest, DoubleClickDuringLineEntryTakesTheBandAway)
{
    left(100, 100);
    pointer(150, 120);
    // The band to (150, 120) is erased on switching, and tracing continues from the anchor.
    handleMiddleDoubleClick(150, 120);
    EXPECT_EQ(EditMode, PolygonTrace);
    EXPECT_TRUE(changed().empty());
    pointer(150, 100);
    expectRedExactly(rowOf(100, 149, 100));
}

TEST_F(OutlineTest, LeftClickInTraceEntryWithoutAVertexStartsLineEntry)
{
    EditMode = ColourSearch;
    // This gives trace entry with no vertex, where a left click begins line entry at the clicked
    // point.
    handleMiddleDoubleClick(0, 0);
    left(100, 100);
    EXPECT_EQ(EditMode, PolygonLine);
    EXPECT_EQ(vertexCount, 1);
    pointer(110, 100);
    expectRedExactly(rowOf(100, 109, 100));
}

TEST_F(OutlineTest, ClearingAsksAndDiscardsOnlyOnYes)
{
    left(100, 100);
    left(200, 100);
    right(200, 150);
    // A pending view key is set to see whether clearing resets it; with no answer queued, the
    // yes/no box discards nothing.
    PendingViewKey = VIEW_ZOOM_IN;
    clearPolygonsCommand();
    EXPECT_EQ(lastLine(), "box yesno ポリゴンをすべて消去します。");
    EXPECT_EQ(polygonCount, 1);
    EXPECT_EQ(PendingViewKey, VIEW_ZOOM_IN);

    // The redraw that the first answer asked for is not looked at here.
    installPlatform(&backend, &view);
    // Answering yes empties polygons, vertices and trace, clears the pending key and reports
    // ready.
    backend.answers.push_back(IDYES);
    clearPolygonsCommand();
    EXPECT_EQ(lastLine(), READY_LINE);
    EXPECT_EQ(polygonCount, 0);
    EXPECT_EQ(vertexCount, 0);
    EXPECT_EQ(traceEnd, 0);
    EXPECT_EQ(PendingViewKey, 0);
    EXPECT_EQ(EditMode, Idle);
}

TEST_F(OutlineTest, RedrawRebuildsTheTraceUnderANewPlacement)
{
    left(100, 100);
    left(200, 100);
    left(200, 150);
    right(100, 150);
    left(400, 400);
    left(420, 400);
    // Zoom factor 2 with the image still at (100, 100): the vertices are
    // shown twice as far from it.
    setZoom(2, 8, 100, 100);
    // The view is repainted with the background, so only what redrawOutlines draws counts as
    // changed.
    for (int y = 0; y < SIDE; ++y)
        for (int x = 0; x < SIDE; ++x)
            viewDC().setPixel(x, y, backgroundAt(x, y));
    int n = redrawOutlines();
    // At zoom 2 the rectangle is 200 × 100, which is 600 outline pixels. The open edge, from image
    // (300, 300) to (320, 300), is shown from client 700 to 739 on row 700: 40 pixels.
    EXPECT_EQ(n, 600 + 40);
    std::vector<Point> want = rectangleOutline(100, 100, 300, 200);
    std::vector<Point> edge = rowOf(700, 739, 700);
    want.insert(want.end(), edge.begin(), edge.end());
    expectRedExactly(want);
    // vertexTraceIndex gives each vertex's first trace pixel; the open polygon's last vertex
    // points at the trace end, whose slot holds its client position (740, 700).
    EXPECT_EQ(vertexTraceIndex[4], 600);
    EXPECT_EQ(vertexTraceIndex[5], 640);
    EXPECT_EQ(tracePixels[640].x, 740);
    EXPECT_EQ(tracePixels[640].y, 700);
    EXPECT_EQ(tracePixels[vertexTraceIndex[2]].x, 300);
    EXPECT_EQ(tracePixels[vertexTraceIndex[2]].y, 200);

    // With the rebuilt trace current and no band shown, Backspace puts the pointer on the removed
    // vertex at its new position.
    traceEnd = n;
    rubberBandLength = 0;
    interpretKey(VK_BACK, FRESH_BACKSPACE);
    EXPECT_EQ(lastLine(), "cursor 740 700");
    pointer(740, 700);
    pointer(700, 700);
    expectRedExactly(rectangleOutline(100, 100, 300, 200));
}

TEST_F(OutlineTest, ReducedPlacementPutsVerticesOnTheirPixels)
{
    // Zoom factor -4 (unit 64) with the image scrolled by 40 columns and
    // shown from client x 10: image pixel 40 + 4k is shown at 10 + k.
    setZoom(-4, 64, 10, 20);
    // Client x 15 is 5 pixels right of the image edge. At 4 image pixels per client pixel plus the
    // 40-column scroll, that is image x 60, stored as 960 units; vertexScreenPosition maps it back
    // to (15, 20).
    gViewGeometry.scrollX = 40;
    left(15, 20);
    EXPECT_EQ(outlineVertices[0].x, (40 / 4 - 10 + 15) * 64);
    EXPECT_EQ(outlineVertices[0].x / 16, 60);
    EXPECT_EQ(outlineVertices[0].y, 0);
    Point p = vertexScreenPosition(gViewGeometry, outlineVertices[0]);
    EXPECT_EQ(p.x, 15);
    EXPECT_EQ(p.y, 20);
}

TEST_F(OutlineTest, RenderDrawsOutlinesOnlyWhileTheOriginIsNotLeftOfTheScreen)
{
    // An empty image leaves the view grey, so any red comes from outlines.
    gImageInfo.width = 0;
    gImageInfo.height = 0;
    ZoomLevel = 0;
    gViewGeometry.centreX = 0;
    gViewGeometry.centreY = 0;
    renderView(viewDC(), pointerFollowsBrush(EditMode), 0, gImageInfo, {0, 0, 200, 200});
    left(10, 10);
    left(50, 10);
    right(50, 40);
    // With the client origin left of the screen, renderView draws no outline, though the trace
    // still holds 40 + 30 + 40 = 110 pixels.
    ClientOrigin[0] = -1;
    renderView(viewDC(), pointerFollowsBrush(EditMode), 0, gImageInfo, {0, 0, 200, 200});
    EXPECT_EQ(viewDC().getPixel(30, 10), 0xBFBFBFu);
    EXPECT_EQ(traceEnd, 40 + 30 + 40);
    ClientOrigin[0] = 0;
    // With the origin back at 0, the top edge and the right column are drawn again.
    renderView(viewDC(), pointerFollowsBrush(EditMode), 0, gImageInfo, {0, 0, 200, 200});
    EXPECT_EQ(viewDC().getPixel(30, 10), SHOWN_RED);
    EXPECT_EQ(viewDC().getPixel(50, 25), SHOWN_RED);
}

} // namespace
