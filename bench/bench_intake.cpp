// Image intake of an 8192 x 5120 picture, each timed next to its baseline in
// the same iterations and reported as a ratio: a BMP against a plain read()
// of the file into a buffer already touched, a JPEG (work.bmp included)
// against libjpeg-turbo decoding it alone.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <turbojpeg.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "image/bmp_reader.h"
#include "image/bmp_writer.h"
#include "image/image_store.h"
#include "photograph.h"
#include "platform/platform.h"
#include "support/null_platform.h"

namespace {

// The largest size the image store holds, so both intakes work at full size.
constexpr int W = MAX_IMAGE_WIDTH;
constexpr int H = MAX_IMAGE_HEIGHT;

using Clock = std::chrono::steady_clock;

// The generated files live in a temporary folder for the run.
struct Inputs {
    std::string dir;
    std::string bmp;
    std::string jpg;
    // The compressed bytes are kept in memory, so the decode baseline reads no file and times
    // libjpeg-turbo alone.
    std::vector<uint8_t> jpeg;
    ~Inputs()
    {
        if (!dir.empty())
            std::filesystem::remove_all(dir);
    }
};

QuietBackend theBackend;
NullView theView;

void prepare(Inputs& i)
{
    // mkdtemp fills in XXXXXX with a unique suffix and creates the folder; failure aborts before
    // any file is written.
    char pattern[] = "/tmp/ochrelab-bench-XXXXXX";
    if (!mkdtemp(pattern))
        std::abort();
    i.dir = std::string(pattern) + "/";
    i.bmp = i.dir + "picture.bmp";
    i.jpg = i.dir + "picture.jpg";
    std::vector<uint32_t> px = photograph(W, H);
    if (writeBmp24File(i.bmp.c_str(), px.data(), W, H, W) != 0)
        std::abort();
    std::vector<uint8_t> rgb(px.size() * 3);
    for (size_t k = 0; k < px.size(); ++k) {
        rgb[3 * k] = static_cast<uint8_t>(px[k] >> 16);
        rgb[3 * k + 1] = static_cast<uint8_t>(px[k] >> 8);
        rgb[3 * k + 2] = static_cast<uint8_t>(px[k]);
    }
    tjhandle tj = tjInitCompress();
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    // Quality 90 with 4:2:0 chroma subsampling, from RGB rows W * 3 bytes apart. TurboJPEG
    // allocates the output and reports its size.
    if (tjCompress2(tj, rgb.data(), W, W * 3, H, TJPF_RGB, &jpeg, &size, TJSAMP_420, 90, 0) != 0)
        std::abort();
    // The buffer belongs to TurboJPEG, so it is copied into the vector and released with tjFree.
    i.jpeg.assign(jpeg, jpeg + size);
    tjFree(jpeg);
    tjDestroy(tj);
    std::FILE* f = std::fopen(i.jpg.c_str(), "wb");
    // Aborts if the file cannot be opened, if fewer bytes are written than the encoder produced,
    // or if closing fails.
    if (!f || std::fwrite(i.jpeg.data(), 1, i.jpeg.size(), f) != i.jpeg.size() || std::fclose(f) != 0)
        std::abort();
    installPlatform(&theBackend, &theView);
    copyName(gImageInfo.dir, i.dir.c_str());
    // Both the folder and the JPEG's path are stored in gImageInfo before any intake runs.
    copyName(gImageInfo.name, i.jpg.c_str());
}

const Inputs& inputs()
{
    static Inputs in;
    if (in.dir.empty())
        prepare(in);
    return in;
}

template <typename F>
double timed(F&& f)
{
    auto t0 = Clock::now();
    f();
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

void BM_BmpIntake(benchmark::State& state)
{
    const Inputs& in = inputs();
    size_t bytes = std::filesystem::file_size(in.bmp);
    // Filled with 1 so its pages are already touched, keeping page faults out of the read()
    // baseline.
    std::vector<uint8_t> buffer(bytes, 1);
    double base = 0, figure = 0;
    for (auto _ : state) {
        base += timed([&] {
            int fd = open(in.bmp.c_str(), O_RDONLY);
            size_t got = 0;
            // Reads until all bytes arrive, read() returns 0 at end of file, or it returns an
            // error. n starts at 1 so the first pass runs, and the increment adds only positive
            // counts.
            for (ssize_t n = 1; fd >= 0 && n > 0 && got < bytes; got += n > 0 ? n : 0)
                n = read(fd, buffer.data() + got, bytes - got);
            close(fd);
            // A short or failed read marks the benchmark as skipped, since the baseline would then
            // be too small.
            if (got != bytes)
                state.SkipWithError("read() of the bitmap failed");
        });
        benchmark::DoNotOptimize(buffer.data());
        int result = 0;
        double t = timed([&] { result = intakeImage(in.bmp.c_str(), nullptr); });
        if (result != 1)
            state.SkipWithError("the bitmap was refused");
        figure += t;
        state.SetIterationTime(t);
        benchmark::ClobberMemory();
    }
    state.counters["vs_read"] = figure / base;
}

void BM_JpegIntake(benchmark::State& state)
{
    const Inputs& in = inputs();
    std::vector<uint8_t> decoded(static_cast<size_t>(W) * H * 3, 1);
    tjhandle tj = tjInitDecompress();
    double base = 0, figure = 0;
    for (auto _ : state) {
        base += timed([&] {
            // Decodes at full size into BGR bytes with a pitch of W * 3. The same handle serves
            // every iteration and is destroyed after the loop.
            if (tjDecompress2(tj, in.jpeg.data(), in.jpeg.size(), decoded.data(), W, W * 3, H, TJPF_BGR, 0) != 0)
                state.SkipWithError("the JPEG did not decode");
        });
        benchmark::DoNotOptimize(decoded.data());
        int result = 0;
        double t = timed([&] { result = intakeImage(in.jpg.c_str(), nullptr); });
        if (result != 1)
            state.SkipWithError("the JPEG was refused");
        figure += t;
        state.SetIterationTime(t);
        benchmark::ClobberMemory();
    }
    tjDestroy(tj);
    state.counters["vs_decode"] = figure / base;
}

// Fixed iteration counts: 10 bitmap intakes, 8 JPEG intakes.
BENCHMARK(BM_BmpIntake)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_JpegIntake)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(8);

} // namespace

BENCHMARK_MAIN();
