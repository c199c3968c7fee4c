/*
 * Runs the built program on scripts of mouse and key actions against a 200 × 100 picture, then
 * checks its output lines and its final screenshot. run writes the picture as a BMP, puts an open
 * command first, checks and drops the three lines every run starts with, and returns the rest.
 * expectShot then compares every pixel of the 800 × 600 shot with the grey margin, the picture and
 * the expected red points. expectOnlyOverlayDiffers compares a run with the same run followed by a
 * full redraw, to show that the marker and brush overlays leave the outlines as a redraw would
 * draw them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/test_support.h"

namespace {

// The box line with its OK answer that every run prints first; run only compares it.
const char* const GREY_FAILURE_LINE = "box ok サンプル画像（Sample.jpg）の読み込みに失敗しました。 -> ok";
// Shot colours are 0xRRGGBB: the grey margin and the outline red.
constexpr uint32_t GREY = 0xBFBFBF;
constexpr uint32_t RED = 0xFF0000;

// The 200 x 100 picture: never pure red.
uint32_t picture(int x, int y)
{
    // Red is the x coordinate, green is twice y and blue is fixed at 0x40; that blue keeps every
    // pixel different from RED.
    return uint32_t(x & 0xFF) << 16 | uint32_t((y * 2) & 0xFF) << 8 | 0x40;
}

using PointSet = std::set<std::pair<int, int>>;

// Ends are inclusive: row(300, 400, y) has 101 points.
PointSet row(int x0, int x1, int y)
{
    PointSet s;
    for (int x = x0; x <= x1; ++x)
        s.insert({x, y});
    return s;
}

PointSet column(int x, int y0, int y1)
{
    PointSet s;
    for (int y = y0; y <= y1; ++y)
        s.insert({x, y});
    return s;
}

// Union of the parts, so shared corners count once.
PointSet join(std::initializer_list<PointSet> parts)
{
    PointSet s;
    for (const PointSet& p : parts)
        s.insert(p.begin(), p.end());
    return s;
}

std::vector<std::string> linesOf(const std::string& out)
{
    std::vector<std::string> lines;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line))
        lines.push_back(line);
    return lines;
}

// The view of 800 x 600 shows the picture 1:1 from client (300, 250).
struct OutlineScript : ::testing::Test {
    // Each test gets its own temporary directory, which TearDown removes.
    std::string dir = makeTempDir();
    std::string shotPath = dir + "/shot.bmp";
    Picture shot;

    void TearDown() override { std::filesystem::remove_all(dir); }

    // Each call rewrites the picture and overwrites shot, so a second call replaces the first
    // run's screenshot.
    std::vector<std::string> run(const std::string& actions)
    {
        writeFile(dir + "/pic.bmp", bmp24(200, 100, picture));
        RunResult r = runScript(dir, "open pic.bmp\n" + actions, shotPath);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(readShot(shotPath, shot));
        std::vector<std::string> lines = linesOf(r.out);
        EXPECT_GE(lines.size(), 3u);
        if (lines.size() >= 3) {
            EXPECT_EQ(lines[0], GREY_FAILURE_LINE);
            EXPECT_EQ(lines[2], "title 面積集計 - Ochrelab : " + dir + "/pic.bmp");
            lines.erase(lines.begin(), lines.begin() + 3);
        }
        return lines;
    }

    // Expects the picture placed at (left, top) magnified by zoom, grey
    // around it, and red exactly on the given points.
    void expectShot(const PointSet& red, int left = 300, int top = 250, int zoom = 1)
    {
        ASSERT_EQ(shot.width, 800);
        ASSERT_EQ(shot.height, 600);
        int wrong = 0;
        // Reporting stops after 8 mismatches, so a wrong shot does not flood the output.
        for (int y = 0; y < 600 && wrong < 8; ++y)
            for (int x = 0; x < 800 && wrong < 8; ++x) {
                uint32_t want = GREY;
                // Red points come first. Inside the picture, client (x, y) shows image pixel ((x -
                // left) / zoom, (y - top) / zoom); everywhere else is grey.
                if (red.count({x, y}))
                    want = RED;
                else if (x >= left && y >= top && x < left + 200 * zoom && y < top + 100 * zoom)
                    want = picture((x - left) / zoom, (y - top) / zoom);
                if (shot.at(x, y) != want) {
                    ADD_FAILURE() << "(" << x << ", " << y << ") shows " << std::hex << shot.at(x, y) << ", expected "
                                  << want;
                    ++wrong;
                }
            }
    }
};

TEST_F(OutlineScript, FourClicksDrawAndMeasureTheRectangle)
{
    // The clicks span image (0, 0) to (100, 50): area 5000, perimeter 100 + 50 + 100 + 50 = 300.
    std::vector<std::string> out = run("left 300 250\nleft 400 250\nleft 400 300\nright 300 300\n");
    EXPECT_EQ(out, std::vector<std::string>{"status №1　頂点数＝4　面積＝5000.0　周囲長＝300.0"});
    expectShot(join({row(300, 400, 250), row(300, 400, 300), column(300, 250, 300), column(400, 250, 300)}));
}

TEST_F(OutlineScript, ClickOnTheAnchorTracesAndTheNextClickDrawsLinesAgain)
{
    // The second click on the anchor starts tracing, and the move adds (310, 250). The click there
    // goes back to line entry, and the right click adds (310, 260) and closes, giving 10 + 10 +
    // 10√2 ≈ 34.1.
    std::vector<std::string> out =
        run("left 300 250\nleft 300 250\nmove 310 250\nleft 310 250\nright 310 260\n");
    EXPECT_EQ(out, std::vector<std::string>{"status №1　頂点数＝3　面積＝50.0　周囲長＝34.1"});
    // The closing edge starts at (310, 260) and stops one pixel short of the anchor; the anchor
    // itself is in the top row.
    PointSet diagonal;
    for (int i = 0; i < 10; ++i)
        diagonal.insert({310 - i, 260 - i});
    expectShot(join({row(300, 309, 250), column(310, 250, 259), diagonal}));
}

TEST_F(OutlineScript, BackspaceOnTheOnlyVertexEndsLineEntry)
{
    // Backspace on the single vertex places the pointer on it and ends line entry, so the next
    // click begins a new two-vertex polygon.
    std::vector<std::string> out = run("left 300 250\nkey VK_BACK\nleft 350 260\nright 360 260\n");
    EXPECT_EQ(out, (std::vector<std::string>{"cursor 300 250", "status №1　面積＝0.0"}));
    expectShot(row(350, 360, 260));
}

TEST_F(OutlineScript, HeldBackspaceOnAHundredAndOneTracedVertices)
{
    // Two clicks on the anchor start tracing, and each one-pixel move adds a vertex: 101 vertices
    // from x 300 to 400.
    std::string actions = "left 300 250\nleft 300 250\n";
    for (int i = 1; i <= 100; ++i)
        actions += "move " + std::to_string(300 + i) + " 250\n";
    // The fresh press takes one vertex back, leaving the pointer at 399. The repeat, with 100
    // vertices left, takes 6, leaving 94 vertices ending at 393. The perimeter is 2 × 93 = 186,
    // because the closing edge covers the same row.
    actions += "key VK_BACK\nkey VK_BACK repeat\nright 393 250\n";
    std::vector<std::string> out = run(actions);
    EXPECT_EQ(out, (std::vector<std::string>{"cursor 399 250", "cursor 393 250",
                                             "status №1　頂点数＝94　面積＝0.0　周囲長＝186.0"}));
    // The taken-back pixels 394 to 400 show the picture again.
    expectShot(row(300, 393, 250));
}

TEST_F(OutlineScript, HeldBackspaceOnThreeHundredTracedVertices)
{
    std::string actions = "left 300 250\nleft 300 250\n";
    // 300 vertices, from x 300 to 599.
    for (int i = 1; i < 300; ++i)
        actions += "move " + std::to_string(300 + i) + " 250\n";
    actions += "key VK_BACK\n";
    for (int i = 0; i < 30; ++i)
        actions += "key VK_BACK repeat\n";
    actions += "right 556 250\n";
    // The fresh press leaves the pointer at 598. With 200 or more vertices, the held key then
    // takes one vertex per repeat for 19 repeats, two for the next 10 and three on the 30th. That
    // ends at 556 with 257 vertices and perimeter 2 × 256 = 512.
    std::vector<std::string> want = {"cursor 598 250"};
    for (int x = 597; x >= 579; --x)
        want.push_back("cursor " + std::to_string(x) + " 250");
    for (int x = 577; x >= 559; x -= 2)
        want.push_back("cursor " + std::to_string(x) + " 250");
    want.push_back("cursor 556 250");
    want.push_back("status №1　頂点数＝257　面積＝0.0　周囲長＝512.0");
    EXPECT_EQ(run(actions), want);
    // Beyond the picture the outline runs over the grey margin.
    expectShot(row(300, 556, 250));
}

TEST_F(OutlineScript, RightClickInDensityCorrectionDoesNothing)
{
    // In the density correction entered by key U, neither the right click nor the left click adds
    // a line. After the second U, the clicks make a right triangle with legs 100 and 50: area
    // 2500, perimeter 150 + √12500 ≈ 261.8.
    std::vector<std::string> out =
        run("key U\nright 350 260\nleft 300 250\nkey U\nleft 300 250\nleft 400 250\nright 400 300\n");
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0].rfind("status 塗装密度の修正", 0), 0u) << out[0];
    EXPECT_EQ(out[1], "status レディ");
    EXPECT_EQ(out[2], "status №1　頂点数＝3　面積＝2500.0　周囲長＝261.8");
}

TEST_F(OutlineScript, ClicksWhilePaintIsHiddenDoNothing)
{
    std::vector<std::string> out =
        run("key V\nleft 300 250\nleft 400 250\ndleft 400 300\ndmiddle 350 300\nright 300 300\nkey V\n");
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[1], "status レディ");
    expectShot({});
}

TEST_F(OutlineScript, ZoomDuringLineEntryPutsThePointerOnTheLastVertex)
{
    // At zoom factor 2 the picture starts at (399 - 2 * 99, 299 - 2 * 49).
    std::vector<std::string> out = run("left 300 250\nleft 310 250\nkey 8\n");
    // After zooming, the pointer sits on the last vertex, image (10, 0), shown at 201 + 2 × 10 =
    // 221; the edge fills the 20 client pixels before it.
    EXPECT_EQ(out, std::vector<std::string>{"cursor 221 201"});
    expectShot(row(201, 220, 201), 201, 201, 2);
}

TEST_F(OutlineScript, RubberBandLeavesTheViewAsItWas)
{
    // The band from (300, 250) to (450, 330) has max(dx, dy) = 150 pixels, including its start but
    // not the pointer's pixel.
    run("left 300 250\nmove 450 330\n");
    int red = 0;
    for (int y = 250; y <= 330; ++y)
        for (int x = 300; x <= 450; ++x)
            red += shot.at(x, y) == RED;
    EXPECT_EQ(red, 150);
    EXPECT_EQ(shot.at(300, 250), RED);
    EXPECT_NE(shot.at(450, 330), RED);

    // Moving the band around and back onto the anchor must restore every pixel it covered.
    run("left 300 250\nmove 450 330\nmove 420 260\nmove 300 250\n");
    expectShot({});
}

// Runs the actions, then the same with a full redraw after them, and
// expects the two views to differ only inside the overlay rectangle, where
// the marker or the brush frame of the last move is on screen.
void expectOnlyOverlayDiffers(OutlineScript& t, const std::string& actions, int left, int top, int right,
                              int bottom, bool frameOnly)
{
    // The expose run is taken first as the reference; the second run leaves its shot in t.shot for
    // the caller's own checks.
    t.run(actions + "expose\n");
    Picture redrawn = t.shot;
    t.run(actions);
    ASSERT_EQ(t.shot.width, redrawn.width);
    int wrong = 0;
    for (int y = 0; y < 600 && wrong < 8; ++y)
        for (int x = 0; x < 800 && wrong < 8; ++x) {
            // right and bottom are exclusive. With frameOnly, only the one-pixel border may
            // differ; otherwise the whole rectangle may.
            bool inside = x >= left && x < right && y >= top && y < bottom;
            bool onFrame = inside && (x == left || x == right - 1 || y == top || y == bottom - 1);
            if ((frameOnly ? onFrame : inside) || t.shot.at(x, y) == redrawn.at(x, y))
                continue;
            ADD_FAILURE() << "(" << x << ", " << y << ") shows " << std::hex << t.shot.at(x, y)
                          << ", the full redraw " << redrawn.at(x, y);
            ++wrong;
        }
}

// The rectangle's outline runs along rows 250 and 300 and columns 300 and
// 400; the window of half-size 21 is 43 pixels wide.
const std::string RECTANGLE = "left 300 250\nleft 400 250\nleft 400 300\nright 300 300\n";

// Key Q shows the sampling marker over the rectangle's top row and right column; every pixel
// outside the last marker window must match a full redraw.
TEST_F(OutlineScript, OutlinesStayWhereTheSamplingMarkerWas)
{
    // The last marker lies around (380, 270): client 359 to 401, 249 to 291.
    expectOnlyOverlayDiffers(*this, RECTANGLE + "move 350 250\nkey Q\nmove 360 255\nmove 398 262\nmove 380 270\n",
                             359, 249, 402, 292, false);
    EXPECT_EQ(shot.at(330, 250), RED) << "uncovered by the first move";
}

// Key W changes the marker to the brush. Only the last stamp's frame may differ from a redraw, so
// outlines under the stamp and under earlier stamps must look redrawn.
TEST_F(OutlineScript, OutlinesStayUnderTheBrushAndItsFrame)
{
    // The last stamp at image (5, 30) covers image columns 0 to 26 and rows 9
    // to 51: client 300 to 326, 259 to 301; its frame is that border.
    expectOnlyOverlayDiffers(*this,
                             RECTANGLE + "move 380 270\nkey Q\nkey W\nmove 395 290\nmove 330 296\nmove 305 280\n",
                             300, 259, 327, 302, true);
    EXPECT_EQ(shot.at(350, 300), RED) << "painted over, then left by the brush";
    EXPECT_EQ(shot.at(310, 300), RED) << "under the last stamp, inside its frame";
}

} // namespace
