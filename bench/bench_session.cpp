// Session files of an 8192 x 5120 work painted over about 70 % of the image,
// each figure timed next to its baseline in the same iterations and reported
// as a ratio: saving against zstd level 3 compressing the label plane alone;
// reopening against a budget of 1.1 x the image intake (as File Open runs
// it) plus 4 x decompressing the labels. The session file's size is
// reported in MB.
#include <benchmark/benchmark.h>
#include <turbojpeg.h>
#include <zstd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/document.h"
#include "app/session_commands.h"
#include "image/bmp_reader.h"
#include "image/image_store.h"
#include "imageops/plane_copy.h"
#include "measure/brush.h"
#include "measure/painting.h"
#include "measure/region_table.h"
#include "platform/platform.h"
#include "support/null_platform.h"

namespace {

constexpr int W = MAX_IMAGE_WIDTH;
constexpr int H = MAX_IMAGE_HEIGHT;

using Clock = std::chrono::steady_clock;

QuietBackend theBackend;
NullView theView;

template <typename F>
double timed(F&& f)
{
    auto t0 = Clock::now();
    f();
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

struct Work {
    std::string dir;
    std::string jpg;
    std::string session;
    ~Work()
    {
        if (!dir.empty())
            std::filesystem::remove_all(dir);
    }
};

void writeJpeg(const std::string& path)
{
    std::vector<uint8_t> rgb(static_cast<size_t>(W) * H * 3);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            uint8_t* p = &rgb[(static_cast<size_t>(y) * W + x) * 3];
            p[0] = static_cast<uint8_t>(120 + (x >> 7) + ((x * 7 + y * 13) & 15));
            p[1] = static_cast<uint8_t>(90 + (y >> 6) + ((x * 3 + y * 5) & 15));
            p[2] = static_cast<uint8_t>(70 + ((x + y) >> 8) + ((x ^ y) & 15));
        }
    tjhandle tj = tjInitCompress();
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    if (tjCompress2(tj, rgb.data(), W, W * 3, H, TJPF_RGB, &jpeg, &size, TJSAMP_420, 90, 0) != 0)
        std::abort();
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || std::fwrite(jpeg, 1, size, f) != size || std::fclose(f) != 0)
        std::abort();
    tjFree(jpeg);
    tjDestroy(tj);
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

// The fixed strokes: wandering strokes of the default brush, each a region
// of its own, moving a few pixels a stamp as a hand does, laid one after
// another until about 70 % of the image is painted.
void paintStrokes()
{
    const int h = gBrush.brushHalfSize;
    const int64_t target = int64_t(W) * H * 7 / 10;
    bool changed = false;
    uint32_t seed = 1;
    int region = 1;
    for (int64_t painted = 0; painted < target; ++region) {
        gRegionTable.currentRegion = region;
        int x = static_cast<int>(hash(seed++) % W), y = static_cast<int>(hash(seed++) % H);
        int dx = static_cast<int>(hash(seed++) % 9) - 4, dy = static_cast<int>(hash(seed++) % 9) - 4;
        for (int step = 0; step < 2000; ++step) {
            if (step % 40 == 0) {
                dx = static_cast<int>(hash(seed++) % 9) - 4;
                dy = static_cast<int>(hash(seed++) % 9) - 4;
            }
            x = std::clamp(x + dx, 0, W - 1);
            y = std::clamp(y + dy, 0, H - 1);
            Rect window{std::max(x - h, 0), std::max(y - h, 0), std::min(x + h + 1, W), std::min(y + h + 1, H)};
            stampPaint(window, changed);
        }
        if (region % 8 == 0) {
            painted = 0;
            for (int yy = 0; yy < H; yy += 8)
                for (int xx = 0; xx < W; xx += 8)
                    painted += WorkImage[yy][xx].label > 0 ? 64 : 0;
        }
    }
    gRegionTable.currentRegion = region;
    for (int k = 1; k < region; ++k)
        gRegionTable.entries[k] = {uint8_t(k * 3), uint8_t(k * 5), uint8_t(k * 7), 0, uint8_t(k % 11)};
}

const Work& work()
{
    static Work w;
    if (!w.dir.empty())
        return w;
    char pattern[] = "/tmp/ochrelab-bench-XXXXXX";
    if (!mkdtemp(pattern))
        std::abort();
    w.dir = pattern;
    w.jpg = w.dir + "/wall.jpg";
    w.session = w.dir + "/wall.ochrelab";
    writeJpeg(w.jpg);
    installPlatform(&theBackend, &theView);
    copyName(gImageInfo.dir, (w.dir + "/").c_str());
    copyName(gImageInfo.name, w.jpg.c_str());
    if (intakeImage(w.jpg.c_str(), nullptr) < 0)
        std::abort();
    noteImageRead(w.jpg.c_str(), false);
    resetWorkStateForFirstDraw();
    paintStrokes();
    gDocument.sessionPath = w.session;
    return w;
}

std::vector<int16_t> labelPlane()
{
    std::vector<int16_t> plane(static_cast<size_t>(W) * H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            plane[static_cast<size_t>(y) * W + x] = WorkImage[y][x].label;
    return plane;
}

void BM_SessionSave(benchmark::State& state)
{
    const Work& w = work();
    std::vector<int16_t> labels = labelPlane();
    size_t bytes = labels.size() * sizeof(int16_t);
    std::vector<char> out(ZSTD_compressBound(bytes));
    double base = 0, figure = 0;
    for (auto _ : state) {
        base += timed([&] { benchmark::DoNotOptimize(ZSTD_compress(out.data(), out.size(), labels.data(), bytes, 3)); });
        bool saved = false;
        double t = timed([&] { saved = saveWork(); });
        if (!saved)
            state.SkipWithError("the work was not saved");
        figure += t;
        state.SetIterationTime(t);
    }
    state.counters["vs_label_zstd"] = figure / base;
    state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(w.session)) / (1 << 20);
}

void BM_SessionReopen(benchmark::State& state)
{
    const Work& w = work();
    if (!std::filesystem::exists(w.session) && !saveWork())
        state.SkipWithError("the work was not saved");
    std::vector<int16_t> labels = labelPlane();
    size_t bytes = labels.size() * sizeof(int16_t);
    std::vector<char> frame(ZSTD_compressBound(bytes));
    frame.resize(ZSTD_compress(frame.data(), frame.size(), labels.data(), bytes, 3));
    std::vector<int16_t> back(labels.size());
    double budget = 0, figure = 0;
    for (auto _ : state) {
        // The intake as File Open runs it, keeping the image shown so far
        // for a join.
        double intake = timed([&] {
            if (intakeImage(w.jpg.c_str(), nullptr, [] { saveImageCopy(OldImagePlane, OldImageInfo); }) < 0)
                state.SkipWithError("the image was refused");
        });
        double decompress = timed([&] { ZSTD_decompress(back.data(), bytes, frame.data(), frame.size()); });
        budget += 1.1 * intake + 4 * decompress;
        bool opened = false;
        double t = timed([&] { opened = openSession(w.session); });
        if (!opened)
            state.SkipWithError("the session did not open");
        figure += t;
        state.SetIterationTime(t);
    }
    state.counters["vs_budget"] = figure / budget;
}

BENCHMARK(BM_SessionSave)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SessionReopen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(4);

} // namespace

BENCHMARK_MAIN();
