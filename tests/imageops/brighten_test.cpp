/*
 * Checks raiseMinimumBrightness on images built with the shared fixture. It reports the old and
 * new darkest channel value as old × 256 + new, or BRIGHTEN_NOTHING_TO_DO. The tests pin the
 * rounding, the cases that change nothing and the refusals. They also check that only the red,
 * green and blue bytes of cells inside gImageInfo count or change, while brightness and label
 * bytes keep their values.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "image_fixture.h"
#include "imageops/brighten.h"

namespace {

// A 4 x 2 image whose darkest channel value is `minimum`, held in one channel
// of one pixel; the other values are `others`.
void loadWithMinimum(int minimum, uint32_t others)
{
    // The mask keeps red and green from `others` and puts `minimum` in the blue byte of pixel (2,
    // 1); with 0xFAFAFA every other channel is 250.
    loadImage(4, 2, [=](int x, int y) { return x == 2 && y == 1 ? (others & 0xFFFF00) | uint32_t(minimum) : others; });
}

// Smallest red, green or blue value inside the current width and height; starting at 255 means an
// all-white or empty image gives 255.
int darkestChannel()
{
    int m = 255;
    for (int y = 0; y < gImageInfo.height; ++y)
        for (int x = 0; x < gImageInfo.width; ++x) {
            const PixelCell& c = WorkImage[y][x];
            m = std::min({m, int(c.blue), int(c.green), int(c.red)});
        }
    return m;
}

TEST(Brighten, FromMinimumZeroTheMinimumBecomes25And128Becomes141)
{
    // Pixels: black, (128, 255, 0) and white; factor 230 / 255.
    loadImage(3, 1, [](int x, int) { return x == 0 ? 0x000000u : x == 1 ? 0x80FF00u : 0xFFFFFFu; });
    // The expected values fit 255 − (255 − v) × 230/255 with the fraction dropped: 0 gives 25, and
    // 128 gives 255 − 114 = 141; 255 stays 255.
    ASSERT_EQ(raiseMinimumBrightness(), 0 * 256 + 25);
    EXPECT_EQ(rgbAt(0, 0), 0x191919u);
    EXPECT_EQ(rgbAt(1, 0), 0x8DFF19u);
    EXPECT_EQ(rgbAt(2, 0), 0xFFFFFFu);
}

TEST(Brighten, ResultCarriesOldAndNewMinimum)
{
    struct Case {
        int oldMinimum;
        int newMinimum;
    };
    // Pairs of old and new minimum, including 245, which gains only 1.
    const std::vector<Case> cases = {{0, 25}, {200, 205}, {186, 192}, {1, 26}, {245, 246}};
    for (const Case& c : cases) {
        loadWithMinimum(c.oldMinimum, 0xFAFAFA);
        EXPECT_EQ(raiseMinimumBrightness(), c.oldMinimum * 256 + c.newMinimum) << "minimum " << c.oldMinimum;
    }
}

TEST(Brighten, MinimumIsTakenOverColourChannelsOnly)
{
    // Wide enough for whole runs of cells; brightness bytes and labels (zero
    // bytes) lie below every channel value and must not count.
    loadImage(19, 2, [](int x, int y) { return x == 9 && y == 1 ? 0xC8C896u : grey(200); });
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 19; ++x)
            WorkImage[y][x].brightness = 3;
    // The blue 0x96 = 150 sets the minimum, not the brightness byte 3; 150 is raised to 160.
    EXPECT_EQ(raiseMinimumBrightness(), 150 * 256 + 160);
    EXPECT_EQ(WorkImage[1][9].brightness, 3);
}

TEST(Brighten, DarkestValueCanLieAboveTheReportedMinimum)
{
    // Span 69, factor 63 / 69: (255 - 186) x f falls just short of 63.
    loadWithMinimum(186, 0xF0F0F0);
    // The reported new minimum is 192, but no channel lands on it.
    ASSERT_EQ(raiseMinimumBrightness(), 186 * 256 + 192);
    EXPECT_EQ(darkestChannel(), 193);
}

TEST(Brighten, MinimaFrom246To254LeaveTheImageAsItWas)
{
    auto pixel = [](int m) {
        // Column 2 holds red 254, so for m = 254 two cells share the minimum; reusing pixel(m)
        // below checks that every cell is unchanged.
        return [m](int x, int y) { return x == 1 && y == 1 ? grey(m) : x == 2 ? 0xFEFFFFu : 0xFFFFFFu; };
    };
    for (int m = 246; m <= 254; ++m) {
        loadImage(3, 2, pixel(m));
        ASSERT_EQ(raiseMinimumBrightness(), m * 256 + m) << m;
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                ASSERT_EQ(rgbAt(x, y), pixel(m)(x, y)) << m;
    }
}

TEST(Brighten, AllWhiteOrEmptyIsRefused)
{
    loadImage(5, 3, [](int, int) { return 0xFFFFFFu; });
    WorkImage[1][1].brightness = 7;
    // Refusal leaves both the colour and the brightness byte untouched.
    EXPECT_EQ(raiseMinimumBrightness(), BRIGHTEN_NOTHING_TO_DO);
    EXPECT_EQ(rgbAt(1, 1), 0xFFFFFFu);
    EXPECT_EQ(WorkImage[1][1].brightness, 7);

    gImageInfo.width = 0;
    gImageInfo.height = 0;
    // A zero-size image is refused the same way.
    EXPECT_EQ(raiseMinimumBrightness(), BRIGHTEN_NOTHING_TO_DO);
}

TEST(Brighten, TwiceInARowRaisesTheMinimumTwice)
{
    loadImage(2, 2, [](int x, int y) { return x + y == 0 ? 0x000000u : 0x808080u; });
    EXPECT_EQ(raiseMinimumBrightness(), 0 * 256 + 25);
    // The second call starts from 25: 230 × 230/255 drops to 207, and 255 − 207 = 48.
    EXPECT_EQ(raiseMinimumBrightness(), 25 * 256 + 48);
}

TEST(Brighten, OnlyChannelsInsideTheImageChange)
{
    loadImage(4, 3, [](int, int) { return grey(200); });
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            WorkImage[y][x].label = 3;
    // Darker cells beyond the right and bottom edges must not set the minimum.
    setPixel(4, 0, grey(0));
    // Writes one cell just past the right edge and one just below the bottom edge, both still
    // inside WorkImage.
    setPixel(0, 3, grey(0));
    ASSERT_EQ(raiseMinimumBrightness(), 200 * 256 + 205);
    EXPECT_EQ(rgbAt(3, 2), grey(205));
    EXPECT_EQ(WorkImage[2][3].label, 3);
    // Brightening rewrites only the colour bytes, so the stored average stays at the intake value.
    EXPECT_EQ(WorkImage[2][3].brightness, 200) << "the brightness byte keeps its old value";
    EXPECT_EQ(rgbAt(4, 0), grey(0));
    EXPECT_EQ(rgbAt(0, 3), grey(0));
}

} // namespace
