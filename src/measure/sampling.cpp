/*
 * Drives the colour search for a region. Sampling averages the window into the current entry while
 * colourLocked is 0. An equal-colour decision locks the colour and may switch to repairing an
 * older region. Finishing stores the level and moves the number on. repairReturn carries the
 * number to return to after a repair; it is -1 for new work and 0 after a finish. Searches proceed
 * through beginColourSearch, sampleWindow, decideEqualColour at the first 'W', and finishRegion.
 */
#include "measure/sampling.h"

#include "image/image_store.h"
#include "measure/region_table.h"

uint32_t windowAverage(Rect window)
{
    const RegionTable& t = gRegionTable;
    // At most 371 x 371 x 255 per sum, well inside an int.
    int blue = 0, green = 0, red = 0;
    for (int y = window.top; y < window.bottom; ++y) {
        const PixelCell* cell = &WorkImage[y][window.left];
        for (int n = window.right - window.left; n > 0; --n, ++cell) {
            // Painted pixels count in their region's colour, so resampling over finished paint
            // reproduces that colour rather than the photo underneath.
            if (cell->label > 0) {
                const RegionEntry& e = t.entries[cell->label];
                blue += e.blue;
                green += e.green;
                red += e.red;
            } else {
                blue += cell->blue;
                green += cell->green;
                red += cell->red;
            }
        }
    }
    // The count is non-zero only for a non-empty window, which sampleWindow checks first. Integer
    // division truncates; for example, a red sum of 1000 over 3 pixels gives 333.
    int count = (window.right - window.left) * (window.bottom - window.top);
    return uint32_t(red / count) << 16 | uint32_t(green / count) << 8 | uint32_t(blue / count);
}

int sampleWindow(Rect window)
{
    RegionTable& t = gRegionTable;
    if (!rectShown(window))
        return SAMPLING_WINDOW_EMPTY;
    if (t.colourLocked == 0) {
        uint32_t average = windowAverage(window);
        RegionEntry& e = t.entries[t.currentRegion];
        e.blue = static_cast<uint8_t>(average);
        e.green = static_cast<uint8_t>(average >> 8);
        e.red = static_cast<uint8_t>(average >> 16);
    }
    return 0;
}

int beginColourSearch()
{
    RegionTable& t = gRegionTable;
    // Hidden paint is reported before exhausted numbers when both hold.
    if (paintHidden(t))
        return SAMPLING_PAINT_HIDDEN;
    if (t.numbersExhausted)
        return SAMPLING_NUMBERS_EXHAUSTED;
    t.colourLocked = 0;
    return SAMPLING_STARTED;
}

int equalColourRegion(int x, int y)
{
    if (!insideImage(gImageInfo, x, y))
        return 0;
    int k = WorkImage[y][x].label;
    return k >= 1 && compareWithCurrent(k) == 1 ? k : 0;
}

int decideEqualColour(int k, int repair)
{
    RegionTable& t = gRegionTable;
    if (k < 1) {
        t.repairReturn = -1;
        return 0;
    }
    // Working on an equal region starts at that region's stored level.
    t.currentLevel = t.entries[k].level;
    if (repair) {
        // For a repair, the current number is kept for finishRegion to return to, and k becomes
        // the region being worked on.
        t.repairReturn = t.currentRegion;
        t.currentRegion = k;
    } else {
        t.repairReturn = -1;
    }
    t.colourLocked = 1;
    return 1;
}

void lockColour()
{
    gRegionTable.colourLocked = 1;
}

void unlockColour()
{
    gRegionTable.colourLocked = 0;
}

int finishRegion()
{
    RegionTable& t = gRegionTable;
    t.entries[t.currentRegion].level = static_cast<uint8_t>(t.currentLevel);
    int result = REGION_FINISHED;
    // Only a repair leaves a positive repairReturn; -1 or 0 fall through to advancing the number.
    if (t.repairReturn > 0) {
        t.currentRegion = t.repairReturn;
        result = REPAIR_FINISHED;
    } else if (t.currentRegion < MAX_REGION_NUMBER) {
        ++t.currentRegion;
    } else {
        // The number cannot advance: sampling on would overwrite the colour
        // of the region just finished, so the search ends here.
        t.numbersExhausted = 1;
        result = LAST_REGION_FINISHED;
    }
    // Clearing repairReturn and the lock readies the next search.
    t.repairReturn = 0;
    t.colourLocked = 0;
    return result;
}
