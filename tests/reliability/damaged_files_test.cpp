/*
 * Feeds every file under the damaged test data through intakeImage. Each must either be read with
 * its stated size or be refused with one message box while the image loaded before stays intact.
 * The fixture fills a 7 by 4 image with a known colour and label 3 and names it previous.bmp, so a
 * refusal that touched any of that state shows up. A second test traces where the BMP reader takes
 * pixels from and which rows they fill.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "app/ochrelab_view.h"
#include "image/bmp_reader.h"
#include "image/image_store.h"
#include "support/test_support.h"

namespace {

struct Outcome {
    const char* file;
    bool accepted;
    int width;
    int height;
};

// Expected outcome of every file in tests/data/damaged: read with its size,
// or refused with the failure message and nothing changed.
const Outcome OUTCOMES[] = {
    {"bmp/valid.bmp", true, 5, 3},
    {"bmp/long-header.bmp", true, 5, 3},
    {"bmp/truncated.bmp", false, 0, 0},
    {"bmp/headers-only.bmp", false, 0, 0},
    {"bmp/short-header.bmp", false, 0, 0},
    {"bmp/empty.bmp", false, 0, 0},
    {"bmp/zero-width.bmp", false, 0, 0},
    {"bmp/negative-height.bmp", false, 0, 0},
    {"bmp/huge.bmp", false, 0, 0},
    {"bmp/wide.bmp", false, 0, 0},
    {"bmp/lying-file-size.bmp", false, 0, 0},
    // The image size field is never used to read: the data the file holds
    // fits the picture, so the file is read.
    {"bmp/lying-image-size.bmp", true, 5, 3},
    {"bmp/offset-beyond-file.bmp", false, 0, 0},
    {"bmp/rle8.bmp", false, 0, 0},
    {"bmp/pal8.bmp", false, 0, 0},
    {"bmp/rgb16.bmp", false, 0, 0},
    {"bmp/rgb32.bmp", false, 0, 0},
    {"bmp/jpeg-named-bmp.bmp", false, 0, 0},
    {"jpeg/baseline.jpg", true, 16, 16},
    {"jpeg/progressive.jpg", true, 24, 8},
    {"jpeg/grey.jpg", true, 8, 8},
    {"jpeg/odd-size.jpg", true, 13, 7},
    {"jpeg/truncated.jpg", false, 0, 0},
    {"jpeg/header-only.jpg", false, 0, 0},
    {"jpeg/bmp-named-jpg.jpg", false, 0, 0},
    {"jpeg/empty.jpg", false, 0, 0},
};

// The colour the previous image is filled with, which a refused file must leave in place.
constexpr uint32_t PREVIOUS_COLOUR = 0x00A0B0C0;

struct DamagedFiles : ::testing::Test {
    RecordingBackend backend;
    COchrelabView view;
    // Made once per fixture; TearDown removes it with everything inside.
    std::string dir = makeTempDir();

    void SetUp() override
    {
        installPlatform(&backend, &view);
        copyName(gImageInfo.dir, (dir + "/").c_str());
        copyName(gImageInfo.name, "previous.bmp");
        gImageInfo.width = 7;
        gImageInfo.height = 4;
        gImageInfo.bitCount = 24;
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 7; ++x) {
                setColourQuad(WorkImage[y][x], PREVIOUS_COLOUR);
                WorkImage[y][x].label = 3;
            }
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
};

TEST_F(DamagedFiles, EachIsReadOrRefusedLeavingThePreviousImage)
{
    for (const Outcome& o : OUTCOMES) {
        // SetUp is called again for each file because the fixture runs it only once per test, and
        // each file must start from the same previous image.
        SetUp();
        backend.lines.clear();
        std::string path = std::string(OCHRE_TEST_DATA_DIR) + "/damaged/" + o.file;
        ASSERT_TRUE(std::filesystem::exists(path)) << path;
        int result = intakeImage(path.c_str(), nullptr);
        // Only a result of 1 counts as read; any other value counts as refused.
        EXPECT_EQ(result == 1, o.accepted) << o.file;
        // The stored name stays previous.bmp whether or not the file was read.
        EXPECT_STREQ(gImageInfo.name, "previous.bmp") << o.file;
        if (o.accepted) {
            EXPECT_TRUE(backend.lines.empty()) << o.file;
            EXPECT_EQ(gImageInfo.width, o.width) << o.file;
            EXPECT_EQ(gImageInfo.height, o.height) << o.file;
            // A read image has label 0 in its first cell.
            EXPECT_EQ(WorkImage[0][0].label, 0) << o.file;
        } else {
            ASSERT_EQ(backend.lines.size(), 1u) << o.file;
            // rfind at position 0 checks that the only recorded line starts with the OK box prefix
            // that every failure message shares.
            EXPECT_EQ(backend.lines[0].rfind("box ok サンプル画像（", 0), 0u) << o.file;
            EXPECT_EQ(gImageInfo.width, 7) << o.file;
            EXPECT_EQ(gImageInfo.height, 4) << o.file;
            EXPECT_EQ(gImageInfo.bitCount, 24) << o.file;
            // The far corner at 6,3 would differ if a refused read had written any pixel or label.
            EXPECT_EQ(colourQuadOf(WorkImage[3][6]), PREVIOUS_COLOUR) << o.file;
            EXPECT_EQ(WorkImage[3][6].label, 3) << o.file;
        }
    }
}

// Files with different header lengths must give the same pixels, so the body has to be found
// through the header's data offset.
TEST_F(DamagedFiles, PixelsAreTakenFromTheOffsetTheHeaderGives)
{
    // Both files carry the same body bytes i * 37 + 11 after their headers;
    // the first stored row is the bottom image row.
    for (const char* file : {"bmp/valid.bmp", "bmp/long-header.bmp"}) {
        SetUp();
        std::string path = std::string(OCHRE_TEST_DATA_DIR) + "/damaged/" + file;
        ASSERT_EQ(intakeImage(path.c_str(), nullptr), 1) << file;
        // Row 2 is the bottom of the 3-row image and is filled from the first stored row; the body
        // bytes 11, 48 and 85 are its blue, green and red.
        const PixelCell& c = WorkImage[2][0];
        EXPECT_EQ(c.blue, 11) << file;
        EXPECT_EQ(c.green, 48) << file;
        EXPECT_EQ(c.red, 85) << file;
        // Brightness is the truncated mean: 144 / 3 = 48.
        EXPECT_EQ(c.brightness, (11 + 48 + 85) / 3) << file;
        // Second stored row starts at byte 16 of the body: 16 * 37 + 11 = 603.
        EXPECT_EQ(WorkImage[1][0].blue, 603 & 0xFF) << file;
    }
}

} // namespace
