/*
 * Runs the program binary on short scripts and checks what it prints and the shot of its view. At
 * startup the program reads Sample.jpg from the working folder and prints a failure box once when
 * it is missing. It places the image at zoom 1 around its centre, with grey margins. A loaded
 * sample also leaves work.bmp beside the program. The Startup fixture deletes that file before
 * each test and removes its temporary folder afterwards, so no test sees another's output. The
 * last test checks the runner's exit statuses for bad scripts, missing files and unused answers.
 */
#include <gtest/gtest.h>
#include <turbojpeg.h>

#include <filesystem>
#include <string>

#include "support/test_support.h"

namespace {

// The failure box line printed when the sample cannot be read, with the runner's answer after the
// arrow.
const char* const GREY_FAILURE_LINE = "box ok サンプル画像（Sample.jpg）の読み込みに失敗しました。 -> ok\n";
const char* const SAMPLE_TITLE_LINE = "title 面積集計 - Ochrelab : Sample.jpg\n";
// The margin colour, as 0x00RRGGBB, like every colour these tests compare.
constexpr uint32_t GREY = 0xBFBFBF;

// Channels wrap at 256 through the masks. For example, (9, 9) gives 0x12, 0x24 and 0x12, which is
// 0x122412.
uint32_t fixtureColour(int x, int y)
{
    return uint32_t((x * 2) & 0xFF) << 16 | uint32_t((y * 4) & 0xFF) << 8 | uint32_t((x + y) & 0xFF);
}

// A JPEG of flat 8 x 8 blocks, so that every decoder gives the same pixels.
std::vector<uint8_t> blockJpeg(int width, int height, std::vector<uint8_t>& decodedBgr)
{
    // Packed RGB rows, three bytes a pixel, with no row padding.
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
            // Each channel depends only on x / 8 and y / 8, so every 8 x 8 block is one colour and
            // aligns with the JPEG blocks.
            p[0] = static_cast<uint8_t>(40 + (x / 8) * 17);
            p[1] = static_cast<uint8_t>(200 - (y / 8) * 13);
            p[2] = static_cast<uint8_t>(((x / 8) * 31 + (y / 8) * 7) & 0xFF);
        }
    tjhandle c = tjInitCompress();
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // Pitch 0 tells libjpeg-turbo the rows are packed. 4:4:4 sampling and quality 100 keep the
    // colours as close as the format allows.
    tjCompress2(c, rgb.data(), width, 0, height, TJPF_RGB, &out, &size, TJSAMP_444, 100, 0);
    std::vector<uint8_t> jpeg(out, out + size);
    tjFree(out);
    tjDestroy(c);
    tjhandle d = tjInitDecompress();
    decodedBgr.assign(static_cast<size_t>(width) * height * 3, 0);
    // The expected pixels come from decoding with libjpeg-turbo itself, in BGR order, so the test
    // does not depend on the exact values of the lossy encoding.
    tjDecompress2(d, jpeg.data(), jpeg.size(), decodedBgr.data(), width, 0, height, TJPF_BGR, 0);
    tjDestroy(d);
    return jpeg;
}

// The picture of decoded BGR rows of the given width, as 0x00RRGGBB.
std::function<uint32_t(int, int)> decodedPixel(const std::vector<uint8_t>& bgr, int width)
{
    // The lambda holds a reference to bgr, so the vector must outlive every call; the tests keep
    // it as a local of the test body.
    return [&bgr, width](int x, int y) {
        const uint8_t* p = &bgr[(static_cast<size_t>(y) * width + x) * 3];
        // The bytes are stored B, G, R, so p[2] is red.
        return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
    };
}

std::filesystem::path programDir()
{
    // OCHRE_BINARY is the program's path; work.bmp is written into the same folder.
    return std::filesystem::path(OCHRE_BINARY).parent_path();
}

