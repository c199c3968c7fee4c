/*
 * Takes and restores snapshots of the work: the labels in the image store, the region table with
 * its cycle fields, and the polygon list with PolygonScale, each chosen by a bit of parts.
 * takeWorkSnapshot copies the chosen parts; labels come as one whole-image tile or as grid-aligned
 * tiles covering a rectangle, and region entries only where not in their reset state.
 * restoreWorkSnapshot checks the image size and every chosen part before writing any of them back,
 * so a refused snapshot leaves the work as it was.
 */
#include "work/work_state.h"

#include <algorithm>
#include <cstring>

#include "image/image_store.h"

namespace {

// Reset means all five fields are zero; such entries are left out of snapshots and come back
// through the clearing in restoreWorkSnapshot.
bool entryIsReset(const RegionEntry& e)
{
    return e.blue == 0 && e.green == 0 && e.red == 0 && e.zero == 0 && e.level == 0;
}

void takeLabels(WorkSnapshot& s, const Rect* area)
{
    if (area == nullptr) {
        // With no area the whole image becomes one tile; an image with no pixels gives no tile.
        if (s.width < 1 || s.height < 1)
            return;
        LabelTile whole;
        whole.area = {0, 0, s.width, s.height};
        whole.labels.resize(static_cast<size_t>(s.width) * s.height);
        int16_t* to = whole.labels.data();
        for (int y = 0; y < s.height; ++y, to += s.width)
            for (int x = 0; x < s.width; ++x)
                to[x] = WorkImage[y][x].label;
        s.tiles.push_back(std::move(whole));
        return;
    }
    // Clipped to the image; an area with nothing left takes no tiles.
    Rect r{std::max(area->left, 0), std::max(area->top, 0), std::min(area->right, s.width),
           std::min(area->bottom, s.height)};
    if (!rectShown(r))
        return;
    const int t = LABEL_TILE_SIZE;
    // Tiles sit on the LABEL_TILE_SIZE grid and cover whole grid cells, not just the area: an area
    // from x = t + 5 starts its tiles at x = t. Cells at the image edge are cut to it.
    for (int ty = r.top / t * t; ty < r.bottom; ty += t) {
        for (int tx = r.left / t * t; tx < r.right; tx += t) {
            LabelTile tile;
            tile.area = {tx, ty, std::min(tx + t, s.width), std::min(ty + t, s.height)};
            int w = tile.area.right - tile.area.left;
            tile.labels.reserve(static_cast<size_t>(w) * (tile.area.bottom - tile.area.top));
            for (int y = tile.area.top; y < tile.area.bottom; ++y)
                for (int x = tile.area.left; x < tile.area.right; ++x)
                    tile.labels.push_back(WorkImage[y][x].label);
            s.tiles.push_back(std::move(tile));
        }
    }
}

bool tilesFit(const WorkSnapshot& s)
{
    for (const LabelTile& tile : s.tiles) {
        const Rect& a = tile.area;
        // Each tile must lie inside the image and be non-empty.
        if (a.left < 0 || a.top < 0 || a.right > s.width || a.bottom > s.height || !rectShown(a))
            return false;
        // The label count must equal the tile's area, which the restore loop reads without further
        // checks.
        if (tile.labels.size() != static_cast<size_t>(a.right - a.left) * (a.bottom - a.top))
            return false;
    }
    return true;
}

bool regionsFit(const WorkSnapshot& s)
{
    const RegionCycle& c = s.cycle;
    // repairReturn may be -1, and currentLevel may equal LEVEL_COUNT, while savedLevel and
    // previewLevel must be below it.
    if (c.currentRegion < 1 || c.currentRegion > MAX_REGION_NUMBER || c.repairReturn < -1 ||
        c.repairReturn > MAX_REGION_NUMBER || c.currentLevel < 0 || c.currentLevel > LEVEL_COUNT ||
        c.savedLevel < 0 || c.savedLevel >= LEVEL_COUNT || c.previewLevel < 0 || c.previewLevel >= LEVEL_COUNT)
        return false;
    for (const NumberedEntry& n : s.entries)
        if (n.number < 0 || n.number >= REGION_CAPACITY || n.entry.level >= LEVEL_COUNT)
            return false;
    return true;
}

bool polygonsFit(const WorkSnapshot& s)
{
    // Needs at least the end start, so an empty list is one start of 0.
    if (s.polygonScale < 1 || s.polygonStarts.empty() || s.polygonStarts.size() > MAX_POLYGONS + 1u ||
        s.vertices.size() > static_cast<size_t>(MAX_VERTICES))
        return false;
    size_t count = s.polygonStarts.size() - 1;
    if (s.areas.size() != count || s.perimeters.size() != count || s.polygonStarts.front() != 0 ||
        s.polygonStarts.back() != static_cast<int>(s.vertices.size()))
        return false;
    // Non-decreasing starts let polygons with no vertices pass.
    return std::is_sorted(s.polygonStarts.begin(), s.polygonStarts.end());
}

} // namespace

