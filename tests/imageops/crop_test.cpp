#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "image_fixture.h"
#include "imageops/crop.h"

namespace {

constexpr uint32_t WHITE = 0xFFFFFF;

struct CropCase {
    std::string name;
    int width;
    int height;
    std::function<uint32_t(int, int)> pixel;
    int result;
    // On CROP_DONE: the kept rectangle of the original image.
    int left;
    int top;
    int keptWidth;
    int keptHeight;
};

// A top row of 9 pixels (8 pairs) whose first `flatPairs` pairs are flat and
// the rest are not, above a busy picture.
std::function<uint32_t(int, int)> topRowWithFlatPairs(int flatPairs)
{
    return [=](int x, int y) {
        if (y > 0)
            return busy(x, y);
        if (x <= flatPairs)
            return grey(200);
        return (x - flatPairs) % 2 ? grey(100) : grey(200);
    };
}

// A top row stepping by (dr, dg, db) from pixel to pixel above a busy picture.
std::function<uint32_t(int, int)> steppedTopRow(int dr, int dg, int db)
{
    return [=](int x, int y) {
        if (y > 0)
            return busy(x, y);
        return uint32_t(100 + dr * x) << 16 | uint32_t(100 + dg * x) << 8 | uint32_t(100 + db * x);
    };
}

const std::vector<CropCase>& cropCases()
{
    static const std::vector<CropCase> cases = {
        {"OneColumn", 1, 100, [](int, int) { return grey(200); }, CROP_TOO_SMALL},
        {"OneRow", 100, 1, [](int, int) { return grey(200); }, CROP_TOO_SMALL},
        {"UniformLightGrey", 30, 20, [](int, int) { return grey(200); }, CROP_ALL_ROWS_MARGIN},
        {"UniformBlackHasNoMargin", 30, 20, [](int, int) { return grey(0); }, CROP_DONE, 0, 0, 30, 20},
        {"WhiteBorderOfTen", 200, 100, framed(200, 100, 10, WHITE), CROP_DONE, 10, 10, 180, 80},
        {"DarkFrameAtBrightness15IsKept", 40, 30, framed(40, 30, 3, grey(15)), CROP_DONE, 0, 0, 40, 30},
        {"FrameAtBrightness16IsCut", 40, 30, framed(40, 30, 3, grey(16)), CROP_DONE, 3, 3, 34, 24},
        {"RowWithExactlyHalfThePairsFlat", 9, 6, topRowWithFlatPairs(4), CROP_DONE, 0, 1, 9, 5},
        {"RowWithJustUnderHalfThePairsFlat", 9, 6, topRowWithFlatPairs(3), CROP_DONE, 0, 0, 9, 6},
        {"RowRisingByOnePerChannel", 12, 6, steppedTopRow(1, 1, 1), CROP_DONE, 0, 1, 12, 5},
        {"RowFallingByOnePerChannel", 12, 6, steppedTopRow(-1, -1, -1), CROP_DONE, 0, 1, 12, 5},
        {"RowRisingByTwoInBlue", 12, 6, steppedTopRow(0, 0, 2), CROP_DONE, 0, 0, 12, 6},
        {"RowRisingByTwoInRed", 12, 6, steppedTopRow(2, 0, 0), CROP_DONE, 0, 0, 12, 6},
        // Columns 0 to 3 are plain from top to bottom; no row is a margin row.
        {"UniformLeftColumns", 30, 20, [](int x, int y) { return x < 4 ? grey(180) : busy(x, y); }, CROP_DONE, 4, 0,
         26, 20},
        // Each column is plain, neighbouring columns differ: no margin row,
        // every column a margin column.
        {"VerticalStripes", 20, 10, [](int x, int) { return x % 2 ? grey(60) : grey(190); }, CROP_ALL_COLUMNS_MARGIN},
        // Margin rows (plain across, stepping by 3 downwards) on both sides of
        // one picture row: top stops at row 2, bottom walks up to it and never
        // tests it again.
        {"SinglePictureRow", 20, 7, [](int x, int y) { return y == 2 ? busy(x, y) : grey(120 + 3 * y); }, CROP_DONE,
         0, 2, 20, 1},
    };
    return cases;
}

class CropTable : public ::testing::TestWithParam<CropCase> {};

TEST_P(CropTable, CutsExactlyTheMargin)
{
    const CropCase& c = GetParam();
    loadImage(c.width, c.height, c.pixel);
    // A cell just outside the image, which no case may read as part of it.
    WorkImage[0][c.width].label = 77;
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x)
            WorkImage[y][x].label = static_cast<int16_t>(x + y);

    ASSERT_EQ(cropToFrame(), c.result);

    int expectW = c.result == CROP_DONE ? c.keptWidth : c.width;
    int expectH = c.result == CROP_DONE ? c.keptHeight : c.height;
    EXPECT_EQ(gImageInfo.width, expectW);
    EXPECT_EQ(gImageInfo.height, expectH);
    for (int y = 0; y < expectH; ++y)
        for (int x = 0; x < expectW; ++x) {
            ASSERT_EQ(rgbAt(x, y), c.pixel(x + c.left, y + c.top)) << "cell " << x << "," << y;
            ASSERT_EQ(WorkImage[y][x].label, x + y) << "labels stay where they are";
        }
    EXPECT_EQ(WorkImage[0][c.width].label, 77);
}

INSTANTIATE_TEST_SUITE_P(Crop, CropTable, ::testing::ValuesIn(cropCases()),
                         [](const ::testing::TestParamInfo<CropCase>& info) { return info.param.name; });

TEST(Crop, FlatnessReadsTheStoredBrightnessByte)
{
    // Light colours whose stored brightness says dark: no pair is flat.
    loadImage(10, 6, [](int, int) { return grey(200); });
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 10; ++x)
            WorkImage[y][x].brightness = 15;
    EXPECT_EQ(cropToFrame(), CROP_DONE);
    EXPECT_EQ(gImageInfo.width, 10);
    EXPECT_EQ(gImageInfo.height, 6);
}

TEST(Crop, MoveLeavesCellsBeyondTheNewRectangleAsTheyWere)
{
    loadImage(200, 100, framed(200, 100, 10, WHITE));
    ASSERT_EQ(cropToFrame(), CROP_DONE);
    // Row 85 lies below the cropped 80 rows and was not a destination.
    EXPECT_EQ(rgbAt(50, 85), busy(50, 85));
    EXPECT_EQ(rgbAt(185, 20), busy(185, 20));
    EXPECT_EQ(rgbAt(195, 50), WHITE);
}

} // namespace
