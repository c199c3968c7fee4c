/*
 * Drives the view headlessly through a long, seeded run of mouse moves, key presses and clicks
 * over a large generated image. It then checks two things: resident memory stopped growing after a
 * warm-up, and the written paint summary matches one rebuilt here from the pixel labels.
 * openLargeImage fills WorkImage and the image globals and must run first. episode then repeats a
 * fixed pattern of keys and clicks with random moves, and all input goes through the deliver
 * functions to the installed view. expectedPaintSummary reads the globals the run has changed, so
 * it is called only once the run is over.
 */
#include <gtest/gtest.h>
#include <iconv.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/edit_mode.h"
#include "app/ochrelab_view.h"
#include "display/view_geometry.h"
#include "image/image_store.h"
#include "results/paint_summary.h"
#include "measure/region_table.h"
#include "base/format.h"
#include "platform/platform.h"
#include "support/test_support.h"

namespace {

constexpr int VIEW_W = 800;
constexpr int VIEW_H = 600;
// Flag word for the Backspace key-downs in episode: the first press uses BACKSPACE_FLAGS and the
// 30 that follow use this one.
constexpr unsigned BACKSPACE_REPEAT_FLAGS = 0x400E;
constexpr unsigned BACKSPACE_FLAGS = 0x000E;

// Answers every question with Yes and keeps no output: a long run would
// otherwise hold millions of lines.
class SoakBackend : public RecordingBackend {
public:
    long statusTexts = 0;
    long boxes = 0;
    // Every box is counted; a Yes/No question gets IDYES and any other type IDOK, so each
    // confirmation the view asks for goes ahead.
    int askBox(const std::string&, int type) override
    {
        ++boxes;
        return type == MB_YESNO ? IDYES : IDOK;
    }
    void showStatusText(const std::string&) override { ++statusTexts; }
    void showTitle(const std::string&) override {}
    void pointerPlaced(int, int) override {}
};

// A small deterministic generator, so every run replays the same work.
struct Random {
    uint64_t state = 0x9E3779B97F4A7C15ull;
    // One 64-bit linear congruential step; the top 31 bits of the new state are returned, since
    // the low bits of such a generator repeat with short periods.
    uint32_t next()
    {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<uint32_t>(state >> 33);
    }
    // n must be positive; the result lies in [0, n). moveBy(40) calls below(81), which gives 0 to
    // 80, and then subtracts 40.
    int below(int n) { return static_cast<int>(next() % static_cast<uint32_t>(n)); }
};

// ru_maxrss is the high-water mark of resident memory, in kilobytes on Linux; it never falls, so a
// later reading minus an earlier one is the growth in between.
long peakResidentKb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

std::string toCp932(const std::string& utf8)
{
    iconv_t cd = iconv_open("CP932", "UTF-8");
    // CP932 needs no more bytes than UTF-8 for the same text (a three-byte Japanese character
    // becomes two), so twice the input plus 16 leaves room to spare.
    std::string out(utf8.size() * 2 + 16, '\0');
    char* in = const_cast<char*>(utf8.data());
    size_t inLeft = utf8.size();
    char* o = out.data();
    size_t outLeft = out.size();
    iconv(cd, &in, &inLeft, &o, &outLeft);
    iconv_close(cd);
    // outLeft is the part iconv did not fill; dropping it leaves exactly the converted bytes.
    out.resize(out.size() - outLeft);
    return out;
}

// The paint summary as it must read, from a count of the labels made here.
std::string expectedPaintSummary()
{
    const int w = gImageInfo.width, h = gImageInfo.height;
    const RegionTable& t = gRegionTable;
    const int regions = t.currentRegion;
    // Indexed by label, so every label in WorkImage must be below REGION_CAPACITY; count[0] holds
    // the unpainted pixels.
    std::vector<long> count(REGION_CAPACITY, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            ++count[WorkImage[y][x].label];
    const int p = w * h;
    long painted = 0, weighted = 0;
    std::vector<long> weight(regions, 0);
    // Region 0 is the unpainted rest and is left out of the totals. weight scales a region's
    // pixels by its density level in integer arithmetic: painted 1 of period 4 over 1001 pixels
    // gives 250.
    for (int r = 1; r < regions; ++r) {
        DensityLevel lv = t.densityLevels[t.entries[r].level];
        weight[r] = lv.painted * count[r] / lv.period;
        painted += count[r];
        weighted += weight[r];
    }
    // The whole layout, CRLF line ends and full-width punctuation included, must equal the written
    // file byte for byte after conversion, as the final EXPECT_EQ compares it whole.
    std::string text = formatPrintf("原画面積 ＝ %d（ %d * %d ）\r\n", p, w, h);
    text += formatPrintf("塗装面積 ＝ %ld\r\n", painted);
    text += formatPrintf("塗装比率 ＝ %.1f ％　　塗装密度を考慮した場合 ＝ %.1f ％\r\n\r\n", 100.0 * painted / p,
                         100.0 * weighted / p);
    text += "    №　R   G   B　　　 面積   占有率(%)   密度　 占有率-2(%)\r\n";
    for (int r = 0; r < regions; ++r) {
        std::string row = formatPrintf("%5d ", r);
        std::string tail = "     -         -";
        // Row 0 has no colour or density, so it shows dashes and keeps the default dashed tail.
        if (r == 0) {
            row += "  -   -   - ";
        } else {
            const RegionEntry& e = t.entries[r];
            DensityLevel lv = t.densityLevels[e.level];
            row += formatPrintf("%3d %3d %3d ", e.red, e.green, e.blue);
            // Density is printed as painted/period (1 of 4 gives 0.25), followed by the weighted
            // share of the whole picture.
            tail = formatPrintf(" %7.2f  %7.1f", double(lv.painted) / lv.period, 100.0 * weight[r] / p);
        }
        row += formatPrintf("%10ld  %7.1f  %s\r\n", count[r], 100.0 * count[r] / p, tail.c_str());
        text += row;
    }
    return toCp932(text);
}

struct Soak : ::testing::Test {
    SoakBackend backend;
    COchrelabView view;
    Random random;
    std::string dir = makeTempDir();
    // The pointer starts at the centre of the 800 by 600 view, (400, 300), and moveBy walks it
    // from there.
    int x = VIEW_W / 2, y = VIEW_H / 2;
    int episodes = 0;

    void TearDown() override { std::filesystem::remove_all(dir); }

    void key(unsigned k, unsigned flags = 0) { deliverKeyDown(k, flags); }
    void keys(unsigned k, int times)
    {
        for (int i = 0; i < times; ++i)
            key(k);
    }
    void moveBy(int spread)
    {
        // Each axis steps uniformly in [-spread, spread] and is clamped to the view: from x = 799,
        // a step of +12 stays at 799.
        x = std::clamp(x + random.below(2 * spread + 1) - spread, 0, VIEW_W - 1);
        y = std::clamp(y + random.below(2 * spread + 1) - spread, 0, VIEW_H - 1);
        deliverMouseMove(x, y);
    }

    // Starts the work on a large striped photograph.
    void openLargeImage()
    {
        // The backend and view must be installed before any deliver call, and the size must be set
        // before the first paint.
        installPlatform(&backend, &view);
        deliverResize(VIEW_W, VIEW_H);
        for (int row = 0; row < MAX_IMAGE_HEIGHT; ++row)
            for (int col = 0; col < MAX_IMAGE_WIDTH; ++col) {
                PixelCell& c = WorkImage[row][col];
                // Blue steps every 64 columns, green every 48 rows, and red once per 512 by 512
                // block; the cast keeps the low 8 bits, so bands wrap past 255. Label 0 leaves
                // every pixel unpainted.
                c.blue = static_cast<uint8_t>(col / 64 * 9);
                c.green = static_cast<uint8_t>(row / 48 * 5);
                c.red = static_cast<uint8_t>((col / 512 + row / 512) * 17);
                c.brightness = static_cast<uint8_t>((c.blue + c.green + c.red) / 3);
                c.label = 0;
            }
        // The image is named inside the temporary directory, so the summary read back at the end
        // as soak_PaintSum.txt is found there and removed with it.
        copyName(gImageInfo.name, (dir + "/soak.bmp").c_str());
        gImageInfo.width = MAX_IMAGE_WIDTH;
        gImageInfo.height = MAX_IMAGE_HEIGHT;
        gImageInfo.bitCount = 24;
        gViewGeometry.centreX = (MAX_IMAGE_WIDTH - 1) / 2;
        gViewGeometry.centreY = (MAX_IMAGE_HEIGHT - 1) / 2;
        // Set before deliverPaint, so that this paint handles VIEW_NEW_IMAGE.
        PendingViewKey = VIEW_NEW_IMAGE;
        deliverPaint();
    }

    // One working episode: sample, paint, remove, finish; then an outline
    // with clicks, a trace and a Backspace storm; with size, zoom and scroll
    // keys in between. Returns the number of mouse moves it made.
    int episode()
    {
        // Each episode makes 190 moves: 20 + 60 + 20 + 10 in the key phases, 4 × 5 between clicks,
        // and 60 in the trace.
        int moves = 0;
        key('Q');
        for (int i = 0; i < 20; ++i, ++moves)
            moveBy(40);
        key('W');
        for (int i = 0; i < 60; ++i, ++moves) {
            moveBy(30);
            // Each of the seven cases comes up with a chance of 1 in 40, so about one move in six
            // also sends a key.
            switch (random.below(40)) {
            case 0: key('2'); break;
            case 1: key('1'); break;
            case 2: key('8'); break;
            case 3: key('7'); break;
            // One of the four consecutive key codes 0x25 to 0x28.
            case 4: key(0x25 + random.below(4)); break;
            case 5: key('0'); break;
            case 6: key('9'); break;
            default: break;
            }
        }
        key('E');
        for (int i = 0; i < 20; ++i, ++moves)
            moveBy(30);
        key('W');
        for (int i = 0; i < 10; ++i, ++moves)
            moveBy(30);
        key('Q');
        key('Q');
        key('Q');
        // A fourth press is sent only when three did not leave EditMode at Idle.
        if (EditMode != Idle)
            key('Q');

        // A press, four more after short walks, and a double click place the outline's points; the
        // 60 small steps after them make the trace.
        deliverLButtonDown(x, y);
        for (int v = 0; v < 4; ++v) {
            for (int i = 0; i < 5; ++i, ++moves)
                moveBy(50);
            deliverLButtonDown(x, y);
        }
        deliverLButtonDblClk(x, y);
        for (int i = 0; i < 60; ++i, ++moves)
            moveBy(6);
        key(0x08, BACKSPACE_FLAGS);
        for (int i = 0; i < 30; ++i)
            key(0x08, BACKSPACE_REPEAT_FLAGS);
        deliverRButtonDown(x, y);
        // Polygons are cleared every third episode, so the outline tables
        // reach their largest use within the first few episodes.
        if (++episodes % 3 == 0)
            key('C');
        return moves;
    }
};

TEST_F(Soak, LongWorkingRunKeepsItsPaintAndItsMemory)
{
    const char* env = std::getenv("OCHRE_SOAK_MOVES");
    const long total = env ? std::atol(env) : 10000;
    // The memory baseline is taken once the run has passed a fifth of its moves, but no later than
    // 10000 moves in; the default 10000 gives 2000.
    const long warmup = std::min<long>(10000, total / 5);
    openLargeImage();

    // Reach every extreme early, so that the stores are touched before the
    // memory is measured: the largest brush at zoom 16 and at zoom 1/16.
    long moves = 0;
    key('Q');
    keys('2', 5);
    keys('8', 4);
    key('W');
    for (int i = 0; i < 40; ++i, ++moves)
        moveBy(200);
    keys('7', 8);
    key('E');
    for (int i = 0; i < 40; ++i, ++moves)
        moveBy(200);
    key('Q');
    keys('8', 4);
    key('A');

    // A value of 0 means the baseline is not taken yet. With the default, the 80 opening moves
    // plus 11 episodes reach 2170 and set it, and the run stops after 53 episodes at 10150 moves.
    long baseline = 0;
    auto start = std::chrono::steady_clock::now();
    while (moves < total) {
        moves += episode();
        if (baseline == 0 && moves >= warmup)
            baseline = peakResidentKb();
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    long peak = peakResidentKb();
    std::printf("soak: %ld moves in %.1f s, peak resident %ld KB (%ld KB after %ld moves), %ld status texts, "
                "%ld boxes, %d regions\n",
                moves, seconds, peak, baseline, warmup, backend.statusTexts, backend.boxes,
                gRegionTable.currentRegion - 1);
#ifndef __SANITIZE_ADDRESS__
    // AddressSanitizer holds freed blocks back in its quarantine, so the
    // resident size says nothing there; its leak check stands in.
    EXPECT_LT(peak - baseline, 1024) << "memory grew after the first " << warmup << " moves";
#endif
    // currentRegion counts region 0 too, so a value above 1 means at least one finished region.
    EXPECT_GT(gRegionTable.currentRegion, 1) << "no region was finished";
    long paintedPixels = 0;
    for (int row = 0; row < MAX_IMAGE_HEIGHT; ++row)
        for (int col = 0; col < MAX_IMAGE_WIDTH; ++col)
            paintedPixels += WorkImage[row][col].label > 0;
    EXPECT_GT(paintedPixels, 0) << "nothing was painted";

    ASSERT_EQ(writePaintSummary(), 0);
    // The summary is read back from the image's directory under the image's name with
    // _PaintSum.txt in place of .bmp.
    std::vector<uint8_t> file = readFile(dir + "/soak_PaintSum.txt");
    std::string expected = expectedPaintSummary();
    EXPECT_EQ(std::string(file.begin(), file.end()), expected);
}

} // namespace
