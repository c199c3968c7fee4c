#include "measure/region_table.h"

#include <algorithm>

#include "display/view_geometry.h"

RegionTable gRegionTable;

namespace {

void setBrushStep(int step)
{
    gViewGeometry.brushSizeStep = step;
    gViewGeometry.brushHalfSize = BRUSH_HALF_SIZES[step - 1];
}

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

int levelPercent(int level)
{
    const RegionTable& t = gRegionTable;
    if (level < 0 || level >= LEVEL_COUNT)
        return 100;
    const DensityLevel& d = t.densityLevels[level];
    if (d.period < 1)
        return 100;
    return static_cast<int>(d.painted * 100.0 / d.period + 0.5);
}

int compareWithCurrent(int k)
{
    const RegionTable& t = gRegionTable;
    if (k < 1 || k > t.currentRegion || k >= REGION_CAPACITY)
        return -1;
    const RegionEntry& a = t.entries[k];
    const RegionEntry& b = t.entries[t.currentRegion];
    return a.blue == b.blue && a.green == b.green && a.red == b.red ? 1 : 0;
}

void stepBrushSize(int delta)
{
    int i = std::clamp(gViewGeometry.brushSizeStep - 1 + delta, 0, BRUSH_STEP_COUNT - 1);
    setBrushStep(i + 1);
}

bool paintHidden()
{
    const RegionTable& t = gRegionTable;
    return t.currentLevel < 0 || t.currentLevel >= t.levelCount;
}

int finishedRegionEnd()
{
    const RegionTable& t = gRegionTable;
    return t.numbersExhausted ? MAX_REGION_NUMBER + 1 : t.currentRegion;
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
