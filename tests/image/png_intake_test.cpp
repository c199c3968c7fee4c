/*
 * Runs PNG files through decodePngFile and intakeImage, then checks WorkImage, gImageInfo, the
 * status texts and the message boxes. Most fixtures are PngFixture values written with writePng.
 * Broken files are built by editing those bytes with the chunk helpers here, which walk the chunk
 * list after the 8-byte signature, or by building the chunks outright. Tests that check a refusal
 * call presetPrevious first, so expectPreviousKept can confirm the earlier image survived. They
 * run the refusal inside standardErrorDuring to prove libpng printed nothing.
 */
#include <zlib.h>

#include <cstring>

#include "image/bmp_reader.h"
#include "image/png_intake.h"
#include "intake_fixture.h"
#include "support/format_fixtures.h"

namespace {

// The exact status text expected once whenever transparency is dropped; it is compared whole, so
// the message and this copy must change together.
const char* const ALPHA_TEXT = "透明度の情報は使用しません。";

// PNG colour type codes as the PNG standard numbers them; 1 and 5 are not colour types, so the
// values have gaps.
constexpr int GREY = 0;
constexpr int RGB = 2;
constexpr int PALETTE = 3;
constexpr int GREY_ALPHA = 4;
constexpr int RGBA = 6;

// Gives each pixel a 0x00RRGGBB colour from three different mixes of x and y, each cut to a byte,
// so shifted or swapped pixels change the colour. For example, (0,0) gives green 40 and blue 200,
// which is 0x0028C8.
uint32_t pattern(int x, int y)
{
    return static_cast<uint32_t>((x * 37 + y * 11) & 0xFF) << 16 | ((x * 5 + y * 71 + 40) & 0xFF) << 8
        | ((x * 113 + y * 3 + 200) & 0xFF);
}

// Fills samples row by row, left to right, three 8-bit samples per pixel, leaving colour type and
// depth as PngFixture sets them.
PngFixture rgbPng(uint32_t width, uint32_t height, const std::function<uint32_t(int, int)>& rgb)
{
    PngFixture p;
    p.width = width;
    p.height = height;
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) {
            uint32_t c = rgb(static_cast<int>(x), static_cast<int>(y));
            // Shifting by 16 alone keeps only red, because the colours used here stay below 2^24;
            // green and blue are masked to their byte.
            p.samples.insert(p.samples.end(), {c >> 16, (c >> 8) & 0xFF, c & 0xFF});
        }
    return p;
}

// Reads four bytes as a big-endian number, the byte order PNG uses for chunk lengths and CRCs; the
// caller must leave at + 3 in range.
uint32_t bigEndian32(const std::vector<uint8_t>& f, size_t at)
{
    return static_cast<uint32_t>(f[at]) << 24 | f[at + 1] << 16 | f[at + 2] << 8 | f[at + 3];
}

// Offset of the first chunk of that type (its length field).
size_t chunkAt(const std::vector<uint8_t>& f, const char* type)
{
    // Starts after the 8-byte signature and steps over each chunk by its length plus 12 (length,
    // type and CRC fields). It stops once fewer than 8 bytes remain. 0 means not found, since no
    // chunk can start there, so callers check for a value above 0.
    for (size_t at = 8; at + 8 <= f.size(); at += 12 + bigEndian32(f, at))
        if (std::memcmp(&f[at + 4], type, 4) == 0)
            return at;
    return 0;
}

// A chunk with its CRC, or with the CRC off by one.
std::vector<uint8_t> chunk(const char* type, const std::string& data, bool goodCrc)
{
    // Writes the length big-endian from data.size(), then the 4-byte type, then the data.
    std::vector<uint8_t> out;
    for (int b = 3; b >= 0; --b)
        out.push_back(static_cast<uint8_t>(data.size() >> (8 * b)));
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    // The CRC covers the type and the data but not the length, hence the start at out[4] and the 4
    // + size bytes. Adding 1 gives a wrong CRC even when it wraps to 0.
    uint32_t crc = static_cast<uint32_t>(crc32(0, &out[4], static_cast<uInt>(4 + data.size()))) + (goodCrc ? 0 : 1);
    for (int b = 3; b >= 0; --b)
        out.push_back(static_cast<uint8_t>(crc >> (8 * b)));
    return out;
}

