#include <gtest/gtest.h>

#include <vector>

#include "measure/brush.h"
#include "display/markers.h"
#include "display/render.h"
#include "measure/painting.h"
#include "measure/removal.h"
#include "app/ochrelab_view.h"
#include "measure_fixture.h"

namespace {

using Brush = MeasureFixture;

// Checks the whole view: the outline of r in the pair's dashes, every other
// pixel as DisplayBuffer holds it.
void expectFrameOverDisplay(Rect r, int dash, int pair)
{
    int wrong = 0;
    for (int y = 0; y < MeasureFixture::H && wrong < 5; ++y)
        for (int x = 0; x < MeasureFixture::W && wrong < 5; ++x) {
            uint32_t want = DisplayBuffer[y][x] & 0xFFFFFF;
            if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) {
                int i = x - r.left, j = y - r.top;
                if (j == 0 || y == r.bottom - 1)
                    want = FRAME_COLOURS[pair][(i / dash) % 2];
                else if (i == 0 || x == r.right - 1)
                    want = FRAME_COLOURS[pair][(j / dash) % 2];
            }
            if (MeasureFixture::shown(x, y) != want) {
                ADD_FAILURE() << "(" << x << ", " << y << ") shows " << std::hex << MeasureFixture::shown(x, y)
                              << " instead of " << want;
                ++wrong;
            }
        }
}

void expectLabels(Rect r, int inside, int outside)
{
    int wrong = 0;
    for (int y = 0; y < MeasureFixture::H && wrong < 5; ++y)
        for (int x = 0; x < MeasureFixture::W && wrong < 5; ++x) {
            bool in = x >= r.left && x < r.right && y >= r.top && y < r.bottom;
            if (MeasureFixture::label(x, y) != (in ? inside : outside)) {
                ADD_FAILURE() << "label at (" << x << ", " << y << ") is " << MeasureFixture::label(x, y);
                ++wrong;
            }
        }
}

TEST_F(Brush, StampLabelsTheClippedSquareWhateverWasThere)
{
    WorkImage[10][10].label = 2;
    WorkImage[2][10].label = 2;
    gRegionTable.currentRegion = 5;
    EditMode = Painting;
    move(30, 24);
    // Window 9..51 x 3..45; the region 2 pixel at row 2 lies outside.
    EXPECT_EQ(label(10, 2), 2);
    WorkImage[2][10].label = 0;
    expectLabels({9, 3, 52, 46}, 5, 0);
    // Near the corner only the visible part is painted.
    move(2, 1);
    EXPECT_EQ(label(0, 0), 5);
    EXPECT_EQ(label(23, 22), 5);
}

TEST_F(Brush, HalfSizeZeroLabelsOnePixelPerMove)
{
    gBrush.brushHalfSize = 0;
    EditMode = Painting;
    move(12, 7);
    move(14, 7);
    int painted = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            painted += label(x, y) != 0;
    EXPECT_EQ(painted, 2);
    EXPECT_EQ(label(12, 7), 1);
    EXPECT_EQ(label(14, 7), 1);
}

TEST_F(Brush, FramePairFollowsTheModeAndThePreviousOutlineIsRestored)
{
    gRegionTable.entries[1] = {255, 0, 0, 0, 0};
    EditMode = Painting;
    move(30, 24);
    EXPECT_EQ(DisplayBuffer[20][20] & 0xFFFFFF, 0x0000FFu);
    expectFrameOverDisplay({9, 3, 52, 46}, 5, PAIR_PAINTING);
    EditMode = EraseFreshPaint;
    move(31, 24);
    // Column 9 keeps its paint and shows it again without the frame.
    EXPECT_EQ(shown(9, 20), 0x0000FFu);
    expectFrameOverDisplay({10, 3, 53, 46}, 5, PAIR_ERASE_FRESH);
    EditMode = EraseAnyPaint;
    move(31, 25);
    expectFrameOverDisplay({10, 4, 53, 47}, 5, PAIR_ERASE_ANY);
}

