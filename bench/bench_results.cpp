// The paint summary and the annotated bitmap of a full 8192 x 5120 image with
// 1000 regions, each timed next to its baseline in the same iterations and
// reported as a ratio: one plain pass reading every label, and writing the
// bitmap's number of bytes to a file.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "results/result_files.h"
#include "results/annotated_bmp.h"
#include "image/bmp_writer.h"
#include "image/image_store.h"
#include "results/paint_summary.h"
#include "measure/region_table.h"

namespace {

constexpr int IMAGE_W = MAX_IMAGE_WIDTH;
constexpr int IMAGE_H = MAX_IMAGE_HEIGHT;
constexpr int BLOCK_COLUMNS = 40;
constexpr int BLOCK_ROWS = 25;

using Clock = std::chrono::steady_clock;

const std::string& workDir()
{
    static std::string dir = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "ochrelab-bench-XXXXXX").string();
        std::vector<char> buf(pattern.begin(), pattern.end());
        buf.push_back('\0');
        if (!mkdtemp(buf.data()))
            std::abort();
        return std::string(buf.data());
    }();
    return dir;
}

// 40 x 25 blocks, each the region of its place (1000 regions at every level);
// the left fifth and the top fifth of each block stay unpainted.
void prepareWork()
{
    static bool ready = false;
    if (ready)
        return;
    ready = true;
    resetWorkStateForFirstDraw();
    for (int r = 1; r <= BLOCK_COLUMNS * BLOCK_ROWS; ++r) {
        RegionEntry& e = gRegionTable.entries[r];
        e.blue = static_cast<uint8_t>(r * 7);
        e.green = static_cast<uint8_t>(r * 13);
        e.red = static_cast<uint8_t>(r * 29);
        e.level = static_cast<uint8_t>(r % LEVEL_COUNT);
    }
    gRegionTable.currentRegion = BLOCK_COLUMNS * BLOCK_ROWS + 1;
    for (int y = 0; y < IMAGE_H; ++y) {
        int by = y * BLOCK_ROWS / IMAGE_H;
        int inY = y - by * IMAGE_H / BLOCK_ROWS;
        for (int x = 0; x < IMAGE_W; ++x) {
            int bx = x * BLOCK_COLUMNS / IMAGE_W;
            int inX = x - bx * IMAGE_W / BLOCK_COLUMNS;
            PixelCell& c = WorkImage[y][x];
            c.blue = static_cast<uint8_t>(x);
            c.green = static_cast<uint8_t>(y);
            c.red = static_cast<uint8_t>(x ^ y);
            c.brightness = static_cast<uint8_t>((c.blue + c.green + c.red) / 3);
            bool painted = inX >= IMAGE_W / BLOCK_COLUMNS / 5 && inY >= IMAGE_H / BLOCK_ROWS / 5;
            c.label = painted ? static_cast<int16_t>(1 + bx + BLOCK_COLUMNS * by) : 0;
        }
    }
    copyName(gImageInfo.name, (workDir() + "/wall.jpg").c_str());
    gImageInfo.width = IMAGE_W;
    gImageInfo.height = IMAGE_H;
    gImageInfo.bitCount = 24;
}

template <typename F>
double timed(F&& f)
{
    auto t0 = Clock::now();
    f();
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

int64_t plainLabelPass()
{
    int64_t sum = 0;
    for (int y = 0; y < IMAGE_H; ++y)
        for (int x = 0; x < IMAGE_W; ++x)
            sum += WorkImage[y][x].label;
    return sum;
}

void writeSameBytes(const std::string& path)
{
    static std::vector<uint8_t> row(static_cast<size_t>(bmpRowBytes(IMAGE_W)), 0x5A);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        std::abort();
    uint8_t header[54] = {};
    std::fwrite(header, 1, sizeof header, f);
    for (int k = 0; k < IMAGE_H; ++k)
        std::fwrite(row.data(), 1, row.size(), f);
    std::fclose(f);
}

void BM_PaintSummary(benchmark::State& state)
{
    prepareWork();
    double base = 0, figure = 0;
    for (auto _ : state) {
        base += timed([] { benchmark::DoNotOptimize(plainLabelPass()); });
        double t = timed([] {
            if (writePaintSummary() != RESULT_WRITTEN)
                std::abort();
        });
        figure += t;
        state.SetIterationTime(t);
    }
    state.counters["vs_label_pass"] = figure / base;
}

void BM_AnnotatedBitmap(benchmark::State& state)
{
    prepareWork();
    std::string plainPath = workDir() + "/plain.bmp";
    double base = 0, figure = 0;
    for (auto _ : state) {
        base += timed([&] { writeSameBytes(plainPath); });
        double t = timed([] {
            if (writeAnnotatedBitmap(gImageInfo.name, IMAGE_W, IMAGE_H) != RESULT_WRITTEN)
                std::abort();
        });
        figure += t;
        state.SetIterationTime(t);
    }
    state.counters["vs_file_write"] = figure / base;
}

BENCHMARK(BM_PaintSummary)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnnotatedBitmap)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(workDir());
    return 0;
}
