/*
 * Tests joinImages, which combines the work image (gImageInfo and WorkImage) with the image
 * loadBackup puts in BackupPlane. When the widths agree, it searches the old rows for the row
 * nearest the bottom that equals the new image's first row, and places the new image from that row
 * down. When only the heights agree, it does the same with columns and appends to the right. It
 * returns JOIN_BELOW or JOIN_RIGHT on success and a failure code otherwise. A failure leaves the
 * old image untouched, labels are never moved, and the joined size is cut at MAX_IMAGE_HEIGHT and
 * MAX_IMAGE_WIDTH.
 */
#include <gtest/gtest.h>

#include <functional>

#include "image_fixture.h"
#include "imageops/join.h"

namespace {

using Pixel = std::function<uint32_t(int, int)>;

// The new image's column 0 copies old column `column`, so a right join must seam there.
Pixel newStartingWithOldColumn(int column)
{
    return [column](int x, int y) { return x == 0 ? oldPixel(column, y) : newPixel(x, y); };
}

// ASSERT inside the loops stops at the first wrong pixel instead of reporting thousands.
void expectUnchanged(int width, int height)
{
    EXPECT_EQ(gImageInfo.width, width);
    EXPECT_EQ(gImageInfo.height, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            ASSERT_EQ(rgbAt(x, y), oldPixel(x, y)) << x << "," << y;
}

TEST(Join, SeamAtTheLastOldRowAppendsTheNewImageBelow)
{
    loadImage(100, 60, oldPixel);
    // The seam is old row 59, so old rows 0 to 58 stay and the 50 new rows follow: 59 + 50 = 109.
    Pixel added = newStartingWithOldRow(59);
    loadBackup(100, 50, added);
    ASSERT_EQ(joinImages(), JOIN_BELOW);
    EXPECT_EQ(gImageInfo.width, 100);
    EXPECT_EQ(gImageInfo.height, 109);
    for (int y = 0; y < 109; ++y)
        for (int x = 0; x < 100; ++x)
            ASSERT_EQ(rgbAt(x, y), y < 59 ? oldPixel(x, y) : added(x, y - 59)) << x << "," << y;
}

TEST(Join, SearchTakesTheMatchingRowNearestTheBottom)
{
    loadImage(100, 60, oldPixel);
    // Row 40 is made a copy of row 55, so two rows match the new first row; the expected height 55
    // + 50 = 105 proves that row 55, the lower one, was taken.
    for (int x = 0; x < 100; ++x)
        setPixel(x, 40, oldPixel(x, 55));
    Pixel added = newStartingWithOldRow(55);
    loadBackup(100, 50, added);
    ASSERT_EQ(joinImages(), JOIN_BELOW);
    EXPECT_EQ(gImageInfo.height, 105);
    EXPECT_EQ(rgbAt(7, 54), oldPixel(7, 54));
    EXPECT_EQ(rgbAt(7, 56), newPixel(7, 1));
    EXPECT_EQ(rgbAt(99, 104), newPixel(99, 49));
}

TEST(Join, SeamAtAnOldColumnAppendsTheNewImageToTheRight)
{
    loadImage(80, 60, oldPixel);
    // The seam is column 70, giving a width of 70 + 50 = 120.
    Pixel added = newStartingWithOldColumn(70);
    loadBackup(50, 60, added);
    ASSERT_EQ(joinImages(), JOIN_RIGHT);
    EXPECT_EQ(gImageInfo.width, 120);
    EXPECT_EQ(gImageInfo.height, 60);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 120; ++x)
            ASSERT_EQ(rgbAt(x, y), x < 70 ? oldPixel(x, y) : added(x - 70, y)) << x << "," << y;
}

TEST(Join, FailuresChangeNothing)
{
    struct Case {
        const char* what;
        int newWidth;
        int newHeight;
        Pixel added;
        int result;
    };
    // The first case's first row does match old row 59, but 90 x 50 against 100 x 60 agrees in
    // neither size, so the size check fails first.
    const Case cases[] = {
        {"no size agrees", 90, 50, newStartingWithOldRow(59), JOIN_SIZES_DIFFER},
        {"equal widths, no matching row", 100, 50, newPixel, JOIN_NO_MATCHING_ROW},
        {"equal heights, no matching column", 70, 60, newPixel, JOIN_NO_MATCHING_COLUMN},
        // The old image's column 30 equals the new first column, but with
        // equal widths only rows are searched.
        {"equal sizes search rows only", 100, 60, newStartingWithOldColumn(30), JOIN_NO_MATCHING_ROW},
    };
    for (const Case& c : cases) {
        loadImage(100, 60, oldPixel);
        loadBackup(c.newWidth, c.newHeight, c.added);
        EXPECT_EQ(joinImages(), c.result) << c.what;
        expectUnchanged(100, 60);
    }
}

TEST(Join, RowsMatchOnlyWhenTheBrightnessBytesAgreeToo)
{
    loadImage(100, 60, oldPixel);
    loadBackup(100, 50, newStartingWithOldRow(59));
    // Changes only the top byte of one backup pixel, which holds the brightness byte, so row 0
    // still has the same RGB as old row 59 but no longer matches it.
    BackupPlane[0][42] ^= 0x01000000;
    EXPECT_EQ(joinImages(), JOIN_NO_MATCHING_ROW);
    expectUnchanged(100, 60);
}

TEST(Join, IdenticalImagesJoinAtRowZeroIntoTheSameImage)
{
    loadImage(100, 60, oldPixel);
    // Row 0 matches, so the new image is placed from row 0 and the result keeps 0 + 60 = 60 rows
    // of the same pixels.
    loadBackup(100, 60, oldPixel);
    ASSERT_EQ(joinImages(), JOIN_BELOW);
    expectUnchanged(100, 60);
}

TEST(Join, LabelsAreNeitherMovedNorSet)
{
    loadImage(100, 60, oldPixel);
    WorkImage[59][3].label = 4;
    // Row 70 lies outside the old 60 rows but inside the joined 109, and its label must still read
    // 5 afterwards.
    WorkImage[70][3].label = 5;
    loadBackup(100, 50, newStartingWithOldRow(59));
    ASSERT_EQ(joinImages(), JOIN_BELOW);
    EXPECT_EQ(WorkImage[59][3].label, 4);
    EXPECT_EQ(WorkImage[70][3].label, 5);
}

TEST(Join, JoinedHeightIsCutAt5120Rows)
{
    // Seaming at row 3999 would give 3999 + 2000 = 5999 rows. The cut at 5120 keeps new rows 0 to
    // 1120, because 5119 - 3999 = 1120.
    loadImage(8192, 4000, oldPixel);
    Pixel added = newStartingWithOldRow(3999);
    loadBackup(8192, 2000, added);
    ASSERT_EQ(joinImages(), JOIN_BELOW);
    EXPECT_EQ(gImageInfo.height, MAX_IMAGE_HEIGHT);
    // Rows 3999 to 5119 hold the new rows 0 to 1120.
    for (int x = 0; x < 8192; x += 97) {
        ASSERT_EQ(rgbAt(x, 3998), oldPixel(x, 3998));
        ASSERT_EQ(rgbAt(x, 3999), added(x, 0));
        ASSERT_EQ(rgbAt(x, 5119), added(x, 1120));
    }
    EXPECT_EQ(rgbAt(8191, 5119), added(8191, 1120));
}

TEST(Join, JoinedWidthIsCutAt8192Columns)
{
    // 7999 + 500 = 8499 columns are cut to 8192, so the last column 8191 holds new column 8191 -
    // 7999 = 192.
    loadImage(8000, 10, oldPixel);
    Pixel added = newStartingWithOldColumn(7999);
    loadBackup(500, 10, added);
    ASSERT_EQ(joinImages(), JOIN_RIGHT);
    EXPECT_EQ(gImageInfo.width, MAX_IMAGE_WIDTH);
    for (int y = 0; y < 10; ++y) {
        ASSERT_EQ(rgbAt(7998, y), oldPixel(7998, y));
        ASSERT_EQ(rgbAt(7999, y), added(0, y));
        ASSERT_EQ(rgbAt(8191, y), added(192, y));
    }
}

} // namespace
