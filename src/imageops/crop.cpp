#include "imageops/crop.h"

#include "image/image_store.h"

namespace {

// Brightness at or below this marks a dark pixel, which never starts a flat
// pair: a black frame is part of the picture, not a margin to cut.
constexpr int DARK_BRIGHTNESS = 15;

bool nearlyEqual(uint8_t a, uint8_t b)
{
    int d = int(b) - int(a);
    return d > -2 && d < 2;
}

bool isFlatPair(const PixelCell& a, const PixelCell& b)
{
    return a.brightness > DARK_BRIGHTNESS && nearlyEqual(a.blue, b.blue) && nearlyEqual(a.green, b.green) &&
           nearlyEqual(a.red, b.red);
}

// A line of n pairs is margin when at least half of them are flat, that is
// 2 × flat >= n. The walk stops as soon as the outcome is settled, so a
// line of picture costs little more than half a line.
template <typename PairAt>
bool isMarginLine(int pairs, PairAt flatAt)
{
    const int needed = (pairs + 1) / 2;
    const int allowedBreaks = pairs - needed;
    int flat = 0, breaks = 0;
    for (int i = 0; i < pairs; ++i) {
        if (flatAt(i)) {
            if (++flat >= needed)
                return true;
        } else if (++breaks > allowedBreaks) {
            return false;
        }
    }
    return flat >= needed;
}

bool isMarginRow(int y, int width)
{
    const PixelCell* row = WorkImage[y];
    return isMarginLine(width - 1, [row](int x) { return isFlatPair(row[x], row[x + 1]); });
}

bool isMarginColumn(int x, int height)
{
    return isMarginLine(height - 1, [x](int y) { return isFlatPair(WorkImage[y][x], WorkImage[y + 1][x]); });
}

// A source cell never precedes its destination in row-major order, so the
// move can run forward in place.
void moveToCorner(int left, int top, int width, int height)
{
    for (int r = 0; r < height; ++r) {
        PixelCell* dst = WorkImage[r];
        const PixelCell* src = WorkImage[top + r] + left;
        for (int c = 0; c < width; ++c)
            setColourQuad(dst[c], colourQuadOf(src[c]));
    }
}

} // namespace

int cropToFrame()
{
    const int w = gImageInfo.width, h = gImageInfo.height;
    if (w - 1 < 1 || h - 1 < 1)
        return CROP_TOO_SMALL;

    int top = 0;
    while (top < h && isMarginRow(top, w))
        ++top;
    if (top == h)
        return CROP_ALL_ROWS_MARGIN;
    int bottom = h - 1;
    while (bottom > top && isMarginRow(bottom, w))
        --bottom;

    int left = 0;
    while (left < w && isMarginColumn(left, h))
        ++left;
    if (left == w)
        return CROP_ALL_COLUMNS_MARGIN;
    int right = w - 1;
    while (right > left && isMarginColumn(right, h))
        --right;

    const int newW = right - left + 1, newH = bottom - top + 1;
    // With nothing cut at the top and left every cell would move onto itself.
    if (left > 0 || top > 0)
        moveToCorner(left, top, newW, newH);
    gImageInfo.width = newW;
    gImageInfo.height = newH;
    return CROP_DONE;
}
