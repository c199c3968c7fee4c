#include <algorithm>
#include <map>

#include "image/bmp_reader.h"
#include "intake_fixture.h"

namespace {

namespace fs = std::filesystem;

const std::string CORPUS = OCHRE_CORPUS_DIR;

struct Accepted {
    int width;
    int height;
};

// The files a 24-bit uncompressed reader that honours the pixel offset reads,
// with their sizes from the folders' READMEs; every other file is refused.
const std::map<std::string, Accepted> ACCEPTED = {
    {"bmpsuite/g/rgb24.bmp", {127, 64}},
    {"bmpsuite/g/rgb24pal.bmp", {127, 64}},
    {"bmpsuite/q/rgb24largepal.bmp", {127, 64}},
    {"bmpsuite/q/rgb24lprof.bmp", {127, 64}},
    {"bmpsuite/q/rgb24prof.bmp", {127, 64}},
    {"bmpsuite/q/rgb24prof2.bmp", {127, 64}},
    {"jpeg/testorig.jpg", {227, 149}},
    {"jpeg/testimgint.jpg", {227, 149}},
    {"jpeg/testimgari.jpg", {227, 149}},
    {"jpeg/shira_bird8.bmp", {192, 144}},
    {"jpeg/vgl_6434_0018a.bmp", {119, 96}},
    {"jpeg/vgl_6548_0026a.bmp", {128, 95}},
    {"jpeg-broken/jpeg-decoder/multiple-0xff-before-eoi.jpg", {640, 480}},
    {"jpeg-broken/generated/testorig-trailing-garbage.jpg", {227, 149}},
};

class CorpusTest : public IntakeTest {
protected:
    void SetUp() override
    {
        if (!fs::is_directory(CORPUS))
            GTEST_SKIP() << "no image corpus at " << CORPUS;
        IntakeTest::SetUp();
    }

    std::vector<std::string> filesUnder(const std::string& folder)
    {
        std::vector<std::string> out;
        for (const auto& e : fs::recursive_directory_iterator(CORPUS + "/" + folder))
            if (e.is_regular_file())
                out.push_back(fs::relative(e.path(), CORPUS).string());
        std::sort(out.begin(), out.end());
        return out;
    }

    std::vector<PixelCell> cells(int width, int height)
    {
        std::vector<PixelCell> out;
        for (int y = 0; y < height; ++y)
            out.insert(out.end(), WorkImage[y], WorkImage[y] + width);
        return out;
    }

    // Every file is read or refused cleanly; returns how many were read.
    int readAll(const std::string& folder)
    {
        int read = 0;
        for (const std::string& rel : filesUnder(folder)) {
            SCOPED_TRACE(rel);
            presetPrevious();
            auto accepted = ACCEPTED.find(rel);
            int result = intakeImage((CORPUS + "/" + rel).c_str(), nullptr);
            if (accepted != ACCEPTED.end()) {
                EXPECT_EQ(result, 1);
                EXPECT_TRUE(boxes().empty());
                EXPECT_EQ(gImageInfo.width, accepted->second.width);
                EXPECT_EQ(gImageInfo.height, accepted->second.height);
                EXPECT_EQ(gImageInfo.bitCount, 24);
                read += result;
            } else {
                EXPECT_EQ(result, INTAKE_REFUSED);
                std::vector<std::string> shown = boxes();
                EXPECT_EQ(shown.size(), 1u);
                if (!shown.empty())
                    EXPECT_EQ(shown[0].rfind("box ok サンプル画像（", 0), 0u) << shown[0];
                expectPreviousKept();
            }
        }
        return read;
    }
};

TEST_F(CorpusTest, BmpSuiteFilesAreReadOrRefused)
{
    EXPECT_EQ(readAll("bmpsuite"), 6);
}

TEST_F(CorpusTest, JpegTestImagesAreReadOrRefused)
{
    EXPECT_EQ(readAll("jpeg"), 6);
}

TEST_F(CorpusTest, BrokenJpegsAreRefused)
{
    EXPECT_EQ(readAll("jpeg-broken"), 2);
}

// bmpsuite draws one picture in every layout: the 24-bit files whose pixels
// lie after a palette or a longer header must give the cells of the plain one.
// Colour profiles are not applied: rgb24prof2.bmp stores red and green
// swapped for its swap-r-g profile to undo, so its cells come out swapped.
TEST_F(CorpusTest, BmpSuiteLayoutsGiveTheSamePicture)
{
    ASSERT_EQ(intakeImage((CORPUS + "/bmpsuite/g/rgb24.bmp").c_str(), nullptr), 1);
    std::vector<PixelCell> plain = cells(127, 64);
    std::vector<PixelCell> swapped = plain;
    for (PixelCell& c : swapped)
        std::swap(c.red, c.green);
    struct Case {
        const char* rel;
        const std::vector<PixelCell>& expected;
    };
    const Case cases[] = {
        {"g/rgb24pal.bmp", plain},
        {"q/rgb24largepal.bmp", plain},
        {"q/rgb24lprof.bmp", plain},
        {"q/rgb24prof.bmp", plain},
        {"q/rgb24prof2.bmp", swapped},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rel);
        presetPrevious();
        ASSERT_EQ(intakeImage((CORPUS + "/bmpsuite/" + c.rel).c_str(), nullptr), 1);
        std::vector<PixelCell> other = cells(127, 64);
        for (size_t i = 0; i < c.expected.size(); ++i)
            ASSERT_TRUE(sameCell(other[i], c.expected[i])) << "cell " << i % 127 << "," << i / 127;
    }
}

