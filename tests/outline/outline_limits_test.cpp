/*
 * Drives the polygon entry into its two capacity limits through the OutlineTest helpers and checks
 * what survives. Once MAX_TRACE_PIXELS outline pixels are in use, moves and clicks add no vertex
 * and draw nothing, Backspace frees room again, and closing still records the polygon with its
 * measures. redrawOutlines stops at the same limit and marks the vertices left over. At
 * MAX_POLYGONS polygons, each tested way of starting another shows the limit box and leaves the
 * mode and the earlier polygons as they were.
 */
#include <gtest/gtest.h>

#include <string>

#include "display/outline_trace.h"
#include "app/key_commands.h"
#include "outline_fixture.h"

namespace {

// The exact backend line for the OK box shown when a polygon is refused at the limit; tests count
// how often it appears, not only whether it is last.
const std::string LIMIT_BOX = "box ok ポリゴン数が上限（1000）に達しました。新しいポリゴンは作成できません。";
// Keyboard flags of a first Backspace press, for which backspaceStep takes back one vertex and
// resets backspaceRepeat.
constexpr unsigned FRESH_BACKSPACE = 0x0E;

// Counts exact matches of line; an empty list gives 0.
int countLines(const std::vector<std::string>& lines, const std::string& line)
{
    int n = 0;
    for (const std::string& l : lines)
        n += l == line;
    return n;
}

TEST_F(OutlineTest, FullTraceTableStopsThePolygonInProgressButKeepsEveryPolygon)
{
    // A triangle with legs of 10 uses 10 + 10 + 10 = 30 trace pixels, since its diagonal closing
    // edge has max(dx, dy) pixels; its area of 50 must survive the overflow below.
    left(100, 100);
    left(110, 100);
    right(110, 110);
    ASSERT_EQ(traceEnd, 30);

    // A freehand zigzag of 999 edges of 1000 pixels, then one of 970: the
    // table is exactly full.
    left(0, 200);
    // The second click on the anchor at (0, 200) switches to trace entry, so each later pointer
    // move adds a vertex and its edge.
    left(0, 200);
    for (int i = 1; i <= 999; ++i)
        pointer(i % 2 ? 1000 : 0, 200 + i % 2);
    // From (1000, 201) back to (30, 201) is 970 pixels, so 30 + 999 × 1000 + 970 fills the table;
    // the anchor plus 1000 traced points make 1001 vertices after the triangle's 3.
    pointer(30, 201);
    ASSERT_EQ(traceEnd, MAX_TRACE_PIXELS);
    ASSERT_EQ(vertexCount, 3 + 1001);

    // With the table full, further moves, including ones sent to handleMouseMove directly, add no
    // vertex and draw nothing, and trace entry stays on; the sampled pixel keeps its background.
    pointer(31, 201);
    handleMouseMove(500, 500);
    handleMouseMove(30, 202);
    EXPECT_EQ(vertexCount, 3 + 1001);
    EXPECT_EQ(traceEnd, MAX_TRACE_PIXELS);
    EXPECT_EQ(polygonCount, 1);
    EXPECT_EQ(EditMode, PolygonTrace);
    EXPECT_EQ(viewDC().getPixel(500, 400), backgroundAt(500, 400));

    // Backing frees the last edge's room and the trace may go on.
    interpretKey(VK_BACK, FRESH_BACKSPACE);
    // Backspace frees the 970 pixels of the last edge.
    EXPECT_EQ(vertexCount, 3 + 1000);
    EXPECT_EQ(traceEnd, MAX_TRACE_PIXELS - 970);
    // 5 pixels out to (1005, 201) plus 965 back to (40, 201) refill exactly the 970 freed pixels.
    pointer(1005, 201);
    pointer(40, 201);
    ASSERT_EQ(traceEnd, MAX_TRACE_PIXELS);
    ASSERT_EQ(vertexCount, 3 + 1002);

    // The closing edge finds no room, yet the polygon is recorded.
    right(40, 201);
    // The closing edge back to (0, 200) finds no room, yet polygon 2 is recorded with all 1002
    // vertices and its measures are reported.
    EXPECT_EQ(polygonCount, 2);
    EXPECT_EQ(polygonStart[2], 3 + 1002);
    EXPECT_EQ(EditMode, Idle);
    EXPECT_EQ(lastLine().rfind("status №2　頂点数＝1002　面積＝", 0), 0u) << lastLine();
    EXPECT_DOUBLE_EQ(polygonArea[0], 50.0);

    // A new polygon starts but draws and adds nothing until it is closed.
    left(500, 600);
    // The full trace table does not stop a new polygon from starting, but its band draws nothing.
    EXPECT_EQ(EditMode, PolygonLine);
    pointer(520, 600);
    EXPECT_EQ(viewDC().getPixel(510, 600), backgroundAt(510, 600));
    left(520, 600);
    // The second click finds no room, so only the starting vertex is added.
    EXPECT_EQ(vertexCount, 3 + 1002 + 1);
    right(530, 610);
    // Closing adds the right-click point as a second vertex; as for any two-vertex polygon, the
    // status gives only the number and zero area.
    EXPECT_EQ(lastLine(), "status №3　面積＝0.0");
    EXPECT_EQ(polygonCount, 3);
    EXPECT_EQ(polygonStart[3], 3 + 1002 + 2);
}

TEST_F(OutlineTest, RedrawThatRunsOutOfRoomLeavesTheRestUndrawn)
{
    // With the image at client (0, 0), zoom factor 1 and 16 units per pixel, put(i, x, y) stores a
    // vertex shown at client (x, y).
    setZoom(1, 16, 0, 0);
    auto put = [](int i, int x, int y) { outlineVertices[i] = {x * 16, y * 16}; };
    // 250 squares of 4000 outline pixels fill the table; the 251st and the
    // polygon in progress find no room.
    for (int p = 0; p < 250; ++p) {
        // Each square has four 1000-pixel edges, 4000 pixels in all, and the expected return value
        // shows that 250 of them fill the table exactly.
        polygonStart[p] = 4 * p;
        put(4 * p, 50, 50);
        put(4 * p + 1, 1050, 50);
        put(4 * p + 2, 1050, 1050);
        put(4 * p + 3, 50, 1050);
    }
    // A 251st square and a three-vertex open polygon follow, and no room is left for either.
    polygonStart[250] = 1000;
    put(1000, 1060, 1060);
    put(1001, 1070, 1060);
    put(1002, 1070, 1070);
    put(1003, 1060, 1070);
    polygonStart[251] = 1004;
    polygonCount = 251;
    put(1004, 1080, 10);
    put(1005, 1090, 10);
    put(1006, 1090, 20);
    vertexCount = 1007;
    // In trace entry, redrawOutlines also traces the open polygon's vertices 1004 to 1006.
    EditMode = PolygonTrace;

    int n = redrawOutlines();
    EXPECT_EQ(n, MAX_TRACE_PIXELS);
    EXPECT_EQ(viewDC().getPixel(500, 50), SHOWN_RED);
    EXPECT_EQ(viewDC().getPixel(1050, 500), SHOWN_RED);
    EXPECT_EQ(viewDC().getPixel(1065, 1060), backgroundAt(1065, 1060));
    EXPECT_EQ(viewDC().getPixel(1085, 10), backgroundAt(1085, 10));
    // Vertices that found no room point at the table's end, and the slot at that end holds the
    // last vertex's client position, (1090, 20).
    EXPECT_EQ(vertexTraceIndex[1000], MAX_TRACE_PIXELS);
    EXPECT_EQ(vertexTraceIndex[1004], MAX_TRACE_PIXELS);
    EXPECT_EQ(vertexTraceIndex[1006], MAX_TRACE_PIXELS);
    EXPECT_EQ(tracePixels[n].x, 1090);
    EXPECT_EQ(tracePixels[n].y, 20);
    EXPECT_EQ(traceRoomExhausted, 1);

    // Backspace works from traceEnd, so it is set to the redraw's count first.
    traceEnd = n;
    interpretKey(VK_BACK, FRESH_BACKSPACE);
    // In trace entry, Backspace puts the pointer on the new last vertex, (1090, 10), and the end
    // slot follows it.
    EXPECT_EQ(lastLine(), "cursor 1090 10");
    EXPECT_EQ(vertexCount, 1006);
    EXPECT_EQ(tracePixels[traceEnd].x, 1090);
    EXPECT_EQ(tracePixels[traceEnd].y, 10);
    // The table is still full, so this move adds no vertex.
    pointer(1095, 10);
    EXPECT_EQ(vertexCount, 1006);
    // Closing still records polygon 252 from vertices 1004 and 1005, with zero area.
    right(1095, 10);
    EXPECT_EQ(polygonCount, 252);
    EXPECT_EQ(lastLine(), "status №252　面積＝0.0");
}

TEST_F(OutlineTest, TheThousandthPolygonIsKeptAndNoFurtherOneStarts)
{
    // A 100 × 50 rectangle with area 5000 and perimeter 300 image pixels, which is checked again
    // at the end.
    left(100, 100);
    left(200, 100);
    left(200, 150);
    right(100, 150);
    // Each press and right click at one point records a two-vertex polygon, so 999 of them reach
    // MAX_POLYGONS with 4 + 999 × 2 vertices.
    for (int i = 1; i < MAX_POLYGONS; ++i) {
        handleLeftButtonDown(300, 300);
        handleRightButtonDown(300, 300);
    }
    EXPECT_EQ(lastLine(), "status №1000　面積＝0.0");
    EXPECT_EQ(polygonCount, MAX_POLYGONS);
    EXPECT_EQ(polygonStart[MAX_POLYGONS], 4 + 999 * 2);
    EXPECT_EQ(vertexCount, 4 + 999 * 2);
    // Reaching the limit shows no box; only trying to start another polygon does.
    EXPECT_EQ(countLines(backend.lines, LIMIT_BOX), 0);

    handleLeftButtonDown(400, 400);
    EXPECT_EQ(lastLine(), LIMIT_BOX);
    EXPECT_EQ(EditMode, Idle);
    // A press followed by its double click yields only one more box, not two.
    handleLeftButtonDown(400, 400);
    handleLeftDoubleClick(400, 400);
    EXPECT_EQ(countLines(backend.lines, LIMIT_BOX), 2) << "one box for the double click with its press";
    EXPECT_EQ(EditMode, Idle);
    // A middle double click, which otherwise starts tracing, is refused the same way.
    handleMiddleDoubleClick(400, 400);
    EXPECT_EQ(countLines(backend.lines, LIMIT_BOX), 3);
    EXPECT_EQ(EditMode, Idle);
    // In Painting, a left double click is refused too and leaves the mode unchanged.
    EditMode = Painting;
    handleLeftDoubleClick(400, 400);
    EXPECT_EQ(countLines(backend.lines, LIMIT_BOX), 4);
    EXPECT_EQ(EditMode, Painting);
    // In PolygonLine at the limit, the right button shows the box and the mode stays.
    EditMode = PolygonLine;
    handleRightButtonDown(400, 400);
    EXPECT_EQ(countLines(backend.lines, LIMIT_BOX), 5);
    EXPECT_EQ(EditMode, PolygonLine);
    EditMode = Idle;

    EXPECT_EQ(polygonCount, MAX_POLYGONS);
    EXPECT_EQ(vertexCount, 4 + 999 * 2);
    EXPECT_DOUBLE_EQ(polygonArea[0], 5000.0);
    EXPECT_DOUBLE_EQ(polygonPerimeter[0], 300.0);
    // The first polygon's outline is still shown.
    EXPECT_EQ(viewDC().getPixel(150, 100), SHOWN_RED);
}

} // namespace