// The file with a chunk put right after IHDR.
std::vector<uint8_t> withChunkAfterHeader(std::vector<uint8_t> f, const std::vector<uint8_t>& extra)
{
    // Offset 33 is the 8-byte signature plus the 25 bytes of IHDR (4 length, 4 type, 13 data, 4
    // CRC), which must come first in a PNG.
    f.insert(f.begin() + 33, extra.begin(), extra.end());
    return f;
}

class PngIntakeTest : public IntakeTest {
protected:
    // Writes the fixture at path(name) and returns that path. A failed write is recorded against
    // the test, but the path is still returned, so the intake that follows fails visibly too.
    std::string png(const std::string& name, const PngFixture& fixture)
    {
        std::string p = path(name);
        EXPECT_TRUE(writePng(p, fixture)) << name;
        return p;
    }

    // Every call writes made.png again; readFile takes a copy of the bytes before the next call
    // overwrites the file.
    std::vector<uint8_t> pngBytes(const PngFixture& fixture)
    {
        return readFile(png("made.png", fixture));
    }

    // Resets the previous state, requires the intake to return 1, and compares row 0 with
    // sameCell. The width assertion returns early, so the loop never reads past a narrower row.
    void expectFirstRow(const std::string& file, const std::vector<uint32_t>& expected)
    {
        presetPrevious();
        ASSERT_EQ(intakeImage(file.c_str(), nullptr), 1);
        ASSERT_EQ(gImageInfo.width, static_cast<int>(expected.size()));
        for (size_t x = 0; x < expected.size(); ++x)
            EXPECT_TRUE(sameCell(WorkImage[0][x], cellOf(expected[x])))
                << "column " << x << ": " << std::hex << rgbOf(WorkImage[0][x]) << " for " << expected[x];
    }
};

// (v x 255 + 32767) / 65535, with and without alpha, which leaves the colour
// as stored even where it is 0.
TEST_F(PngIntakeTest, SixteenBitSamplesAreRounded)
{
    // With that rounding, 128 gives 128 x 255 + 32767 = 65407, below 65535, so 0, while 129 gives
    // 65662, so 1. 32767 gives 8388352, just under 128 x 65535, so 127.
    const uint32_t values[] = {0, 128, 129, 257, 32767, 65535};
    const uint32_t levels[] = {0, 0, 1, 1, 127, 255};
    struct Case {
        const char* name;
        int colourType;
    };
    const Case cases[] = {{"RGB", RGB}, {"RGBA", RGBA}, {"grey", GREY}, {"grey and alpha", GREY_ALPHA}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PngFixture p;
        p.width = 6;
        p.bitDepth = 16;
        p.colourType = c.colourType;
        std::vector<uint32_t> expected;
        for (int x = 0; x < 6; ++x) {
            // Red climbs while blue falls from 65535 and green stays 0, so any mixing of channels
            // changes the colour; the expected blue is 255 minus the red level.
            if (c.colourType == RGB || c.colourType == RGBA) {
                p.samples.insert(p.samples.end(), {values[x], 0, 65535 - values[x]});
                expected.push_back(levels[x] << 16 | (255 - levels[x]));
            } else {
                p.samples.push_back(values[x]);
                // Multiplying by 0x010101 copies the level into red, green and blue; 127 gives
                // 0x7F7F7F.
                expected.push_back(levels[x] * 0x010101);
            }
            // The alpha sample is 0, fully transparent, yet the colours above are expected exactly
            // as stored.
            if (c.colourType == RGBA || c.colourType == GREY_ALPHA)
                p.samples.push_back(0);
        }
        expectFirstRow(png("sixteen.png", p), expected);
    }
}

