#include "measure/sampling.h"

#include <algorithm>

#include "app/edit_mode.h"
#include "display/markers.h"
#include "image/image_store.h"
#include "measure/region_table.h"

Rect brushWindow(const ViewGeometry& g, int cx, int cy, int h)
{
    // Clipping to the image store as well keeps the window inside WorkImage
    // whatever the placement holds.
    int left = std::max({cx - h, g.scrollX, 0});
    int top = std::max({cy - h, g.scrollY, 0});
    int right = std::min({cx + h + 1, g.scrollX + g.visibleColumns, MAX_IMAGE_WIDTH});
    int bottom = std::min({cy + h + 1, g.scrollY + g.visibleRows, MAX_IMAGE_HEIGHT});
    // An empty window keeps no position: a cursor far outside the image would
    // otherwise name cells beyond the store's rows.
    if (right <= left || bottom <= top)
        return {0, 0, 0, 0};
    return {left, top, right, bottom};
}

void locateCursor(int clientX, int clientY)
{
    ViewGeometry& g = gViewGeometry;
    Point p = clientToImage(g, clientX, clientY);
    g.cursorImageX = p.x;
    g.cursorImageY = p.y;
}

uint32_t windowAverage(Rect window)
{
    const RegionTable& t = gRegionTable;
    // At most 371 x 371 x 255 per sum, well inside an int.
    int blue = 0, green = 0, red = 0;
    for (int y = window.top; y < window.bottom; ++y) {
        const PixelCell* cell = &WorkImage[y][window.left];
        for (int n = window.right - window.left; n > 0; --n, ++cell) {
            if (cell->label > 0) {
                const RegionEntry& e = t.entries[cell->label];
                blue += e.blue;
                green += e.green;
                red += e.red;
            } else {
                blue += cell->blue;
                green += cell->green;
                red += cell->red;
            }
        }
    }
    int count = (window.right - window.left) * (window.bottom - window.top);
    return uint32_t(red / count) << 16 | uint32_t(green / count) << 8 | uint32_t(blue / count);
}

int sampleAt(ViewSurface& dc, bool markerOnScreen)
{
    const ViewGeometry& g = gViewGeometry;
    RegionTable& t = gRegionTable;
    Rect w = brushWindow(g, g.cursorImageX, g.cursorImageY, g.brushHalfSize);
    if (!rectShown(w))
        return -1;
    if (t.colourLocked == 0) {
        uint32_t average = windowAverage(w);
        RegionEntry& e = t.entries[t.currentRegion];
        e.blue = static_cast<uint8_t>(average);
        e.green = static_cast<uint8_t>(average >> 8);
        e.red = static_cast<uint8_t>(average >> 16);
    }
    showSamplingMarker(dc, overlayRect(g, w), markerOnScreen);
    return 0;
}

int startSampling(ViewSurface& dc)
{
    RegionTable& t = gRegionTable;
    if (paintHidden())
        return SAMPLING_PAINT_HIDDEN;
    if (t.numbersExhausted)
        return SAMPLING_NUMBERS_EXHAUSTED;
    locateCursor(gViewGeometry.mouseX, gViewGeometry.mouseY);
    EditMode = ColourSearch;
    t.colourLocked = 0;
    sampleAt(dc, false);
    EditMode = ColourSampled;
    return SAMPLING_STARTED;
}

int equalColourRegion()
{
    const ViewGeometry& g = gViewGeometry;
    int x = g.cursorImageX, y = g.cursorImageY;
    if (x < 0 || y < 0 || x >= gImageInfo.width || y >= gImageInfo.height || x >= MAX_IMAGE_WIDTH ||
        y >= MAX_IMAGE_HEIGHT)
        return 0;
    int k = WorkImage[y][x].label;
    return k >= 1 && compareWithCurrent(k) == 1 ? k : 0;
}

int decideEqualColour(int k, int repair)
{
    RegionTable& t = gRegionTable;
    if (k < 1) {
        t.repairReturn = -1;
        return 0;
    }
    t.currentLevel = t.entries[k].level;
    if (repair) {
        t.repairReturn = t.currentRegion;
        t.currentRegion = k;
    } else {
        t.repairReturn = -1;
    }
    t.colourLocked = 1;
    EditMode = ColourSearch;
    return 1;
}

void lockColour()
{
    gRegionTable.colourLocked = 1;
    EditMode = ColourSearch;
}

void unlockToSampling()
{
    gRegionTable.colourLocked = 0;
    EditMode = ColourSearch;
}

int finishRegion()
{
    RegionTable& t = gRegionTable;
    t.entries[t.currentRegion].level = static_cast<uint8_t>(t.currentLevel);
    int result = REGION_FINISHED;
    if (t.repairReturn > 0) {
        t.currentRegion = t.repairReturn;
        result = REPAIR_FINISHED;
    } else if (t.currentRegion < MAX_REGION_NUMBER) {
        ++t.currentRegion;
    } else {
        // The number cannot advance: sampling on would overwrite the colour
        // of the region just finished, so the search ends here.
        t.numbersExhausted = 1;
        EditMode = Idle;
        result = LAST_REGION_FINISHED;
    }
    t.repairReturn = 0;
    t.colourLocked = 0;
    return result;
}

void cancelSampling()
{
    EditMode = Idle;
    gRegionTable.colourLocked = 0;
}
