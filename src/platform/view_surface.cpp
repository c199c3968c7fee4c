/*
 * Holds the view's pixels row-major in one vector of width_ times height_ cells and tracks a
 * single bounding dirty rectangle. Every writer clips to the client area, stores 0x00RRGGBB and
 * widens dirty_ through addDirty. takeDirty hands the union to the presenter and resets it.
 * getPixel and setPixel swap the red and blue bytes between the stored form and the caller's
 * 0x00BBGGRR.
 */
#include "platform/view_surface.h"

#include <algorithm>
#include <cstring>

void ViewSurface::resize(int width, int height)
{
    // The new buffer starts black. The copy keeps the overlap: going from 4x3 to 2x5 copies 2
    // columns of the first 3 rows.
    std::vector<uint32_t> next(static_cast<size_t>(width) * height, 0);
    int w = std::min(width, width_);
    int h = std::min(height, height_);
    for (int y = 0; y < h; ++y)
        std::memcpy(&next[static_cast<size_t>(y) * width], &pixels_[static_cast<size_t>(y) * width_],
                    sizeof(uint32_t) * w);
    pixels_.swap(next);
    width_ = width;
    height_ = height;
    // Everything is marked dirty, because the rows have moved and new areas are black.
    addDirty(0, 0, width, height);
}

void ViewSurface::bitBlt(int x, int y, int w, int h, const uint32_t* block)
{
    int x0 = std::max(x, 0), y0 = std::max(y, 0);
    // The block row offset uses the unclipped origin. For example, x=-2 and w=5 on a 10-wide
    // surface give x0=0 and x1=3, and copying starts at column 2 of the block.
    int x1 = std::min(x + w, width_), y1 = std::min(y + h, height_);
    if (x0 >= x1 || y0 >= y1)
        return;
    for (int r = y0; r < y1; ++r) {
        const uint32_t* src = block + static_cast<size_t>(r - y) * w + (x0 - x);
        uint32_t* dst = &pixels_[static_cast<size_t>(r) * width_ + x0];
        for (int c = 0; c < x1 - x0; ++c)
            dst[c] = src[c] & 0x00FFFFFF;
    }
    addDirty(x0, y0, x1, y1);
}

uint32_t ViewSurface::getPixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return CLR_INVALID;
    uint32_t p = at(x, y);
    // A stored 0x00112233 is returned as 0x00332211.
    return ((p & 0xFF) << 16) | (p & 0xFF00) | ((p >> 16) & 0xFF);
}

void ViewSurface::setPixel(int x, int y, uint32_t colour)
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return;
    pixels_[static_cast<size_t>(y) * width_ + x] =
        ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
    addDirty(x, y, x + 1, y + 1);
}

void ViewSurface::blackRectangle(int left, int top, int right, int bottom)
{
    int x0 = std::max(left, 0), y0 = std::max(top, 0);
    int x1 = std::min(right, width_), y1 = std::min(bottom, height_);
    if (x0 >= x1 || y0 >= y1)
        return;
    for (int r = y0; r < y1; ++r)
        std::fill_n(&pixels_[static_cast<size_t>(r) * width_ + x0], x1 - x0, 0u);
    addDirty(x0, y0, x1, y1);
}

Rect ViewSurface::takeDirty()
{
    Rect d = dirty_;
    dirty_ = {0, 0, 0, 0};
    return d;
}

void ViewSurface::addDirty(int left, int top, int right, int bottom)
{
    // An empty rectangle is replaced rather than merged, or the reset {0,0,0,0} would pull the
    // union out to the origin.
    if (dirty_.left >= dirty_.right || dirty_.top >= dirty_.bottom) {
        dirty_ = {left, top, right, bottom};
        return;
    }
    dirty_.left = std::min(dirty_.left, left);
    dirty_.top = std::min(dirty_.top, top);
    dirty_.right = std::max(dirty_.right, right);
    dirty_.bottom = std::max(dirty_.bottom, bottom);
}
