// The history of the work, each figure timed next to its baseline in the
// same iterations and reported as a ratio: the UI thread's part of ending a
// stroke of the largest brush across a 3840 x 2160 view against a full
// render of that view; a painting move with the history against the same
// move without it; undoing an erase of all paint of an 8192 x 5120 work
// against a memcpy of its label plane. Each in the UI thread's own CPU
// time, whatever the packing worker and the rest of the machine do.
#include <benchmark/benchmark.h>

#include <time.h>

#include <cstring>
#include <vector>

#include "app/edit_mode.h"
#include "app/subsystem_keys.h"
#include "app/undo_commands.h"
#include "display/markers.h"
#include "display/render.h"
#include "display/view_geometry.h"
#include "image/image_store.h"
#include "measure/brush.h"
#include "measure/painting.h"
#include "measure/region_table.h"
#include "platform/platform.h"
#include "support/null_platform.h"
#include "work/work_history.h"

namespace {

// The CPU time of the calling thread alone: the UI thread's part, whatever
// the packing worker and the rest of the machine do meanwhile.
template <typename F>
double threadTimed(F&& f)
{
    timespec a{}, b{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &a);
    f();
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &b);
    return double(b.tv_sec - a.tv_sec) + double(b.tv_nsec - a.tv_nsec) * 1e-9;
}

QuietBackend silent;

// A picture as large as the view at zoom 1, the largest brush, painting.
void prepareView(int w, int h)
{
    installPlatform(&silent, nullptr);
    resetWorkStateForFirstDraw();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            PixelCell& c = WorkImage[y][x];
            c.blue = static_cast<uint8_t>(x);
            c.green = static_cast<uint8_t>(y);
            c.red = static_cast<uint8_t>(x ^ y);
            c.brightness = static_cast<uint8_t>((c.blue + c.green + c.red) / 3);
            c.label = static_cast<int16_t>((x / 97) % 3);
        }
    for (int k = 1; k <= 40; ++k)
        gRegionTable.entries[k] = {uint8_t(k * 5), uint8_t(k * 3), uint8_t(k * 7), 0, uint8_t(k % 11)};
    gImageInfo.width = w;
    gImageInfo.height = h;
    viewDC().resize(w, h);
    ClientRect = {0, 0, w, h};
    ClientOrigin[0] = ClientOrigin[1] = 0;
    ZoomLevel = 0;
    gViewGeometry.centreX = (w - 1) / 2;
    gViewGeometry.centreY = (h - 1) / 2;
    renderView(viewDC(), false, VIEW_NEW_IMAGE, gImageInfo, ClientRect);
    setBrushStep(BRUSH_STEP_COUNT);
    clearHistory();
}

// A stroke of stamps across the view at row y, 9 pixels apart.
void strokeAcross(int w, int y, int region)
{
    gRegionTable.currentRegion = region;
    for (int x = 0; x < w; x += 9) {
        gViewGeometry.cursorImageX = x;
        gViewGeometry.cursorImageY = y;
        stampAtCursor(Painting);
    }
}

void BM_StrokeEndVsFullRender3840(benchmark::State& state)
{
    const int w = 3840, h = 2160;
    prepareView(w, h);
    double base = 0, figure = 0;
    int i = 0;
    for (auto _ : state) {
        base += threadTimed([&] { renderView(viewDC(), false, VIEW_REDRAW_IN_PLACE, gImageInfo, ClientRect); });
        strokeAcross(w, 300 + (i % 8) * 200, 1 + i % 40);
        ++i;
        double t = threadTimed([] { endStroke(); });
        figure += t;
        state.SetIterationTime(t);
        settleHistory();
        viewDC().takeDirty();
    }
    state.counters["vs_full_render"] = figure / base;
}

void BM_PaintMoveWithHistory3840(benchmark::State& state)
{
    const int w = 3840, h = 2160;
    prepareView(w, h);
    const int half = gBrush.brushHalfSize;
    double base = 0, figure = 0;
    int i = 0;
    for (auto _ : state) {
        int x = 400 + (i * 7) % 3000, y = 1000 + (i % 5) * 3;
        gRegionTable.currentRegion = 1 + i % 40;
        ++i;
        base += threadTimed([&] {
            bool changed = false;
            Rect window = brushWindow(gViewGeometry, x, y, half);
            showBrushStamp(viewDC(), stampPaint(window, changed), PAIR_PAINTING);
        });
        gRegionTable.currentRegion = 1 + i % 40;
        gViewGeometry.cursorImageX = x + 3;
        gViewGeometry.cursorImageY = y;
        double t = threadTimed([] { stampAtCursor(Painting); });
        figure += t;
        state.SetIterationTime(t);
        if (i % 50 == 0) {
            endStroke();
            settleHistory();
        }
        viewDC().takeDirty();
    }
    endStroke();
    state.counters["vs_without_history"] = figure / base;
}

void BM_UndoEraseAll(benchmark::State& state)
{
    installPlatform(&silent, nullptr);
    const int w = MAX_IMAGE_WIDTH, h = MAX_IMAGE_HEIGHT;
    gImageInfo.width = w;
    gImageInfo.height = h;
    std::vector<int16_t> plane(static_cast<size_t>(w) * h, 1);
    std::vector<int16_t> copy(plane.size());
    double base = 0, figure = 0;
    for (auto _ : state) {
        clearHistory();
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                WorkImage[y][x].label = static_cast<int16_t>(1 + (x / 41 + y / 29) % 30);
        beginStep(STEP_ERASE_ALL, Idle);
        noteLabelsChanging({0, 0, w, h});
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                WorkImage[y][x].label = 0;
        endStep();
        settleHistory();
        base += threadTimed([&] { std::memcpy(copy.data(), plane.data(), plane.size() * sizeof(int16_t)); });
        benchmark::DoNotOptimize(copy.data());
        int mode = 0;
        double t = threadTimed([&] { undoStep(mode); });
        figure += t;
        state.SetIterationTime(t);
    }
    clearHistory();
    state.counters["vs_label_memcpy"] = figure / base;
}

BENCHMARK(BM_StrokeEndVsFullRender3840)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(20);
BENCHMARK(BM_PaintMoveWithHistory3840)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(500);
BENCHMARK(BM_UndoEraseAll)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
