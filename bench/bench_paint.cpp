// One painting mouse move with the largest brush and one sampling of the
// largest window, each timed next to its baseline in the same iterations and
// reported as a ratio.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "measure/brush.h"
#include "app/edit_mode.h"
#include "app/mouse_handling.h"
#include "display/render.h"
#include "display/view_geometry.h"
#include "image/image_store.h"
#include "app/subsystem_keys.h"
#include "measure/region_table.h"
#include "measure/sampling.h"
#include "platform/platform.h"
#include "support/null_platform.h"

namespace {

// The largest brush is the last size step; its window is 2 * 185 + 1 = 371 pixels a side.
constexpr int LARGEST_STEP = BRUSH_STEP_COUNT;
constexpr int LARGEST_SIDE = 2 * 185 + 1;

using Clock = std::chrono::steady_clock;

template <typename F>
double timed(F&& f)
{
    auto t0 = Clock::now();
    f();
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

QuietBackend silent;

// An image as large as the view, a third of it painted in vertical bands by
// three regions at different levels, placed at zoom 1 in a w x h view.
void prepareView(int w, int h)
{
    // Installs the silent backend with no view object.
    installPlatform(&silent, nullptr);
    resetWorkStateForFirstDraw();
    // Indexed by region number 1 to 3, so element 0 is unused. Region 1 gets level 0, region 2
    // level 5 and region 3 level 10.
    const int levels[4] = {0, 0, 5, 10};
    for (int k = 1; k <= 3; ++k) {
        RegionEntry& e = gRegionTable.entries[k];
        e.blue = static_cast<uint8_t>(60 * k);
        e.green = static_cast<uint8_t>(200 - 50 * k);
        e.red = static_cast<uint8_t>(20 + 70 * k);
        e.level = static_cast<uint8_t>(levels[k]);
    }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            PixelCell& c = WorkImage[y][x];
            c.blue = static_cast<uint8_t>(x);
            c.green = static_cast<uint8_t>(y);
            c.red = static_cast<uint8_t>(x ^ y);
            c.brightness = static_cast<uint8_t>((c.blue + c.green + c.red) / 3);
            // Bands are 48 pixels wide and every third one is painted, with labels cycling 1, 2,
            // 3. Band 0 (x 0 to 47) gets label 1, band 3 (x 144 to 191) label 2, band 6 label 3,
            // and band 9 label 1 again.
            int band = x / 48;
            c.label = band % 3 == 0 ? static_cast<int16_t>(1 + band / 3 % 3) : 0;
        }
    gImageInfo.width = w;
    gImageInfo.height = h;
    gImageInfo.bitCount = 24;
    viewDC().resize(w, h);
    ClientRect = {0, 0, w, h};
    ClientOrigin[0] = ClientOrigin[1] = 0;
    ZoomLevel = 0;
    gViewGeometry.centreX = (w - 1) / 2;
    gViewGeometry.centreY = (h - 1) / 2;
    // One full render of the new image before any timing, so the timed paths start from a drawn
    // view.
    renderView(viewDC(), false, VIEW_NEW_IMAGE, gImageInfo, ClientRect);
    // Steps the brush up from its default size one step at a time until it reaches the largest.
    for (int i = 0; i < LARGEST_STEP - DEFAULT_BRUSH_STEP; ++i)
        stepBrushSize(1);
    // Stamps use region 4, which is not among the labels 1 to 3 already in the image.
    gRegionTable.currentRegion = 4;
}

// The points the pointer visits: a stroke back and forth across the middle.
Point strokePoint(int i, int w, int h)
{
    // For w = 3840: span = 3840 - 742 = 3098, and steps repeat every 6196 / 7 = 885 calls. Steps 0
    // to 442 move right from x = 371 to 3465; steps 443 to 884 return from 3466 to 379. The
    // 371-pixel window therefore stays off both edges, and y varies over 1080 to 1092.
    int span = w - 2 * LARGEST_SIDE;
    int step = i % (2 * span / 7);
    int x = LARGEST_SIDE + (step * 7 < span ? step * 7 : 2 * span - step * 7);
    return {x, h / 2 + (i % 5) * 3};
}

void BM_PaintMoveVsFullRender3840(benchmark::State& state)
{
    const int w = 3840, h = 2160;
    prepareView(w, h);
    double base = 0, figure = 0;
    int i = 0;
    for (auto _ : state) {
        // The baseline renders in place with the edit mode idle. The mode becomes Painting only
        // for the timed mouse move.
        EditMode = Idle;
        base += timed([&] { renderView(viewDC(), false, VIEW_REDRAW_IN_PLACE, gImageInfo, ClientRect); });
        EditMode = Painting;
        Point p = strokePoint(i++, w, h);
        double t = timed([&] { handleMouseMove(p.x, p.y); });
        figure += t;
        state.SetIterationTime(t);
        // Collected outside the timed part, so its cost stays out of the figure.
        viewDC().takeDirty();
        benchmark::ClobberMemory();
    }
    EditMode = Idle;
    state.counters["vs_full_render"] = figure / base;
}

void BM_PaintStampVsPatchCopy800(benchmark::State& state)
{
    const int w = 800, h = 600;
    prepareView(w, h);
    // One value per pixel of the largest brush window: 371 x 371 = 137,641 values.
    std::vector<uint32_t> from(static_cast<size_t>(LARGEST_SIDE) * LARGEST_SIDE, 0x123456);
    std::vector<uint32_t> to(from.size(), 0);
    double base = 0, figure = 0;
    int i = 0;
    EditMode = Painting;
    for (auto _ : state) {
        base += timed([&] { std::memcpy(to.data(), from.data(), sizeof(uint32_t) * from.size()); });
        benchmark::DoNotOptimize(to.data());
        // The cursor jitters by -4 to 4 in x and -3 to 3 in y around the centre. It is set
        // directly in the geometry rather than through mouse handling.
        Point p = {w / 2 + (i % 9) - 4, h / 2 + (i % 7) - 3};
        ++i;
        gViewGeometry.cursorImageX = p.x;
        gViewGeometry.cursorImageY = p.y;
        double t = timed([&] { stampAtCursor(Painting); });
        figure += t;
        state.SetIterationTime(t);
        viewDC().takeDirty();
        benchmark::ClobberMemory();
    }
    EditMode = Idle;
    state.counters["vs_memcpy"] = figure / base;
}

void BM_SampleLargestVsPlainSum(benchmark::State& state)
{
    const int w = 800, h = 600;
    prepareView(w, h);
    // The largest window around the image centre, computed once and used by both sides.
    Rect window = brushWindow(gViewGeometry, w / 2, h / 2, gBrush.brushHalfSize);
    double base = 0, figure = 0;
    for (auto _ : state) {
        // Reset each iteration so the baseline sums only one pass over the window.
        int sums[3] = {0, 0, 0};
        base += timed([&] {
            for (int y = window.top; y < window.bottom; ++y)
                for (int x = window.left; x < window.right; ++x) {
                    const PixelCell& c = WorkImage[y][x];
                    sums[0] += c.blue;
                    sums[1] += c.green;
                    sums[2] += c.red;
                }
        });
        benchmark::DoNotOptimize(sums);
        uint32_t average = 0;
        double t = timed([&] { average = windowAverage(window); });
        benchmark::DoNotOptimize(average);
        figure += t;
        state.SetIterationTime(t);
    }
    state.counters["vs_plain_sum"] = figure / base;
}

// No iteration counts are fixed, so the library chooses them.
BENCHMARK(BM_PaintMoveVsFullRender3840)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PaintStampVsPatchCopy800)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SampleLargestVsPlainSum)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
