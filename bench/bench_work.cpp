/*
 * Builds the shared 8192 x 5120 work once per process. It writes a textured JPEG, installs a quiet
 * platform, reads the JPEG through intakeImage, paints strokes until about 70 % of the labels are
 * nonzero, and gives the document its session path. benchWork uses a function-local static as its
 * cache, and a non-empty dir marks it as built. paintBenchStroke lets other benchmarks replay the
 * same strokes from a seed. benchLabelPlane copies the labels out for the compression baselines.
 */
#include "bench_work.h"

#include <turbojpeg.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "app/document.h"
#include "image/bmp_reader.h"
#include "image/image_store.h"
#include "measure/brush.h"
#include "measure/painting.h"
#include "measure/region_table.h"
#include "platform/platform.h"
#include "support/null_platform.h"

namespace {

constexpr int W = MAX_IMAGE_WIDTH;
constexpr int H = MAX_IMAGE_HEIGHT;

// These live at namespace scope so the addresses given to installPlatform stay valid for the whole
// run.
QuietBackend theBackend;
NullView theView;

void writeJpeg(const std::string& path)
{
    std::vector<uint8_t> rgb(static_cast<size_t>(W) * H * 3);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            uint8_t* p = &rgb[(static_cast<size_t>(y) * W + x) * 3];
            // Each channel is a slow ramp plus a 4-bit texture and never wraps: at x = 8191 the
            // first channel is at most 120 + 63 + 15 = 198, and the other two peak at 184 and 136.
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

// A fixed integer mixer used as the pseudo-random source, so the same seed gives the same strokes
// on every run.
uint32_t hash(uint32_t v)
{
    v ^= v >> 16;
    v *= 0x7FEB352Du;
    v ^= v >> 15;
    v *= 0x846CA68Bu;
    v ^= v >> 16;
    return v;
}

// The fixed strokes, laid one after another until about 70 % of the image
// is painted.
void paintStrokes()
{
    // 70 % of 41,943,040 pixels is 29,360,128.
    const int64_t target = int64_t(W) * H * 7 / 10;
    uint32_t seed = 1;
    int region = 1;
    for (int64_t painted = 0; painted < target; ++region) {
        gRegionTable.currentRegion = region;
        paintBenchStroke(seed, [](const Rect&, bool) {});
        // The coverage is recounted only every 8th stroke, because the count walks the image. It
        // samples one pixel in each 8 x 8 cell and credits that cell with 64 pixels, so the count
        // is an estimate and the loop can run up to 7 strokes past the target.
        if (region % 8 == 0) {
            painted = 0;
            for (int yy = 0; yy < H; yy += 8)
                for (int xx = 0; xx < W; xx += 8)
                    painted += WorkImage[yy][xx].label > 0 ? 64 : 0;
        }
    }
    // region was incremented after the last stroke, so the current region ends one past the last
    // one painted.
    gRegionTable.currentRegion = region;
    for (int k = 1; k < region; ++k)
        gRegionTable.entries[k] = {uint8_t(k * 3), uint8_t(k * 5), uint8_t(k * 7), 0, uint8_t(k % 11)};
}

} // namespace

// Draws the start and a first heading, then redraws the heading every 40 stamps, step 0 included.
// A stroke of 2000 stamps therefore advances the seed by 104. Each heading component lies in
// -4..4, so a stamp may stay in place.
void paintBenchStroke(uint32_t& seed, const std::function<void(const Rect&, bool)>& stamped)
{
    const int h = gBrush.brushHalfSize;
    int x = static_cast<int>(hash(seed++) % W), y = static_cast<int>(hash(seed++) % H);
    int dx = static_cast<int>(hash(seed++) % 9) - 4, dy = static_cast<int>(hash(seed++) % 9) - 4;
    for (int step = 0; step < BENCH_STROKE_STAMPS; ++step) {
        if (step % 40 == 0) {
            dx = static_cast<int>(hash(seed++) % 9) - 4;
            dy = static_cast<int>(hash(seed++) % 9) - 4;
        }
        x = std::clamp(x + dx, 0, W - 1);
        y = std::clamp(y + dy, 0, H - 1);
        // The window is clipped to the image, with right and bottom exclusive: for h = 10 and x =
        // 3 it spans 0 to 14.
        Rect window{std::max(x - h, 0), std::max(y - h, 0), std::min(x + h + 1, W), std::min(y + h + 1, H)};
        bool changed = false;
        stampPaint(window, changed);
        stamped(window, changed);
    }
}

BenchWork::~BenchWork()
{
    if (!dir.empty())
        std::filesystem::remove_all(dir);
}

const BenchWork& benchWork()
{
    // dir is set only after mkdtemp succeeds, so a non-empty dir means the work is built. Later
    // calls return the cached work.
    static BenchWork w;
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

std::vector<int16_t> benchLabelPlane()
{
    std::vector<int16_t> plane(static_cast<size_t>(W) * H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            plane[static_cast<size_t>(y) * W + x] = WorkImage[y][x].label;
    return plane;
}
