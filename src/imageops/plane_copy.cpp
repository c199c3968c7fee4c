#include "imageops/plane_copy.h"

void saveImageCopy(ColourPlane& plane, ImageInfo& record)
{
    const int w = gImageInfo.width, h = gImageInfo.height;
    for (int y = 0; y < h; ++y) {
        const PixelCell* src = WorkImage[y];
        uint32_t* dst = plane[y];
        for (int x = 0; x < w; ++x)
            dst[x] = colourQuadOf(src[x]);
    }
    record = gImageInfo;
}

void restoreImageCopy(const ColourPlane& plane, const ImageInfo& record)
{
    const int w = record.width, h = record.height;
    for (int y = 0; y < h; ++y) {
        const uint32_t* src = plane[y];
        PixelCell* dst = WorkImage[y];
        for (int x = 0; x < w; ++x)
            setColourQuad(dst[x], src[x]);
    }
    gImageInfo = record;
}

void clearLabels()
{
    const int w = gImageInfo.width, h = gImageInfo.height;
    for (int y = 0; y < h; ++y) {
        PixelCell* row = WorkImage[y];
        for (int x = 0; x < w; ++x)
            row[x].label = 0;
    }
}
