// The part of an autosave of the 8192 x 5120 session work (bench_work.h)
// that runs on the program's thread, from the timer to the worker taking
// the copy, timed next to a memcpy of the label plane in the same iterations
// and reported as a ratio: after a change that may touch every label (all
// of them copied), and after one stroke of the brush (2000 stamps, about
// half a minute of painting; only the tiles it touched copied). The
// worker's buffers come back from the autosave before, as in a running
// program.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "app/autosave.h"
#include "app/document.h"
#include "bench_work.h"
#include "measure/region_table.h"
#include "platform/platform.h"
#include "support/null_platform.h"

namespace {

using Clock = std::chrono::steady_clock;

template <typename F>
double timed(F&& f)
{
    auto t0 = Clock::now();
    f();
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

// The program's clock moves only when the figure says.
class ClockedBackend : public QuietBackend {
public:
    int64_t clock = 0;
    int64_t clockMs() override { return clock; }
};

ClockedBackend theBackend;
NullView theView;

struct Baseline {
    std::vector<int16_t> labels;
    std::vector<int16_t> copy;
    double memcpySeconds()
    {
        return timed([&] { std::memcpy(copy.data(), labels.data(), labels.size() * sizeof(int16_t)); });
    }
};

// The work with a first autosave written, so that its buffers exist.
Baseline prepare()
{
    const BenchWork& w = benchWork();
    installPlatform(&theBackend, &theView);
    setenv("XDG_STATE_HOME", (w.dir + "/state").c_str(), 1);
    Baseline b{benchLabelPlane(), {}};
    b.copy.resize(b.labels.size());
    b.memcpySeconds();
    noteWorkChanged();
    autosaveTimerDue();
    finishAutosave();
    return b;
}

// One autosave falling due a full interval on; returns its time on the
// program's thread.
double timedAutosave()
{
    theBackend.clock += AUTOSAVE_INTERVAL_MS;
    double t = timed([] { autosaveTimerDue(); });
    finishAutosave();
    return t;
}

void BM_AutosaveAllLabels(benchmark::State& state)
{
    Baseline b = prepare();
    double base = 0, figure = 0;
    for (auto _ : state) {
        base += b.memcpySeconds();
        noteWorkChanged();
        double t = timedAutosave();
        figure += t;
        state.SetIterationTime(t);
    }
    endAutosave();
    state.counters["vs_label_memcpy"] = figure / base;
}

void BM_AutosaveAfterStroke(benchmark::State& state)
{
    Baseline b = prepare();
    uint32_t seed = 7;
    double base = 0, figure = 0;
    for (auto _ : state) {
        base += b.memcpySeconds();
        ++gRegionTable.currentRegion;
        paintBenchStroke(seed, [](const Rect& window, bool changed) {
            noteBrushStamp(window, changed);
            if (changed)
                noteWorkChanged();
        });
        double t = timedAutosave();
        figure += t;
        state.SetIterationTime(t);
    }
    endAutosave();
    state.counters["vs_label_memcpy"] = figure / base;
}

BENCHMARK(BM_AutosaveAllLabels)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_AutosaveAfterStroke)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

BENCHMARK_MAIN();
