/*
 * Runs TIFF files through decodeTiffFile and intakeImage, then checks WorkImage, gImageInfo, the
 * status texts, the message boxes and the work.bmp the intake writes. Pages are TiffFixturePage
 * values written with writeTiff. Broken files come from patching values in the first directory
 * with patchTag, or from overwriting strip bytes found through libtiff. Refusal tests call
 * presetPrevious first so expectPreviousKept can confirm the earlier image was left alone. Each
 * refused case is read both through decodeTiffFile, for its reason code, and through intakeImage.
 */
#include <tiff.h>
#include <tiffio.h>

#include <algorithm>

#include "image/bmp_reader.h"
#include "image/tiff_intake.h"
#include "intake_fixture.h"
#include "support/format_fixtures.h"

namespace {

// Compared whole against the status list, either alone or after the page status.
const char* const ALPHA_TEXT = "透明度の情報は使用しません。";

// 8-bit RGB samples of a picture given as 0x00RRGGBB per pixel.
TiffFixturePage rgbPage(uint32_t width, uint32_t height, const std::function<uint32_t(int, int)>& rgb)
{
    // Samples go in as R, G, B per pixel, left to right and top to bottom; depth, photometric and
    // layout stay as TiffFixturePage sets them.
    TiffFixturePage p;
    p.width = width;
    p.height = height;
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) {
            uint32_t c = rgb(static_cast<int>(x), static_cast<int>(y));
            p.samples.insert(p.samples.end(), {c >> 16, (c >> 8) & 0xFF, c & 0xFF});
        }
    return p;
}

// Every pixel different and no channel equal to another.
uint32_t pattern(int x, int y)
{
    // For example, (1,0) gives red 37, green 45 and blue 313 cut to a byte, 57, which is 0x252D39.
    return static_cast<uint32_t>((x * 37 + y * 11) & 0xFF) << 16 | ((x * 5 + y * 71 + 40) & 0xFF) << 8
        | ((x * 113 + y * 3 + 200) & 0xFF);
}

// Sets value number index of an entry of the first directory of a
// little-endian classic TIFF.
bool patchTag(std::vector<uint8_t>& file, uint16_t tag, uint32_t value, uint32_t index = 0)
{
    // Values are little-endian; get32 joins two get16 reads, low half first.
    auto get16 = [&](size_t at) { return static_cast<uint32_t>(file[at] | file[at + 1] << 8); };
    auto get32 = [&](size_t at) { return get16(at) | get16(at + 2) << 16; };
    // The offset of the first directory sits at byte 4 of the header, and the directory starts
    // with a 16-bit count of its entries.
    size_t ifd = get32(4);
    uint32_t entries = get16(ifd);
    for (uint32_t i = 0; i < entries; ++i) {
        // Each entry is 12 bytes: tag, type, value count, and a 4-byte field holding the values or
        // their offset.
        size_t e = ifd + 2 + 12 * i;
        // An entry with too few values for index is passed over, so asking for a second strip in a
        // one-strip file returns false.
        if (get16(e) != tag || index >= get32(e + 4))
            continue;
        // Any type other than SHORT is written as 4 bytes.
        uint32_t bytes = get16(e + 2) == TIFF_SHORT ? 2 : 4;
        // Values that fit in 4 bytes in all sit inside the entry; otherwise the field gives their
        // offset. Two LONG strip byte counts take 8 bytes, so index 1 is written at that offset
        // plus 4.
        size_t at = bytes * get32(e + 4) <= 4 ? e + 8 : get32(e + 8);
        at += bytes * index;
        // Writes the low bytes of value, little-endian; a SHORT receives the low 16 bits.
        for (uint32_t b = 0; b < bytes; ++b)
            file[at + b] = static_cast<uint8_t>(value >> (8 * b));
        return true;
    }
    // False when the tag is absent; every caller wraps the call in EXPECT_TRUE.
    return false;
}

