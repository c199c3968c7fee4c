/*
 * Checks how intake picks an image kind from a path and takes a path's directory, and how a JPEG
 * is turned into a work.bmp and read into the store. Test JPEGs are built in memory with turbojpeg
 * from flat colour blocks, written into the fixture's fresh directory and passed to intakeImage.
 * The cells in WorkImage, the written work.bmp and the recorded boxes are then compared. Every
 * fixture test starts from the previous image that IntakeTest presets, so a refusal can be shown
 * to leave it alone.
 */
#include <turbojpeg.h>

#include <cstdlib>
#include <cstring>

#include "image/bmp_reader.h"
#include "image/bmp_writer.h"
#include "image/jpeg_intake.h"
#include "intake_fixture.h"

namespace {

// Kinds as the cases pin them: 0 bitmap, 1 ".jpg" or ".JPG", 2 ".jpeg" or ".JPEG", 3 TIFF, 4 PNG,
// -1 otherwise, with mixed case such as ".Jpg" refused. A TIFF or PNG ending, blanks after it
// aside, wins; otherwise ".bmp" anywhere beats a JPEG ending, as "scans.bmp/photo.jpg" gives 0.
TEST(ImageKind, EndingOrFirstExtensionFoundAnywhereDecides)
{
    struct Case {
        const char* path;
        int kind;
    };
    const Case cases[] = {
        {"photo.bmp", 0},
        {"photo.BMP", 0},
        {"photo.JPG", 1},
        {"photo.jpg", 1},
        {"photo.jpeg", 2},
        {"photo.JPEG", 2},
        {"photo.Jpg", -1},
        {"", -1},
        {"D:\\scans.bmp\\photo.jpg", 0},
        {"/home/a/scans.bmp/photo.jpg", 0},
        // ".jpg" is found before ".jpeg" is looked for.
        {"a.jpeg.jpg", 1},
        {"photo.jpg  ", 1},
        {"\t photo.jpeg\r\n", 2},
        {"写真.jpg　", 1},
        {"photo.jpgx", 1},
        // TIFF and PNG go by the ending, blanks after it aside.
        {"photo.tif", 3},
        {"photo.TIF", 3},
        {"photo.tiff", 3},
        {"photo.TIFF", 3},
        {"photo.png", 4},
        {"photo.PNG", 4},
        {"photo.Tif", -1},
        {"photo.Png", -1},
        {"quad-tile.jpg.tiff", 3},
        {"/home/a/scans.bmp/photo.png", 4},
        {"photo.png.jpg", 1},
        {"photo.tiff.bmp", 0},
        {"photo.tifx", -1},
        {"写真.png　 \t", 4},
        {".png", 4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(imageKindOf(c.path), c.kind) << "'" << c.path << "'";
}

// The returned length counts the last separator, "\\" or "/"; a path with neither gives an empty
// string and 0.
TEST(DirectoryOf, KeepsTheTrailingSeparator)
{
    struct Case {
        const char* path;
        const char* dir;
        int length;
    };
    const Case cases[] = {
        {"C:\\tool\\x.exe", "C:\\tool\\", 8},
        {"x.exe", "", 0},
        {"/opt/ochrelab/ochrelab", "/opt/ochrelab/", 14},
        {"/ochrelab", "/", 1},
        {"a\\b/c", "a\\b/", 4},
        {"/usr/bin/", "/usr/bin/", 9},
    };
    for (const Case& c : cases) {
        char out[PATH_CAPACITY] = "unchanged";
        EXPECT_EQ(directoryOf(c.path, out), c.length) << c.path;
        EXPECT_STREQ(out, c.dir);
    }
}

// PATH_CAPACITY - 2 letters plus "/" is PATH_CAPACITY - 1 characters, which still fits with its
// terminator; one letter more does not fit and gives -1.
TEST(DirectoryOf, TooLongLeavesTheOutput)
{
    std::string longest(PATH_CAPACITY - 2, 'd');
    char out[PATH_CAPACITY] = "unchanged";
    EXPECT_EQ(directoryOf((longest + "/x").c_str(), out), PATH_CAPACITY - 1);
    EXPECT_EQ(directoryOf((longest + "d/x").c_str(), out), -1);
    // After the refused call, out may still hold the directory from the first call, so it is reset
    // before checking that a refusal writes nothing.
    copyName(out, "unchanged");
    EXPECT_EQ(directoryOf((longest + "d/x").c_str(), out), -1);
    EXPECT_STREQ(out, "unchanged");
}

// A JPEG of flat colour blocks, quality 100 without chroma subsampling,
// so that every decoded pixel lies within a few levels of its block colour.
std::vector<uint8_t> blockJpeg(int width, int height, uint32_t (*colour)(int, int))
{
    // Packed R, G, B per pixel, top row first, as TJPF_RGB with a pitch of width * 3 expects.
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint32_t c = colour(x, y);
            uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
            p[0] = c >> 16;
            p[1] = (c >> 8) & 0xFF;
            p[2] = c & 0xFF;
        }
    tjhandle tj = tjInitCompress();
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    // 4:4:4 sampling at quality 100 keeps each colour within the tolerance that near allows.
    EXPECT_EQ(tjCompress2(tj, rgb.data(), width, width * 3, height, TJPF_RGB, &jpeg, &size, TJSAMP_444, 100, 0), 0);
    std::vector<uint8_t> out(jpeg, jpeg + size);
    // The buffer was allocated by turbojpeg, so it is copied out and released with tjFree.
    tjFree(jpeg);
    tjDestroy(tj);
    return out;
}

// Top half red, bottom half blue, 8-pixel blocks.
uint32_t redOverBlue(int, int y)
{
    // With height 16, rows 0 to 7 are red and rows 8 to 15 blue, so the colour edge falls on an
    // 8-row block boundary.
    return y < 8 ? 0xC81E1E : 0x1E1EC8;
}

uint32_t green(int, int)
{
    return 0x1EC81E;
}

bool near(const PixelCell& c, uint32_t rgb)
{
    // Allows 3 levels per channel, and also wants a freshly read cell: label 0 and brightness the
    // integer mean of the three channels.
    auto close = [](int a, int b) { return std::abs(a - b) <= 3; };
    return close(c.red, rgb >> 16) && close(c.green, (rgb >> 8) & 0xFF) && close(c.blue, rgb & 0xFF) && c.label == 0
        && c.brightness == (c.blue + c.green + c.red) / 3;
}

class JpegIntakeTest : public IntakeTest {};

TEST_F(JpegIntakeTest, DecodedPictureAndWorkBmpAgree)
{
    std::string p = writeInDir("photo.jpg", blockJpeg(24, 16, redOverBlue));
    ASSERT_EQ(intakeImage(p.c_str(), nullptr), 1);
    EXPECT_TRUE(boxes().empty());
    EXPECT_EQ(gImageInfo.width, 24);
    EXPECT_EQ(gImageInfo.height, 16);
    EXPECT_EQ(gImageInfo.bitCount, 24);
    EXPECT_TRUE(near(WorkImage[0][0], 0xC81E1E));
    EXPECT_TRUE(near(WorkImage[7][23], 0xC81E1E));
    EXPECT_TRUE(near(WorkImage[8][0], 0x1E1EC8));
    EXPECT_TRUE(near(WorkImage[15][23], 0x1E1EC8));

    // work.bmp: 24 bits, a 40-byte info header, pixels right after it, and
    // read back by the reader into the very same cells.
    std::vector<uint8_t> bmp = readFile(path("work.bmp"));
    // 24 pixels times 3 bytes is 72 per row, already a multiple of 4, so no padding: 54 + 72 * 16
    // bytes.
    ASSERT_EQ(bmp.size(), 54u + 72u * 16u);
    // Offsets 10, 14 and 28 hold the pixel offset, the info header size and the bit count.
    EXPECT_EQ(bmp[10], 54);
    EXPECT_EQ(bmp[14], 40);
    EXPECT_EQ(bmp[28], 24);
    std::vector<PixelCell> decoded;
    for (int y = 0; y < 16; ++y)
        decoded.insert(decoded.end(), WorkImage[y], WorkImage[y] + 24);
    // Restoring the previous image first means every matching cell must have been rewritten by
    // reading work.bmp.
    presetPrevious();
    ASSERT_EQ(intakeImage(path("work.bmp").c_str(), nullptr), 1);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 24; ++x)
            ASSERT_TRUE(sameCell(WorkImage[y][x], decoded[y * 24 + x])) << x << "," << y;
}

TEST_F(JpegIntakeTest, SecondConversionReplacesWorkBmp)
{
    ASSERT_EQ(intakeImage(writeInDir("a.jpg", blockJpeg(24, 16, redOverBlue)).c_str(), nullptr), 1);
    ASSERT_EQ(intakeImage(writeInDir("b.JPEG", blockJpeg(8, 8, green)).c_str(), nullptr), 1);
    ImageInfo info{};
    // The header on disk shows that the 8 x 8 conversion overwrote the 24 x 16 one.
    EXPECT_GE(readBmpHeader(path("work.bmp").c_str(), info), 1);
    EXPECT_EQ(info.width, 8);
    EXPECT_EQ(info.height, 8);
    EXPECT_EQ(gImageInfo.width, 8);
    EXPECT_TRUE(near(WorkImage[0][0], 0x1EC81E));
}

TEST_F(JpegIntakeTest, BrokenJpegIsNeverReplacedByAnOldWorkBmp)
{
    std::vector<uint8_t> good = blockJpeg(24, 16, redOverBlue);
    // A work.bmp from an earlier run lies ready in the program directory.
    writeFile(path("work.bmp"), bmp24(3, 3, [](int, int) { return 0x808080u; }));
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    std::vector<uint8_t> truncated(good.begin(), good.begin() + good.size() / 2);
    // Dropping the last two bytes removes the FF D9 end-of-image marker.
    std::vector<uint8_t> noEnd(good.begin(), good.end() - 2);
    std::vector<uint8_t> tooWide = good;
    std::vector<uint8_t> tooTall = good;
    // Start of frame: FF C0, length, precision, then height and width.
    for (size_t i = 0; i + 8 < good.size(); ++i)
        if (good[i] == 0xFF && good[i + 1] == 0xC0) {
            // Height sits at i + 5 and i + 6 and width at i + 7 and i + 8, big-endian; 16385 is
            // 0x4001, one past the limit. Only the first FF C0 is patched.
            tooTall[i + 5] = 16385 >> 8;
            tooTall[i + 6] = 16385 & 0xFF;
            tooWide[i + 7] = 16385 >> 8;
            tooWide[i + 8] = 16385 & 0xFF;
            break;
        }
    const Case cases[] = {
        {"empty file", {}},
        {"not a JPEG at all", std::vector<uint8_t>(100, 0x41)},
        {"cut in the middle of the scan", truncated},
        {"no end marker", noEnd},
        {"wider than 16384", tooWide},
        {"taller than 16384", tooTall},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        presetPrevious();
        std::string p = writeInDir("broken.jpg", c.bytes);
        EXPECT_EQ(intakeImage(p.c_str(), nullptr), INTAKE_REFUSED);
        // Without a display name, the box names the work.bmp path.
        EXPECT_EQ(boxes(), std::vector<std::string>{failureBox(path("work.bmp"))});
        expectPreviousKept();
    }
    presetPrevious();
    // A missing file given the display name "Sample.jpg" is refused with a box that uses that
    // name.
    EXPECT_EQ(intakeImage(path("missing.jpg").c_str(), "Sample.jpg"), INTAKE_REFUSED);
    EXPECT_EQ(boxes(), std::vector<std::string>{failureBox("Sample.jpg")});
    expectPreviousKept();
}

TEST_F(JpegIntakeTest, NameWithTrailingBlanksIsConvertedAsItStands)
{
    // The two trailing blanks stay in the file name on disk; imageKindOf still sees a JPEG.
    std::string p = writeInDir("photo.jpg  ", blockJpeg(8, 8, green));
    ASSERT_EQ(intakeImage(p.c_str(), nullptr), 1);
    EXPECT_EQ(gImageInfo.width, 8);
}

TEST_F(JpegIntakeTest, UnwritableProgramDirectoryFallsBackToTheCache)
{
    std::string cache = makeTempDir();
    // setenv changes the whole process environment, so the old value is restored at the end for
    // later tests.
    const char* old = std::getenv("XDG_CACHE_HOME");
    std::string saved = old ? old : "";
    setenv("XDG_CACHE_HOME", cache.c_str(), 1);
    // A directory that does not exist cannot take work.bmp, so the conversion writes it under
    // XDG_CACHE_HOME/ochrelab instead.
    copyName(gImageInfo.dir, (dir + "no-such-folder/").c_str());
    std::string p = writeInDir("photo.jpg", blockJpeg(8, 8, green));
    EXPECT_EQ(intakeImage(p.c_str(), nullptr), 1);
    EXPECT_TRUE(std::filesystem::exists(cache + "/ochrelab/work.bmp"));

    char workPath[PATH_CAPACITY] = "unchanged";
    // A direct conversion returns 0 and reports the fallback path it wrote.
    EXPECT_EQ(convertJpegToWorkBmp(workPath, p.c_str(), gImageInfo.dir), 0);
    EXPECT_EQ(std::string(workPath), cache + "/ochrelab/work.bmp");
    if (old)
        setenv("XDG_CACHE_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_CACHE_HOME");
    std::filesystem::remove_all(cache);
}

TEST_F(JpegIntakeTest, TooLongDirectoryStopsTheConversion)
{
    std::string p = writeInDir("photo.jpg", blockJpeg(8, 8, green));
    // PATH_CAPACITY - 8 letters plus the 8 of "work.bmp" fill PATH_CAPACITY and leave no room for
    // the terminator.
    std::string longDir(PATH_CAPACITY - 8, 'd');
    char workPath[PATH_CAPACITY] = "unchanged";
    EXPECT_EQ(convertJpegToWorkBmp(workPath, p.c_str(), longDir.c_str()), JPEG_DIR_TOO_LONG);
    EXPECT_STREQ(workPath, "unchanged");
    // The JPEG itself is then read as a bitmap and refused under its own name.
    copyName(gImageInfo.dir, longDir.c_str());
    // With the conversion stopped, the JPEG is read as a bitmap, refused, and its own path named
    // in the box.
    EXPECT_EQ(intakeImage(p.c_str(), nullptr), INTAKE_REFUSED);
    EXPECT_EQ(boxes(), std::vector<std::string>{failureBox(p)});
    EXPECT_FALSE(std::filesystem::exists(path("work.bmp")));
}

} // namespace
