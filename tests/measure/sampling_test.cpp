/*
 * Tests colour sampling and the sampling marker on the fixture's 64 x 48 view at zoom 1, where
 * client points and image pixels coincide. Some tests drive the view with mouse moves and keys;
 * others set the cursor and brush globals and call sampleAtCursor() directly. Sampled colours are
 * read from region table entries, and the marker from the view's pixels. expectMarker() rebuilds
 * the whole expected view from the image colours, the frame pair and the fill. The last two tests
 * check the dash length and overlay rectangle functions without the fixture.
 */
#include <gtest/gtest.h>

#include "app/subsystem_keys.h"
#include "measure/brush.h"
#include "display/markers.h"
#include "measure/sampling.h"
#include "measure_fixture.h"

namespace {

using Sampling = MeasureFixture;

const RegionEntry& entry(int k)
{
    return gRegionTable.entries[k];
}

// Checks the view against a marker over r: frame of the pair with dashes of
// dash pixels, inside filled with fill, everything else the image.
void expectMarker(Rect r, int dash, int pair, uint32_t fill)
{
    int wrong = 0;
    for (int y = 0; y < MeasureFixture::H && wrong < 5; ++y)
        for (int x = 0; x < MeasureFixture::W && wrong < 5; ++x) {
            uint32_t want = MeasureFixture::imageColour(x, y);
            bool inside = x >= r.left && x < r.right && y >= r.top && y < r.bottom;
            if (inside) {
                int i = x - r.left, j = y - r.top;
                // Top and bottom rows are tested before the side columns, so the corners follow
                // the horizontal dashes.
                if (j == 0 || y == r.bottom - 1)
                    want = FRAME_COLOURS[pair][(i / dash) % 2];
                else if (i == 0 || x == r.right - 1)
                    want = FRAME_COLOURS[pair][(j / dash) % 2];
                else
                    want = fill;
            }
            if (MeasureFixture::shown(x, y) != want) {
                ADD_FAILURE() << "(" << x << ", " << y << ") shows " << std::hex << MeasureFixture::shown(x, y)
                              << " instead of " << want;
                ++wrong;
            }
        }
}

TEST_F(Sampling, AverageTruncatesOverTheWindowClippedToTheView)
{
    // Window around (10, 20) with half-size 21: columns 0..31, rows 0..41.
    // Green adds 1 on 21 of 42 rows (+0.5), blue adds 0..3 by column (+1.5).
    move(10, 20);
    key('Q');
    // The green average of 100.5 and the blue average of 51.5 truncate to 100 and 51.
    EXPECT_EQ(entry(1).red, 200);
    EXPECT_EQ(entry(1).green, 100);
    EXPECT_EQ(entry(1).blue, 51);
    EXPECT_EQ(EditMode, ColourSampled);
}

TEST_F(Sampling, PaintedPixelsCountWithTheirRegionsColour)
{
    // Half-size 1 around (5, 5): nine pixels, three of them painted as
    // region 2 whose colour is (red 20, green 40, blue 60).
    gRegionTable.entries[2] = {60, 40, 20, 0, 0};
    gRegionTable.currentRegion = 3;
    WorkImage[4][4].label = 2;
    WorkImage[5][4].label = 2;
    WorkImage[6][4].label = 2;
    gBrush.brushHalfSize = 1;
    gViewGeometry.cursorImageX = 5;
    gViewGeometry.cursorImageY = 5;
    // The sample goes into the current region's entry, number 3.
    ASSERT_EQ(sampleAtCursor(false), 0);
    // Six unpainted pixels (columns 5 and 6) and three of region 2:
    // red (6 * 200 + 3 * 20) / 9 = 140; green (6 * 100 + 2 + 3 * 40) / 9 = 80
    // (row 5 is odd); blue (3 * 51 + 3 * 52 + 3 * 60) / 9 = 54.
    EXPECT_EQ(entry(3).red, 140);
    EXPECT_EQ(entry(3).green, 80);
    EXPECT_EQ(entry(3).blue, 54);
}

TEST_F(Sampling, SinglePixelWindowTakesThePixelOrItsRegion)
{
    // With half-size 0 the window is the cursor pixel alone, and the sample goes into entry 1, the
    // current region after the reset.
    gBrush.brushHalfSize = 0;
    gViewGeometry.cursorImageX = 7;
    gViewGeometry.cursorImageY = 3;
    sampleAtCursor(false);
    EXPECT_EQ(entryPixel(entry(1)), imageColour(7, 3));
    gRegionTable.entries[4] = {1, 2, 3, 0, 0};
    WorkImage[3][7].label = 4;
    // Once the pixel carries label 4, it counts with region 4's colour instead of its own.
    sampleAtCursor(false);
    EXPECT_EQ(entryPixel(entry(1)), 0x030201u);
}

TEST_F(Sampling, LockedColourStaysWhileTheMarkerMoves)
{
    // The lock keeps entry 1 as set here. The marker at (30, 24) spans 9..51 x 3..45, drawn with
    // the locked pair and filled with that colour.
    gRegionTable.entries[1] = {9, 8, 7, 0, 0};
    gRegionTable.colourLocked = 1;
    gViewGeometry.cursorImageX = 30;
    gViewGeometry.cursorImageY = 24;
    sampleAtCursor(false);
    EXPECT_EQ(entryPixel(entry(1)), 0x070809u);
    expectMarker({9, 3, 52, 46}, 5, PAIR_SAMPLING_LOCKED, 0x070809);
}

TEST_F(Sampling, EmptyWindowKeepsColourAndMarker)
{
    // A 20 x 10 image in the 64 x 48 view starts at client (22, 19).
    useImage(20, 10, defaultColour);
    move(30, 22);
    key('Q');
    move(30, 22);
    uint32_t colour = entryPixel(entry(1));
    Rect before = markerRectOf(gOverlay);
    backend.lines.clear();
    // Client (0, 0) is image (-22, -19). The window -43..-1 x -40..2 lies wholly left of the
    // image, so it holds no pixel.
    move(0, 0);
    EXPECT_EQ(entryPixel(entry(1)), colour);
    Rect after = markerRectOf(gOverlay);
    EXPECT_EQ(after.left, before.left);
    EXPECT_EQ(after.right, before.right);
    EXPECT_EQ(EditMode, ColourSampled);
    // The status shows image coordinates outside the image.
    EXPECT_EQ(lastStatus(), "RGB検索中 [ 7 ] -22 -19   " + std::to_string(entry(1).red) + " " +
                                std::to_string(entry(1).green) + " " + std::to_string(entry(1).blue) + "／№（ 1 ）");
    // The marker over the whole image (client 22..41 x 19..28) stays.
    EXPECT_EQ(shown(31, 23), entryPixel(entry(1)));
    EXPECT_EQ(shown(22, 19), FRAME_COLOURS[0][0]);
}

TEST_F(Sampling, MarkerIsFilledAndFramedWithDashesOfFive)
{
    move(30, 24);
    key('Q');
    // Window 9..51 x 3..45, a 43 x 43 square.
    expectMarker({9, 3, 52, 46}, 5, PAIR_SAMPLING_FREE, entryPixel(entry(1)));
}

TEST_F(Sampling, MovingRightByOneRestoresTheUncoveredColumn)
{
    move(30, 24);
    key('Q');
    move(31, 24);
    expectMarker({10, 3, 53, 46}, 5, PAIR_SAMPLING_FREE, entryPixel(entry(1)));
}

TEST_F(Sampling, MovingFarRestoresTheWholePreviousMarker)
{
    // Half-size 3 gives a 7 x 7 marker with dashes of 1. The old marker at 7..13 does not overlap
    // the new one, so all of it must be restored.
    gBrush.brushHalfSize = 3;
    move(10, 10);
    key('Q');
    move(40, 30);
    expectMarker({37, 27, 44, 34}, 1, PAIR_SAMPLING_FREE, entryPixel(entry(1)));
}

TEST_F(Sampling, OnePixelMarkerShowsTheFramesFirstColour)
{
    move(20, 20);
    key('Q');
    for (int i = 0; i < 6; ++i)
        key('1');
    ASSERT_EQ(gBrush.brushHalfSize, 0);
    // A 1 x 1 marker has no inside, so the fill argument is never used.
    expectMarker({20, 20, 21, 21}, 1, PAIR_SAMPLING_FREE, 0);
    EXPECT_EQ(shown(20, 20), 0xFFFFFFu);
}

TEST(MarkerGeometry, DashLengthGrowsWithTheSideUpToEight)
{
    struct Case {
        int w, h, dash;
    } cases[] = {{1, 1, 1}, {9, 3, 1}, {10, 10, 2}, {43, 43, 5}, {69, 69, 7}, {70, 70, 8}, {172, 172, 8}, {5936, 1, 8}};
    // 43 is the side for half-size 21, and 172 is that side at zoom 4.
    for (const Case& c : cases)
        EXPECT_EQ(dashLength(c.w, c.h), c.dash) << c.w << " x " << c.h;
}

TEST(MarkerGeometry, OverlayCoversMagnifiedPixelsAndTruncatesReduced)
{
    ViewGeometry g{};
    g.zoomFactor = 4;
    g.scrollX = 10;
    g.scrollY = 20;
    g.imageLeft = 3;
    g.imageTop = 1;
    // Half-size 21 around (40, 50): columns 19..61, rows 29..71.
    Rect r = overlayRect(g, {19, 29, 62, 72});
    // Magnified by 4: (19 - 10) x 4 + 3 = 39, and the 43 image pixels span 43 x 4 = 172.
    EXPECT_EQ(r.left, (19 - 10) * 4 + 3);
    EXPECT_EQ(r.top, (29 - 20) * 4 + 1);
    EXPECT_EQ(r.right - r.left, 172);
    EXPECT_EQ(r.bottom - r.top, 172);
    g.zoomFactor = -4;
    g.imageLeft = 0;
    g.imageTop = 0;
    // Reduced by 4 with scroll (10, 20): right is (20 - 10) / 4 = 2.5, truncated to 2. Top (22 -
    // 20) / 4 and bottom (23 - 20) / 4 both truncate to 0, leaving a rectangle with no height.
    r = overlayRect(g, {13, 22, 20, 23});
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.right, 2);
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.bottom, 0);
}

} // namespace
