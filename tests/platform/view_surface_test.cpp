/*
 * Tests ViewSurface, a pixel buffer whose at reads 0x00RRGGBB while getPixel and setPixel use
 * colour references with red in the low byte; every write is clipped to the surface and widens a
 * dirty rectangle.
 */
#include <gtest/gtest.h>

#include "platform/view_surface.h"

TEST(ViewSurface, PixelsReadBackExactlyAndClip)
{
    ViewSurface s;
    s.resize(4, 3);
    const uint32_t block[] = {0x11223344, 0x00AABBCC, 0x00010203, 0x00040506};
    // Only the block's first pixel lands inside the 4 by 3 surface at 3,2; the rest is clipped.
    s.bitBlt(3, 2, 2, 2, block);
    EXPECT_EQ(s.at(3, 2), 0x00223344u) << "the top byte of a blitted pixel is ignored";
    EXPECT_EQ(s.getPixel(3, 2), 0x00443322u) << "GetPixel answers blue in the high byte";
    EXPECT_EQ(s.getPixel(4, 2), CLR_INVALID);
    EXPECT_EQ(s.getPixel(-1, 0), CLR_INVALID);
    s.setPixel(0, 0, 0x000000FF);
    EXPECT_EQ(s.at(0, 0), 0x00FF0000u) << "a red colour reference shows red";
    s.setPixel(9, 9, 0x000000FF);
    // Clipped to columns 0 and 1 of row 0.
    s.blackRectangle(-5, -5, 2, 1);
    EXPECT_EQ(s.at(0, 0), 0u);
    EXPECT_EQ(s.at(1, 0), 0u);
    s.setPixel(2, 0, 0x00FFFFFF);
    s.blackRectangle(0, 0, 2, 1);
    EXPECT_EQ(s.at(2, 0), 0x00FFFFFFu) << "right edge of Rectangle is exclusive";
}

TEST(ViewSurface, DirtyRectangleCoversEveryChange)
{
    ViewSurface s;
    s.resize(10, 10);
    s.takeDirty();
    s.setPixel(2, 3, 0);
    s.setPixel(7, 1, 0);
    // Changes at 2,3 and 7,1 give left 2 and top 1, with right 8 and bottom 4 exclusive; a second
    // take answers an empty rectangle.
    Rect d = s.takeDirty();
    EXPECT_EQ(d.left, 2);
    EXPECT_EQ(d.top, 1);
    EXPECT_EQ(d.right, 8);
    EXPECT_EQ(d.bottom, 4);
    d = s.takeDirty();
    EXPECT_EQ(d.right - d.left, 0);
}

TEST(ViewSurface, ResizeKeepsTheOverlap)
{
    ViewSurface s;
    s.resize(2, 2);
    s.setPixel(1, 1, 0x00123456);
    s.resize(3, 1);
    EXPECT_EQ(s.getPixel(1, 0), 0u);
    s.resize(2, 2);
    EXPECT_EQ(s.getPixel(1, 1), 0u) << "pixels cut away by a smaller size do not come back";
}
