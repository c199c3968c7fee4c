/*
 * Erases all paint or toggles its visibility. Hiding moves currentLevel to LEVEL_COUNT, which
 * paintHidden counts as outside the levels, and keeps the old level in savedLevel.
 */
#include "measure/removal.h"

#include "measure/region_table.h"

void eraseAllPaint()
{
    clearLabels();
    resetWorkStateForClearedLabels();
}

int toggleHidePaint()
{
    RegionTable& t = gRegionTable;
    if (t.currentLevel >= 0 && t.currentLevel < LEVEL_COUNT) {
        t.savedLevel = t.currentLevel;
        t.currentLevel = LEVEL_COUNT;
        return PAINT_NOW_HIDDEN;
    }
    // Any level outside 0..LEVEL_COUNT-1 counts as hidden here, so this branch restores
    // savedLevel.
    t.currentLevel = t.savedLevel;
    return PAINT_NOW_SHOWN;
}
