/*
 * Hand-builds 24-bit BMP files field by field, writes them to temporary files and checks
 * readBmpHeader, readBmpPixels and intakeImage against them. build lays out the 14-byte file
 * header and the 40-byte info header, then an optional 0xEE gap up to the pixel offset, the rows
 * bottom-up in blue-green-red order, and a trailer; finally it cuts bytes from the end. Accepted
 * files are checked cell by cell against picturePixel. Refused files must give exactly one failure
 * box and keep the previous cells, which presetPrevious lays down before each case. Pictures over
 * 8192 by 5120 must be clipped to their left columns and bottom rows, with a single SIZE_BOX
 * notice.
 */
#include <climits>
#include <cstring>
#include <fstream>
#include <functional>

#include "image/bmp_reader.h"
#include "intake_fixture.h"

namespace {

// A hand-made bitmap file: every header field can be set on its own.
struct BmpFile {
    // Only the first two characters are written.
    std::string type = "BM";
    // Width and height are written as unsigned 32-bit values, so negative values reach the file in
    // two's complement.
    int32_t width = 3;
    int32_t height = 2;
    uint16_t bitCount = 24;
    uint32_t compression = 0;
    uint32_t infoSize = 40;
    // 54 is 14 + 40, where the pixels start when infoSize is 40. Changing infoSize does not move
    // the offset; only the gap fill covers the extra header bytes.
    uint32_t offset = 54;
    // Bytes of one stored row; 0 gives the padded length.
    int stride = 0;
    // The file size field; -1 gives the real size without the trailer.
    int64_t fileSizeField = -1;
    // Written as given; 0 leaves the reader to take the size from the file size field.
    uint32_t imageSize = 0;
    // Bytes of 0xEE after the rows. They are not counted in the default file size field.
    size_t trailer = 0;
    // Bytes cut from the end of the finished file.
    size_t cut = 0;
    // Stored rows; -1 gives the height.
    int storedRows = -1;
};

// Pixel (x, y) of the pictures below, y counted from the top; every one is
// distinct, and (0, 0) is blue 10, green 10, red 11.
uint32_t picturePixel(int x, int y)
{
    if (x == 0 && y == 0)
        return 0x0B0A0A;
    // Red is (37x + 11y), green (5x + 71y) and blue (x + 3y + 1), each taken mod 256. For example,
    // (1, 0) gives 0x250502.
    return static_cast<uint32_t>((x * 37 + y * 11) & 0xFF) << 16 | static_cast<uint32_t>((x * 5 + y * 71) & 0xFF) << 8
        | static_cast<uint32_t>((x + y * 3 + 1) & 0xFF);
}

std::vector<uint8_t> build(const BmpFile& f)
{
    // Rows are padded to a multiple of 4 bytes: width 3 gives 12, width 5 gives 16, width 21 gives
    // 64. The 64-bit arithmetic keeps 3 * INT_MAX from overflowing.
    int64_t stride = f.stride ? f.stride : ((3 * static_cast<int64_t>(f.width) + 3) / 4) * 4;
    int rows = f.storedRows >= 0 ? f.storedRows : f.height;
    Bytes pixels;
    for (int k = 0; k < rows; ++k) {
        // Rows are stored bottom-up: the first stored row is picture row height - 1.
        int y = f.height - 1 - k;
        for (int x = 0; x < f.width; ++x) {
            uint32_t p = picturePixel(x, y);
            pixels.u8(p & 0xFF).u8((p >> 8) & 0xFF).u8((p >> 16) & 0xFF);
        }
        // A given stride of 9 for width 3 adds no padding.
        pixels.fill(static_cast<size_t>(stride - 3 * static_cast<int64_t>(f.width)), 0);
    }
    // The default file size counts the headers, the gap and the rows, but not the trailer. For the
    // default 3 by 2 file this is 54 + 24 = 78.
    int64_t realSize = static_cast<int64_t>(f.offset) + pixels.data.size();
    Bytes b;
    b.u8(f.type[0]).u8(f.type[1]);
    b.u32(static_cast<uint32_t>(f.fileSizeField >= 0 ? f.fileSizeField : realSize)).u16(0).u16(0).u32(f.offset);
    b.u32(f.infoSize).u32(static_cast<uint32_t>(f.width)).u32(static_cast<uint32_t>(f.height)).u16(1).u16(f.bitCount);
    // The 16 zero bytes are the last four info-header fields (the two resolutions and the two
    // colour counts), which makes the info header 40 bytes.
    b.u32(f.compression).u32(f.imageSize).fill(16, 0);
    // A gap between the headers and the pixels is filled with a colour that
    // would show if it were read as pixels.
    if (f.offset > b.data.size())
        b.fill(f.offset - b.data.size(), 0xEE);
    b.data.insert(b.data.end(), pixels.data.begin(), pixels.data.end());
    b.fill(f.trailer, 0xEE);
    // The cut is capped at the file's length so the resize cannot wrap below zero.
    b.data.resize(b.data.size() - std::min(f.cut, b.data.size()));
    return b.data;
}

class BmpReaderTest : public IntakeTest {
protected:
    void expectPicture(int width, int height)
    {
        // The ASSERT inside the loop stops at the first wrong cell, so one bad file does not give
        // thousands of failures.
        EXPECT_EQ(gImageInfo.width, width);
        EXPECT_EQ(gImageInfo.height, height);
        EXPECT_EQ(gImageInfo.bitCount, 24);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                ASSERT_TRUE(sameCell(WorkImage[y][x], cellOf(picturePixel(x, y)))) << "cell " << x << "," << y;
    }
};

// The result is the pixel data size. It is the image size field when that is nonzero, otherwise
// the file size field minus the offset (78 - 54 = 24, or 50 - 54 = -4), clamped at INT_MAX. Width,
// height and bit count are filled in even for an 8-bit file.
TEST(BmpHeaderPass, ResultsAndDescriptor)
{
    struct Case {
        const char* name;
        BmpFile file;
        int result;
    };
    BmpFile imageSizeSet;
    imageSizeSet.imageSize = 24;
    BmpFile noData;
    noData.fileSizeField = 54;
    BmpFile negativeData;
    negativeData.fileSizeField = 50;
    BmpFile hugeImageSize;
    hugeImageSize.imageSize = 0xFFFFFFF0u;
    BmpFile eightBit;
    eightBit.bitCount = 8;
    eightBit.width = 7;
    eightBit.height = 9;
    eightBit.storedRows = 0;
    const Case cases[] = {
        {"image size field 0: file size - pixel offset", BmpFile{}, 78 - 54},
        {"image size field set", imageSizeSet, 24},
        {"file size equal to the pixel offset", noData, 0},
        {"file size below the pixel offset", negativeData, -4},
        {"image size field above the int range", hugeImageSize, INT_MAX},
        {"8-bit file still fills the record", eightBit, 0},
    };
    std::string dir = makeTempDir();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string p = dir + "/h.bmp";
        writeFile(p, build(c.file));
        // Zeroed so that a field left unwritten would show as a mismatch.
        ImageInfo info{};
        EXPECT_EQ(readBmpHeader(p.c_str(), info), c.result);
        EXPECT_EQ(info.width, c.file.width);
        EXPECT_EQ(info.height, c.file.height);
        EXPECT_EQ(info.bitCount, c.file.bitCount);
    }
    std::filesystem::remove_all(dir);
}

