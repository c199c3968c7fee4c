#include "measure/painting.h"

#include <algorithm>

#include "app/edit_mode.h"
#include "display/markers.h"
#include "display/render.h"
#include "image/image_store.h"
#include "measure/region_table.h"
#include "measure/sampling.h"

Rect recomposeWindow(Rect window)
{
    const ViewGeometry& g = gViewGeometry;
    Rect patch = overlayRect(g, window);
    // A reduced view shows image column scrollX + i * s at column i, so the
    // truncated right edge can leave out one column that shows the window.
    Rect area = patch;
    if (g.zoomFactor <= -2) {
        ++area.right;
        ++area.bottom;
    }
    int w = std::clamp(ClientRect.right - ClientRect.left, 0, MAX_VIEW_WIDTH);
    int h = std::clamp(ClientRect.bottom - ClientRect.top, 0, MAX_VIEW_HEIGHT);
    composeViewRect(gRegionTable, g, w, h, area);
    return patch;
}

void paintAt(ViewSurface& dc)
{
    const ViewGeometry& g = gViewGeometry;
    Rect window = brushWindow(g, g.cursorImageX, g.cursorImageY, g.brushHalfSize);
    if (rectShown(window)) {
        const int16_t label = static_cast<int16_t>(gRegionTable.currentRegion);
        for (int y = window.top; y < window.bottom; ++y) {
            PixelCell* cell = &WorkImage[y][window.left];
            for (int n = window.right - window.left; n > 0; --n, ++cell)
                cell->label = label;
        }
    }
    Rect patch = recomposeWindow(window);
    showBrushFrame(dc, patch, PAIR_PAINTING);
}

void startPainting(ViewSurface& dc)
{
    EditMode = Painting;
    paintAt(dc);
}

void resumePainting()
{
    EditMode = Painting;
}