class TiffIntakeTest : public IntakeTest {
protected:
    // Writes all pages into one file at path(name) and returns the path even when the write fails,
    // after recording the failure.
    std::string tiff(const std::string& name, const std::vector<TiffFixturePage>& pages)
    {
        std::string p = path(name);
        EXPECT_TRUE(writeTiff(p, pages)) << name;
        return p;
    }

    // Reads the file through the intake and compares the first row with
    // the expected colours.
    void expectFirstRow(const std::string& file, const std::vector<uint32_t>& expected)
    {
        presetPrevious();
        // The intake must succeed, and the width must match before the loop, so the loop cannot
        // run past a narrower row.
        ASSERT_EQ(intakeImage(file.c_str(), nullptr), 1);
        ASSERT_EQ(gImageInfo.width, static_cast<int>(expected.size()));
        for (size_t x = 0; x < expected.size(); ++x)
            EXPECT_TRUE(sameCell(WorkImage[0][x], cellOf(expected[x])))
                << "column " << x << ": " << std::hex << rgbOf(WorkImage[0][x]) << " for " << expected[x];
    }
};

// (v x 255 + 32767) / 65535: 128 is nearer 0 and 129 nearer 1, 32767 just
// below 127.5; MinIsWhite turns the value over first.
TEST_F(TiffIntakeTest, SixteenBitSamplesAreRounded)
{
    const uint32_t values[] = {0, 128, 129, 257, 32767, 65535};
    const uint32_t levels[] = {0, 0, 1, 1, 127, 255};
    struct Case {
        const char* name;
        uint16_t photometric;
        uint16_t samples;
        bool separate;
    };
    // The planar case stores all reds, then all greens, then all blues, so wrongly joined planes
    // swap channels and fail.
    const Case cases[] = {
        {"RGB", PHOTOMETRIC_RGB, 3, false},
        {"RGB in planes", PHOTOMETRIC_RGB, 3, true},
        {"grey", PHOTOMETRIC_MINISBLACK, 1, false},
        {"MinIsWhite grey", PHOTOMETRIC_MINISWHITE, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TiffFixturePage p;
        p.width = 6;
        p.bits = 16;
        p.photometric = c.photometric;
        p.samplesPerPixel = c.samples;
        p.separatePlanes = c.separate;
        std::vector<uint32_t> expected;
        for (int x = 0; x < 6; ++x) {
            if (c.samples == 3) {
                // Red climbs, green stays 0, blue falls: channels must not mix.
                p.samples.insert(p.samples.end(), {values[x], 0, 65535 - values[x]});
                expected.push_back(levels[x] << 16 | (255 - levels[x]));
            } else {
                p.samples.push_back(values[x]);
                // MinIsWhite expects 255 minus the level because the value is turned over before
                // rounding: 129 becomes 65406, which rounds to 254.
                uint32_t g = c.photometric == PHOTOMETRIC_MINISWHITE ? 255 - levels[x] : levels[x];
                expected.push_back(g << 16 | g << 8 | g);
            }
        }
        expectFirstRow(tiff("sixteen.tif", {p}), expected);
    }
}

// d-bit samples become v x 255 / (2^d - 1), rows starting on a whole byte.
TEST_F(TiffIntakeTest, LowDepthGreyIsScaledAndMinIsWhiteTurnedOver)
{
    struct Case {
        const char* name;
        uint16_t bits;
        uint16_t photometric;
        std::vector<uint32_t> samples;
        std::vector<uint32_t> levels;
    };
    // MinIsWhite scales and then turns the level over, so 8-bit 200 gives 55. A 1-bit row of 3
    // leaves 5 padding bits, and a 2-bit row of 5 leaves 6, so the second row must start at the
    // next byte.
    const Case cases[] = {
        {"1-bit", 1, PHOTOMETRIC_MINISBLACK, {0, 1, 1}, {0, 255, 255}},
        {"1-bit MinIsWhite", 1, PHOTOMETRIC_MINISWHITE, {0, 1, 0}, {255, 0, 255}},
        {"2-bit", 2, PHOTOMETRIC_MINISBLACK, {0, 1, 2, 3, 1}, {0, 85, 170, 255, 85}},
        {"4-bit", 4, PHOTOMETRIC_MINISBLACK, {0, 1, 7, 15, 9}, {0, 17, 119, 255, 153}},
        {"8-bit", 8, PHOTOMETRIC_MINISBLACK, {0, 200, 255}, {0, 200, 255}},
        {"8-bit MinIsWhite", 8, PHOTOMETRIC_MINISWHITE, {0, 200, 255}, {255, 55, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TiffFixturePage p;
        p.width = static_cast<uint32_t>(c.samples.size());
        p.height = 2;
        p.bits = c.bits;
        p.photometric = c.photometric;
        p.samplesPerPixel = 1;
        // The second row is the first reversed.
        p.samples = c.samples;
        p.samples.insert(p.samples.end(), c.samples.rbegin(), c.samples.rend());
        std::string file = tiff("grey.tif", {p});
        std::vector<uint32_t> expected;
        for (uint32_t g : c.levels)
            expected.push_back(g << 16 | g << 8 | g);
        expectFirstRow(file, expected);
        for (size_t x = 0; x < expected.size(); ++x)
            EXPECT_EQ(rgbOf(WorkImage[1][x]), expected[expected.size() - 1 - x]) << "second row, column " << x;
    }
}

// Colour map entries are 16-bit and rounded like samples.
TEST_F(TiffIntakeTest, PaletteIsLookedUpInTheRoundedColourMap)
{
    for (uint16_t bits : {2, 8}) {
        SCOPED_TRACE(bits);
        TiffFixturePage p;
        p.width = 4;
        p.bits = bits;
        p.samplesPerPixel = 1;
        p.photometric = PHOTOMETRIC_PALETTE;
        // The colour map holds 2^bits reds, then as many greens, then as many blues. Only the last
        // four entries are set, and the pixels use them from n - 1 downwards.
        size_t n = size_t{1} << bits;
        p.colourMap.assign(3 * n, 0);
        const uint16_t red[] = {65535, 257, 0, 32768};
        const uint16_t green[] = {0, 129, 65535, 128};
        const uint16_t blue[] = {32767, 128, 0, 65535};
        for (size_t i = 0; i < 4; ++i) {
            size_t index = n - 1 - i;
            p.colourMap[index] = red[i];
            p.colourMap[n + index] = green[i];
            p.colourMap[2 * n + index] = blue[i];
            p.samples.push_back(static_cast<uint32_t>(index));
        }
        // Rounding gives 65535 to FF, 32767 to 7F, 257 and 129 to 01, 128 to 00 and 32768 to 80,
        // which builds these four colours.
        expectFirstRow(tiff("palette.tif", {p}), {0xFF007F, 0x010100, 0x00FF00, 0x8000FF});
    }
}

TEST_F(TiffIntakeTest, AlphaIsLeftOutAndSaidSo)
{
    struct Case {
        const char* name;
        uint16_t photometric;
        uint16_t bits;
        std::vector<uint16_t> extra;
        std::vector<uint32_t> samples;
        uint32_t colour;
        bool noted;
    };
    // In the 16-bit case, 257, 32767 and 65535 round to 1, 127 and 255, giving 0x017FFF. An
    // unspecified extra sample is dropped without any status text.
    const Case cases[] = {
        {"unassociated", PHOTOMETRIC_RGB, 8, {EXTRASAMPLE_UNASSALPHA}, {10, 20, 30, 0}, 0x0A141E, true},
        // Associated alpha: the colours as stored, premultiplied as they are.
        {"associated", PHOTOMETRIC_RGB, 8, {EXTRASAMPLE_ASSOCALPHA}, {10, 20, 30, 40}, 0x0A141E, true},
        {"16-bit", PHOTOMETRIC_RGB, 16, {EXTRASAMPLE_ASSOCALPHA}, {257, 32767, 65535, 0}, 0x017FFF, true},
        {"grey", PHOTOMETRIC_MINISBLACK, 8, {EXTRASAMPLE_UNASSALPHA}, {99, 7}, 0x636363, true},
        {"unspecified extra sample", PHOTOMETRIC_RGB, 8, {EXTRASAMPLE_UNSPECIFIED}, {10, 20, 30, 250}, 0x0A141E,
            false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TiffFixturePage p;
        p.bits = c.bits;
        p.photometric = c.photometric;
        p.samplesPerPixel = static_cast<uint16_t>(c.samples.size());
        p.extraSamples = c.extra;
        p.samples = c.samples;
        expectFirstRow(tiff("alpha.tif", {p}), {c.colour});
        EXPECT_EQ(statuses(), c.noted ? std::vector<std::string>{ALPHA_TEXT} : std::vector<std::string>{});
    }
}

// A page of one colour; subfileType lets the page be marked as, for example,
// FILETYPE_REDUCEDIMAGE.
TiffFixturePage flatPage(uint32_t width, uint32_t height, uint32_t colour, uint32_t subfileType = 0)
{
    TiffFixturePage p = rgbPage(width, height, [colour](int, int) { return colour; });
    p.subfileType = subfileType;
    return p;
}

TEST_F(TiffIntakeTest, LargestFullResolutionPageIsTaken)
{
    struct Case {
        const char* name;
        std::vector<TiffFixturePage> pages;
        int width;
        int height;
        uint32_t colour;
        std::vector<std::string> status;
    };
    // Replaces the flat RGB samples with RGBA ones carrying alpha 9, so this page also holds
    // unassociated alpha.
    TiffFixturePage withAlpha = flatPage(5, 5, 0x203040);
    withAlpha.samplesPerPixel = 4;
    withAlpha.extraSamples = {EXTRASAMPLE_UNASSALPHA};
    withAlpha.samples.clear();
    for (int i = 0; i < 25; ++i)
        withAlpha.samples.insert(withAlpha.samples.end(), {0x20, 0x30, 0x40, 9});
    // The largest area, width times height, wins among pages not marked reduced-resolution. On a
    // tie the earlier page wins, as with 3 x 2 and 2 x 3, both 6. Several pages produce a status
    // naming the page taken and the count, followed by the alpha text when alpha is dropped.
    const Case cases[] = {
        {"one page", {flatPage(3, 2, 0x112233)}, 3, 2, 0x112233, {}},
        {"the second larger", {flatPage(2, 2, 0x112233), flatPage(3, 3, 0x445566)}, 3, 3, 0x445566,
            {"2 ページ中 2 ページ目を読み込みました。"}},
        {"a larger reduced-resolution page skipped",
            {flatPage(3, 3, 0x112233), flatPage(4, 4, 0x445566, FILETYPE_REDUCEDIMAGE), flatPage(2, 2, 0x778899)}, 3,
            3, 0x112233, {"3 ページ中 1 ページ目を読み込みました。"}},
        {"equal areas: the first", {flatPage(3, 2, 0x112233), flatPage(2, 3, 0x445566)}, 3, 2, 0x112233,
            {"2 ページ中 1 ページ目を読み込みました。"}},
        {"pages and alpha", {flatPage(2, 2, 0x112233), withAlpha}, 5, 5, 0x203040,
            {std::string("2 ページ中 2 ページ目を読み込みました。") + ALPHA_TEXT}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        presetPrevious();
        ASSERT_EQ(intakeImage(tiff("pages.tif", c.pages).c_str(), nullptr), 1);
        EXPECT_EQ(gImageInfo.width, c.width);
        EXPECT_EQ(gImageInfo.height, c.height);
        // Each page has its own colour, so the bottom-right pixel shows which page was read.
        EXPECT_EQ(rgbOf(WorkImage[c.height - 1][c.width - 1]), c.colour);
        EXPECT_EQ(statuses(), c.status);
    }
}

// Strips, planes, tiles with partial edge tiles, and the common codecs give
// one picture; the Orientation tag is not applied, whether the page is
// decoded here or through libtiff's RGBA reader.
TEST_F(TiffIntakeTest, LayoutsAndCodecsGiveTheStoredPicture)
{
    struct Case {
        const char* name;
        void (*shape)(TiffFixturePage&);
    };
    // 41 x 19 does not divide into 16 x 16 or 32 x 16 tiles or into strips of 3 or 4 rows, so
    // every layout has partial edge pieces.
    const Case cases[] = {
        {"one strip", [](TiffFixturePage&) {}},
        {"strips of 3 rows", [](TiffFixturePage& p) { p.rowsPerStrip = 3; }},
        {"planes in strips of 4 rows",
            [](TiffFixturePage& p) {
                p.separatePlanes = true;
                p.rowsPerStrip = 4;
            }},
        {"16 x 16 tiles",
            [](TiffFixturePage& p) {
                p.tileWidth = 16;
                p.tileHeight = 16;
            }},
        {"tiled planes",
            [](TiffFixturePage& p) {
                p.tileWidth = 32;
                p.tileHeight = 16;
                p.separatePlanes = true;
            }},
        {"LZW", [](TiffFixturePage& p) { p.compression = COMPRESSION_LZW; }},
        {"Deflate", [](TiffFixturePage& p) { p.compression = COMPRESSION_ADOBE_DEFLATE; }},
        {"PackBits", [](TiffFixturePage& p) { p.compression = COMPRESSION_PACKBITS; }},
        {"rotated 180 degrees", [](TiffFixturePage& p) { p.orientation = ORIENTATION_BOTRIGHT; }},
        {"mirrored", [](TiffFixturePage& p) { p.orientation = ORIENTATION_TOPRIGHT; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh page, so one shape's settings never carry into the next.
        TiffFixturePage p = rgbPage(41, 19, pattern);
        c.shape(p);
        presetPrevious();
        ASSERT_EQ(intakeImage(tiff("layout.tif", {p}).c_str(), nullptr), 1);
        ASSERT_EQ(gImageInfo.width, 41);
        ASSERT_EQ(gImageInfo.height, 19);
        // Every pixel must match pattern(x, y) at (x, y), including in the rotated and mirrored
        // cases, which shows the Orientation tag was not applied.
        for (int y = 0; y < 19; ++y)
            for (int x = 0; x < 41; ++x)
                ASSERT_TRUE(sameCell(WorkImage[y][x], cellOf(pattern(x, y)))) << x << "," << y;
    }
}

// CMYK goes through libtiff's RGBA reader, whose colours for full inks are
// exact: R = (255 - C)(255 - K) / 255 and so on.
TEST_F(TiffIntakeTest, CmykIsReadThroughLibtiffInStoredOrder)
{
    // With 0 and with bottom-right orientation alike, the stored first row must come out first.
    for (uint16_t orientation : {0, ORIENTATION_BOTRIGHT}) {
        SCOPED_TRACE(orientation);
        TiffFixturePage p;
        p.width = 5;
        p.height = 2;
        p.photometric = PHOTOMETRIC_SEPARATED;
        p.samplesPerPixel = 4;
        p.orientation = orientation;
        // The first row has no ink, then full C, M, Y and K in turn; the 20 extra samples of 255
        // make the second row full of every ink, which must come out black.
        p.samples = {0, 0, 0, 0, 255, 0, 0, 0, 0, 255, 0, 0, 0, 0, 255, 0, 0, 0, 0, 255};
        p.samples.insert(p.samples.end(), 20, 255);
        expectFirstRow(tiff("cmyk.tif", {p}), {0xFFFFFF, 0x00FFFF, 0xFF00FF, 0xFFFF00, 0x000000});
        EXPECT_EQ(rgbOf(WorkImage[1][0]), 0u);
    }
}

// An oversized page keeps its left columns and, as a bitmap does, its bottom
// rows, after the size message.
TEST_F(TiffIntakeTest, LargePagesAreClipped)
{
    auto mark = [](int x, int y) { return static_cast<uint32_t>((x & 0xFF) << 16 | (y & 0xFF) << 8 | 7); };
    struct Case {
        const char* name;
        uint32_t width;
        uint32_t height;
        int keptWidth;
        int keptHeight;
        int firstRow;
    };
    // For the tall page 5125 - 5120 = 5 top rows go, so kept row 0 is stored row 5 and the last
    // kept pixel carries row 5124.
    const Case cases[] = {
        {"wide", 8200, 2, 8192, 2, 0},
        {"tall", 2, 5125, 2, 5120, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        presetPrevious();
        ASSERT_EQ(intakeImage(tiff("large.tif", {rgbPage(c.width, c.height, mark)}).c_str(), nullptr), 1);
        EXPECT_EQ(boxes(), std::vector<std::string>{SIZE_BOX});
        EXPECT_EQ(gImageInfo.width, c.keptWidth);
        EXPECT_EQ(gImageInfo.height, c.keptHeight);
        EXPECT_EQ(rgbOf(WorkImage[0][0]), mark(0, c.firstRow));
        EXPECT_EQ(rgbOf(WorkImage[c.keptHeight - 1][c.keptWidth - 1]),
            mark(c.keptWidth - 1, c.firstRow + c.keptHeight - 1));
    }
}

// Each refusal leaves the image and its name alone, shows the failure
// message with the work.bmp path, and prints nothing: libtiff's complaints
// become the refusal.
TEST_F(TiffIntakeTest, BadFilesAreRefusedForTheirReason)
{
    TiffFixturePage small = rgbPage(4, 4, pattern);
    ASSERT_TRUE(writeTiff(path("good.tif"), {small}));
    std::vector<uint8_t> good = readFile(path("good.tif"));
    // 48 bytes of pixels: a byte count up to 2 x 48 + 1024 may hold a
    // codec's headers, one more is a lie. Padding keeps the strip inside the
    // file.
    auto withByteCount = [&](uint32_t count, size_t padding) {
        std::vector<uint8_t> f = good;
        EXPECT_TRUE(patchTag(f, TIFFTAG_STRIPBYTECOUNTS, count));
        f.insert(f.end(), padding, 0);
        return f;
    };
    // Patches the first value of a tag with no padding, so an offset or code can point past what
    // the file holds.
    auto withTag = [&](uint16_t tag, uint32_t value) {
        std::vector<uint8_t> f = good;
        EXPECT_TRUE(patchTag(f, tag, value));
        return f;
    };
    TiffFixturePage twoStrips = small;
    twoStrips.rowsPerStrip = 2;
    // With 2 rows per strip each strip holds 4 x 2 x 3 = 24 bytes; setting the second count to 23
    // leaves it one byte short.
    std::vector<uint8_t> shortStrip = [&] {
        EXPECT_TRUE(writeTiff(path("strips.tif"), {twoStrips}));
        std::vector<uint8_t> f = readFile(path("strips.tif"));
        EXPECT_TRUE(patchTag(f, TIFFTAG_STRIPBYTECOUNTS, 23, 1));
        return f;
    }();
    // The 12-bit, floating-point and five-sample pages are written as valid files, yet each must
    // be refused as TIFF_UNSUPPORTED.
    TiffFixturePage twelveBit = small;
    twelveBit.bits = 12;
    TiffFixturePage floats = small;
    floats.bits = 32;
    floats.sampleFormat = SAMPLEFORMAT_IEEEFP;
    TiffFixturePage fiveSamples = small;
    fiveSamples.samplesPerPixel = 5;
    fiveSamples.extraSamples = {EXTRASAMPLE_UNSPECIFIED, EXTRASAMPLE_UNSPECIFIED};
    fiveSamples.samples.clear();
    fiveSamples.samples.resize(16 * 5, 1);
    // One past MAX_TIFF_SIDE in width or height must be refused, and so must a tile that wide even
    // though the page itself is only 4 wide.
    TiffFixturePage tooWide = rgbPage(MAX_TIFF_SIDE + 1, 1, pattern);
    TiffFixturePage tooTall = rgbPage(1, MAX_TIFF_SIDE + 1, pattern);
    TiffFixturePage wideTile = small;
    wideTile.tileWidth = MAX_TIFF_SIDE + 16;
    wideTile.tileHeight = 16;

    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        int reason;
    };
    // Every call writes made.tif again; readFile copies the bytes before the next call overwrites
    // them.
    auto written = [&](const TiffFixturePage& p) {
        EXPECT_TRUE(writeTiff(path("made.tif"), {p}));
        return readFile(path("made.tif"));
    };
    // With 2000 bytes of padding the strip still lies inside the file, so a count of 1121 is
    // caught by the intake's own bound. With no padding, 1120 runs past the end and libtiff
    // reports it first.
    const Case cases[] = {
        {"empty", {}, TIFF_CANNOT_OPEN},
        {"not a TIFF", std::vector<uint8_t>(64, 'x'), TIFF_CANNOT_OPEN},
        {"directory cut off", std::vector<uint8_t>(good.begin(), good.end() - 20), TIFF_CANNOT_OPEN},
        {"byte count just past the bound", withByteCount(2 * 48 + 1025, 2000), TIFF_BAD_STRIP_TABLE},
        // libtiff finds this one itself while reading the directory.
        {"strip past the end of the file", withByteCount(2 * 48 + 1024, 0), TIFF_BAD_DIRECTORY},
        {"strip offset past the end", withTag(TIFFTAG_STRIPOFFSETS, 1 << 20), TIFF_BAD_STRIP_TABLE},
        // libtiff would take the missing byte from whatever follows.
        {"uncompressed strip shorter than its rows", shortStrip, TIFF_BAD_STRIP_TABLE},
        {"unknown compression", withTag(TIFFTAG_COMPRESSION, 50), TIFF_UNSUPPORTED},
        {"12-bit samples", written(twelveBit), TIFF_UNSUPPORTED},
        {"floating-point samples", written(floats), TIFF_UNSUPPORTED},
        {"five samples a pixel", written(fiveSamples), TIFF_UNSUPPORTED},
        {"wider than 16384", written(tooWide), TIFF_TOO_LARGE},
        {"taller than 16384", written(tooTall), TIFF_TOO_LARGE},
        {"tile wider than 16384", written(wideTile), TIFF_TOO_LARGE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string file = writeInDir("bad.tif", c.bytes);
        DecodedPicture picture;
        // Both calls run inside standardErrorDuring so anything libtiff prints is captured and
        // must be empty.
        std::string noise = standardErrorDuring([&] {
            EXPECT_EQ(decodeTiffFile(file.c_str(), picture), c.reason);
            presetPrevious();
            EXPECT_EQ(intakeImage(file.c_str(), nullptr), INTAKE_REFUSED);
        });
        EXPECT_EQ(noise, "");
        // The failure box names work.bmp, and the image set up by presetPrevious must still be in
        // place.
        EXPECT_EQ(boxes(), std::vector<std::string>{failureBox(path("work.bmp"))});
        expectPreviousKept();
    }

    // The bound itself is allowed.
    presetPrevious();
    EXPECT_EQ(intakeImage(writeInDir("bound.tif", withByteCount(2 * 48 + 1024, 2000)).c_str(), nullptr), 1);
    // Pixel (3,3) is the last of the 4 x 4 picture, so the bounded strip was read in full.
    EXPECT_EQ(rgbOf(WorkImage[3][3]), pattern(3, 3));
}

TEST_F(TiffIntakeTest, WorkBmpHoldsThePictureTheStoreGot)
{
    // A second intake reads back the work.bmp this one wrote, and it must match the 7 x 5 picture
    // pixel for pixel.
    ASSERT_EQ(intakeImage(tiff("photo.tif", {rgbPage(7, 5, pattern)}).c_str(), nullptr), 1);
    presetPrevious();
    ASSERT_EQ(intakeImage(path("work.bmp").c_str(), nullptr), 1);
    EXPECT_EQ(gImageInfo.width, 7);
    EXPECT_EQ(gImageInfo.height, 5);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            ASSERT_TRUE(sameCell(WorkImage[y][x], cellOf(pattern(x, y)))) << x << "," << y;
}

// 640 x 400 pixels is more than one piece of work.bmp written while the rows
// are decoded; the file must still hold the picture the store got.
TEST_F(TiffIntakeTest, WorkBmpWrittenWhileDecodingHoldsThePicture)
{
    struct Case {
        const char* name;
        void (*shape)(TiffFixturePage&);
    };
    // 400 rows are not a multiple of 48, so the last row of tiles is partial; 640 columns make ten
    // tiles across.
    const Case cases[] = {
        {"strips of 16 rows", [](TiffFixturePage& p) { p.rowsPerStrip = 16; }},
        {"64 x 48 tiles",
            [](TiffFixturePage& p) {
                p.tileWidth = 64;
                p.tileHeight = 48;
            }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TiffFixturePage p = rgbPage(640, 400, pattern);
        c.shape(p);
        presetPrevious();
        ASSERT_EQ(intakeImage(tiff("large.tif", {p}).c_str(), nullptr), 1);
        presetPrevious();
        // Reading work.bmp back through the intake compares the written file with the pattern
        // itself.
        ASSERT_EQ(intakeImage(path("work.bmp").c_str(), nullptr), 1);
        ASSERT_EQ(gImageInfo.width, 640);
        ASSERT_EQ(gImageInfo.height, 400);
        for (int y = 0; y < 400; ++y)
            for (int x = 0; x < 640; ++x)
                ASSERT_TRUE(sameCell(WorkImage[y][x], cellOf(pattern(x, y)))) << x << "," << y;
    }
}

// A file refused after part of work.bmp was written over takes that
// work.bmp with it; one refused before leaves the old work.bmp alone.
TEST_F(TiffIntakeTest, RefusalRemovesOnlyAWorkBmpItBegan)
{
    TiffFixturePage p = rgbPage(640, 400, pattern);
    p.rowsPerStrip = 16;
    p.compression = COMPRESSION_LZW;
    std::string file = tiff("broken.tif", {p});
    // libtiff's strip tables give the offset and length of the last strip so its bytes can be
    // overwritten in the file.
    TIFF* tif = TIFFOpen(file.c_str(), "r");
    ASSERT_NE(tif, nullptr);
    uint32_t last = TIFFNumberOfStrips(tif) - 1;
    uint64_t offset = TIFFGetStrileOffset(tif, last);
    uint64_t count = TIFFGetStrileByteCount(tif, last);
    TIFFClose(tif);
    std::vector<uint8_t> bytes = readFile(file);
    // Filling the last LZW strip with 0xFF should break it, so the refusal comes only after the
    // earlier strips were decoded and part of work.bmp written.
    std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(offset), bytes.begin() + static_cast<std::ptrdiff_t>(offset + count),
        0xFF);
    writeFile(file, bytes);
    // A 3 x 3 grey bitmap serves as the work.bmp left by an earlier intake.
    std::vector<uint8_t> oldWorkBmp = bmp24(3, 3, [](int, int) { return 0x808080u; });

    writeFile(path("work.bmp"), oldWorkBmp);
    EXPECT_EQ(intakeImage(file.c_str(), nullptr), INTAKE_REFUSED);
    EXPECT_EQ(boxes(), std::vector<std::string>{failureBox(path("work.bmp"))});
    expectPreviousKept();
    // This refusal began writing work.bmp, so the file must be gone rather than half written.
    EXPECT_FALSE(std::filesystem::exists(path("work.bmp")));

    writeFile(path("work.bmp"), oldWorkBmp);
    presetPrevious();
    // An empty file is refused before work.bmp is touched, so the old bytes must remain as they
    // were.
    EXPECT_EQ(intakeImage(writeInDir("empty.tif", {}).c_str(), nullptr), INTAKE_REFUSED);
    EXPECT_EQ(readFile(path("work.bmp")), oldWorkBmp);
}

} // namespace
