#include "imageops/brighten.h"

#include <algorithm>

#include "image/image_store.h"

namespace {

constexpr double RISE_FACTOR = -0.1;

int darkestChannel(int w, int h)
{
    int m = 255;
    for (int y = 0; y < h; ++y) {
        const PixelCell* row = WorkImage[y];
        for (int x = 0; x < w; ++x)
            m = std::min({m, int(row[x].blue), int(row[x].green), int(row[x].red)});
    }
    return m;
}

// Distances to white shrink by f; truncating the shrunk distance keeps every
// value at or below its exact image, so 255 stays 255 and order is kept.
uint8_t stretched(uint8_t c, double f)
{
    return uint8_t(255 - int((255 - c) * f));
}

} // namespace

int raiseMinimumBrightness()
{
    const int w = gImageInfo.width, h = gImageInfo.height;
    const int m = darkestChannel(w, h);
    const int span = 255 - m;
    if (span < 1)
        return BRIGHTEN_NOTHING_TO_DO;
    const int rise = int(span * RISE_FACTOR);
    const int n = m - rise;
    const double f = double(255 - n) / span;
    for (int y = 0; y < h; ++y) {
        PixelCell* row = WorkImage[y];
        for (int x = 0; x < w; ++x) {
            row[x].blue = stretched(row[x].blue, f);
            row[x].green = stretched(row[x].green, f);
            row[x].red = stretched(row[x].red, f);
        }
    }
    return m * 256 + n;
}
