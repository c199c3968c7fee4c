#include "measure/painting.h"

#include "image/image_store.h"
#include "measure/region_table.h"

Rect stampPaint(Rect window)
{
    if (!rectShown(window))
        return {0, 0, 0, 0};
    const int16_t label = static_cast<int16_t>(gRegionTable.currentRegion);
    for (int y = window.top; y < window.bottom; ++y) {
        PixelCell* cell = &WorkImage[y][window.left];
        for (int n = window.right - window.left; n > 0; --n, ++cell)
            cell->label = label;
    }
    return window;
}

Rect stampRemoval(Rect window, bool freshOnly)
{
    const int16_t fresh = static_cast<int16_t>(gRegionTable.currentRegion);
    for (int y = window.top; y < window.bottom; ++y) {
        PixelCell* cell = &WorkImage[y][window.left];
        for (int n = window.right - window.left; n > 0; --n, ++cell) {
            if (!freshOnly || cell->label == fresh)
                cell->label = 0;
        }
    }
    return window;
}
