/*
 * Checks key handling through the measure fixture: interpretKey, the helpers ending and key, and
 * the state they leave in EditMode, gRegionTable and PendingViewKey. A table-driven test sets
 * mode, colour lock and hidden state for each key and compares the reported ending and the
 * following mode. Other tests cover how 9 and 0 raise and lower a level chosen by mode and
 * preview, the limits 0 and 10, hiding with V and restoring with +, erasing all with D, finishing
 * a region with Q up to the last region number, and the density-edit and preview toggles. Box
 * replies come from backend.answers, and printed lines collect in backend.lines.
 */
#include <gtest/gtest.h>

#include "app/key_commands.h"
#include "measure_fixture.h"

namespace {

using KeyMachine = MeasureFixture;

// The hidden flag puts currentLevel at LEVEL_COUNT, locked goes into colourLocked, and ending is
// compared with what ending(key) returns.
struct KeyCase {
    const char* what;
    int mode;
    int locked;
    bool hidden;
    unsigned key;
    const char* ending;
    int modeAfter;
};

TEST_F(KeyMachine, KeysActOnlyInTheirModesAndEndAsTheTableSays)
{
    const KeyCase cases[] = {
        {"W right after a repaint", ColourSearch, 0, false, 'W', "none", ColourSearch},
        {"keypad * in Painting", Painting, 1, false, VK_MULTIPLY, "none", Painting},
        {"W in EraseAnyPaint", EraseAnyPaint, 0, false, 'W', "none", EraseAnyPaint},
        {"W back from fresh removal", EraseFreshPaint, 1, false, 'W', "Z", Painting},
        {"E in EraseFreshPaint", EraseFreshPaint, 1, false, 'E', "none", EraseFreshPaint},
        {"keypad - in EraseAnyPaint", EraseAnyPaint, 0, false, VK_SUBTRACT, "none", EraseAnyPaint},
        {"E in Idle", Idle, 0, false, 'E', "none", Idle},
        {"E unlocked", ColourSearch, 0, false, 'E', "Z", EraseAnyPaint},
        {"E locked", ColourSearch, 1, false, VK_SUBTRACT, "Z", EraseFreshPaint},
        {"E in Painting", Painting, 0, false, 'E', "Z", EraseFreshPaint},
        {"Q in PolygonLine", PolygonLine, 0, false, 'Q', "Z", PolygonLine},
        {"Q in DensityEdit", DensityEdit, 0, false, VK_DIVIDE, "Z", DensityEdit},
        {"Q while hidden", Idle, 0, true, 'Q', "Z", Idle},
        {"Q unlocked cancels", ColourSearch, 0, false, 'Q', "Z", Idle},
        {"Q in Painting locks", Painting, 1, false, VK_DIVIDE, "Z", ColourSampled},
        {"Q in EraseAnyPaint", EraseAnyPaint, 0, false, 'Q', "Z", ColourSampled},
        {"1 in Idle", Idle, 0, false, '1', "none", Idle},
        {"Home in DensityEdit", DensityEdit, 0, false, VK_HOME, "none", DensityEdit},
        {"End in PolygonTrace", PolygonTrace, 0, false, VK_END, "none", PolygonTrace},
        {"1 in Painting", Painting, 1, false, '1', "Z", Painting},
        {"9 in PolygonLine", PolygonLine, 0, false, '9', "none", PolygonLine},
        {"Delete in PolygonTrace", PolygonTrace, 0, false, VK_DELETE, "none", PolygonTrace},
        {"9 in Idle finds nothing", Idle, 0, false, '9', "Z", Idle},
        {"T while hidden", Idle, 0, true, 'T', "none", Idle},
        {"Y while hidden", Idle, 0, true, 'Y', "none", Idle},
        {"T in PolygonLine", PolygonLine, 0, false, 'T', "Z", PolygonLine},
        {"U while hidden", Idle, 0, true, 'U', "Z", DensityEdit},
        {"U in Painting", Painting, 1, false, 'U', "none", Painting},
        {"D while hidden", Idle, 0, true, 'D', "none", Idle},
        {"D in Painting", Painting, 1, false, 'D', "none", Painting},
        {"D answered No", Idle, 0, false, 'D', "kept", Idle},
        {"V in Painting", Painting, 1, false, 'V', "none", Painting},
        {"keypad + in Idle", Idle, 0, false, VK_ADD, "Z", Idle},
    };
    // Each case starts from a fresh image and sets only the state its fields name, so the cases do
    // not affect one another.
    for (const KeyCase& c : cases) {
        useImage(W, H, defaultColour);
        if (c.hidden)
            gRegionTable.currentLevel = LEVEL_COUNT;
        gRegionTable.colourLocked = c.locked;
        gRegionTable.repairReturn = -1;
        EditMode = c.mode;
        EXPECT_EQ(ending(c.key), c.ending) << c.what;
        EXPECT_EQ(EditMode, c.modeAfter) << c.what;
    }
}

struct LevelCase {
    int mode;
    int previewOn;
    // Which level the key reaches: 'p' previewLevel, 'c' currentLevel, 'r'
    // the level of region 4 under the mouse, '-' none.
    char target;
};

TEST_F(KeyMachine, LevelKeysChangeWhatTheModeAndPreviewChoose)
{
    const LevelCase cases[] = {
        {DensityEdit, 0, 'r'},   {DensityEdit, 1, 'r'},    {Idle, 1, 'p'},          {ColourSearch, 1, 'p'},
        {Painting, 1, 'p'},      {EraseAnyPaint, 1, 'p'},  {EraseFreshPaint, 1, 'p'}, {Painting, 0, 'c'},
        {Idle, 0, '-'},          {ColourSearch, 0, '-'},   {ColourSampled, 0, '-'}, {EraseAnyPaint, 0, '-'},
        {EraseFreshPaint, 0, '-'},
    };
    for (const LevelCase& c : cases) {
        useImage(W, H, defaultColour);
        RegionTable& t = gRegionTable;
        // Region 4 is placed under the mouse at (30, 20) with level 3, while currentRegion 6 has
        // no pixel there. This lets the three targets be told apart.
        t.currentRegion = 6;
        t.colourLocked = 1;
        t.repairReturn = -1;
        t.entries[4].level = 3;
        WorkImage[20][30].label = 4;
        gViewGeometry.mouseX = 30;
        gViewGeometry.mouseY = 20;
        t.previewOn = c.previewOn;
        t.previewLevel = 2;
        t.currentLevel = 7;
        EditMode = c.mode;
        // The redraw in brush modes brings a mouse move: keep it where it is.
        interpretKey('9', 0);
        EXPECT_EQ(PendingViewKey, VIEW_REDRAW_IN_PLACE) << "mode " << c.mode;
        PendingViewKey = 0;
        // One 9 raises only the chosen target: the preview level goes from 2 to 3, the current
        // level from 7 to 8, or region 4's level from 3 to 4.
        EXPECT_EQ(t.previewLevel, c.target == 'p' ? 3 : 2) << "mode " << c.mode << " preview " << c.previewOn;
        EXPECT_EQ(t.currentLevel, c.target == 'c' ? 8 : 7) << "mode " << c.mode << " preview " << c.previewOn;
        EXPECT_EQ(t.entries[4].level, c.target == 'r' ? 4 : 3) << "mode " << c.mode << " preview " << c.previewOn;
        // Delete and then 0 lower the target twice, so each target ends one below its start: 3 to
        // 1, 8 to 6 or 4 to 2.
        interpretKey(VK_DELETE, 0);
        interpretKey('0', 0);
        EXPECT_EQ(t.previewLevel, c.target == 'p' ? 1 : 2);
        EXPECT_EQ(t.currentLevel, c.target == 'c' ? 6 : 7);
        EXPECT_EQ(t.entries[4].level, c.target == 'r' ? 2 : 3);
    }
}

TEST_F(KeyMachine, LevelsStopAtBothEndsAndCorrectionNeedsPaintUnderTheMouse)
{
    RegionTable& t = gRegionTable;
    EditMode = Painting;
    // Ten presses of 0 bring the level from 10 to 0 and an eleventh press leaves it at 0; 9 at
    // level 10 leaves it at 10.
    t.currentLevel = 10;
    for (int i = 0; i < 10; ++i)
        interpretKey('0', 0);
    EXPECT_EQ(t.currentLevel, 0);
    interpretKey('0', 0);
    EXPECT_EQ(t.currentLevel, 0);
    t.currentLevel = 10;
    interpretKey('9', 0);
    EXPECT_EQ(t.currentLevel, 10);

    EditMode = DensityEdit;
    // Label 0 lies under the mouse at (5, 5), so entry 0's level stays at 0, yet the view is still
    // redrawn.
    t.entries[0].level = 0;
    gViewGeometry.mouseX = 5;
    gViewGeometry.mouseY = 5;
    interpretKey('9', 0);
    EXPECT_EQ(t.entries[0].level, 0);
    EXPECT_EQ(PendingViewKey, VIEW_REDRAW_IN_PLACE);
}

TEST_F(KeyMachine, HidingTwiceRestoresALevelChangedWhilePainting)
{
    RegionTable& t = gRegionTable;
    EditMode = Painting;
    // After two presses the current level is 2, the value that + must restore after V has hidden
    // it.
    interpretKey('9', 0);
    interpretKey('9', 0);
    EditMode = Idle;
    key('V');
    EXPECT_EQ(t.currentLevel, LEVEL_COUNT);
    EXPECT_EQ(lastStatus(),
              "一時的に塗料を消去し、面積確定作業を停止しています。　この制限は 'V' または（+）キーで解除されます。");
    key(VK_ADD);
    EXPECT_EQ(t.currentLevel, 2);
    EXPECT_EQ(lastStatus(), "レディ");
}

TEST_F(KeyMachine, EraseAllAnsweredYesStartsTheNumbersAgain)
{
    RegionTable& t = gRegionTable;
    t.currentRegion = 4;
    t.currentLevel = 3;
    t.paintColourMode = 2;
    t.entries[2] = {1, 2, 3, 0, 5};
    WorkImage[0][0].label = 2;
    WorkImage[H - 1][W - 1].label = 3;
    // This cell is one row below the image; D must not clear it, and the test sets it back to 0
    // after the check.
    WorkImage[H][0].label = 3;
    // The queued IDYES answers the yes/no box that D raises.
    backend.answers.push_back(IDYES);
    EXPECT_EQ(ending('D'), "kept");
    EXPECT_EQ(label(0, 0), 0);
    EXPECT_EQ(label(W - 1, H - 1), 0);
    EXPECT_EQ(WorkImage[H][0].label, 3);
    WorkImage[H][0].label = 0;
    EXPECT_EQ(t.currentRegion, 1);
    EXPECT_EQ(t.currentLevel, 0);
    EXPECT_EQ(t.paintColourMode, 0);
    // Entry 2's level stays 5 although region numbers restart at 1.
    EXPECT_EQ(t.entries[2].level, 5);
    ASSERT_EQ(backend.lines.size(), 2u);
    EXPECT_EQ(backend.lines[0], "box yesno 塗料をすべて消去します。");
    EXPECT_EQ(backend.lines[1], "status レディ");
}

TEST_F(KeyMachine, EraseAllAnsweredNoChangesNothing)
{
    RegionTable& t = gRegionTable;
    t.currentRegion = 4;
    t.currentLevel = 3;
    WorkImage[0][0].label = 2;
    // With no answer queued, the box does not get a yes, and nothing changes.
    EXPECT_EQ(ending('D'), "kept");
    EXPECT_EQ(label(0, 0), 2);
    EXPECT_EQ(t.currentRegion, 4);
    EXPECT_EQ(t.currentLevel, 3);
    EXPECT_EQ(lastStatus(), "");
}

TEST_F(KeyMachine, DecliningTheFinishLeavesTheRegionAlone)
{
    RegionTable& t = gRegionTable;
    t.currentRegion = 3;
    t.colourLocked = 1;
    t.repairReturn = -1;
    t.currentLevel = 4;
    // The box text lists the entry's first three values in reverse order, so 30, 20, 10 appear as
    // 10 20 30.
    t.entries[3] = {30, 20, 10, 0, 9};
    EditMode = ColourSearch;
    // No answer is queued, so the finish is declined and every field keeps its value.
    EXPECT_EQ(ending('Q'), "Z");
    ASSERT_FALSE(backend.lines.empty());
    EXPECT_EQ(backend.lines[0], "box yesno №（3）領域｛ 密度：67％　RGB平均色：10 20 30 ｝\n\nの塗装作業を終了し\n\n次の作業（RGB検索）に移行します。");
    EXPECT_EQ(t.currentRegion, 3);
    EXPECT_EQ(t.colourLocked, 1);
    EXPECT_EQ(t.repairReturn, -1);
    EXPECT_EQ(t.entries[3].level, 9);
}

TEST_F(KeyMachine, FinishingTheLastNumberEndsTheSearchAndRefusesNewRegions)
{
    RegionTable& t = gRegionTable;
    // Per the box text, MAX_REGION_NUMBER is 32767; finishing it leaves no number for a new
    // region.
    t.currentRegion = MAX_REGION_NUMBER;
    t.colourLocked = 1;
    t.repairReturn = -1;
    t.currentLevel = 5;
    t.entries[MAX_REGION_NUMBER] = {3, 2, 1, 0, 0};
    WorkImage[5][5].label = MAX_REGION_NUMBER;
    EditMode = ColourSampled;
    backend.answers.push_back(IDYES);
    EXPECT_EQ(ending('Q'), "Z");
    const std::string exhausted = "box ok 領域番号が上限（32767）に達しました。新しい領域は作成できません。";
    ASSERT_EQ(backend.lines.size(), 2u);
    EXPECT_EQ(backend.lines[1], exhausted);
    EXPECT_EQ(EditMode, Idle);
    EXPECT_EQ(t.currentRegion, MAX_REGION_NUMBER);
    EXPECT_EQ(t.entries[MAX_REGION_NUMBER].level, 5);
    EXPECT_EQ(t.colourLocked, 0);
    EXPECT_EQ(t.repairReturn, 0);
    EXPECT_EQ(finishedRegionEnd(), MAX_REGION_NUMBER + 1);

    backend.lines.clear();
    gViewGeometry.mouseX = 40;
    // A second Q shows only the exhausted box and samples nothing. The entry keeps {3, 2, 1},
    // which entryPixel packs as 0x010203.
    EXPECT_EQ(ending('Q'), "Z");
    ASSERT_EQ(backend.lines.size(), 1u);
    EXPECT_EQ(backend.lines[0], exhausted);
    EXPECT_EQ(EditMode, Idle);
    EXPECT_EQ(entryPixel(t.entries[MAX_REGION_NUMBER]), 0x010203u);
    EXPECT_EQ(label(5, 5), MAX_REGION_NUMBER);

    // D answered yes clears everything and restarts the numbers at 1, so Q samples a colour again.
    backend.answers.push_back(IDYES);
    key('D');
    backend.lines.clear();
    key('Q');
    EXPECT_EQ(EditMode, ColourSampled);
    EXPECT_EQ(t.currentRegion, 1);
}

TEST_F(KeyMachine, RepairOfTheLastNumberStillReturnsThere)
{
    RegionTable& t = gRegionTable;
    t.currentRegion = 3;
    // repairReturn holds the last region number; finishing the repair goes back to it, and the
    // numbers are not marked as exhausted.
    t.repairReturn = MAX_REGION_NUMBER;
    t.colourLocked = 1;
    EditMode = ColourSearch;
    backend.answers.push_back(IDYES);
    interpretKey('Q', 0);
    EXPECT_EQ(t.currentRegion, MAX_REGION_NUMBER);
    EXPECT_EQ(EditMode, ColourSearch);
    EXPECT_EQ(t.numbersExhausted, 0);
}

TEST_F(KeyMachine, DensityCorrectionTogglesWithItsTexts)
{
    key('U');
    EXPECT_EQ(EditMode, DensityEdit);
    EXPECT_EQ(lastStatus(), "塗装密度の修正（マウスカーソルを目的の領域に置いて、｛9／Ins、0／Del｝キーで密度を変更します。'U'キーでこの機能は解除されます。）");
    key('U');
    EXPECT_EQ(EditMode, Idle);
    EXPECT_EQ(lastStatus(), "レディ");
}

TEST_F(KeyMachine, PreviewSwitchesOnAndOffInAnyMode)
{
    EditMode = PolygonTrace;
    // T sets previewOn and Y clears it even in PolygonTrace; the mode is then set back to Idle.
    interpretKey('T', 0);
    EXPECT_EQ(gRegionTable.previewOn, 1);
    interpretKey('Y', 0);
    EXPECT_EQ(gRegionTable.previewOn, 0);
    EditMode = Idle;
}

} // namespace
