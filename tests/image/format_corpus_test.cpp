// The PNG suite and the TIFF test images of the shared corpus through the
// whole intake: each file read into the store with the picture its
// expected.tsv gives, or refused cleanly.
#include <nettle/sha2.h>
#include <tiffio.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>

#include "image/bmp_reader.h"
#include "intake_fixture.h"

namespace {

namespace fs = std::filesystem;

const std::string CORPUS = OCHRE_CORPUS_DIR;

using Row = std::map<std::string, std::string>;

std::vector<Row> readTable(const std::string& path)
{
    std::ifstream in(path);
    std::string line;
    std::vector<std::string> names;
    std::vector<Row> rows;
    auto split = [](const std::string& l) {
        std::vector<std::string> out;
        std::stringstream s(l);
        for (std::string field; std::getline(s, field, '\t');)
            out.push_back(field);
        return out;
    };
    if (std::getline(in, line))
        names = split(line);
    while (std::getline(in, line)) {
        std::vector<std::string> fields = split(line);
        Row row;
        for (size_t i = 0; i < names.size() && i < fields.size(); ++i)
            row[names[i]] = fields[i];
        rows.push_back(row);
    }
    return rows;
}

std::string hexDigest(sha256_ctx& ctx)
{
    uint8_t digest[SHA256_DIGEST_SIZE];
    sha256_digest(&ctx, sizeof digest, digest);
    std::string hex;
    for (uint8_t b : digest) {
        const char digits[] = "0123456789abcdef";
        hex += digits[b >> 4];
        hex += digits[b & 15];
    }
    return hex;
}

// SHA-256 of the store's picture as 8-bit R G B, rows from the top.
std::string storeHash()
{
    sha256_ctx ctx;
    sha256_init(&ctx);
    std::vector<uint8_t> row(static_cast<size_t>(gImageInfo.width) * 3);
    for (int y = 0; y < gImageInfo.height; ++y) {
        for (int x = 0; x < gImageInfo.width; ++x) {
            row[3 * x] = WorkImage[y][x].red;
            row[3 * x + 1] = WorkImage[y][x].green;
            row[3 * x + 2] = WorkImage[y][x].blue;
        }
        sha256_update(&ctx, row.size(), row.data());
    }
    return hexDigest(ctx);
}

// The 16-bit rules in question: ImageMagick's truncation, the high byte
// libtiff's RGBA reader takes for grey and colour maps, and our rounding.
uint8_t truncated(uint32_t v)
{
    return static_cast<uint8_t>(v / 257);
}

uint8_t highByte(uint32_t v)
{
    return static_cast<uint8_t>(v >> 8);
}

uint8_t rounded(uint32_t v)
{
    return static_cast<uint8_t>((v * 255 + 32767) / 65535);
}

// A sample-by-sample decode of a 16-bit grey or a palette TIFF (one plane,
// strips) with a given 16-bit rule, hashed as storeHash does.
std::string hashByRule(const std::string& file, uint8_t (*rule)(uint32_t))
{
    TIFF* tif = TIFFOpen(file.c_str(), "r");
    if (!tif)
        return "unreadable";
    uint32_t width = 0, height = 0;
    uint16_t bits = 0, photometric = 0;
    uint16_t *red = nullptr, *green = nullptr, *blue = nullptr;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height);
    TIFFGetField(tif, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric);
    bool palette = photometric == PHOTOMETRIC_PALETTE && TIFFGetField(tif, TIFFTAG_COLORMAP, &red, &green, &blue);
    std::vector<uint8_t> line(TIFFScanlineSize(tif));
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * 3);
    sha256_ctx ctx;
    sha256_init(&ctx);
    for (uint32_t y = 0; y < height; ++y) {
        TIFFReadScanline(tif, line.data(), y, 0);
        for (uint32_t x = 0; x < width; ++x) {
            uint32_t v;
            if (bits == 16) {
                uint16_t sample;
                std::memcpy(&sample, &line[2 * x], 2);
                v = sample;
            } else {
                v = (line[x * bits / 8] >> (8 - bits - x * bits % 8)) & ((1u << bits) - 1);
            }
            rgb[3 * x] = rule(palette ? red[v] : v);
            rgb[3 * x + 1] = rule(palette ? green[v] : v);
            rgb[3 * x + 2] = rule(palette ? blue[v] : v);
        }
        sha256_update(&ctx, rgb.size(), rgb.data());
    }
    TIFFClose(tif);
    return hexDigest(ctx);
}

// Our pictures that neither reference gives, each for one reason.
const std::map<std::string, const char*> OWN_ROUNDING = {
    {"libtiff/minisblack-1c-16b.tiff", "16-bit grey"},
    {"libtiffpic/ladoga.tif", "16-bit grey"},
    {"libtiff/palette-1c-4b.tiff", "16-bit colour map"},
    {"libtiff/palette-1c-8b.tiff", "16-bit colour map"},
    {"libtiffpic/depth/flower-palette-16.tif", "16-bit colour map (libtiff's reader refuses the 16-bit palette)"},
};

