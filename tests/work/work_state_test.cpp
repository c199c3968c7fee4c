/*
 * Checks that work snapshots take and put back the labels, the region table, its cycle fields and
 * the finished polygons. The fixture sets a 200 x 100 label pattern, a few region entries, the
 * cycle fields and one finished triangle plus an unfinished vertex. scribble overwrites all of
 * these, so a restore shows in every field. Whole snapshots, snapshots taken by the tiles of a
 * changed rectangle, and snapshots refused as unfit are covered; a refused one must leave the
 * scribbled state as it was.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "image/image_store.h"
#include "measure/region_table.h"
#include "outline/polygon.h"
#include "work/work_state.h"

namespace {

struct WorkStateTest : ::testing::Test {
    void SetUp() override
    {
        gImageInfo.width = 200;
        gImageInfo.height = 100;
        // Only every fifth diagonal is labelled, with 1 + x % 3: (5, 0) gets 3.
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 200; ++x)
                WorkImage[y][x].label = static_cast<int16_t>((x + y) % 5 == 0 ? 1 + x % 3 : 0);
        RegionTable& t = gRegionTable;
        std::memset(t.entries, 0, sizeof t.entries);
        // The third value reads back as red and the last as level.
        t.entries[1] = {10, 20, 30, 0, 4};
        t.entries[2] = {0, 0, 0, 0, 7};
        t.entries[3] = {1, 2, 3, 0, 0};
        // 32767 is the highest number kept; 32768 is refused below, as is level 11.
        t.entries[32767] = {9, 9, 9, 0, 10};
        t.currentRegion = 4;
        t.repairReturn = -1;
        t.colourLocked = 1;
        t.currentLevel = 6;
        t.savedLevel = 2;
        t.previewLevel = 3;
        t.numbersExhausted = 0;
        resetOutlines();
        // Coordinates are divided by 16, so the triangle with sides 160 becomes sides 10: area 50
        // and perimeter 20 + 10√2.
        PolygonScale = 16;
        polygonStart[0] = 0;
        for (VertexPoint v : {VertexPoint{0, 0}, {160, 0}, {160, 160}})
            appendVertex(v);
        recordPolygon();
        // A polygon in progress is not part of the work.
        appendVertex({32, 32});
    }

    static void scribble()
    {
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 200; ++x)
                WorkImage[y][x].label = 9;
        // 0x11 in every byte makes every entry differ from the fixture's.
        std::memset(gRegionTable.entries, 0x11, sizeof gRegionTable.entries);
        gRegionTable.currentRegion = 77;
        gRegionTable.colourLocked = 0;
        resetOutlines();
        PolygonScale = 8;
    }
};

TEST_F(WorkStateTest, AWholeSnapshotPutsBackExactlyTheWork)
{
    WorkSnapshot s = takeWorkSnapshot(WORK_ALL);
    // Entries 1, 2, 3 and 32767 differ from the reset state (2 by its level only).
    ASSERT_EQ(s.entries.size(), 4u);
    ASSERT_EQ(s.tiles.size(), 1u) << "the whole image as one tile";
    EXPECT_EQ(s.tiles[0].labels.size(), 200u * 100u);
    // The starts end with the end index 3, and the unfinished vertex at (32, 32) is left out.
    EXPECT_EQ(s.polygonStarts, (std::vector<int>{0, 3}));
    EXPECT_EQ(s.vertices.size(), 3u);
    scribble();
    // 0 means the snapshot was put back.
    ASSERT_EQ(restoreWorkSnapshot(s), 0);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x)
            ASSERT_EQ(WorkImage[y][x].label, (x + y) % 5 == 0 ? 1 + x % 3 : 0) << x << "," << y;
    const RegionTable& t = gRegionTable;
    EXPECT_EQ(t.entries[1].red, 30);
    EXPECT_EQ(t.entries[1].level, 4);
    EXPECT_EQ(t.entries[2].level, 7);
    EXPECT_EQ(t.entries[32767].level, 10);
    EXPECT_EQ(t.entries[5].blue, 0) << "an entry the snapshot does not list is reset";
    EXPECT_EQ(t.entries[5].level, 0);
    EXPECT_EQ(t.currentRegion, 4);
    EXPECT_EQ(t.repairReturn, -1);
    EXPECT_EQ(t.colourLocked, 1);
    EXPECT_EQ(t.currentLevel, 6);
    EXPECT_EQ(t.savedLevel, 2);
    EXPECT_EQ(t.previewLevel, 3);
    EXPECT_EQ(PolygonScale, 16);
    EXPECT_EQ(polygonCount, 1);
    EXPECT_EQ(vertexCount, 3);
    EXPECT_DOUBLE_EQ(polygonArea[0], 50.0);
    EXPECT_DOUBLE_EQ(polygonPerimeter[0], 10.0 + 10.0 + 10.0 * std::sqrt(2.0));
}

// An undo step keeps only the tiles its stroke touched: a stroke over
// columns 70 to 74 of rows 10 and 11 lies in the tile (64..127, 0..63).
TEST_F(WorkStateTest, LabelsAreTakenAndPutBackByTheTilesOfTheChangedArea)
{
    // Right and bottom are exclusive: columns 70 to 74, rows 10 and 11.
    Rect stroke{70, 10, 75, 12};
    WorkSnapshot s = takeWorkSnapshot(WORK_LABELS, &stroke);
    ASSERT_EQ(s.tiles.size(), 1u);
    // Tiles are 64 pixels on a side: 70 / 64 = 1 gives columns 64 up to 128.
    EXPECT_EQ(s.tiles[0].area.left, 64);
    EXPECT_EQ(s.tiles[0].area.top, 0);
    EXPECT_EQ(s.tiles[0].area.right, 128);
    EXPECT_EQ(s.tiles[0].area.bottom, 64);
    scribble();
    ASSERT_EQ(restoreWorkSnapshot(s), 0);
    EXPECT_EQ(WorkImage[10][70].label, 1 + 70 % 3);
    // (127, 63) lies on a labelled diagonal, since 190 % 5 == 0; (126, 63) does not, since 189 % 5
    // != 0.
    EXPECT_EQ(WorkImage[63][127].label, 1 + 127 % 3);
    EXPECT_EQ(WorkImage[63][126].label, 0);
    EXPECT_EQ(WorkImage[64][70].label, 9) << "outside the tile";
    EXPECT_EQ(WorkImage[10][63].label, 9) << "outside the tile";
    EXPECT_EQ(gRegionTable.currentRegion, 77) << "regions not taken, not put back";
    EXPECT_EQ(PolygonScale, 8);

    // A tile at the image's edge is cut to the image.
    Rect corner{195, 90, 400, 400};
    WorkSnapshot edge = takeWorkSnapshot(WORK_LABELS, &corner);
    ASSERT_EQ(edge.tiles.size(), 1u);
    // 195 / 64 = 3 gives left 192 and 90 / 64 = 1 gives top 64; right 256 and bottom 128 are cut
    // to 200 and 100, leaving 8 x 36 labels.
    EXPECT_EQ(edge.tiles[0].area.left, 192);
    EXPECT_EQ(edge.tiles[0].area.top, 64);
    EXPECT_EQ(edge.tiles[0].area.right, 200);
    EXPECT_EQ(edge.tiles[0].area.bottom, 100);
    EXPECT_EQ(edge.tiles[0].labels.size(), 8u * 36u);
}

TEST_F(WorkStateTest, ASnapshotThatDoesNotFitChangesNothing)
{
    WorkSnapshot s = takeWorkSnapshot(WORK_ALL);
    // The snapshot was taken at width 200, so a restore at 190 must be refused whole.
    gImageInfo.width = 190;
    scribble();
    EXPECT_EQ(restoreWorkSnapshot(s), -1) << "another image size";
    EXPECT_EQ(WorkImage[0][0].label, 9);
    EXPECT_EQ(gRegionTable.currentRegion, 77);

    // With the width put back, each case below fails only by its own change.
    gImageInfo.width = 200;
    const struct {
        const char* what;
        void (*spoil)(WorkSnapshot&);
    } cases[] = {
        {"region number out of range", [](WorkSnapshot& w) { w.entries.push_back({32768, {}}); }},
        {"level out of range", [](WorkSnapshot& w) { w.entries[0].entry.level = 11; }},
        {"current region 0", [](WorkSnapshot& w) { w.cycle.currentRegion = 0; }},
        {"polygon past its vertices", [](WorkSnapshot& w) { w.polygonStarts.back() = 4; }},
        {"tile outside the image", [](WorkSnapshot& w) { w.tiles[0].area.right = 300; }},
        {"tile with too few labels", [](WorkSnapshot& w) { w.tiles[0].labels.pop_back(); }},
    };
    for (const auto& c : cases) {
        // Each case spoils a fresh copy of the good snapshot, so the changes never add up.
        WorkSnapshot bad = s;
        c.spoil(bad);
        EXPECT_EQ(restoreWorkSnapshot(bad), -1) << c.what;
        EXPECT_EQ(WorkImage[0][0].label, 9) << c.what;
        EXPECT_EQ(gRegionTable.currentRegion, 77) << c.what;
        EXPECT_EQ(PolygonScale, 8) << c.what;
    }
}

} // namespace