// testorig.ppm is the picture that testorig.jpg compresses: the decode may
// differ by the compression loss, but a swapped channel, a flipped or
// shifted row would differ by far more.
TEST_F(CorpusTest, TestorigMatchesItsReferenceDecode)
{
    std::vector<uint8_t> ppm = readFile(CORPUS + "/jpeg/testorig.ppm");
    const std::string head = "P6\n227 149\n255\n";
    ASSERT_EQ(std::string(ppm.begin(), ppm.begin() + head.size()), head);
    ASSERT_EQ(ppm.size(), head.size() + 227u * 149u * 3u);
    ASSERT_EQ(intakeImage((CORPUS + "/jpeg/testorig.jpg").c_str(), nullptr), 1);
    int worst = 0;
    for (int y = 0; y < 149; ++y)
        for (int x = 0; x < 227; ++x) {
            const uint8_t* p = &ppm[head.size() + (static_cast<size_t>(y) * 227 + x) * 3];
            const PixelCell& c = WorkImage[y][x];
            worst = std::max({worst, std::abs(c.red - p[0]), std::abs(c.green - p[1]), std::abs(c.blue - p[2])});
        }
    EXPECT_LE(worst, 16);
}

// Pixels of the plain bitmaps, taken from the files at the strides their
// README gives: pixel (x, y) lies at 54 + (height - 1 - y) * stride + 3x.
TEST_F(CorpusTest, PlainBitmapsKeepTheirPixels)
{
    struct Case {
        const char* rel;
        int width;
        int height;
        int stride;
    };
    const Case cases[] = {
        {"jpeg/shira_bird8.bmp", 192, 144, 576},
        {"jpeg/vgl_6434_0018a.bmp", 119, 96, 360},
        {"jpeg/vgl_6548_0026a.bmp", 128, 95, 384},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rel);
        std::vector<uint8_t> file = readFile(CORPUS + "/" + c.rel);
        ASSERT_EQ(intakeImage((CORPUS + "/" + c.rel).c_str(), nullptr), 1);
        const int points[][2] = {{0, 0}, {c.width - 1, 0}, {0, c.height - 1}, {c.width - 1, c.height - 1},
            {c.width / 2, c.height / 3}};
        for (const auto& pt : points) {
            const uint8_t* p = &file[54 + static_cast<size_t>(c.height - 1 - pt[1]) * c.stride + 3 * pt[0]];
            uint32_t rgb = static_cast<uint32_t>(p[2]) << 16 | p[1] << 8 | p[0];
            EXPECT_TRUE(sameCell(WorkImage[pt[1]][pt[0]], cellOf(rgb))) << pt[0] << "," << pt[1];
        }
    }
}

} // namespace