// What the intake does with the files a reader may take or leave.
const std::map<std::string, bool> TAKEN = {
    // Old-style JPEG goes through libtiff's RGBA reader.
    {"libtiff/ojpeg_chewey_subsamp21_multi_strip.tiff", true},
    {"libtiffpic/smallliz.tif", true},
    {"pillow/old-style-jpeg-compression.tif", true},
    // libtiff reports an error for its tag numbered 0.
    {"libtiff/ojpeg_single_strip_no_rowsperstrip.tiff", false},
    // libtiff ends the chain at the loop; the page before it is whole.
    {"libtiff/test_ifd_loop_to_self.tif", true},
    {"libtiffpic/depth/flower-palette-16.tif", true},
    {"libtiffpic/depth/flower-rgb-contig-04.tif", true},
    {"pillow/hopper_webp.tif", true},
    // Floating point, LogLuv, 12-bit, CIE Lab; 16-bit CMYK, which libtiff's
    // RGBA reader refuses.
    {"libtiffpic/caspian.tif", false},
    {"libtiffpic/off_luv24.tif", false},
    {"libtiffpic/depth/flower-minisblack-12.tif", false},
    {"pillow/hopper.Lab.tif", false},
    {"libtiffpic/depth/flower-separated-contig-16.tif", false},
};

class FormatCorpusTest : public IntakeTest {
protected:
    void SetUp() override
    {
        if (!fs::is_directory(CORPUS + "/png") || !fs::is_directory(CORPUS + "/tiff"))
            GTEST_SKIP() << "no PNG and TIFF corpus under " << CORPUS;
        IntakeTest::SetUp();
    }

    // Reads one file; true when it was read, with the checks every read
    // and every refusal must pass.
    bool intake(const std::string& file, const Row& row)
    {
        presetPrevious();
        int result = intakeImage(file.c_str(), nullptr);
        if (result != 1) {
            EXPECT_EQ(result, INTAKE_REFUSED);
            EXPECT_EQ(boxes(), std::vector<std::string>{failureBox(path("work.bmp"))});
            expectPreviousKept();
            return false;
        }
        EXPECT_TRUE(boxes().empty());
        EXPECT_EQ(std::to_string(gImageInfo.width), row.at("width"));
        EXPECT_EQ(std::to_string(gImageInfo.height), row.at("height"));
        return true;
    }
};

TEST_F(FormatCorpusTest, PngSuiteIsReadOrRefusedAsExpected)
{
    std::vector<Row> rows = readTable(CORPUS + "/png/expected.tsv");
    ASSERT_EQ(rows.size(), 176u);
    int read = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.at("file"));
        bool wanted = row.at("outcome") == "read";
        bool done = intake(CORPUS + "/png/" + row.at("file"), row);
        EXPECT_EQ(done, wanted);
        if (!done)
            continue;
        ++read;
        const std::string& sixteen = row.at("sha256_16bit_round");
        EXPECT_EQ(storeHash(), sixteen != "-" ? sixteen : row.at("sha256"));
    }
    EXPECT_EQ(read, 162);
}

TEST_F(FormatCorpusTest, TiffImagesAreReadOrRefusedAsExpected)
{
    std::vector<Row> rows = readTable(CORPUS + "/tiff/expected.tsv");
    ASSERT_EQ(rows.size(), 80u);
    for (const Row& row : rows) {
        const std::string& name = row.at("file");
        SCOPED_TRACE(name);
        std::string file = CORPUS + "/tiff/" + name;
        const std::string& outcome = row.at("outcome");
        bool done = intake(file, row);
        if (outcome == "read-or-refused") {
            ASSERT_TRUE(TAKEN.count(name)) << "no decision for this file";
            EXPECT_EQ(done, TAKEN.at(name));
        } else {
            EXPECT_EQ(done, outcome == "read");
        }
        if (!done)
            continue;

        // The page taken, counted from 0, as the status line names it.
        std::vector<std::string> status = statuses();
        int page = 0;
        for (const std::string& s : status) {
            size_t at = s.find(" ページ中 ");
            if (at != std::string::npos)
                page = std::atoi(s.c_str() + at + std::strlen(" ページ中 ")) - 1;
        }
        EXPECT_EQ(std::to_string(page), row.at("page"));

        std::string hash = storeHash();
        const std::string& magick = row.at("sha256");
        const std::string& libtiff = row.at("libtiff_rgba_sha256");
        auto own = OWN_ROUNDING.find(name);
        if (own == OWN_ROUNDING.end()) {
            EXPECT_TRUE(hash == magick || hash == libtiff) << hash;
            continue;
        }
        // Neither reference: the file's 16-bit values are rounded here,
        // truncated by ImageMagick and cut to the high byte by libtiff.
        SCOPED_TRACE(own->second);
        EXPECT_NE(hash, magick);
        EXPECT_NE(hash, libtiff);
        EXPECT_EQ(hashByRule(file, rounded), hash);
        EXPECT_EQ(hashByRule(file, truncated), magick);
        if (libtiff != "-")
            EXPECT_EQ(hashByRule(file, highByte), libtiff);
    }
}

} // namespace
