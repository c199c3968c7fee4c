// TIFF and PNG intake of an 8192 x 5120 photograph (work.bmp included), each
// timed next to its baseline in the same iterations and reported as a
// ratio: a PNG against libpng decoding it alone, an uncompressed TIFF
// against the bitmap intake of the same pixels, an LZW TIFF against libtiff
// decoding it alone.
#include <benchmark/benchmark.h>
#include <png.h>
#include <tiffio.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "image/bmp_reader.h"
#include "image/bmp_writer.h"
#include "image/image_store.h"
#include "photograph.h"
#include "platform/platform.h"
#include "support/null_platform.h"

namespace {

// W and H are the image store's maximum sizes, so each intake runs at full size.
constexpr int W = MAX_IMAGE_WIDTH;
constexpr int H = MAX_IMAGE_HEIGHT;

using Clock = std::chrono::steady_clock;

// The generated files live in a temporary folder for the run.
struct Inputs {
    // Ends in a slash; the four file paths are built by appending names to it.
    std::string dir;
    std::string bmp;
    std::string png;
    std::string tiff;
    std::string lzw;
    // The only Inputs lives in a function-local static, so this runs at program exit and removes
    // the folder with all four files. An empty dir means prepare never ran, and nothing is
    // removed.
    ~Inputs()
    {
        if (!dir.empty())
            std::filesystem::remove_all(dir);
    }
};

QuietBackend theBackend;
NullView theView;

// Writes the RGB buffer as an 8-bit, three-sample, interleaved TIFF, one scanline per row, with
// the strip height TIFFDefaultStripSize suggests. Any failure aborts, so no benchmark runs on a
// missing or partial file.
void writeTiff(const std::string& path, const std::vector<uint8_t>& rgb, uint16_t compression)
{
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    if (!tif)
        std::abort();
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, W);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, H);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, compression);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tif, 0));
    for (int y = 0; y < H; ++y)
        if (TIFFWriteScanline(tif, const_cast<uint8_t*>(&rgb[static_cast<size_t>(y) * W * 3]), y, 0) < 0)
            std::abort();
    TIFFClose(tif);
}

// A libpng error handler must not return. This one jumps back to the setjmp in whichever function
// set up the struct.
[[noreturn]] void onPngError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void writePng(const std::string& path, std::vector<png_bytep>& rows)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, onPngError, nullptr);
    png_infop info = png_create_info_struct(png);
    // setjmp returns non-zero when onPngError jumps back, so this one abort covers failed setup
    // and any later libpng error in the write.
    if (!f || !info || setjmp(png_jmpbuf(png)))
        std::abort();
    png_init_io(png, f);
    // 8 bits per channel, RGB with no alpha, no interlacing, default compression and filter.
    png_set_IHDR(png, info, W, H, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
        PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
}

// mkdtemp replaces the XXXXXX with a unique suffix and creates the folder. The photograph is
// written first as a 24-bit bitmap, then rearranged into RGB bytes shared by both TIFFs and the
// PNG. The platform is installed and the folder copied into gImageInfo.dir only after all files
// exist.
void prepare(Inputs& i)
{
    char pattern[] = "/tmp/ochrelab-bench-XXXXXX";
    if (!mkdtemp(pattern))
        std::abort();
    i.dir = std::string(pattern) + "/";
    i.bmp = i.dir + "picture.bmp";
    i.png = i.dir + "picture.png";
    i.tiff = i.dir + "picture.tif";
    i.lzw = i.dir + "picture-lzw.tif";
    std::vector<uint32_t> px = photograph(W, H);
    if (writeBmp24File(i.bmp.c_str(), px.data(), W, H, W) != 0)
        std::abort();
    std::vector<uint8_t> rgb(px.size() * 3);
    // Red is taken from bits 16 to 23, green from 8 to 15 and blue from 0 to 7. For 0x00A0B0C0 the
    // bytes stored are A0, B0, C0 in that order.
    for (size_t k = 0; k < px.size(); ++k) {
        rgb[3 * k] = static_cast<uint8_t>(px[k] >> 16);
        rgb[3 * k + 1] = static_cast<uint8_t>(px[k] >> 8);
        rgb[3 * k + 2] = static_cast<uint8_t>(px[k]);
    }
    writeTiff(i.tiff, rgb, COMPRESSION_NONE);
    writeTiff(i.lzw, rgb, COMPRESSION_LZW);
    // png_write_image wants one pointer per row; each row points into rgb, so no second copy of
    // the pixels is made.
    std::vector<png_bytep> rows(H);
    for (int y = 0; y < H; ++y)
        rows[y] = &rgb[static_cast<size_t>(y) * W * 3];
    writePng(i.png, rows);
    installPlatform(&theBackend, &theView);
    copyName(gImageInfo.dir, i.dir.c_str());
}

