#include "measure/painting.h"

#include "image/image_store.h"
#include "measure/region_table.h"

Rect stampPaint(Rect window, bool& changed)
{
    if (!rectShown(window))
        return {0, 0, 0, 0};
    const int16_t label = static_cast<int16_t>(gRegionTable.currentRegion);
    int differ = 0;
    for (int y = window.top; y < window.bottom; ++y) {
        PixelCell* cell = &WorkImage[y][window.left];
        for (int n = window.right - window.left; n > 0; --n, ++cell) {
            differ |= cell->label ^ label;
            cell->label = label;
        }
    }
    changed |= differ != 0;
    return window;
}

Rect stampRemoval(Rect window, bool freshOnly, bool& changed)
{
    const int16_t fresh = static_cast<int16_t>(gRegionTable.currentRegion);
    int cleared = 0;
    for (int y = window.top; y < window.bottom; ++y) {
        PixelCell* cell = &WorkImage[y][window.left];
        for (int n = window.right - window.left; n > 0; --n, ++cell) {
            if (!freshOnly || cell->label == fresh) {
                cleared |= cell->label;
                cell->label = 0;
            }
        }
    }
    changed |= cleared != 0;
    return window;
}
