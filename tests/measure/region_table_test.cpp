/*
 * Tests the region table helpers and the brush size steps directly on the globals, through the
 * shared fixture whose SetUp resets the work state before each test. The checks cover the percent
 * of each density level, the colour comparison with the current region, the clamped size steps,
 * which fields each of the three resets touches, and where the range of finished regions ends.
 */
#include <gtest/gtest.h>

#include "measure/brush.h"
#include "display/view_geometry.h"
#include "measure/region_table.h"
#include "measure_fixture.h"

namespace {

using RegionTableTest = MeasureFixture;

TEST_F(RegionTableTest, LevelPercentRoundsHalfUpAfterTheDivision)
{
    // 67 and 33 are two thirds and one third after rounding.
    const int expected[LEVEL_COUNT] = {100, 90, 80, 75, 67, 50, 33, 25, 20, 10, 5};
    for (int level = 0; level < LEVEL_COUNT; ++level)
        EXPECT_EQ(levelPercent(level), expected[level]) << "level " << level;
    // The percent is read from the table entry, so changing level 3 changes its result.
    gRegionTable.densityLevels[3] = {0, 1};
    EXPECT_EQ(levelPercent(3), 100);
}

TEST_F(RegionTableTest, CompareWithCurrentLooksOnlyAtUsedNumbersAndColours)
{
    RegionTable& t = gRegionTable;
    // Region 3 is current, and its colour 10 20 30 sits in the first three fields.
    t.currentRegion = 3;
    t.entries[3] = {10, 20, 30, 0, 0};
    t.entries[1] = {10, 20, 30, 0, 7};
    t.entries[2] = {11, 20, 30, 0, 0};
    t.entries[4] = {10, 20, 30, 0, 0};
    t.entries[0] = {10, 20, 30, 0, 0};
    struct Case {
        int k;
        int want;
    } cases[] = {{1, 1}, {2, 0}, {3, 1}, {4, -1}, {0, -1}, {-5, -1}, {40000, -1}};
    // Only numbers from 1 up to the current one are compared: 4 matches in colour yet gives -1, as
    // do 0 and the out-of-range numbers. The fifth field (7 in entry 1) is ignored; 1 means equal
    // and 0 means different.
    for (const Case& c : cases)
        EXPECT_EQ(compareWithCurrent(c.k), c.want) << "k " << c.k;
}

TEST_F(RegionTableTest, BrushSizeStepsStopAtBothEnds)
{
    BrushSize& g = gBrush;
    // After SetUp's reset the step is 7 with half-size 21.
    EXPECT_EQ(g.brushSizeStep, 7);
    EXPECT_EQ(g.brushHalfSize, 21);
    for (int i = 0; i < 5; ++i)
        stepBrushSize(1);
    EXPECT_EQ(g.brushSizeStep, 12);
    EXPECT_EQ(g.brushHalfSize, 185);
    stepBrushSize(1);
    EXPECT_EQ(g.brushSizeStep, 12);
    EXPECT_EQ(g.brushHalfSize, 185);
    // Eleven steps down from 12 reach the bottom step 1, whose half-size is 0.
    for (int i = 0; i < 11; ++i)
        stepBrushSize(-1);
    EXPECT_EQ(g.brushSizeStep, 1);
    EXPECT_EQ(g.brushHalfSize, 0);
    stepBrushSize(-1);
    EXPECT_EQ(g.brushSizeStep, 1);
    EXPECT_EQ(g.brushHalfSize, 0);
}

// Puts a value other than its reset value into every field a reset may touch.
void disturb()
{
    RegionTable& t = gRegionTable;
    t.currentRegion = 9;
    t.repairReturn = 4;
    t.colourLocked = 1;
    t.currentLevel = 6;
    t.paintColourMode = 3;
    t.previewOn = 1;
    t.previewLevel = 2;
    t.numbersExhausted = 1;
    t.densityLevels[2] = {7, 7};
    t.levelCount = 5;
    gBrush.brushSizeStep = 3;
    gBrush.brushHalfSize = 3;
}

TEST_F(RegionTableTest, EachOccasionResetsItsOwnFields)
{
    RegionTable& t = gRegionTable;
    BrushSize& g = gBrush;

    // Calling disturb() before each reset makes every check start from the same values, so a field
    // the reset keeps still shows its disturbed value.
    disturb();
    resetWorkStateForFirstDraw();
    EXPECT_EQ(t.currentRegion, 1);
    EXPECT_EQ(t.colourLocked, 0);
    EXPECT_EQ(t.currentLevel, 0);
    EXPECT_EQ(t.paintColourMode, 0);
    EXPECT_EQ(t.previewOn, 0);
    EXPECT_EQ(t.previewLevel, 0);
    EXPECT_EQ(t.densityLevels[2].period, 5);
    EXPECT_EQ(t.densityLevels[2].painted, 4);
    EXPECT_EQ(t.levelCount, 11);
    EXPECT_EQ(g.brushSizeStep, 7);
    EXPECT_EQ(g.brushHalfSize, 21);
    EXPECT_EQ(t.numbersExhausted, 0);

    disturb();
    // The opened-image reset keeps repairReturn, the preview fields and levelCount, but resets the
    // brush.
    resetWorkStateForOpenedImage();
    EXPECT_EQ(t.currentRegion, 1);
    EXPECT_EQ(t.repairReturn, 4);
    EXPECT_EQ(t.colourLocked, 0);
    EXPECT_EQ(t.currentLevel, 0);
    EXPECT_EQ(t.paintColourMode, 0);
    EXPECT_EQ(t.previewOn, 1);
    EXPECT_EQ(t.previewLevel, 2);
    EXPECT_EQ(t.levelCount, 5);
    EXPECT_EQ(g.brushSizeStep, 7);
    EXPECT_EQ(g.brushHalfSize, 21);
    EXPECT_EQ(t.numbersExhausted, 0);

    disturb();
    // The cleared-labels reset also keeps the colour lock and the brush, and resets only the
    // region number, level, colour mode and the exhausted flag.
    resetWorkStateForClearedLabels();
    EXPECT_EQ(t.currentRegion, 1);
    EXPECT_EQ(t.repairReturn, 4);
    EXPECT_EQ(t.colourLocked, 1);
    EXPECT_EQ(t.currentLevel, 0);
    EXPECT_EQ(t.paintColourMode, 0);
    EXPECT_EQ(t.previewOn, 1);
    EXPECT_EQ(g.brushSizeStep, 3);
    EXPECT_EQ(t.numbersExhausted, 0);
}

TEST_F(RegionTableTest, FinishedRegionEndRunsToTheLastNumberOnceExhausted)
{
    gRegionTable.currentRegion = 5;
    EXPECT_EQ(finishedRegionEnd(), 5);
    // Once the numbers are exhausted at MAX_REGION_NUMBER, the end no longer follows
    // currentRegion.
    gRegionTable.currentRegion = MAX_REGION_NUMBER;
    gRegionTable.numbersExhausted = 1;
    EXPECT_EQ(finishedRegionEnd(), 32768);
}

} // namespace