TEST_F(Brush, FreshRemovalKeepsOtherRegionsAndAnyRemovalClearsAll)
{
    gRegionTable.currentRegion = 5;
    gBrush.brushHalfSize = 3;
    for (int x = 0; x < 20; ++x) {
        WorkImage[10][x].label = x % 2 ? 5 : 2;
        WorkImage[30][x].label = x % 2 ? 5 : 2;
    }
    EditMode = EraseFreshPaint;
    move(10, 10);
    for (int x = 0; x < 20; ++x) {
        bool under = x >= 7 && x <= 13;
        EXPECT_EQ(label(x, 10), x % 2 ? (under ? 0 : 5) : 2) << "column " << x;
    }
    EditMode = EraseAnyPaint;
    move(10, 30);
    for (int x = 0; x < 20; ++x) {
        bool under = x >= 7 && x <= 13;
        EXPECT_EQ(label(x, 30), under ? 0 : (x % 2 ? 5 : 2)) << "column " << x;
    }
}

// After stamps at any zoom the DisplayBuffer must be what a full composition
// gives.
class StampComposition : public MeasureFixture, public ::testing::WithParamInterface<int> {};

TEST_P(StampComposition, DisplayBufferEqualsAFullComposition)
{
    ZoomLevel = GetParam();
    PendingViewKey = ZoomLevel < 0 ? VIEW_ZOOM_OUT : VIEW_ZOOM_IN;
    deliverPaint();
    RegionTable& t = gRegionTable;
    t.entries[1] = {10, 20, 30, 0, 5};
    t.entries[2] = {200, 0, 0, 0, 2};
    t.currentRegion = 2;
    t.currentLevel = 0;
    for (int x = 0; x < W; ++x)
        WorkImage[x % H][x].label = 1;
    PendingViewKey = VIEW_REDRAW_IN_PLACE;
    deliverPaint();
    // An even half-size gives windows whose edges fall between the columns
    // a reduced view shows.
    gBrush.brushHalfSize = 8;
    // Image pixels, so that the stamps land at every zoom; odd and even
    // window edges both occur.
    const Point stamps[] = {{4, 4}, {10, 7}, {31, 22}, {32, 23}, {62, 45}, {0, 47}, {40, 1}, {21, 24}, {26, 18}};
    auto stampAt = [&](Point p) {
        Point c = imageToClient(gViewGeometry, p.x, p.y);
        move(c.x, c.y);
    };
    EditMode = Painting;
    for (Point p : stamps)
        stampAt(p);
    EditMode = EraseFreshPaint;
    stampAt({33, 23});
    EditMode = EraseAnyPaint;
    stampAt({22, 25});

    std::vector<uint32_t> stamped;
    for (int y = 0; y < H; ++y)
        stamped.insert(stamped.end(), DisplayBuffer[y], DisplayBuffer[y] + W);
    composeView(gRegionTable, gViewGeometry, W, H);
    int wrong = 0;
    for (int y = 0; y < H && wrong < 5; ++y)
        for (int x = 0; x < W && wrong < 5; ++x)
            if (stamped[y * W + x] != DisplayBuffer[y][x]) {
                ADD_FAILURE() << "(" << x << ", " << y << ")";
                ++wrong;
            }
}

INSTANTIATE_TEST_SUITE_P(Zooms, StampComposition, ::testing::Values(-2, -1, 0, 1, 2));

int labelled(int region)
{
    int n = 0;
    for (int y = 0; y < MeasureFixture::H; ++y)
        for (int x = 0; x < MeasureFixture::W; ++x)
            n += MeasureFixture::label(x, y) == region;
    return n;
}

struct TrailCase {
    const char* name;
    Point from, to;
    int h;
    int painted;  // counted by hand
    Rect changed; // the rectangle around them
};

// Squares of side 2h + 1 along the segment, inside the 64 x 48 image.
const TrailCase TRAILS[] = {
    {"one pixel, diagonal: its 11 pixels", {10, 10}, {20, 20}, 0, 11, {10, 10, 21, 21}},
    // Each further square adds a row of three and a column of two.
    {"3 x 3, diagonal", {10, 10}, {20, 20}, 1, 9 + 10 * 5, {9, 9, 22, 22}},
    {"3 x 3, diagonal backwards", {20, 20}, {10, 10}, 1, 59, {9, 9, 22, 22}},
    // One pixel in each of the 11 columns, rows 5 to 8.
    {"one pixel, shallow", {5, 5}, {15, 8}, 0, 11, {5, 5, 16, 9}},
    {"5 x 5, along a row", {10, 20}, {30, 20}, 2, 5 * 25, {8, 18, 33, 23}},
    {"43 x 43, standing still", {30, 24}, {30, 24}, 21, 43 * 43, {9, 3, 52, 46}},
    // From outside the image: the band |x - y| <= 2 of columns and rows 0
    // to 4, 25 pixels less the six corners (0, 3), (0, 4), (1, 4) and their
    // mirror images.
    {"3 x 3, entering at the corner", {-5, -5}, {3, 3}, 1, 19, {0, 0, 5, 5}},
    {"wholly outside", {-50, -10}, {-5, 60}, 1, 0, {0, 0, 0, 0}},
};