RegionCycle currentRegionCycle()
{
    const RegionTable& t = gRegionTable;
    return {t.currentRegion, t.repairReturn, t.colourLocked, t.currentLevel, t.savedLevel, t.previewLevel,
            t.numbersExhausted};
}

WorkSnapshot takeWorkSnapshot(int parts, const Rect* labelArea)
{
    WorkSnapshot s;
    s.parts = parts;
    s.width = std::clamp(gImageInfo.width, 0, MAX_IMAGE_WIDTH);
    s.height = std::clamp(gImageInfo.height, 0, MAX_IMAGE_HEIGHT);
    if (parts & WORK_LABELS)
        takeLabels(s, labelArea);
    if (parts & WORK_REGIONS) {
        s.cycle = currentRegionCycle();
        // Only entries not in their reset state are stored, each with its number.
        for (int k = 0; k < REGION_CAPACITY; ++k)
            if (!entryIsReset(gRegionTable.entries[k]))
                s.entries.push_back({k, gRegionTable.entries[k]});
    }
    if (parts & WORK_POLYGONS) {
        s.polygonScale = PolygonScale;
        // polygonCount + 1 starts, the last marking the end of the vertices.
        s.polygonStarts.assign(polygonStart, polygonStart + polygonCount + 1);
        s.vertices.assign(outlineVertices, outlineVertices + polygonStart[polygonCount]);
        s.areas.assign(polygonArea, polygonArea + polygonCount);
        s.perimeters.assign(polygonPerimeter, polygonPerimeter + polygonCount);
    }
    return s;
}

int restoreWorkSnapshot(const WorkSnapshot& s)
{
    // A snapshot taken at another image size is refused before anything changes.
    if (s.width != std::clamp(gImageInfo.width, 0, MAX_IMAGE_WIDTH) ||
        s.height != std::clamp(gImageInfo.height, 0, MAX_IMAGE_HEIGHT))
        return -1;
    // Every chosen part is checked before any is written.
    if (((s.parts & WORK_LABELS) && !tilesFit(s)) || ((s.parts & WORK_REGIONS) && !regionsFit(s)) ||
        ((s.parts & WORK_POLYGONS) && !polygonsFit(s)))
        return -1;
    if (s.parts & WORK_LABELS) {
        for (const LabelTile& tile : s.tiles) {
            const int16_t* from = tile.labels.data();
            for (int y = tile.area.top; y < tile.area.bottom; ++y)
                for (int x = tile.area.left; x < tile.area.right; ++x)
                    WorkImage[y][x].label = *from++;
        }
    }
    if (s.parts & WORK_REGIONS) {
        RegionTable& t = gRegionTable;
        // Cleared first so entries the snapshot does not list return to their reset state.
        std::memset(t.entries, 0, sizeof t.entries);
        for (const NumberedEntry& n : s.entries)
            t.entries[n.number] = n.entry;
        const RegionCycle& c = s.cycle;
        t.currentRegion = c.currentRegion;
        t.repairReturn = c.repairReturn;
        t.colourLocked = c.colourLocked;
        t.currentLevel = c.currentLevel;
        t.savedLevel = c.savedLevel;
        t.previewLevel = c.previewLevel;
        t.numbersExhausted = c.numbersExhausted;
    }
    if (s.parts & WORK_POLYGONS) {
        PolygonScale = s.polygonScale;
        polygonCount = static_cast<int>(s.polygonStarts.size()) - 1;
        std::copy(s.polygonStarts.begin(), s.polygonStarts.end(), polygonStart);
        std::copy(s.vertices.begin(), s.vertices.end(), outlineVertices);
        vertexCount = static_cast<int>(s.vertices.size());
        std::copy(s.areas.begin(), s.areas.end(), polygonArea);
        std::copy(s.perimeters.begin(), s.perimeters.end(), polygonPerimeter);
    }
    return 0;
}
