#pragma once
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "measure/region_table.h"
#include "outline/polygon.h"
#include "platform/view_surface.h"

// The operator's work, and nothing else: the labels of the image, the region
// entries, the region-cycle fields, the polygon tables and PolygonScale. The
// display state (outline trace, marker, brush frame, zoom and scroll) and the
// viewing choices (colour mode, preview on or off, brush size) are not work.
//
// A snapshot holds some or all of the work; restoring it puts back exactly
// what it holds and leaves the rest alone. Saving a session takes the whole
// work; an undo step takes the parts one step changes, the labels only in
// the tiles of the changed rectangle.

constexpr int WORK_LABELS = 1;
constexpr int WORK_REGIONS = 2;
constexpr int WORK_POLYGONS = 4;
constexpr int WORK_ALL = WORK_LABELS | WORK_REGIONS | WORK_POLYGONS;

// Side of the square label tiles a snapshot holds.
constexpr int LABEL_TILE_SIZE = 64;

struct RegionCycle {
    int currentRegion;
    int repairReturn;
    int colourLocked;
    int currentLevel;
    int savedLevel;
    int previewLevel;
    int numbersExhausted;
};

struct NumberedEntry {
    int number;
    RegionEntry entry;
};

// Allocates without zeroing: label planes are filled whole right after.
template <typename T>
struct UninitialisedAllocator : std::allocator<T> {
    template <typename U>
    struct rebind {
        using other = UninitialisedAllocator<U>;
    };
    template <typename U>
    void construct(U* p) noexcept
    {
        ::new (static_cast<void*>(p)) U;
    }
    template <typename U, typename... Args>
    void construct(U* p, Args&&... args)
    {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

using LabelPlane = std::vector<int16_t, UninitialisedAllocator<int16_t>>;

// One tile of labels: its image rectangle and its labels row by row.
struct LabelTile {
    Rect area;
    LabelPlane labels;
};

struct WorkSnapshot {
    int parts = 0;
    int width = 0;
    int height = 0;
    std::vector<LabelTile> tiles;
    RegionCycle cycle{};
    // Every entry that is not in its reset state (all bytes zero).
    std::vector<NumberedEntry> entries;
    int polygonScale = 16;
    std::vector<int> polygonStarts;
    std::vector<VertexPoint> vertices;
    std::vector<double> areas;
    std::vector<double> perimeters;
};

// Returns the region-cycle fields as the region table holds them.
RegionCycle currentRegionCycle();

// Takes the parts of the work named by parts (WORK_ bits). The labels are
// taken in the LABEL_TILE_SIZE tiles that meet labelArea (image pixels), or
// as one tile covering the whole image when labelArea is null. A polygon in progress is not work yet: only the
// closed polygons are taken.
WorkSnapshot takeWorkSnapshot(int parts, const Rect* labelArea = nullptr);

// Puts back what the snapshot holds: its label tiles, all region entries
// (entries it does not list return to their reset state) with the cycle
// fields, the polygon tables with PolygonScale. Returns 0, or -1 with nothing
// changed when the snapshot does not fit the image and the stores (another
// size, tiles outside the image, numbers or counts out of range).
int restoreWorkSnapshot(const WorkSnapshot& snapshot);
