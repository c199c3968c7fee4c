#pragma once
#include <cstdint>

constexpr int REGION_CAPACITY = 32768;
constexpr int MAX_REGION_NUMBER = 32767;
constexpr int LEVEL_COUNT = 11;
constexpr int BRUSH_STEP_COUNT = 12;
constexpr int BRUSH_HALF_SIZES[BRUSH_STEP_COUNT] = {0, 1, 3, 5, 8, 13, 21, 34, 55, 89, 144, 185};
constexpr int DEFAULT_BRUSH_STEP = 7;

// The colour bytes come first, blue, green, red, then a zero byte, so that the
// first four bytes read as one display pixel 0x00RRGGBB.
struct RegionEntry {
    uint8_t blue;
    uint8_t green;
    uint8_t red;
    uint8_t zero;
    uint8_t level;
};

struct DensityLevel {
    int period;
    int painted;
};

struct RegionTable {
    RegionEntry entries[REGION_CAPACITY];
    int currentRegion;
    int repairReturn;
    int colourLocked;
    int markerRect[4];
    int previewOn;
    DensityLevel densityLevels[LEVEL_COUNT];
    int currentLevel;
    int previewLevel;
    int levelCount;
    int paintColourMode;
    int brushFrameShown;
    int savedLevel;
    // 1 once region MAX_REGION_NUMBER has been finished as new work: no
    // further region can be started until the numbers begin at 1 again.
    int numbersExhausted;
};

extern RegionTable gRegionTable;

constexpr DensityLevel DEFAULT_DENSITY_LEVELS[LEVEL_COUNT] = {
    {1, 1}, {10, 9}, {5, 4}, {4, 3}, {3, 2}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {10, 1}, {20, 1}};

// Returns an entry's colour as a display pixel 0x00RRGGBB.
inline uint32_t entryPixel(const RegionEntry& e)
{
    return (uint32_t(e.red) << 16) | (uint32_t(e.green) << 8) | e.blue;
}

// Returns the percentage shown for a level: d * 100 / n rounded half up, 100
// for a level with no valid period.
int levelPercent(int level);

// Returns -1 when k lies outside 1..currentRegion, 1 when entry k has the
// colour of the current region's entry, 0 otherwise.
int compareWithCurrent(int k);

// Moves the brush size step by delta (-1 or +1) within 1..12 and sets the
// half-size to match.
void stepBrushSize(int delta);

// Returns whether all paint is hidden (currentLevel outside the levels).
bool paintHidden();

// Returns one past the highest finished region number: the regions the
// result files report are 1 up to it.
int finishedRegionEnd();

// Resets of the work state at the first draw.
void resetWorkStateForFirstDraw();

// Resets of the work state when an image is opened.
void resetWorkStateForOpenedImage();

// Resets of the work state once every label has been cleared: all paint
// erased, or a crop or join accepted (EditMode and polygons are the caller's).
void resetWorkStateForClearedLabels();
