#pragma once
#include <cstdint>

#include "image/image_store.h"

constexpr int REGION_CAPACITY = 32768;
constexpr int MAX_REGION_NUMBER = 32767;
constexpr int LEVEL_COUNT = 11;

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
    int previewOn;
    DensityLevel densityLevels[LEVEL_COUNT];
    int currentLevel;
    int previewLevel;
    int levelCount;
    int paintColourMode;
    int savedLevel;
    // 1 once region MAX_REGION_NUMBER has been finished as new work: no
    // further region can be started until the numbers begin at 1 again.
    int numbersExhausted;
};

extern RegionTable gRegionTable;

constexpr DensityLevel DEFAULT_DENSITY_LEVELS[LEVEL_COUNT] = {
    {1, 1}, {10, 9}, {5, 4}, {4, 3}, {3, 2}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {10, 1}, {20, 1}};

// Fixed paint colours of paintColourMode 1 to 5 (red, green, blue, black,
// white) as display pixels 0x00RRGGBB; in memory the bytes read blue, green,
// red, zero, as a bitmap pixel does.
constexpr uint32_t MARK_COLOURS[6] = {0, 0xFF0000, 0x00FF00, 0x0000FF, 0x000000, 0xFFFFFF};

// Returns an entry's colour as a display pixel 0x00RRGGBB.
inline uint32_t entryPixel(const RegionEntry& e)
{
    return (uint32_t(e.red) << 16) | (uint32_t(e.green) << 8) | e.blue;
}

// Returns whether all paint is hidden (currentLevel outside the levels).
inline bool paintHidden(const RegionTable& t)
{
    return t.currentLevel < 0 || t.currentLevel >= t.levelCount;
}

// Returns whether all paint of the work is hidden.
bool paintHidden();

// Returns whether a density level draws a dot pattern at all.
inline bool patternValid(const DensityLevel& d)
{
    return d.period >= 1 && d.painted >= 1 && d.painted <= d.period;
}

// How painted pixels show, worked out once for a whole pass over the labels
// (the view's composition, the annotated bitmap), so that the pass reads
// nothing of the table but the entries.
struct LabelShowing {
    const RegionEntry* entries;
    int previewOn;
    int previewLevel;
    int currentRegion;
    int currentLevel;
    int levelLimit;
    bool fixedColour;
    uint32_t markColour;

    // Returns the level a pixel labelled k (1 <= k < REGION_CAPACITY) is
    // shown at while paint is shown: the preview level while the preview is
    // on, the current level for the current region, else the region's own;
    // -1 when that level lies outside the levels.
    int level(int k) const
    {
        int l = previewOn == 1 ? previewLevel : k == currentRegion ? currentLevel : entries[k].level;
        return l >= 0 && l < levelLimit ? l : -1;
    }

    // Returns the colour the painted dots of label k are shown in, 0x00RRGGBB.
    uint32_t colour(int k) const { return fixedColour ? markColour : entryPixel(entries[k]); }
};

// Returns how the table shows its labels now.
inline LabelShowing labelShowing(const RegionTable& t)
{
    bool fixed = t.paintColourMode >= 1 && t.paintColourMode <= 5;
    return {t.entries,        t.previewOn,
            t.previewLevel,   t.currentRegion,
            t.currentLevel,   t.levelCount < LEVEL_COUNT ? t.levelCount : LEVEL_COUNT,
            fixed,            fixed ? MARK_COLOURS[t.paintColourMode] : 0u};
}

// Returns the percentage shown for a level: d * 100 / n rounded half up, 100
// for a level with no valid period.
int levelPercent(int level);

// Returns -1 when k lies outside 1..currentRegion, 1 when entry k has the
// colour of the current region's entry, 0 otherwise.
int compareWithCurrent(int k);

// Returns one past the highest finished region number: the regions the
// result files report are 1 up to it.
int finishedRegionEnd();

// Sets every label inside the current image to 0.
void clearLabels();

// Resets of the region state at the first draw.
void resetWorkStateForFirstDraw();

// Resets of the region state when an image is opened.
void resetWorkStateForOpenedImage();

// Resets of the region state once every label has been cleared: all paint
// erased, or a crop or join accepted.
void resetWorkStateForClearedLabels();