TEST_F(PngIntakeTest, LowDepthGreyIsScaledAndCopiedToEachChannel)
{
    struct Case {
        int bits;
        std::vector<uint32_t> samples;
        std::vector<uint32_t> levels;
    };
    // Levels are v x 255 / (2^d - 1), so at 4 bits 7 gives 119 and 9 gives 153; 8-bit values pass
    // through unchanged.
    const Case cases[] = {
        {1, {0, 1, 1}, {0, 255, 255}},
        {2, {0, 1, 2, 3, 1}, {0, 85, 170, 255, 85}},
        {4, {0, 1, 7, 15, 9}, {0, 17, 119, 255, 153}},
        {8, {0, 200, 255}, {0, 200, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bits);
        PngFixture p;
        p.width = static_cast<uint32_t>(c.samples.size());
        p.height = 2;
        p.bitDepth = c.bits;
        p.colourType = GREY;
        p.samples = c.samples;
        // The second row is the first reversed, so a row read from the wrong byte or in the wrong
        // order fails the check below.
        p.samples.insert(p.samples.end(), c.samples.rbegin(), c.samples.rend());
        std::vector<uint32_t> expected;
        for (uint32_t g : c.levels)
            expected.push_back(g * 0x010101);
        expectFirstRow(png("grey.png", p), expected);
        for (size_t x = 0; x < expected.size(); ++x)
            EXPECT_EQ(rgbOf(WorkImage[1][x]), expected[expected.size() - 1 - x]) << "second row, column " << x;
        // Grey without transparency must leave no status text.
        EXPECT_TRUE(statuses().empty());
    }
}

TEST_F(PngIntakeTest, PaletteIsLookedUp)
{
    for (int bits : {1, 2, 4, 8}) {
        SCOPED_TRACE(bits);
        PngFixture p;
        p.width = 2;
        p.bitDepth = bits;
        p.colourType = PALETTE;
        // Fills a full palette for the depth with black, then sets the last entry and entry 0, so
        // the two pixels use both ends of the index range, such as 15 and 0 at 4 bits.
        p.palette.assign(size_t{1} << bits, 0x000000);
        p.palette.back() = 0xFF8001;
        p.palette[0] = 0x10E020;
        p.samples = {(1u << bits) - 1, 0};
        expectFirstRow(png("palette.png", p), {0xFF8001, 0x10E020});
    }
}

// Transparency in any form is left out, the colours kept as stored, not
// laid over a background, and said once.
TEST_F(PngIntakeTest, TransparencyIsLeftOutAndSaidSo)
{
    struct Case {
        const char* name;
        PngFixture fixture;
        uint32_t colour;
    };
    PngFixture rgba;
    rgba.colourType = RGBA;
    // Alpha 0 with colour 10, 20, 30, which must come out as 0x0A141E untouched.
    rgba.samples = {10, 20, 30, 0};
    PngFixture greyAlpha;
    greyAlpha.colourType = GREY_ALPHA;
    greyAlpha.samples = {99, 128};
    PngFixture palette;
    palette.colourType = PALETTE;
    palette.palette = {0x0A141E};
    palette.paletteAlpha = {0};
    palette.samples = {0};
    PngFixture rgbKey = rgbPng(1, 1, [](int, int) { return 0x0A141Eu; });
    rgbKey.transparentColour = true;
    PngFixture greyKey;
    greyKey.colourType = GREY;
    greyKey.samples = {99};
    greyKey.transparentColour = true;
    // Every form is written as alpha.png in turn, and each must yield the stored colour and
    // exactly one alpha text.
    const Case cases[] = {
        {"RGBA", rgba, 0x0A141E},
        {"grey and alpha", greyAlpha, 0x636363},
        {"palette with alpha", palette, 0x0A141E},
        {"transparent RGB colour", rgbKey, 0x0A141E},
        {"transparent grey", greyKey, 0x636363},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectFirstRow(png("alpha.png", c.fixture), {c.colour});
        EXPECT_EQ(statuses(), std::vector<std::string>{ALPHA_TEXT});
    }
}

TEST_F(PngIntakeTest, InterlacedPictureComesOutWhole)
{
    // 9 x 7 is not a multiple of the 8 x 8 Adam7 block, so several passes have partial rows and
    // columns; every pixel is compared.
    PngFixture p = rgbPng(9, 7, pattern);
    p.interlaced = true;
    ASSERT_EQ(intakeImage(png("adam7.png", p).c_str(), nullptr), 1);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 9; ++x)
            ASSERT_TRUE(sameCell(WorkImage[y][x], cellOf(pattern(x, y)))) << x << "," << y;
}

