#include "measure/density.h"

#include <algorithm>

#include "app/edit_mode.h"
#include "display/view_geometry.h"
#include "image/image_store.h"
#include "measure/region_table.h"
#include "measure/sampling.h"

int levelForPixel(int k)
{
    const RegionTable& t = gRegionTable;
    if (paintHidden() || k < 1 || k >= REGION_CAPACITY)
        return -1;
    if (t.previewOn == 1)
        return t.previewLevel;
    if (k == t.currentRegion)
        return t.currentLevel;
    return t.entries[k].level;
}

namespace {

int stepped(int level, int delta)
{
    return std::clamp(level + delta, 0, gRegionTable.levelCount - 1);
}

} // namespace

int stepLevel(int delta, int editMode)
{
    RegionTable& t = gRegionTable;
    if (editMode == DensityEdit) {
        const ViewGeometry& g = gViewGeometry;
        locateCursor(g.mouseX, g.mouseY);
        int x = g.cursorImageX, y = g.cursorImageY;
        if (x < 0 || y < 0 || x >= gImageInfo.width || y >= gImageInfo.height || x >= MAX_IMAGE_WIDTH ||
            y >= MAX_IMAGE_HEIGHT)
            return 0;
        int k = WorkImage[y][x].label;
        if (k < 1)
            return 0;
        RegionEntry& e = t.entries[k];
        e.level = static_cast<uint8_t>(stepped(e.level, delta));
        return 1;
    }
    if (t.previewOn == 1) {
        t.previewLevel = stepped(t.previewLevel, delta);
        return 1;
    }
    if (editMode == Painting) {
        t.currentLevel = stepped(t.currentLevel, delta);
        return 1;
    }
    return 0;
}

void setPreview(int on)
{
    gRegionTable.previewOn = on ? 1 : 0;
}

int toggleDensityCorrection()
{
    EditMode = EditMode == DensityEdit ? Idle : DensityEdit;
    return EditMode;
}
