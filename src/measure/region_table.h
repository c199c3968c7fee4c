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
};

extern RegionTable gRegionTable;

constexpr DensityLevel DEFAULT_DENSITY_LEVELS[LEVEL_COUNT] = {
    {1, 1}, {10, 9}, {5, 4}, {4, 3}, {3, 2}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {10, 1}, {20, 1}};

// Returns an entry's colour as a display pixel 0x00RRGGBB.
inline uint32_t entryPixel(const RegionEntry& e)
{
    return (uint32_t(e.red) << 16) | (uint32_t(e.green) << 8) | e.blue;
}

// Resets of the work state at the first draw.
void resetWorkStateForFirstDraw();

// Resets of the work state when an image is opened.
void resetWorkStateForOpenedImage();
