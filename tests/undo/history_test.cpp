#include <gtest/gtest.h>

#include <algorithm>

#include "app/edit_mode.h"
#include "image/image_store.h"
#include "measure/brush.h"
#include "measure/painting.h"
#include "measure/region_table.h"
#include "outline/polygon.h"
#include "work/work_history.h"

namespace {

constexpr int W = MAX_IMAGE_WIDTH;
constexpr int H = MAX_IMAGE_HEIGHT;

struct History : ::testing::Test {
    void SetUp() override
    {
        clearHistory();
        gImageInfo.width = W;
        gImageInfo.height = H;
        gRegionTable.currentRegion = 3;
    }
    void TearDown() override { clearHistory(); }

    // One stroke of the largest brush across the whole width at row y.
    static void stroke(int y, int region)
    {
        const int h = BRUSH_HALF_SIZES[BRUSH_STEP_COUNT - 1];
        gRegionTable.currentRegion = region;
        beginStep(STEP_BRUSH, Painting);
        bool changed = false;
        for (int x = 0; x < W; x += h) {
            Rect window{std::max(x - h, 0), std::max(y - h, 0), std::min(x + h + 1, W), std::min(y + h + 1, H)};
            noteLabelsChanging(window);
            stampPaint(window, changed);
        }
        ASSERT_TRUE(endStep());
    }
};

// A whole 8192 x 5120 'D' and a hundred strokes of the largest brush stay
// within the history's 256 MB; its hundred steps are the newest ones.
TEST_F(History, TheBudgetHoldsForAWholeEraseAndAHundredLargestStrokes)
{
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            WorkImage[y][x].label = static_cast<int16_t>((x / 37 + y / 23) % 9);
    beginStep(STEP_ERASE_ALL, Idle);
    noteLabelsChanging({0, 0, W, H});
    noteCycleChanging();
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            WorkImage[y][x].label = 0;
    ASSERT_TRUE(endStep());
    for (int i = 0; i < 100; ++i)
        stroke(100 + (i * 97) % (H - 200), 1 + i % 40);
    settleHistory();
    EXPECT_LE(historyBytes(), HISTORY_MAX_BYTES);

    // The erase was the oldest of 101 steps: a hundred undos take back the
    // strokes, and no more is left.
    int mode = 0;
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(undoStep(mode), STEP_BRUSH) << i;
    EXPECT_FALSE(canUndo());
    for (int y = 0; y < H; y += 61)
        for (int x = 0; x < W; x += 53)
            ASSERT_EQ(WorkImage[y][x].label, 0) << x << "," << y;
}

// What a step changes into is taken at its first undo; the redone step puts
// exactly that back, also after its tiles were packed.
TEST_F(History, RedoPutsBackWhatTheStepLeft)
{
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x)
            WorkImage[y][x].label = static_cast<int16_t>(x % 3);
    stroke(100, 7);
    settleHistory();
    int mode = 0;
    EXPECT_EQ(undoStep(mode), STEP_BRUSH);
    EXPECT_EQ(mode, Painting);
    EXPECT_EQ(WorkImage[100][100].label, 100 % 3);
    settleHistory();
    EXPECT_EQ(redoStep(mode), STEP_BRUSH);
    EXPECT_EQ(WorkImage[100][100].label, 7);
    EXPECT_EQ(WorkImage[100][8000].label, 7);
    EXPECT_EQ(WorkImage[290][0].label, 0) << "below the stroke, which reaches row 285";

    // A stroke that changes nothing is no step; an abandoned one neither.
    beginStep(STEP_BRUSH, Painting);
    abandonStep();
    EXPECT_FALSE(canRedo());
    size_t before = historyPosition();
    beginStep(STEP_DENSITY, Idle);
    EXPECT_FALSE(endStep()) << "nothing noted";
    EXPECT_EQ(historyPosition(), before);
}

// Polygon steps keep only the polygons they add or remove.
TEST_F(History, PolygonsComeAndGoWhole)
{
    resetOutlines();
    auto close = [](std::initializer_list<VertexPoint> vs) {
        beginStep(STEP_POLYGON, Idle);
        notePolygonAdding();
        for (VertexPoint v : vs)
            appendVertex(v);
        recordPolygon();
        return endStep();
    };
    ASSERT_TRUE(close({{0, 0}, {160, 0}, {160, 160}}));
    ASSERT_TRUE(close({{0, 0}, {32, 0}, {32, 32}, {0, 32}}));
    beginStep(STEP_CLEAR_POLYGONS, Idle);
    notePolygonsClearing();
    clearOutlineTables();
    ASSERT_TRUE(endStep());

    int mode = 0;
    EXPECT_EQ(undoStep(mode), STEP_CLEAR_POLYGONS);
    ASSERT_EQ(polygonCount, 2);
    EXPECT_EQ(vertexCount, 7);
    EXPECT_DOUBLE_EQ(polygonArea[0], 50.0);
    EXPECT_DOUBLE_EQ(polygonArea[1], 4.0);
    EXPECT_EQ(undoStep(mode), STEP_POLYGON);
    EXPECT_EQ(polygonCount, 1);
    EXPECT_EQ(vertexCount, 3);
    EXPECT_EQ(redoStep(mode), STEP_POLYGON);
    EXPECT_EQ(polygonCount, 2);
    EXPECT_EQ(outlineVertices[5].x, 32);
    EXPECT_EQ(outlineVertices[5].y, 32);
    EXPECT_EQ(redoStep(mode), STEP_CLEAR_POLYGONS);
    EXPECT_EQ(polygonCount, 0);
    EXPECT_EQ(vertexCount, 0);
}

} // namespace