// Checks that the picture shows the image with its top-left pixel at client
// (left, top) and grey everywhere else.
void expectPlaced(const Picture& shot, int left, int top, int width, int height,
                  const std::function<uint32_t(int, int)>& image)
{
    // Stops after five wrong pixels, so a shifted image yields a short report instead of thousands
    // of failures.
    int wrong = 0;
    for (int y = 0; y < shot.height && wrong < 5; ++y)
        for (int x = 0; x < shot.width && wrong < 5; ++x) {
            // With width and height 0 no pixel is inside, so image is never called; the grey-only
            // tests rely on this to pass nullptr.
            bool inside = x >= left && y >= top && x < left + width && y < top + height;
            uint32_t want = inside ? image(x - left, y - top) : GREY;
            if (shot.at(x, y) != want) {
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << std::hex << shot.at(x, y)
                              << ", expected " << want;
                ++wrong;
            }
        }
}

// Each test gets a fresh temporary folder as the program's working folder.
struct Startup : ::testing::Test {
    std::string dir = makeTempDir();
    // The program writes work.bmp beside itself, not in dir, so it has to be removed here for each
    // test to start without one.
    void SetUp() override { std::filesystem::remove(programDir() / "work.bmp"); }
    void TearDown() override { std::filesystem::remove_all(dir); }
};

TEST_F(Startup, WithoutSampleShowsTheFailureOnceThenAGreyView)
{
    // The expose forces a repaint; the output must still hold the failure box only once.
    RunResult r = runScript(dir, "size 64 48\nexpose\n", dir + "/shot.bmp");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, std::string(GREY_FAILURE_LINE) + SAMPLE_TITLE_LINE);
    Picture shot;
    ASSERT_TRUE(readShot(dir + "/shot.bmp", shot));
    ASSERT_EQ(shot.width, 64);
    ASSERT_EQ(shot.height, 48);
    // A 0 x 0 image means the whole 64 x 48 shot must be grey.
    expectPlaced(shot, 0, 0, 0, 0, nullptr);
}

TEST_F(Startup, StaleWorkBmpIsNotShownInPlaceOfAMissingSample)
{
    // An 8 x 8 leftover work.bmp in flat 0x123456; the grey shot proves it is not shown when
    // Sample.jpg is missing.
    writeFile((programDir() / "work.bmp").string(), bmp24(8, 8, [](int, int) { return 0x123456u; }));
    RunResult r = runScript(dir, "size 32 32\n", dir + "/shot.bmp");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, std::string(GREY_FAILURE_LINE) + SAMPLE_TITLE_LINE);
    Picture shot;
    ASSERT_TRUE(readShot(dir + "/shot.bmp", shot));
    expectPlaced(shot, 0, 0, 0, 0, nullptr);
}

TEST_F(Startup, SampleJpegIsPlacedAtZoomOneAroundItsCentre)
{
    // 120 x 90 in a 300 x 200 view: hw = 149, hh = 99, centre (59, 44), so
    // the image starts at client (149 - 59, 99 - 44) = (90, 55).
    std::vector<uint8_t> bgr;
    writeFile(dir + "/Sample.jpg", blockJpeg(120, 90, bgr));
    RunResult r = runScript(dir, "size 300 200\n", dir + "/shot.bmp");
    ASSERT_EQ(r.status, 0) << r.err;
    // With the sample present, only the title is printed, with no failure box.
    EXPECT_EQ(r.out, SAMPLE_TITLE_LINE);
    Picture shot;
    ASSERT_TRUE(readShot(dir + "/shot.bmp", shot));
    expectPlaced(shot, 90, 55, 120, 90, decodedPixel(bgr, 120));
    // Loading the sample leaves work.bmp beside the program.
    EXPECT_TRUE(std::filesystem::exists(programDir() / "work.bmp"));
}

TEST_F(Startup, OpenedBitmapIsCentredWithGreyMargins)
{
    // 101 x 61 in 800 x 600: hw = 399, hh = 299, centre (50, 30), so the
    // image starts at (349, 269).
    writeFile(dir + "/pic.bmp", bmp24(101, 61, fixtureColour));
    // No size command, so the view is 800 x 600. The failed startup sample is reported before the
    // open, and the open prints a title with the full path.
    RunResult r = runScript(dir, "open pic.bmp\n", dir + "/shot.bmp");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, std::string(GREY_FAILURE_LINE) + SAMPLE_TITLE_LINE + "title 面積集計 - Ochrelab : " + dir +
                         "/pic.bmp\n");
    Picture shot;
    ASSERT_TRUE(readShot(dir + "/shot.bmp", shot));
    expectPlaced(shot, 349, 269, 101, 61, fixtureColour);
}

