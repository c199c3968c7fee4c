#include "measure/density.h"

#include <algorithm>

#include "image/image_store.h"
#include "measure/region_table.h"

namespace {

int stepped(int level, int delta)
{
    return std::clamp(level + delta, 0, gRegionTable.levelCount - 1);
}

} // namespace

int stepRegionLevelAt(int x, int y, int delta)
{
    if (!insideImage(gImageInfo, x, y))
        return 0;
    int k = WorkImage[y][x].label;
    if (k < 1)
        return 0;
    RegionEntry& e = gRegionTable.entries[k];
    e.level = static_cast<uint8_t>(stepped(e.level, delta));
    return 1;
}

int stepShownLevel(int delta, bool painting)
{
    RegionTable& t = gRegionTable;
    if (t.previewOn == 1) {
        t.previewLevel = stepped(t.previewLevel, delta);
        return 1;
    }
    if (painting) {
        t.currentLevel = stepped(t.currentLevel, delta);
        return 1;
    }
    return 0;
}

void setPreview(int on)
{
    gRegionTable.previewOn = on ? 1 : 0;
}