TEST_F(Brush, ContinuousStrokePaintsTheSquaresOfEveryPixelOfItsWay)
{
    gRegionTable.currentRegion = 3;
    bool changed = false;
    for (const TrailCase& c : TRAILS) {
        SCOPED_TRACE(c.name);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                WorkImage[y][x].label = 0;
        changed = false;
        Rect stamped = stampPaintAlong(c.from, c.to, c.h, {0, 0, W, H}, changed);
        EXPECT_EQ(labelled(3), c.painted);
        EXPECT_EQ(changed, c.painted > 0);
        EXPECT_EQ(stamped.left, c.changed.left);
        EXPECT_EQ(stamped.top, c.changed.top);
        EXPECT_EQ(stamped.right, c.changed.right);
        EXPECT_EQ(stamped.bottom, c.changed.bottom);
    }
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            WorkImage[y][x].label = 0;
    stampPaintAlong({10, 10}, {20, 20}, 0, {0, 0, W, H}, changed);
    for (int i = 0; i <= 10; ++i)
        EXPECT_EQ(label(10 + i, 10 + i), 3) << i;
    stampPaintAlong({5, 5}, {15, 8}, 0, {0, 0, W, H}, changed);
    for (int x : {5, 6, 7, 8})
        EXPECT_EQ(label(x, 5) + label(x, 6), 3) << "column " << x << " in row 5 or 6";
    EXPECT_EQ(label(15, 8), 3);
}

TEST_F(Brush, ContinuousRemovalClearsAlongTheWayOnlyWhatTheModeClears)
{
    gRegionTable.currentRegion = 5;
    bool changed = false;
    for (int x = 0; x < W; ++x)
        for (int y = 18; y <= 22; ++y)
            WorkImage[y][x].label = x % 2 ? 5 : 2;
    stampRemovalAlong({10, 20}, {30, 20}, 2, {0, 0, W, H}, true, changed);
    EXPECT_EQ(labelled(5), W / 2 * 5 - 12 * 5) << "the odd columns 9 to 31 cleared";
    EXPECT_EQ(labelled(2), W / 2 * 5);
    stampRemovalAlong({10, 20}, {30, 20}, 2, {0, 0, W, H}, false, changed);
    EXPECT_EQ(labelled(2), W / 2 * 5 - 13 * 5) << "the even columns 8 to 32 cleared";
    // Only what the clip lets through.
    stampRemovalAlong({0, 20}, {63, 20}, 2, {40, 0, 50, H}, false, changed);
    EXPECT_EQ(labelled(2), W / 2 * 5 - 13 * 5 - 5 * 5);
}

TEST_F(Brush, ContinuousStrokeShowsWhatAFullCompositionShowsUnderTheLastFrame)
{
    gRegionTable.entries[1] = {255, 0, 0, 0, 0};
    gBrush.brushHalfSize = 3;
    EditMode = Painting;
    setBrushInterpolation(false);
    move(5, 5);
    setBrushInterpolation(true);
    move(50, 40);
    // The stroke's squares: 7 x 7 at (5, 5), then 45 further pixels of the
    // way, one a column; the 10 that stay on their row add a column of 7,
    // the 35 that step down a column of 7 and a row of 6.
    EXPECT_EQ(labelled(1), 49 + 10 * 7 + 35 * 13);
    std::vector<uint32_t> stamped;
    for (int y = 0; y < H; ++y)
        stamped.insert(stamped.end(), DisplayBuffer[y], DisplayBuffer[y] + W);
    composeView(gRegionTable, gViewGeometry, W, H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            ASSERT_EQ(stamped[y * W + x], DisplayBuffer[y][x]) << x << ", " << y;
    expectFrameOverDisplay({47, 37, 54, 44}, 1, PAIR_PAINTING);
    setBrushInterpolation(false);
}

} // namespace
