/*
 * Steps density levels by delta: either the stored level of the region under a pixel, or the
 * preview or current level. Every result is clamped to 0..levelCount-1, and each function returns
 * 1 only when the value moved.
 */
#include "measure/density.h"

#include <algorithm>

#include "image/image_store.h"
#include "measure/region_table.h"

namespace {

int stepped(int level, int delta)
{
    // At a bound the step has no effect; for example, level 0 with delta -1 stays 0, so the caller
    // gets 0.
    return std::clamp(level + delta, 0, gRegionTable.levelCount - 1);
}

} // namespace

int stepRegionLevelAt(int x, int y, int delta)
{
    if (!insideImage(gImageInfo, x, y))
        return 0;
    int k = WorkImage[y][x].label;
    // Unpainted pixels (label 0) and negative labels have no region to step.
    if (k < 1)
        return 0;
    RegionEntry& e = gRegionTable.entries[k];
    int level = stepped(e.level, delta);
    int changed = level != e.level;
    e.level = static_cast<uint8_t>(level);
    return changed;
}

int stepShownLevel(int delta, bool painting)
{
    RegionTable& t = gRegionTable;
    // While the preview is on, it takes the step even during painting.
    if (t.previewOn == 1) {
        int level = stepped(t.previewLevel, delta);
        int changed = level != t.previewLevel;
        t.previewLevel = level;
        return changed;
    }
    if (painting) {
        int level = stepped(t.currentLevel, delta);
        int changed = level != t.currentLevel;
        t.currentLevel = level;
        return changed;
    }
    return 0;
}

void setPreview(int on)
{
    gRegionTable.previewOn = on ? 1 : 0;
}
