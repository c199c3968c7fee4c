// The image operations on an 8192 x 5120 picture, each timed next to its
// baseline in the same iterations and reported as a ratio: backup, restore
// and brighten against a memcpy of the colour plane, a crop that finds no
// margin against reading its two outer rows and columns, and a join at the
// old image's last row against a memcpy of the new image.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "image/image_store.h"
#include "imageops/brighten.h"
#include "imageops/crop.h"
#include "imageops/join.h"
#include "imageops/plane_copy.h"

namespace {

constexpr int W = MAX_IMAGE_WIDTH;
constexpr int H = MAX_IMAGE_HEIGHT;
constexpr size_t PLANE_CELLS = static_cast<size_t>(W) * H;

using Clock = std::chrono::steady_clock;

template <typename F>
double timed(F&& f)
{
    auto t0 = Clock::now();
    f();
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

uint32_t hash(uint32_t v)
{
    v ^= v >> 16;
    v *= 0x7FEB352Du;
    v ^= v >> 15;
    v *= 0x846CA68Bu;
    v ^= v >> 16;
    return v;
}

// Photograph-like cells: soft gradients with grain, no plain margin, and no
// channel below 40, so that brighten has real work.
void fillPicture(int width, int height, uint32_t seed)
{
    gImageInfo.width = width;
    gImageInfo.height = height;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint32_t grain = hash(seed + static_cast<uint32_t>(y) * W + x);
            PixelCell& c = WorkImage[y][x];
            c.blue = static_cast<uint8_t>(40 + ((x >> 6) & 63) + (grain & 31));
            c.green = static_cast<uint8_t>(60 + ((y >> 5) & 63) + ((grain >> 8) & 31));
            c.red = static_cast<uint8_t>(80 + (((x + y) >> 7) & 63) + ((grain >> 16) & 31));
            c.brightness = static_cast<uint8_t>((c.blue + c.green + c.red) / 3);
            c.label = 0;
        }
}

std::vector<uint32_t>& scratchPlane()
{
    static std::vector<uint32_t> plane(PLANE_CELLS, 1);
    return plane;
}

double memcpyOfColourPlane(size_t cells)
{
    std::vector<uint32_t>& dst = scratchPlane();
    double t = timed([&] { std::memcpy(dst.data(), &BackupPlane[0][0], cells * sizeof(uint32_t)); });
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
    return t;
}

// Times op against a memcpy of the colour plane, on a picture with seed.
template <typename Op>
void versusPlaneCopy(benchmark::State& state, int seed, Op op)
{
    fillPicture(W, H, seed);
    saveImageCopy(BackupPlane, BackupInfo);
    double base = 0, figure = 0;
    for (auto _ : state) {
        base += memcpyOfColourPlane(PLANE_CELLS);
        double t = timed(op);
        benchmark::ClobberMemory();
        figure += t;
        state.SetIterationTime(t);
    }
    state.counters["vs_memcpy"] = figure / base;
}

void BM_Backup(benchmark::State& state)
{
    versusPlaneCopy(state, 1, [] { saveImageCopy(BackupPlane, BackupInfo); });
}

void BM_Restore(benchmark::State& state)
{
    versusPlaneCopy(state, 2, [] { restoreImageCopy(BackupPlane, BackupInfo); });
}

void BM_Brighten(benchmark::State& state)
{
    fillPicture(W, H, 3);
    saveImageCopy(BackupPlane, BackupInfo);
    double base = 0, figure = 0;
    for (auto _ : state) {
        restoreImageCopy(BackupPlane, BackupInfo);
        base += memcpyOfColourPlane(PLANE_CELLS);
        int result = 0;
        double t = timed([&] { result = raiseMinimumBrightness(); });
        if (result < 0)
            state.SkipWithError("brighten found nothing to do");
        benchmark::ClobberMemory();
        figure += t;
        state.SetIterationTime(t);
    }
    state.counters["vs_memcpy"] = figure / base;
}

// Sums the colour quads of rows 0 and H - 1 and columns 0 and W - 1: the
// cells a crop without margin has to look at.
uint32_t readOuterLines()
{
    uint32_t sum = 0;
    const int w = gImageInfo.width, h = gImageInfo.height;
    for (int x = 0; x < w; ++x)
        sum += colourQuadOf(WorkImage[0][x]) + colourQuadOf(WorkImage[h - 1][x]);
    for (int y = 0; y < h; ++y)
        sum += colourQuadOf(WorkImage[y][0]) + colourQuadOf(WorkImage[y][w - 1]);
    return sum;
}

void BM_CropWithoutMargin(benchmark::State& state)
{
    // Each figure is short, so both sides are repeated to rise above the
    // clock's resolution.
    constexpr int REPEATS = 50;
    fillPicture(W, H, 4);
    double base = 0, figure = 0;
    for (auto _ : state) {
        base += timed([] {
            for (int k = 0; k < REPEATS; ++k)
                benchmark::DoNotOptimize(readOuterLines());
        });
        int result = 0;
        double t = timed([&] {
            for (int k = 0; k < REPEATS; ++k)
                result |= cropToFrame();
        });
        if (result != CROP_DONE || gImageInfo.width != W || gImageInfo.height != H)
            state.SkipWithError("the picture was cropped");
        figure += t;
        state.SetIterationTime(t / REPEATS);
    }
    state.counters["vs_read_outer_lines"] = figure / base;
}

void BM_JoinAtLastOldRow(benchmark::State& state)
{
    constexpr int OLD_H = 2560;
    constexpr int NEW_H = 2561;
    fillPicture(W, NEW_H, 5);
    saveImageCopy(BackupPlane, BackupInfo);
    fillPicture(W, OLD_H, 6);
    for (int x = 0; x < W; ++x)
        setColourQuad(WorkImage[OLD_H - 1][x], BackupPlane[0][x]);
    const size_t newCells = static_cast<size_t>(W) * NEW_H;
    double base = 0, figure = 0;
    for (auto _ : state) {
        gImageInfo.height = OLD_H;
        base += memcpyOfColourPlane(newCells);
        int result = 0;
        double t = timed([&] { result = joinImages(); });
        if (result != JOIN_BELOW || gImageInfo.height != OLD_H - 1 + NEW_H)
            state.SkipWithError("the join did not take the last old row");
        benchmark::ClobberMemory();
        figure += t;
        state.SetIterationTime(t);
    }
    state.counters["vs_memcpy_new"] = figure / base;
}

BENCHMARK(BM_Backup)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_Restore)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_Brighten)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_CropWithoutMargin)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(20);
BENCHMARK(BM_JoinAtLastOldRow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

BENCHMARK_MAIN();