const Inputs& inputs()
{
    // Prepared on the first call only and shared by all three benchmarks, so file generation is
    // never timed.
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

// Runs the intake of file in each iteration next to baseline, and reports
// their ratio under counter.
template <typename F>
void compare(benchmark::State& state, const std::string& file, F&& baseline, const char* counter)
{
    double base = 0, figure = 0;
    for (auto _ : state) {
        base += timed(baseline);
        int result = 0;
        double t = timed([&] { result = intakeImage(file.c_str(), nullptr); });
        // intakeImage returns 1 when it accepts the file. Any other result marks the benchmark as
        // skipped with this message.
        if (result != 1)
            state.SkipWithError("the file was refused");
        figure += t;
        state.SetIterationTime(t);
        benchmark::ClobberMemory();
    }
    // The ratio is taken over totals, not per iteration. Five intakes totalling 2.0 s against
    // decodes totalling 1.6 s give 1.25.
    state.counters[counter] = figure / base;
}

void BM_PngIntake(benchmark::State& state)
{
    const Inputs& in = inputs();
    // 8192 x 5120 x 3 = 125,829,120 bytes, filled with 1 so its pages are touched before any
    // timing.
    std::vector<uint8_t> decoded(static_cast<size_t>(W) * H * 3, 1);
    std::vector<png_bytep> rows(H);
    for (int y = 0; y < H; ++y)
        rows[y] = &decoded[static_cast<size_t>(y) * W * 3];
    compare(
        state, in.png,
        [&] {
            // A plain libpng read with no transforms requested, decoding straight into the
            // prepared rows. It is the part of the intake that libpng alone would do.
            std::FILE* f = std::fopen(in.png.c_str(), "rb");
            png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, onPngError, nullptr);
            png_infop info = png_create_info_struct(png);
            if (!f || !info || setjmp(png_jmpbuf(png)))
                std::abort();
            png_init_io(png, f);
            png_read_info(png, info);
            png_read_image(png, rows.data());
            png_read_end(png, nullptr);
            png_destroy_read_struct(&png, &info, nullptr);
            std::fclose(f);
            benchmark::DoNotOptimize(decoded.data());
        },
        "vs_decode");
}

void BM_TiffIntake(benchmark::State& state)
{
    const Inputs& in = inputs();
    compare(
        state, in.tiff,
        [&] {
            // The baseline is the bitmap intake of the same pixels, so vs_bmp_intake compares the
            // two container formats through the same program path.
            if (intakeImage(in.bmp.c_str(), nullptr) != 1)
                state.SkipWithError("the bitmap was refused");
        },
        "vs_bmp_intake");
}

void BM_LzwTiffIntake(benchmark::State& state)
{
    const Inputs& in = inputs();
    std::vector<uint8_t> decoded(static_cast<size_t>(W) * H * 3, 1);
    compare(
        state, in.lzw,
        [&] {
            TIFF* tif = TIFFOpen(in.lzw.c_str(), "r");
            if (!tif)
                std::abort();
            tmsize_t offset = 0;
            // Decodes every strip in order, appending each one after the last. A size of -1 asks
            // for the whole strip, so the offsets add up to W x H x 3 bytes, which fits the
            // buffer.
            for (uint32_t s = 0; s < TIFFNumberOfStrips(tif); ++s) {
                tmsize_t got = TIFFReadEncodedStrip(tif, s, decoded.data() + offset, -1);
                if (got < 0)
                    std::abort();
                offset += got;
            }
            TIFFClose(tif);
            benchmark::DoNotOptimize(decoded.data());
        },
        "vs_decode");
}

// Iteration counts are fixed per format: 5 for PNG, 10 for uncompressed TIFF, 6 for LZW.
BENCHMARK(BM_PngIntake)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_TiffIntake)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_LzwTiffIntake)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(6);

} // namespace

BENCHMARK_MAIN();
