// Session files of an 8192 x 5120 work painted over about 70 % of the image,
// each figure timed next to its baseline in the same iterations and reported
// as a ratio: saving against zstd level 3 compressing the label plane alone;
// reopening against a budget of 1.1 x the image intake (as File Open runs
// it) plus 4 x decompressing the labels. The session file's size is
// reported in MB.
#include <benchmark/benchmark.h>
#include <zstd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "app/session_commands.h"
#include "bench_work.h"
#include "image/bmp_reader.h"
#include "image/image_store.h"
#include "imageops/plane_copy.h"

namespace {

using Clock = std::chrono::steady_clock;

template <typename F>
double timed(F&& f)
{
    auto t0 = Clock::now();
    f();
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

void BM_SessionSave(benchmark::State& state)
{
    const BenchWork& w = benchWork();
    std::vector<int16_t> labels = benchLabelPlane();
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
    const BenchWork& w = benchWork();
    if (!std::filesystem::exists(w.session) && !saveWork())
        state.SkipWithError("the work was not saved");
    std::vector<int16_t> labels = benchLabelPlane();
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