TEST(BmpHeaderPass, MissingOrShortFileLeavesTheRecord)
{
    std::string dir = makeTempDir();
    ImageInfo info{};
    info.width = 12;
    info.height = 34;
    info.bitCount = 24;
    // A missing file gives -1. A file one byte short of the 54 header bytes gives 0, and in both
    // cases the record's earlier values are left untouched.
    EXPECT_EQ(readBmpHeader((dir + "/none.bmp").c_str(), info), -1);
    std::vector<uint8_t> bytes = build(BmpFile{});
    bytes.resize(53);
    writeFile(dir + "/short.bmp", bytes);
    EXPECT_EQ(readBmpHeader((dir + "/short.bmp").c_str(), info), 0);
    EXPECT_EQ(info.width, 12);
    EXPECT_EQ(info.height, 34);
    EXPECT_EQ(info.bitCount, 24);
    std::filesystem::remove_all(dir);
}

TEST_F(BmpReaderTest, ThreeByTwoRowsSwapAndEveryLabelIsCleared)
{
    // Accepting returns 1 and shows no box.
    ASSERT_EQ(intakeImage(writeInDir("a.bmp", build(BmpFile{})).c_str(), nullptr), 1);
    EXPECT_TRUE(boxes().empty());
    expectPicture(3, 2);
    // Blue 10, green 10, red 11 has brightness 31 / 3 = 10.
    EXPECT_EQ(WorkImage[0][0].brightness, 10);
    // Beyond the new edges the previous (painted) cells stay.
    EXPECT_TRUE(sameCell(WorkImage[0][3], previousCell(3, 0)));
    // The new picture is 3 by 2, so row 2 and column 3 still hold the previously painted cells.
    EXPECT_TRUE(sameCell(WorkImage[2][0], previousCell(0, 2)));
}

