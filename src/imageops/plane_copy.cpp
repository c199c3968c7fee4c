/*
 * Copies the colour part of the work image to and from a separate ColourPlane, with the descriptor
 * alongside, so an image can be stashed and later put back. Both directions clamp the size to the
 * store bounds before looping.
 */
#include "imageops/plane_copy.h"

#include <algorithm>

namespace {

// A record is trusted for its size only within the stores' bounds.
int rowsOf(const ImageInfo& info)
{
    // A negative height copies no rows, and an oversized one copies only MAX_IMAGE_HEIGHT rows.
    return std::clamp(info.height, 0, MAX_IMAGE_HEIGHT);
}

int columnsOf(const ImageInfo& info)
{
    return std::clamp(info.width, 0, MAX_IMAGE_WIDTH);
}

} // namespace

void saveImageCopy(ColourPlane& plane, ImageInfo& record)
{
    const int w = columnsOf(gImageInfo), h = rowsOf(gImageInfo);
    for (int y = 0; y < h; ++y) {
        const PixelCell* src = WorkImage[y];
        uint32_t* dst = plane[y];
        for (int x = 0; x < w; ++x)
            dst[x] = colourQuadOf(src[x]);
    }
    // The descriptor is copied whole and unclamped.
    record = gImageInfo;
}

void restoreImageCopy(const ColourPlane& plane, const ImageInfo& record)
{
    const int w = columnsOf(record), h = rowsOf(record);
    for (int y = 0; y < h; ++y) {
        const uint32_t* src = plane[y];
        PixelCell* dst = WorkImage[y];
        for (int x = 0; x < w; ++x)
            setColourQuad(dst[x], src[x]);
    }
    gImageInfo = record;
}
