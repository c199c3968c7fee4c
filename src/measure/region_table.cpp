/*
 * Holds the single region table and the operations that read or reset it. The readers give level
 * percentages, compare a region's colour with the current one, and give the end of the finished
 * numbers. The three resets differ in depth. The first draw also restores the default density
 * levels, the preview and the brush. Opening an image keeps the levels and the preview. Clearing
 * labels only restarts the numbering.
 */
#include "measure/region_table.h"

#include <algorithm>

#include "measure/brush.h"

RegionTable gRegionTable;

namespace {

// What every reset shares: numbering starts at 1 again with paint visible in
// the regions' own colours.
void restartNumbering()
{
    RegionTable& t = gRegionTable;
    t.currentRegion = 1;
    t.numbersExhausted = 0;
    t.currentLevel = 0;
    t.paintColourMode = 0;
}

} // namespace

bool paintHidden()
{
    return paintHidden(gRegionTable);
}

int levelPercent(int level)
{
    const RegionTable& t = gRegionTable;
    // An index outside the table returns 100 instead of reading past densityLevels.
    if (level < 0 || level >= LEVEL_COUNT)
        return 100;
    const DensityLevel& d = t.densityLevels[level];
    if (d.period < 1)
        return 100;
    // For example, level 1 {10, 9} gives 90.0 + 0.5, so 90, and level 6 {3, 1} gives 33.3 + 0.5,
    // so 33.
    return static_cast<int>(d.painted * 100.0 / d.period + 0.5);
}

int compareWithCurrent(int k)
{
    const RegionTable& t = gRegionTable;
    // Numbers above currentRegion have not been sampled yet, so they are rejected along with
    // anything past the table.
    if (k < 1 || k > t.currentRegion || k >= REGION_CAPACITY)
        return -1;
    const RegionEntry& a = t.entries[k];
    const RegionEntry& b = t.entries[t.currentRegion];
    return a.blue == b.blue && a.green == b.green && a.red == b.red ? 1 : 0;
}

int finishedRegionEnd()
{
    const RegionTable& t = gRegionTable;
    // Once the numbers are exhausted, region MAX_REGION_NUMBER is finished too, so the end is
    // 32768. Otherwise currentRegion is still in progress and is excluded.
    return t.numbersExhausted ? MAX_REGION_NUMBER + 1 : t.currentRegion;
}

void clearLabels()
{
    const int w = std::clamp(gImageInfo.width, 0, MAX_IMAGE_WIDTH);
    const int h = std::clamp(gImageInfo.height, 0, MAX_IMAGE_HEIGHT);
    for (int y = 0; y < h; ++y) {
        PixelCell* row = WorkImage[y];
        for (int x = 0; x < w; ++x)
            row[x].label = 0;
    }
}

void resetWorkStateForFirstDraw()
{
    RegionTable& t = gRegionTable;
    std::copy(DEFAULT_DENSITY_LEVELS, DEFAULT_DENSITY_LEVELS + LEVEL_COUNT, t.densityLevels);
    t.levelCount = LEVEL_COUNT;
    restartNumbering();
    t.colourLocked = 0;
    t.previewLevel = 0;
    t.previewOn = 0;
    setBrushStep(DEFAULT_BRUSH_STEP);
}

void resetWorkStateForOpenedImage()
{
    restartNumbering();
    gRegionTable.colourLocked = 0;
    setBrushStep(DEFAULT_BRUSH_STEP);
}

void resetWorkStateForClearedLabels()
{
    restartNumbering();
}