TEST_F(PngIntakeTest, LargePicturesAreClipped)
{
    // Puts x and y, each cut to a byte, into red and green with blue 7, so a corner pixel shows
    // which stored column and row it came from.
    auto mark = [](int x, int y) { return static_cast<uint32_t>((x & 0xFF) << 16 | (y & 0xFF) << 8 | 7); };
    struct Case {
        const char* name;
        uint32_t width;
        uint32_t height;
        int keptWidth;
        int keptHeight;
        int firstRow;
    };
    // The tall picture keeps 5120 of 5125 rows and drops the top 5, so its first kept row is 5;
    // the wide one loses columns on the right and keeps row 0.
    const Case cases[] = {
        {"wide", 8200, 2, 8192, 2, 0},
        {"tall", 2, 5125, 2, 5120, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        presetPrevious();
        ASSERT_EQ(intakeImage(png("large.png", rgbPng(c.width, c.height, mark)).c_str(), nullptr), 1);
        // Clipping shows the size box once, yet the intake still returns 1.
        EXPECT_EQ(boxes(), std::vector<std::string>{SIZE_BOX});
        EXPECT_EQ(gImageInfo.width, c.keptWidth);
        EXPECT_EQ(gImageInfo.height, c.keptHeight);
        EXPECT_EQ(rgbOf(WorkImage[0][0]), mark(0, c.firstRow));
        EXPECT_EQ(rgbOf(WorkImage[c.keptHeight - 1][c.keptWidth - 1]),
            mark(c.keptWidth - 1, c.firstRow + c.keptHeight - 1));
    }
}

// A side above 16384 is refused from the header alone: the image data of
// these files is cut short and never looked at.
TEST_F(PngIntakeTest, BadFilesAreRefusedForTheirReason)
{
    // A valid 6 x 5 file; the offset of its IDAT chunk locates the edits for the broken cases.
    std::vector<uint8_t> good = pngBytes(rgbPng(6, 5, pattern));
    size_t idat = chunkAt(good, "IDAT");
    ASSERT_GT(idat, 0u);
    // Image data that inflates to more than the picture holds: libpng only
    // warns.
    std::vector<uint8_t> tooMuchData = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // IHDR data for 2 x 1 pixels at depth 8, colour type 2, then the three zero method bytes. One
    // row needs a filter byte plus 6 sample bytes, so the 20 zero bytes after the first 7 are
    // surplus.
    const char header[] = {0, 0, 0, 2, 0, 0, 0, 1, 8, 2, 0, 0, 0};
    std::string rows = std::string("\0\1\2\3\4\5\6", 7) + std::string(20, '\0');
    std::vector<uint8_t> packed(compressBound(static_cast<uLong>(rows.size())));
    uLongf packedSize = static_cast<uLongf>(packed.size());
    // compress produces a zlib stream, the form IDAT data takes; packedSize comes back as the
    // bytes used, and only those go into the chunk.
    ASSERT_EQ(compress(packed.data(), &packedSize, reinterpret_cast<const Bytef*>(rows.data()), rows.size()), Z_OK);
    for (const std::vector<uint8_t>& c : {chunk("IHDR", std::string(header, sizeof header), true),
             chunk("IDAT", std::string(packed.begin(), packed.begin() + packedSize), true), chunk("IEND", "", true)})
        tooMuchData.insert(tooMuchData.end(), c.begin(), c.end());
    std::vector<uint8_t> badIdatCrc = good;
    // idat + 8 + length is the first CRC byte of IDAT, so flipping its lowest bit spoils the CRC
    // and nothing else.
    badIdatCrc[idat + 8 + bigEndian32(good, idat)] ^= 1;
    // The samples exist only so writePng can write the file, and 1-bit grey keeps it small even at
    // 16385 pixels; the cut keeps IHDR whole.
    auto headerOnly = [&](uint32_t width, uint32_t height) {
        PngFixture p;
        p.width = width;
        p.height = height;
        p.bitDepth = 1;
        p.colourType = GREY;
        p.samples.assign(static_cast<size_t>(width) * height, 1);
        std::vector<uint8_t> f = pngBytes(p);
        f.resize(chunkAt(f, "IDAT") + 10);
        return f;
    };
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        int reason;
    };
    // Each case must give its reason from decodePngFile and INTAKE_REFUSED from intakeImage. QuIT
    // has an upper-case first letter, which marks it critical in PNG's naming, so an unknown one
    // must refuse. The 12 bytes dropped from the end are the empty IEND chunk.
    const Case cases[] = {
        {"empty", {}, PNG_UNDECODABLE},
        {"not a PNG", std::vector<uint8_t>(64, 'x'), PNG_UNDECODABLE},
        {"cut in the image data", std::vector<uint8_t>(good.begin(), good.begin() + idat + 20), PNG_UNDECODABLE},
        {"no end chunk", std::vector<uint8_t>(good.begin(), good.end() - 12), PNG_UNDECODABLE},
        {"image data CRC wrong", badIdatCrc, PNG_UNDECODABLE},
        {"more image data than the picture holds", tooMuchData, PNG_UNDECODABLE},
        {"unknown critical chunk", withChunkAfterHeader(good, chunk("QuIT", "x", true)), PNG_UNDECODABLE},
        {"wider than 16384", headerOnly(MAX_PNG_SIDE + 1, 1), PNG_TOO_LARGE},
        {"taller than 16384", headerOnly(1, MAX_PNG_SIDE + 1), PNG_TOO_LARGE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string file = writeInDir("bad.png", c.bytes);
        DecodedPicture picture;
        // Both calls run inside standardErrorDuring, which captures whatever libpng writes to
        // standard error so it can be required to be empty.
        std::string noise = standardErrorDuring([&] {
            EXPECT_EQ(decodePngFile(file.c_str(), picture), c.reason);
            presetPrevious();
            EXPECT_EQ(intakeImage(file.c_str(), nullptr), INTAKE_REFUSED);
        });
        EXPECT_EQ(noise, "");
        // The failure box names work.bmp, and expectPreviousKept checks that the image
        // presetPrevious set up is still in place.
        EXPECT_EQ(boxes(), std::vector<std::string>{failureBox(path("work.bmp"))});
        expectPreviousKept();
    }
}

// Warnings about chunks the picture never uses do not refuse it.
TEST_F(PngIntakeTest, TroubleInAncillaryChunksIsHarmless)
{
    std::vector<uint8_t> good = pngBytes(rgbPng(6, 5, pattern));
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    // Lower-case first letters mark these chunks ancillary, so a wrong CRC or an unknown type in
    // them must neither refuse the file nor print anything.
    const Case cases[] = {
        {"text with a wrong CRC", withChunkAfterHeader(good, chunk("tEXt", std::string("Title\0x", 7), false))},
        {"unknown ancillary chunk", withChunkAfterHeader(good, chunk("quIt", "x", true))},
        {"gamma with a wrong CRC", withChunkAfterHeader(good, chunk("gAMA", std::string("\0\0\x61\xA8", 4), false))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string file = writeInDir("odd.png", c.bytes);
        std::string noise = standardErrorDuring([&] {
            presetPrevious();
            EXPECT_EQ(intakeImage(file.c_str(), nullptr), 1);
        });
        EXPECT_EQ(noise, "");
        EXPECT_TRUE(boxes().empty());
        // Pixel (5,4) is the bottom-right of the 6 x 5 picture, so the whole picture was still
        // decoded.
        EXPECT_EQ(rgbOf(WorkImage[4][5]), pattern(5, 4));
    }
}

TEST_F(PngIntakeTest, WorkBmpHoldsThePictureTheStoreGot)
{
    // The upper-case .PNG extension must still be read; the second intake then reads back the
    // work.bmp this one wrote.
    ASSERT_EQ(intakeImage(png("photo.PNG", rgbPng(7, 5, pattern)).c_str(), nullptr), 1);
    presetPrevious();
    ASSERT_EQ(intakeImage(path("work.bmp").c_str(), nullptr), 1);
    EXPECT_EQ(gImageInfo.width, 7);
    EXPECT_EQ(gImageInfo.height, 5);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            ASSERT_TRUE(sameCell(WorkImage[y][x], cellOf(pattern(x, y)))) << x << "," << y;
}

} // namespace
