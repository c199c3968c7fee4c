// Composition and render of a 1920 x 1080 view at zoom factor 1, each timed
// next to its baseline in the same iterations and reported as a ratio.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "display/render.h"
#include "display/view_geometry.h"
#include "image/image_store.h"
#include "measure/region_table.h"

namespace {

// The view is full HD, 1920 x 1080 pixels; the image below is made exactly twice as wide so that a
// view of the same size can sit over either half.
constexpr int VIEW_W = 1920;
constexpr int VIEW_H = 1080;
// The left half of the image carries no paint; the right half is painted on
// every other 64-column band, half of its pixels, by six regions at several
// levels.
constexpr int IMAGE_W = 2 * VIEW_W;
constexpr int IMAGE_H = VIEW_H;

using Clock = std::chrono::steady_clock;

// Builds the shared image only once per process. The static flag lets later benchmarks reuse the
// same cells and region table, so the fill never lands in a figure. Region entries 1 to 6 get
// distinct colours and the listed levels. Every cell gets colour from its coordinates and a
// brightness that is the integer mean of its three channels.
void prepareWork()
{
    static bool ready = false;
    if (ready)
        return;
    ready = true;
    resetWorkStateForFirstDraw();
    const int levels[6] = {0, 5, 10, 2, 7, 4};
    for (int k = 1; k <= 6; ++k) {
        RegionEntry& e = gRegionTable.entries[k];
        e.blue = static_cast<uint8_t>(40 * k);
        e.green = static_cast<uint8_t>(200 - 20 * k);
        e.red = static_cast<uint8_t>(30 + 30 * k);
        e.level = static_cast<uint8_t>(levels[k - 1]);
    }
    gRegionTable.currentRegion = 1;
    for (int y = 0; y < IMAGE_H; ++y) {
        for (int x = 0; x < IMAGE_W; ++x) {
            PixelCell& c = WorkImage[y][x];
            c.blue = static_cast<uint8_t>(x);
            c.green = static_cast<uint8_t>(y);
            c.red = static_cast<uint8_t>(x ^ y);
            c.brightness = static_cast<uint8_t>((c.blue + c.green + c.red) / 3);
            // For x = 1984, band is (1984 - 1920) / 64 = 1, which is odd, so the cell is painted:
            // at y = 0 its label is 1 + (0 + 0) % 6 = 1, and at y = 64 it is 2. Left of 1920, band
            // is zero or negative, but the x >= VIEW_W test keeps those cells at label 0.
            int band = (x - VIEW_W) / 64;
            bool painted = x >= VIEW_W && band % 2 == 1;
            c.label = painted ? static_cast<int16_t>(1 + (band / 2 + y / 64) % 6) : 0;
        }
    }
    gImageInfo.width = IMAGE_W;
    gImageInfo.height = IMAGE_H;
    gImageInfo.bitCount = 24;
}

// Sets zoom 1, a polygon unit of 16, and a vertical centre on the image's middle row. It then
// hands the geometry, the view size and the image size to placeView before returning the copy.
ViewGeometry viewAt(int centreX)
{
    ViewGeometry g{};
    g.zoomFactor = 1;
    g.polygonUnit = 16;
    g.centreX = centreX;
    g.centreY = (IMAGE_H - 1) / 2;
    placeView(g, 1, VIEW_W, VIEW_H, IMAGE_W, IMAGE_H, g.centreX, g.centreY);
    return g;
}

const ViewGeometry& unpaintedView()
{
    // (1920 - 1) / 2 = 959 is the middle of columns 0 to 1919, the half with no paint. The
    // geometry is built on the first call and reused afterwards.
    static ViewGeometry g = viewAt((VIEW_W - 1) / 2);
    return g;
}

const ViewGeometry& paintedView()
{
    // 1920 + 959 = 2879 is the middle of columns 1920 to 3839, where every other band is painted.
    static ViewGeometry g = viewAt(VIEW_W + (VIEW_W - 1) / 2);
    return g;
}

double secondsOf(Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

template <typename F>
double timed(F&& f)
{
    auto t0 = Clock::now();
    f();
    return secondsOf(Clock::now() - t0);
}

void BM_ComposeUnpainted(benchmark::State& state)
{
    prepareWork();
    // The baseline copies one 32-bit value per view pixel: 1920 x 1080 = 2,073,600 values, about
    // 8.3 MB.
    std::vector<uint32_t> from(static_cast<size_t>(VIEW_W) * VIEW_H, 0x123456);
    std::vector<uint32_t> to(from.size(), 0);
    double base = 0, figure = 0;
    for (auto _ : state) {
        base += timed([&] { std::memcpy(to.data(), from.data(), sizeof(uint32_t) * from.size()); });
        // DoNotOptimize keeps the copy from being dropped. ClobberMemory below makes the
        // composition's writes count as used.
        benchmark::DoNotOptimize(to.data());
        double t = timed([&] { composeView(gRegionTable, unpaintedView(), VIEW_W, VIEW_H); });
        figure += t;
        // Only the composition time becomes the iteration time; the baseline enters the reported
        // ratio alone.
        state.SetIterationTime(t);
        benchmark::ClobberMemory();
    }
    state.counters["vs_memcpy"] = figure / base;
}

void BM_ComposeHalfPainted(benchmark::State& state)
{
    prepareWork();
    double base = 0, figure = 0;
    for (auto _ : state) {
        // Here the baseline is the unpainted composition itself, so vs_unpainted measures only
        // what the painted bands add.
        base += timed([&] { composeView(gRegionTable, unpaintedView(), VIEW_W, VIEW_H); });
        double t = timed([&] { composeView(gRegionTable, paintedView(), VIEW_W, VIEW_H); });
        figure += t;
        state.SetIterationTime(t);
        benchmark::ClobberMemory();
    }
    state.counters["vs_unpainted"] = figure / base;
}

void BM_RenderUnpainted(benchmark::State& state)
{
    prepareWork();
    ViewSurface surface;
    surface.resize(VIEW_W, VIEW_H);
    Rect client{0, 0, VIEW_W, VIEW_H};
    double base = 0, figure = 0;
    for (auto _ : state) {
        base += timed([&] { composeView(gRegionTable, unpaintedView(), VIEW_W, VIEW_H); });
        // renderView takes no geometry argument, so the unpainted geometry is copied into the
        // global before each render.
        gViewGeometry = unpaintedView();
        double t = timed([&] { renderView(surface, 0, 0, gImageInfo, client); });
        figure += t;
        state.SetIterationTime(t);
        // Called after the timed render, so its cost stays out of the figure.
        surface.takeDirty();
        benchmark::ClobberMemory();
    }
    state.counters["vs_compose"] = figure / base;
}

// With manual time, each reported time is built from the SetIterationTime values. No iteration
// count is fixed here, so the library chooses one.
BENCHMARK(BM_ComposeUnpainted)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ComposeHalfPainted)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RenderUnpainted)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