TEST_F(Startup, RepaintKeepsTheWorkAndDoesNotReload)
{
    std::vector<uint8_t> bgr;
    writeFile(dir + "/Sample.jpg", blockJpeg(16, 16, bgr));
    // A single title line shows that neither expose nor resize reloads the sample.
    RunResult r = runScript(dir, "size 40 40\nexpose\nresize 50 40\nexpose\n", dir + "/shot.bmp");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, SAMPLE_TITLE_LINE);
    Picture shot;
    ASSERT_TRUE(readShot(dir + "/shot.bmp", shot));
    ASSERT_EQ(shot.width, 50);
    // Re-placed around the unchanged centre (7, 7): hw = 24, hh = 19.
    expectPlaced(shot, 17, 12, 16, 16, decodedPixel(bgr, 16));
}

// The client is larger than the largest composed area, so the parts beyond it must be black rather
// than grey or stale.
TEST_F(Startup, ClientLargerThanTheComposedAreaGetsBlackStrips)
{
    writeFile(dir + "/pic.bmp", bmp24(10, 10, fixtureColour));
    RunResult r = runScript(dir, "size 9000 5000\nopen pic.bmp\n", dir + "/shot.bmp");
    ASSERT_EQ(r.status, 0) << r.err;
    Picture shot;
    ASSERT_TRUE(readShot(dir + "/shot.bmp", shot));
    ASSERT_EQ(shot.width, 9000);
    ASSERT_EQ(shot.height, 5000);
    // The view is 8192 x 4320: hw = 4095, hh = 2159, centre (4, 4).
    EXPECT_EQ(shot.at(4091, 2155), fixtureColour(0, 0));
    EXPECT_EQ(shot.at(4100, 2164), fixtureColour(9, 9));
    // The last pixel of the composed area is a margin, so it is grey and not black.
    EXPECT_EQ(shot.at(8191, 4319), GREY);
    // Every row of the columns from 8192 on is black.
    for (int y : {0, 4319, 4320, 4999})
        for (int x : {8192, 8500, 8999})
            EXPECT_EQ(shot.at(x, y), 0u) << x << "," << y;
    // Every column of the rows from 4320 on is black.
    for (int x : {0, 4000, 8191})
        for (int y : {4320, 4999})
            EXPECT_EQ(shot.at(x, y), 0u) << x << "," << y;
}

// Exit status 2 is a bad script command. It is reported with its line number, prints nothing and
// writes no shot. Status 1 is a script or shot path that cannot be used. Status 3 is an answer
// that is left unused or does not fit its box.
TEST(ScriptRunner, ExitStatusesFollowTheInterface)
{
    std::string dir = makeTempDir();
    RunResult bad = runScript(dir, "size 10 10\nkey Q\nfly\n", dir + "/shot.bmp");
    EXPECT_EQ(bad.status, 2);
    EXPECT_EQ(bad.err, "line 3: unknown command fly\n");
    EXPECT_EQ(bad.out, "");
    EXPECT_FALSE(std::filesystem::exists(dir + "/shot.bmp"));

    EXPECT_EQ(runProgram({"--script", dir + "/missing.script"}, dir).status, 1);
    EXPECT_EQ(runScript(dir, "size 4 4\n", dir + "/no/such/folder/shot.bmp").status, 1);
    EXPECT_EQ(runScript(dir, "size 4 4\nanswer ok\n").status, 3) << "answers left over";
    EXPECT_EQ(runScript(dir, "size 4 4\nanswer yes\nopen nothing.bmp\n").status, 3) << "yes for an OK box";
    std::filesystem::remove_all(dir);
}

} // namespace
