// The part of an autosave of the 8192 x 5120 session work (bench_work.h)
// that runs on the program's thread, from the timer to the worker taking
// the copy, timed next to a memcpy of the label plane in the same iterations
// and reported as a ratio; the worker's buffers are reused from the autosave
// before, as in a running program.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "app/autosave.h"
#include "app/document.h"
#include "bench_work.h"

namespace {

using Clock = std::chrono::steady_clock;

template <typename F>
double timed(F&& f)
{
    auto t0 = Clock::now();
    f();
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

void BM_AutosaveCopy(benchmark::State& state)
{
    const BenchWork& w = benchWork();
    setenv("XDG_STATE_HOME", (w.dir + "/state").c_str(), 1);
    std::vector<int16_t> labels = benchLabelPlane();
    std::vector<int16_t> to(labels.size());
    size_t bytes = labels.size() * sizeof(int16_t);
    noteWorkChanged();
    autosaveTimerDue();
    finishAutosave();
    double base = 0, figure = 0;
    for (auto _ : state) {
        base += timed([&] { std::memcpy(to.data(), labels.data(), bytes); });
        benchmark::DoNotOptimize(to.data());
        noteWorkChanged();
        double t = timed([] { autosaveTimerDue(); });
        finishAutosave();
        figure += t;
        state.SetIterationTime(t);
    }
    endAutosave();
    state.counters["vs_label_memcpy"] = figure / base;
}

BENCHMARK(BM_AutosaveCopy)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

BENCHMARK_MAIN();
