/*
 * Tests saveImageCopy and restoreImageCopy, which copy the work image's pixels, brightness bytes
 * and ImageInfo record into a plane and back, and clearLabels. A save writes only the cells inside
 * the image. A restore takes its size from the given record, brings back every pixel within that
 * size and leaves labels as they are. clearLabels zeroes labels only inside the current width and
 * height.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "measure/region_table.h"
#include "image_fixture.h"
#include "imageops/plane_copy.h"

namespace {

uint32_t pattern(int x, int y)
{
    // In a 100 x 80 image, x * 2 reaches at most 198 and y * 3 at most 237, so both fit their byte
    // and each pixel's value is distinct.
    return uint32_t(x * 2) << 16 | uint32_t(y * 3) << 8 | uint32_t((x + y) & 0xFF);
}

TEST(PlaneCopy, RestoreAfterACropBringsBackEveryCellTheSizeAndTheRecord)
{
    loadImage(100, 80, pattern);
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 100; ++x)
            WorkImage[y][x].label = static_cast<int16_t>((x * 7 + y) % 5);
    std::strcpy(gImageInfo.name, "/pics/wall.bmp");
    gImageInfo.bitCount = 24;
    saveImageCopy(BackupPlane, BackupInfo);

    // What a crop to 60 x 50 leaves: moved colours and the smaller size.
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 60; ++x)
            setPixel(x, y, 0x102030);
    gImageInfo.width = 60;
    gImageInfo.height = 50;
    std::strcpy(gImageInfo.name, "other");

    restoreImageCopy(BackupPlane, BackupInfo);
    EXPECT_EQ(gImageInfo.width, 100);
    EXPECT_EQ(gImageInfo.height, 80);
    EXPECT_STREQ(gImageInfo.name, "/pics/wall.bmp");
    EXPECT_EQ(gImageInfo.bitCount, 24);
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 100; ++x) {
            ASSERT_EQ(rgbAt(x, y), pattern(x, y)) << x << "," << y;
            ASSERT_EQ(WorkImage[y][x].label, (x * 7 + y) % 5) << x << "," << y;
        }
}

TEST(PlaneCopy, CopiesKeepTheStoredBrightnessByte)
{
    loadImage(3, 2, pattern);
    WorkImage[1][2].brightness = 250;
    saveImageCopy(BackupPlane, BackupInfo);
    WorkImage[1][2].brightness = 0;
    restoreImageCopy(BackupPlane, BackupInfo);
    EXPECT_EQ(WorkImage[1][2].brightness, 250);
}

TEST(PlaneCopy, SaveTouchesNoPlaneCellOutsideTheImage)
{
    // Cells just past the 10 x 4 image, column 10 of row 0 and row 4 of column 0, are marked
    // before the save and must keep the marker.
    BackupPlane[0][10] = 0xDEADBEEF;
    BackupPlane[4][0] = 0xDEADBEEF;
    loadImage(10, 4, pattern);
    saveImageCopy(BackupPlane, BackupInfo);
    EXPECT_EQ(BackupPlane[0][10], 0xDEADBEEFu);
    EXPECT_EQ(BackupPlane[4][0], 0xDEADBEEFu);
    EXPECT_EQ(BackupInfo.width, 10);
    EXPECT_EQ(BackupInfo.height, 4);
}

TEST(PlaneCopy, RestoringAnEmptyRecordChangesNoCellButEmptiesTheSize)
{
    loadImage(20, 10, pattern);
    ImageInfo empty{};
    // Static because a full plane at the maximum size is far too large for the stack; the restore
    // copies no cell, since the record's size is zero.
    static uint32_t plane[MAX_IMAGE_HEIGHT][MAX_IMAGE_WIDTH];
    restoreImageCopy(plane, empty);
    EXPECT_EQ(gImageInfo.width, 0);
    EXPECT_EQ(gImageInfo.height, 0);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ(rgbAt(x, y), pattern(x, y));
}

TEST(PlaneCopy, ClearLabelsStopsAtTheImageEdges)
{
    loadImage(100, 80, pattern);
    // Labels are set two cells past each edge, so clearing beyond the 100 x 80 image would show at
    // rows 80 to 81 and columns 100 to 101.
    for (int y = 0; y < 82; ++y)
        for (int x = 0; x < 102; ++x)
            WorkImage[y][x].label = 9;
    clearLabels();
    EXPECT_EQ(WorkImage[0][0].label, 0);
    EXPECT_EQ(WorkImage[79][99].label, 0);
    EXPECT_EQ(WorkImage[0][100].label, 9);
    EXPECT_EQ(WorkImage[80][0].label, 9);
    EXPECT_EQ(WorkImage[81][101].label, 9);
    EXPECT_EQ(rgbAt(50, 40), pattern(50, 40));
}

} // namespace
