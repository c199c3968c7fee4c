#include "measure/removal.h"

#include "app/edit_mode.h"
#include "display/markers.h"
#include "image/image_store.h"
#include "imageops/plane_copy.h"
#include "measure/painting.h"
#include "measure/region_table.h"
#include "measure/sampling.h"
#include "outline/polygon.h"

void removeAt(ViewSurface& dc)
{
    const ViewGeometry& g = gViewGeometry;
    Rect window = brushWindow(g, g.cursorImageX, g.cursorImageY, g.brushHalfSize);
    bool freshOnly = EditMode == EraseFreshPaint;
    const int16_t fresh = static_cast<int16_t>(gRegionTable.currentRegion);
    for (int y = window.top; y < window.bottom; ++y) {
        PixelCell* cell = &WorkImage[y][window.left];
        for (int n = window.right - window.left; n > 0; --n, ++cell) {
            if (!freshOnly || cell->label == fresh)
                cell->label = 0;
        }
    }
    Rect patch = recomposeWindow(window);
    showBrushFrame(dc, patch, freshOnly ? PAIR_ERASE_FRESH : PAIR_ERASE_ANY);
}

int startRemoval(ViewSurface& dc)
{
    EditMode = EditMode == Painting || gRegionTable.colourLocked == 1 ? EraseFreshPaint : EraseAnyPaint;
    removeAt(dc);
    return EditMode;
}

void eraseAllPaint()
{
    clearLabels();
    resetWorkStateForClearedLabels();
    rubberBandLength = 0;
}

int toggleHidePaint()
{
    RegionTable& t = gRegionTable;
    if (t.currentLevel >= 0 && t.currentLevel < LEVEL_COUNT) {
        t.savedLevel = t.currentLevel;
        t.currentLevel = LEVEL_COUNT;
        return PAINT_NOW_HIDDEN;
    }
    t.currentLevel = t.savedLevel;
    return PAINT_NOW_SHOWN;
}
