#include "measure/region_table.h"

#include "display/view_geometry.h"

RegionTable gRegionTable;

void resetWorkStateForFirstDraw()
{
    RegionTable& t = gRegionTable;
    for (int i = 0; i < LEVEL_COUNT; ++i)
        t.densityLevels[i] = DEFAULT_DENSITY_LEVELS[i];
    t.levelCount = LEVEL_COUNT;
    t.currentRegion = 1;
    t.colourLocked = 0;
    t.currentLevel = 0;
    t.previewLevel = 0;
    t.previewOn = 0;
    t.paintColourMode = 0;
    gViewGeometry.brushSizeStep = DEFAULT_BRUSH_STEP;
    gViewGeometry.brushHalfSize = BRUSH_HALF_SIZES[DEFAULT_BRUSH_STEP - 1];
}

void resetWorkStateForOpenedImage()
{
    RegionTable& t = gRegionTable;
    t.currentRegion = 1;
    t.colourLocked = 0;
    t.currentLevel = 0;
    t.paintColourMode = 0;
    gViewGeometry.brushSizeStep = DEFAULT_BRUSH_STEP;
    gViewGeometry.brushHalfSize = BRUSH_HALF_SIZES[DEFAULT_BRUSH_STEP - 1];
}