TEST_F(BmpReaderTest, LayoutsOtherProgramsWrite)
{
    struct Case {
        const char* name;
        std::function<void(BmpFile&)> shape;
    };
    const Case cases[] = {
        {"gap before the pixels", [](BmpFile& f) { f.offset = 60; }},
        {"108-byte info header", [](BmpFile& f) { f.infoSize = 108; f.offset = 122; }},
        // 100 bytes after the rows: data size / height would be 62, not 12.
        {"colour profile after the pixels", [](BmpFile& f) { f.trailer = 100; f.fileSizeField = 54 + 24 + 100; }},
        {"one stray byte after the pixels", [](BmpFile& f) { f.trailer = 1; f.fileSizeField = 54 + 24 + 1; }},
        {"bytes past the file size field", [](BmpFile& f) { f.trailer = 500; }},
        // Rows of 9 bytes: the data (18) is shorter than padded rows (24).
        {"unpadded rows", [](BmpFile& f) { f.stride = 9; }},
        {"image size field that lies", [](BmpFile& f) { f.imageSize = 0x7FFFFFF0u; }},
        {"odd width with padding", [](BmpFile& f) { f.width = 5; f.height = 3; }},
        // Rows of 21 cells are stored eight, eight, four and one at a time.
        {"width 21", [](BmpFile& f) { f.width = 21; f.height = 3; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous cells are re-laid before each case, so no case sees the picture left by the
        // one before.
        presetPrevious();
        BmpFile f;
        c.shape(f);
        ASSERT_EQ(intakeImage(writeInDir("l.bmp", build(f)).c_str(), nullptr), 1);
        EXPECT_TRUE(boxes().empty());
        expectPicture(f.width, f.height);
    }
}

TEST_F(BmpReaderTest, RefusedFilesLeaveDescriptorAndPixels)
{
    struct Case {
        const char* name;
        std::function<void(BmpFile&)> shape;
    };
    // Each shape must be refused with the single failure box. In the zero, negative and extreme
    // size cases, the 24 trailer bytes still provide data, so only the dimensions cause the
    // refusal. In "rows too short", the 70-byte file holds 16 data bytes, fewer than even the 18
    // needed for unpadded rows.
    const Case cases[] = {
        {"8-bit palette file", [](BmpFile& f) { f.bitCount = 8; }},
        {"32-bit file", [](BmpFile& f) { f.bitCount = 32; }},
        {"run-length compression", [](BmpFile& f) { f.compression = 1; }},
        {"bit fields", [](BmpFile& f) { f.compression = 3; }},
        {"embedded JPEG", [](BmpFile& f) { f.compression = 4; }},
        {"embedded PNG", [](BmpFile& f) { f.compression = 5; }},
        {"not a BM file", [](BmpFile& f) { f.type = "BA"; }},
        {"12-byte core header", [](BmpFile& f) { f.infoSize = 12; }},
        {"no pixel data", [](BmpFile& f) { f.storedRows = 0; }},
        {"file size field past the end", [](BmpFile& f) { f.fileSizeField = 79; }},
        {"file cut short", [](BmpFile& f) { f.cut = 1; f.fileSizeField = 78; }},
        {"huge file size field", [](BmpFile& f) { f.fileSizeField = 0xFFFFFFFFu; }},
        {"pixel offset inside the headers", [](BmpFile& f) { f.offset = 50; }},
        {"pixel offset past the end",
            [](BmpFile& f) { f.offset = 200; f.storedRows = 0; f.cut = 122; f.fileSizeField = 300; f.imageSize = 100; }},
        {"rows too short for their pixels", [](BmpFile& f) { f.cut = 8; f.fileSizeField = 70; }},
        {"width 0", [](BmpFile& f) { f.width = 0; f.storedRows = 0; f.fileSizeField = 78; f.trailer = 24; }},
        {"height 0", [](BmpFile& f) { f.height = 0; f.fileSizeField = 78; f.trailer = 24; }},
        {"negative width", [](BmpFile& f) { f.width = -3; f.storedRows = 0; f.fileSizeField = 78; f.trailer = 24; }},
        {"top-down rows", [](BmpFile& f) { f.height = -2; f.storedRows = 0; f.fileSizeField = 78; f.trailer = 24; }},
        {"largest width", [](BmpFile& f) { f.width = INT_MAX; f.storedRows = 0; f.fileSizeField = 78; f.trailer = 24; }},
        {"largest height", [](BmpFile& f) { f.height = INT_MAX; f.storedRows = 0; f.fileSizeField = 78; f.trailer = 24; }},
        {"smallest height", [](BmpFile& f) { f.height = INT_MIN; f.storedRows = 0; f.fileSizeField = 78; f.trailer = 24; }},
        {"header only", [](BmpFile& f) { f.cut = 24 + 1; f.fileSizeField = 53; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        presetPrevious();
        BmpFile f;
        c.shape(f);
        std::string p = writeInDir("r.bmp", build(f));
        EXPECT_EQ(intakeImage(p.c_str(), nullptr), INTAKE_REFUSED);
        // Exactly one box, naming the file's path.
        EXPECT_EQ(boxes(), std::vector<std::string>{failureBox(p)});
        expectPreviousKept();
    }
}

TEST_F(BmpReaderTest, MissingFileShowsTheFailureTextGiven)
{
    // When a display name is given, the failure text uses it instead of the path.
    EXPECT_EQ(intakeImage(path("none.bmp").c_str(), "Sample.bmp"), INTAKE_REFUSED);
    EXPECT_EQ(boxes(), std::vector<std::string>{failureBox("Sample.bmp")});
    expectPreviousKept();
}

TEST_F(BmpReaderTest, WiderThanTheStoreKeepsTheLeftColumns)
{
    BmpFile f;
    f.width = 8200;
    // Width 8200 is 8 over the 8192 limit; columns 0 to 8191 are kept.
    ASSERT_EQ(intakeImage(writeInDir("wide.bmp", build(f)).c_str(), nullptr), 1);
    EXPECT_EQ(boxes(), std::vector<std::string>{SIZE_BOX});
    EXPECT_EQ(gImageInfo.width, 8192);
    EXPECT_EQ(gImageInfo.height, 2);
    for (int y = 0; y < 2; ++y) {
        EXPECT_TRUE(sameCell(WorkImage[y][0], cellOf(picturePixel(0, y))));
        EXPECT_TRUE(sameCell(WorkImage[y][8191], cellOf(picturePixel(8191, y))));
    }
}

TEST_F(BmpReaderTest, TallerThanTheStoreKeepsTheBottomRows)
{
    BmpFile f;
    f.width = 2;
    // Five rows over the 5120 limit. Since rows are stored bottom-up, the bottom 5120 rows are the
    // ones read.
    f.height = 5125;
    ASSERT_EQ(intakeImage(writeInDir("tall.bmp", build(f)).c_str(), nullptr), 1);
    EXPECT_EQ(boxes(), std::vector<std::string>{SIZE_BOX});
    EXPECT_EQ(gImageInfo.width, 2);
    EXPECT_EQ(gImageInfo.height, 5120);
    // The picture's top five rows are dropped: image row y is picture row y + 5.
    for (int x = 0; x < 2; ++x) {
        EXPECT_TRUE(sameCell(WorkImage[0][x], cellOf(picturePixel(x, 5))));
        EXPECT_TRUE(sameCell(WorkImage[5119][x], cellOf(picturePixel(x, 5124))));
    }
}

// Both limits exceeded by one: a sparse file with a few marked pixels, the
// rest zero. The notice comes once; the picture's top row and right column
// are dropped, so image (x, y) is picture (x, y + 1).
TEST_F(BmpReaderTest, LargerBothWaysGivesOneNoticeAndTheBottomLeft)
{
    // 8193 pixels take 24579 bytes per row, padded to 24580.
    const int width = 8193, height = 5121, rowLength = 24580;
    BmpFile f;
    f.width = width;
    f.height = height;
    f.storedRows = 0;
    f.fileSizeField = 54 + int64_t{rowLength} * height;
    std::string p = writeInDir("big.bmp", build(f));
    // The file is written with headers only, then extended with zeros to its stated size, which
    // keeps its construction cheap.
    std::filesystem::resize_file(p, static_cast<uintmax_t>(f.fileSizeField));
    struct Mark {
        int x, y;
        uint32_t rgb;
    };
    // (0, 0) lies in the dropped top row and (8192, 1) in the dropped column, so neither may
    // appear in the image.
    const Mark marks[] = {
        {0, 0, 0x0000FF}, {0, 1, 0x102030}, {8191, 1, 0x405060}, {8192, 1, 0xFF0000}, {8191, 5120, 0x708090},
    };
    {
        // Opened for reading as well as writing so the stream does not truncate the file. The
        // block closes it before intake reads it.
        std::fstream out(p, std::ios::in | std::ios::out | std::ios::binary);
        for (const Mark& m : marks) {
            // The seek finds the stored row for picture row y, counted from the bottom, then the
            // pixel's 3-byte position in it.
            out.seekp(54 + int64_t{rowLength} * (height - 1 - m.y) + 3 * m.x);
            const char bgr[3] = {static_cast<char>(m.rgb), static_cast<char>(m.rgb >> 8), static_cast<char>(m.rgb >> 16)};
            out.write(bgr, 3);
        }
    }
    ASSERT_EQ(intakeImage(p.c_str(), nullptr), 1);
    EXPECT_EQ(boxes(), std::vector<std::string>{SIZE_BOX});
    EXPECT_EQ(gImageInfo.width, 8192);
    EXPECT_EQ(gImageInfo.height, 5120);
    EXPECT_TRUE(sameCell(WorkImage[0][0], cellOf(0x102030)));
    EXPECT_TRUE(sameCell(WorkImage[0][8191], cellOf(0x405060)));
    EXPECT_TRUE(sameCell(WorkImage[5119][8191], cellOf(0x708090)));
    // Image (0, 1) is picture (0, 2), which was never marked and so stays zero.
    EXPECT_TRUE(sameCell(WorkImage[1][0], cellOf(0)));
}

TEST_F(BmpReaderTest, PixelPassStaysInsideTheDescriptorSize)
{
    std::string p = writeInDir("p.bmp", build(BmpFile{}));
    ImageInfo info = gImageInfo;
    info.width = 2;
    info.height = 1;
    // The descriptor limits the pass to 2 by 1 even though the file is 3 by 2.
    ASSERT_EQ(readBmpPixels(p.c_str(), info), 1);
    // One row is taken: the first stored row, the picture's bottom row.
    EXPECT_TRUE(sameCell(WorkImage[0][0], cellOf(picturePixel(0, 1))));
    EXPECT_TRUE(sameCell(WorkImage[0][1], cellOf(picturePixel(1, 1))));
    EXPECT_TRUE(sameCell(WorkImage[0][2], previousCell(2, 0)));
    EXPECT_TRUE(sameCell(WorkImage[1][0], previousCell(0, 1)));
}

TEST_F(BmpReaderTest, PixelPassRefusalsLeaveThePixels)
{
    BmpFile compressed;
    compressed.compression = 1;
    BmpFile truncated;
    truncated.cut = 4;
    truncated.fileSizeField = 78;
    ImageInfo info = gImageInfo;
    // Each pass works on a copy of the current descriptor; the three failures are an unopenable
    // file, compression 1, and a 74-byte file whose size field says 78.
    EXPECT_EQ(readBmpPixels(path("none.bmp").c_str(), info), BMP_CANNOT_OPEN);
    EXPECT_EQ(readBmpPixels(writeInDir("c.bmp", build(compressed)).c_str(), info), BMP_UNSUPPORTED);
    EXPECT_EQ(readBmpPixels(writeInDir("t.bmp", build(truncated)).c_str(), info), BMP_BAD_LAYOUT);
    expectPreviousKept();
}

} // namespace
