/*
 * Unit tests for resultBaseName and the three writers: writePaintSummary, writeOutlineSummary and
 * writeAnnotatedBitmap. Each writer derives its file name from the image name cut at the first dot
 * of its file name and writes through a temporary file. It returns RESULT_WRITTEN, RESULT_NO_BASE,
 * RESULT_CANNOT_CREATE or RESULT_WRITE_FAILED. The fixture fills the global image, the region
 * table and the polygon arrays directly, so each test sets exactly the state a writer reads.
 * Summaries are compared byte for byte and bitmaps against bmp24.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "results/result_files.h"
#include "results/annotated_bmp.h"
#include "image/image_store.h"
#include "results/paint_summary.h"
#include "measure/region_table.h"
#include "results/outline_summary.h"
#include "outline/polygon.h"
#include "support/test_support.h"

namespace {

// Code page 932 bytes of the report's Japanese words.
const std::string CRLF = "\r\n";
const std::string IDEO_SPACE = "\x81\x40";
const std::string NUMERO = "\x87\x82";
const std::string EQUALS = "\x81\x81";
const std::string PERCENT = "\x81\x93";
const std::string LEFT_PAREN = "\x81\x69";
const std::string RIGHT_PAREN = "\x81\x6a";
const std::string ORIGINAL_AREA = "\x8c\xb4\x89\xe6\x96\xca\x90\xcf";  // 原画面積
const std::string PAINTED_AREA = "\x93\x68\x91\x95\x96\xca\x90\xcf";   // 塗装面積
const std::string PAINTED_SHARE = "\x93\x68\x91\x95\x94\xe4\x97\xa6";  // 塗装比率
const std::string WITH_DENSITY =                                        // 塗装密度を考慮した場合
    "\x93\x68\x91\x95\x96\xa7\x93\x78\x82\xf0\x8d\x6c\x97\xb6\x82\xb5\x82\xbd\x8f\xea\x8d\x87";
const std::string AREA = "\x96\xca\x90\xcf";              // 面積
const std::string SHARE = "\x90\xe8\x97\x4c\x97\xa6";     // 占有率
const std::string DENSITY = "\x96\xa7\x93\x78";           // 密度

// Builds the five header lines of a paint summary, each ending in CRLF. They are: the pixel count
// p with width and height, the painted total t, the plain share and the density-weighted share, a
// blank line, and the column heading.
std::string summaryHead(const std::string& p, const std::string& w, const std::string& h, const std::string& t,
                        const std::string& share, const std::string& weightedShare)
{
    return ORIGINAL_AREA + " " + EQUALS + " " + p + LEFT_PAREN + " " + w + " * " + h + " " + RIGHT_PAREN + CRLF +
           PAINTED_AREA + " " + EQUALS + " " + t + CRLF +
           PAINTED_SHARE + " " + EQUALS + " " + share + " " + PERCENT + IDEO_SPACE + IDEO_SPACE + WITH_DENSITY + " " +
           EQUALS + " " + weightedShare + " " + PERCENT + CRLF + CRLF +
           "    " + NUMERO + IDEO_SPACE + "R   G   B" + IDEO_SPACE + IDEO_SPACE + IDEO_SPACE + " " + AREA + "   " +
           SHARE + "(%)   " + DENSITY + IDEO_SPACE + " " + SHARE + "-2(%)" + CRLF;
}

// The hand-written bytes of a worked example's report.
std::string workedFile(const std::string& name)
{
    // OCHRE_TEST_DATA_DIR comes from the build, so the expected reports are read from the source
    // tree rather than the temporary folder.
    return std::string(OCHRE_TEST_DATA_DIR) + "/results/" + name;
}

std::string fileText(const std::string& path)
{
    std::vector<uint8_t> bytes = readFile(path);
    return std::string(bytes.begin(), bytes.end());
}

void setEntry(int r, int red, int green, int blue, int level)
{
    // Sets the colour and pattern level of region r in the global table; the pixel count is not
    // stored here.
    RegionEntry& e = gRegionTable.entries[r];
    e.red = static_cast<uint8_t>(red);
    e.green = static_cast<uint8_t>(green);
    e.blue = static_cast<uint8_t>(blue);
    e.level = static_cast<uint8_t>(level);
}

// A fresh image of the given size in a temporary folder, named pic.jpg,
// unpainted, with the region table as at the first draw.
struct ResultFiles : ::testing::Test {
    std::string dir = makeTempDir();

    void SetUp() override
    {
        // With umask 022 a new file gets mode 0644, which the replacement test checks.
        umask(022);
        resetWorkStateForFirstDraw();
        polygonCount = 0;
        vertexCount = 0;
        polygonStart[0] = 0;
        // Vertex coordinates are stored in sixteenths of a pixel, so 1600 prints as 100.0.
        PolygonScale = 16;
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    void useImage(int width, int height, const std::string& name = "pic.jpg")
    {
        // Cell (2, 1) gets blue 21, green 12 and red 6, and values past 255 wrap when cast to
        // uint8_t. Every cell starts unlabelled.
        copyName(gImageInfo.name, (dir + "/" + name).c_str());
        gImageInfo.width = width;
        gImageInfo.height = height;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                PixelCell& c = WorkImage[y][x];
                c.blue = static_cast<uint8_t>(x * 10 + 1);
                c.green = static_cast<uint8_t>(y * 10 + 2);
                c.red = static_cast<uint8_t>(x + y + 3);
                c.brightness = 0;
                c.label = 0;
            }
    }
    // Labels count cells in reading order, starting at cell `first`.
    void paintCells(int first, int count, int label)
    {
        int w = gImageInfo.width;
        for (int i = first; i < first + count; ++i)
            WorkImage[i / w][i % w].label = static_cast<int16_t>(label);
    }
    std::string path(const std::string& file) const { return dir + "/" + file; }
};

// ---- result base name ----

TEST(ResultBaseName, CutsTheFileNameAtItsFirstDotKeepingFolders)
{
    struct Case {
        const char* name;
        bool ok;
        const char* base;
    } cases[] = {
        {"wall.jpg", true, "wall"},
        {"wall.north.jpg", true, "wall"},
        {"photos/site.a/wall.jpg", true, "photos/site.a/wall"},
        {"/home/jo.smith/my.photos/wall.north.bmp", true, "/home/jo.smith/my.photos/wall"},
        {"my.photos/wall", false, ""},
        {"wall", false, ""},
        {".hidden", true, ""},
        {"dir/.jpg", true, "dir/"},
    };
    for (const Case& c : cases) {
        std::string base = "unchanged";
        EXPECT_EQ(resultBaseName(c.name, base), c.ok) << c.name;
        if (c.ok) {
            EXPECT_EQ(base, c.base) << c.name;
        }
    }
}

// ---- paint summary ----

TEST_F(ResultFiles, PaintSummaryOfTheWorkedExample)
{
    // 100 x 50; region 1 (200, 30, 40) level 0 with 1200 pixels, region 2
    // (10, 20, 230) level 5 with 801 pixels; 2999 unpainted.
    useImage(100, 50, "worked.jpg");
    paintCells(0, 1200, 1);
    // Cells 0 to 1199 go to region 1 and cells 1200 to 2000 to region 2.
    paintCells(1200, 801, 2);
    setEntry(1, 200, 30, 40, 0);
    setEntry(2, 10, 20, 230, 5);
    // With currentRegion 3, regions 1 and 2 count as finished.
    gRegionTable.currentRegion = 3;
    ASSERT_EQ(writePaintSummary(), RESULT_WRITTEN);
    std::vector<uint8_t> expected = readFile(workedFile("worked_PaintSum.txt"));
    // A missing data file fails here rather than being compared as empty.
    ASSERT_FALSE(expected.empty()) << "no expected file in " << OCHRE_TEST_DATA_DIR;
    EXPECT_EQ(readFile(path("worked_PaintSum.txt")), expected);
}

TEST_F(ResultFiles, PaintSummaryWithNoFinishedRegionListsOnlyTheUnpainted)
{
    // The paint of region 1 in progress is counted nowhere.
    useImage(4, 2);
    paintCells(0, 3, 1);
    ASSERT_EQ(writePaintSummary(), RESULT_WRITTEN);
    std::string expected = summaryHead("8", "4", "2", "0", "0.0", "0.0") +
                           "    0   -   -   -          5     62.5       -         -" + CRLF;
    EXPECT_EQ(fileText(path("pic_PaintSum.txt")), expected);
}

TEST_F(ResultFiles, PaintSummaryRowsOfEmptyRegionsHalvesAndTheRegionInProgress)
{
    // 20 x 20 = 400. Region 1: 5 pixels, share 1.25 (a halfway value);
    // region 2: level 3 (3 of 4) and no pixel; region 3: level 10 (1 of
    // 20), 7 pixels, weighted 0, share 1.75; region 4 is in progress with 9
    // pixels; 379 unpainted (94.75).
    useImage(20, 20);
    paintCells(0, 5, 1);
    paintCells(100, 7, 3);
    paintCells(200, 9, 4);
    setEntry(1, 1, 2, 3, 0);
    setEntry(2, 255, 0, 128, 3);
    setEntry(3, 9, 99, 199, 10);
    setEntry(4, 7, 7, 7, 0);
    gRegionTable.currentRegion = 4;
    ASSERT_EQ(writePaintSummary(), RESULT_WRITTEN);
    // Only finished regions 1 and 3 count: 12 of 400 is 3.0 %. Region 3's 7 pixels at density 0.05
    // weigh 0, so the weighted total is 5 / 400 = 1.25, printed as 1.3. Region 2 gets a row
    // despite having no pixel. Region 4's 9 pixels appear in no row, so 400 - 5 - 7 - 9 = 379 are
    // unpainted.
    std::string expected = summaryHead("400", "20", "20", "12", "3.0", "1.3") +
                           "    0   -   -   -        379     94.8       -         -" + CRLF +
                           "    1   1   2   3          5      1.3      1.00      1.3" + CRLF +
                           "    2 255   0 128          0      0.0      0.75      0.0" + CRLF +
                           "    3   9  99 199          7      1.8      0.05      0.0" + CRLF;
    EXPECT_EQ(fileText(path("pic_PaintSum.txt")), expected);
}

TEST_F(ResultFiles, PaintSummaryRunsToRegion32767OnceTheNumbersAreExhausted)
{
    useImage(2, 1);
    // The second of the two cells belongs to region 32767, which is 1 of 2 pixels, or 50.0 %.
    paintCells(1, 1, MAX_REGION_NUMBER);
    setEntry(MAX_REGION_NUMBER, 4, 5, 6, 0);
    gRegionTable.currentRegion = MAX_REGION_NUMBER;
    gRegionTable.numbersExhausted = 1;
    ASSERT_EQ(writePaintSummary(), RESULT_WRITTEN);
    std::string text = fileText(path("pic_PaintSum.txt"));
    std::string last = "32767   4   5   6          1     50.0      1.00     50.0" + CRLF;
    ASSERT_GE(text.size(), last.size());
    EXPECT_EQ(text.substr(text.size() - last.size()), last);
    size_t lines = 0;
    for (char c : text)
        lines += c == '\n';
    // Five header lines plus one row for each of regions 0 to 32767.
    EXPECT_EQ(lines, 5u + 32768u);
}

TEST_F(ResultFiles, PaintSummaryOfAnImageWithoutAreaIsEmpty)
{
    useImage(0, 0);
    writeFile(path("pic_PaintSum.txt"), {'o', 'l', 'd'});
    ASSERT_EQ(writePaintSummary(), RESULT_WRITTEN);
    // An image of zero area writes an empty summary, replacing the old bytes.
    EXPECT_TRUE(readFile(path("pic_PaintSum.txt")).empty());
}

TEST_F(ResultFiles, PaintSummaryReplacesAnOldFileWithTheModeOfANewOne)
{
    useImage(4, 2);
    writeFile(path("pic_PaintSum.txt"), std::vector<uint8_t>(5000, 'x'));
    chmod(path("pic_PaintSum.txt").c_str(), 0600);
    ASSERT_EQ(writePaintSummary(), RESULT_WRITTEN);
    // The size equals the new report, not the 5000 old bytes, so the file was replaced rather than
    // overwritten in place.
    EXPECT_EQ(readFile(path("pic_PaintSum.txt")).size(), summaryHead("8", "4", "2", "0", "0.0", "0.0").size() +
                                                            std::string("    0   -   -   -          8    100.0       -         -\r\n").size());
    struct stat st;
    ASSERT_EQ(stat(path("pic_PaintSum.txt").c_str(), &st), 0);
    // The old mode 0600 is not kept: the new file has the umask's 0644.
    EXPECT_EQ(st.st_mode & 0777, 0644u);
    // One entry means no temporary file was left.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);
}

TEST_F(ResultFiles, PaintSummaryGoesBesideAnImageInAFolderWithDots)
{
    std::filesystem::create_directories(dir + "/my.photos");
    useImage(4, 2, "my.photos/wall.north.jpg");
    ASSERT_EQ(writePaintSummary(), RESULT_WRITTEN);
    // The dot in my.photos stays; only the file name is cut, giving my.photos/wall.
    EXPECT_TRUE(std::filesystem::exists(dir + "/my.photos/wall_PaintSum.txt"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);
}

TEST_F(ResultFiles, PaintSummaryRefusals)
{
    useImage(4, 2, "nodot");
    // No dot in the file name is refused before any file is attempted.
    EXPECT_EQ(writePaintSummary(), RESULT_NO_BASE);
    useImage(4, 2, "missing/pic.jpg");
    EXPECT_EQ(writePaintSummary(), RESULT_CANNOT_CREATE);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 0);
}

// ---- outline summary ----

void setPolygon(int p, std::initializer_list<VertexPoint> vertices, double area, double perimeter)
{
    // Vertices are appended from polygonStart[p], which the previous call set, so polygons must be
    // set in order 0, 1, 2. The counts become those of polygon p.
    int start = polygonStart[p];
    int i = start;
    for (VertexPoint v : vertices)
        outlineVertices[i++] = v;
    polygonStart[p + 1] = i;
    polygonArea[p] = area;
    polygonPerimeter[p] = perimeter;
    polygonCount = p + 1;
    vertexCount = i;
}

TEST_F(ResultFiles, OutlineSummaryOfTheWorkedExample)
{
    // The rectangle (0, 0), (100, 0), (100, 50), (0, 50) on a 640 x 480 image.
    useImage(640, 480, "worked.jpg");
    setPolygon(0, {{0, 0}, {1600, 0}, {1600, 800}, {0, 800}}, 5000.0, 300.0);
    // The image area 640 x 480 is passed in; the image size set above is not used for it.
    ASSERT_EQ(writeOutlineSummary(gImageInfo.name, 640.0 * 480.0), RESULT_WRITTEN);
    std::vector<uint8_t> expected = readFile(workedFile("worked_OutlineSum.txt"));
    ASSERT_FALSE(expected.empty()) << "no expected file in " << OCHRE_TEST_DATA_DIR;
    EXPECT_EQ(readFile(path("worked_OutlineSum.txt")), expected);
}

TEST_F(ResultFiles, OutlineSummaryWithoutPolygons)
{
    useImage(4, 2);
    ASSERT_EQ(writeOutlineSummary(gImageInfo.name, 640.0 * 480.0), RESULT_WRITTEN);
    // With no polygons, 307200 prints in %g as an integer and the ratio is 0.
    EXPECT_EQ(fileText(path("pic_OutlineSum.txt")), "Sum(0) 0 / 307200 = 0" + CRLF);
}

TEST_F(ResultFiles, OutlineSummaryOfEmptyShortAndLargePolygons)
{
    // A polygon of 0 vertices, one of 2 with fractional vertices (10.1875,
    // 10.25) and (10.75, 0.0625), one with a large area; an image area below
    // 1e-30 divides by 1.
    useImage(4, 2);
    setPolygon(0, {}, 0.0, 0.0);
    setPolygon(1, {{163, 164}, {172, 1}}, 0.0, 0.25);
    // Dividing by 16, (163, 164) gives (10.1875, 10.25) and (172, 1) gives (10.75, 0.0625). The
    // perimeter 0.25 shows as 0.3 in the one-decimal table and as 0.25 in the %g line. 12000000 /
    // 40000000 gives 0.3.
    setPolygon(2, {{0, 0}, {16, 0}, {0, 16}}, 12000000.0, 0.00001);
    ASSERT_EQ(writeOutlineSummary(gImageInfo.name, 40000000.0), RESULT_WRITTEN);
    std::string expected = "Sum(3) 1.2e+007 / 4e+007 = 0.3" + CRLF +
                           "       1 ,        0 ,          0.0 ,          0.0" + CRLF +
                           "       2 ,        2 ,          0.0 ,          0.3" + CRLF +
                           "       3 ,        3 ,   12000000.0 ,          0.0" + CRLF +
                           "1 , 0 , 0 , 0" + CRLF +
                           "2 , 2 , 0 , 0.25" + CRLF +
                           "       0 ,    10.2 ,    10.3" + CRLF +
                           "       1 ,    10.8 ,     0.1" + CRLF +
                           "3 , 3 , 1.2e+007 , 1e-005" + CRLF +
                           "       0 ,     0.0 ,     0.0" + CRLF +
                           "       1 ,     1.0 ,     0.0" + CRLF +
                           "       2 ,     0.0 ,     1.0" + CRLF;
    EXPECT_EQ(fileText(path("pic_OutlineSum.txt")), expected);
    ASSERT_EQ(writeOutlineSummary(gImageInfo.name, 0.0), RESULT_WRITTEN);
    // An area of 0 is replaced by 1, so the ratio equals the 1.2e+007 total.
    EXPECT_EQ(fileText(path("pic_OutlineSum.txt")).substr(0, 27), "Sum(3) 1.2e+007 / 1 = 1.2e+");
}

TEST_F(ResultFiles, OutlineSummaryRefusals)
{
    EXPECT_EQ(writeOutlineSummary((dir + "/nodot").c_str(), 1.0), RESULT_NO_BASE);
    EXPECT_EQ(writeOutlineSummary((dir + "/missing/pic.jpg").c_str(), 1.0), RESULT_CANNOT_CREATE);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 0);
}

// ---- annotated bitmap ----

// The cell colour useImage gives, as 0x00RRGGBB.
uint32_t cellColour(int x, int y)
{
    // Masking with 0xFF mirrors the uint8_t wrap in useImage.
    return uint32_t((x + y + 3) & 0xFF) << 16 | uint32_t((y * 10 + 2) & 0xFF) << 8 | uint32_t((x * 10 + 1) & 0xFF);
}

TEST_F(ResultFiles, AnnotatedBitmapRowsArePaddedToFourBytes)
{
    struct Case {
        int width;
        int rowBytes;
    } cases[] = {{3, 12}, {4, 12}, {5, 16}};
    for (const Case& c : cases) {
        useImage(c.width, 2);
        ASSERT_EQ(writeAnnotatedBitmap(gImageInfo.name, c.width, 2), RESULT_WRITTEN);
        std::vector<uint8_t> file = readFile(path("pic_A.bmp"));
        ASSERT_EQ(file.size(), 54u + 2u * c.rowBytes) << c.width;
        EXPECT_EQ(file, bmp24(c.width, 2, cellColour)) << c.width;
    }
}

TEST_F(ResultFiles, AnnotatedBitmapOf100By50Has15054Bytes)
{
    useImage(100, 50);
    paintCells(0, 5000, 1);
    setEntry(1, 1, 2, 3, 0);
    // Region 1 is finished at level 0 and paints every pixel in its own colour (1, 2, 3).
    gRegionTable.currentRegion = 2;
    ASSERT_EQ(writeAnnotatedBitmap(gImageInfo.name, 100, 50), RESULT_WRITTEN);
    std::vector<uint8_t> file = readFile(path("pic_A.bmp"));
    EXPECT_EQ(file, bmp24(100, 50, [](int, int) { return 0x010203u; }));
    // 100 x 3 = 300 bytes per row, already a multiple of four. With 50 rows plus the 54-byte
    // header that makes 15054 bytes.
    EXPECT_EQ(file.size(), 15054u);
}

// One case: the paint colour mode, preview switch and level, current region and level, the colour
// expected on painted pixels, and which pixels show it.
struct PaintCase {
    const char* what;
    int colourMode;
    int previewOn;
    int previewLevel;
    int currentRegion;
    int currentLevel;
    uint32_t marker; // 0x00RRGGBB of a painted pixel of region 1
    std::vector<std::pair<int, int>> painted; // image (x, y) shown as paint
};

// A 3 x 4 image, every cell of region 1 (colour 10, 20, 30, level 5: one
// pixel in four) except the unpainted cell (1, 1). Rows of the pattern count
// from the bottom (file row k = 3 - y), so level 5 paints y = 3 and y = 1.
TEST_F(ResultFiles, AnnotatedBitmapPaintsByPatternModeAndPreview)
{
    // Region 1's own colour (30, 20, 10) is 0x1E140A, and mode 9 falls back to it. A preview level
    // of 10 leaves only (0, 3) painted, while level 0 paints every labelled cell. When region 1 is
    // current, the current level 3 takes the place of its own level 5. A current level of
    // LEVEL_COUNT hides all paint, even region 1's.
    const PaintCase cases[] = {
        {"own colour, from the bottom row", 0, 0, 0, 2, 0, 0x1E140A, {{0, 3}, {2, 3}, {0, 1}, {2, 1}}},
        {"red", 1, 0, 0, 2, 0, 0xFF0000, {{0, 3}, {2, 3}, {0, 1}, {2, 1}}},
        {"green", 2, 0, 0, 2, 0, 0x00FF00, {{0, 3}, {2, 3}, {0, 1}, {2, 1}}},
        {"blue", 3, 0, 0, 2, 0, 0x0000FF, {{0, 3}, {2, 3}, {0, 1}, {2, 1}}},
        {"black", 4, 0, 0, 2, 0, 0x000000, {{0, 3}, {2, 3}, {0, 1}, {2, 1}}},
        {"white", 5, 0, 0, 2, 0, 0xFFFFFF, {{0, 3}, {2, 3}, {0, 1}, {2, 1}}},
        {"unknown mode is own colour", 9, 0, 0, 2, 0, 0x1E140A, {{0, 3}, {2, 3}, {0, 1}, {2, 1}}},
        {"preview at level 10", 1, 1, 10, 2, 0, 0xFF0000, {{0, 3}}},
        {"preview at level 0", 1, 1, 0, 2, 0, 0xFF0000, {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {2, 1}, {0, 2}, {1, 2}, {2, 2}, {0, 3}, {1, 3}, {2, 3}}},
        {"current region at the current level", 1, 0, 0, 1, 3, 0xFF0000, {{0, 3}, {1, 3}, {2, 3}, {0, 2}, {1, 2}, {2, 2}, {0, 1}, {2, 1}}},
        {"hidden", 1, 0, 0, 2, LEVEL_COUNT, 0, {}},
    };
    for (const PaintCase& c : cases) {
        useImage(3, 4);
        paintCells(0, 12, 1);
        // Cell (1, 1) is left unlabelled, so it keeps its image colour under every pattern.
        WorkImage[1][1].label = 0;
        setEntry(1, 30, 20, 10, 5);
        gRegionTable.paintColourMode = c.colourMode;
        gRegionTable.previewOn = c.previewOn;
        gRegionTable.previewLevel = c.previewLevel;
        gRegionTable.currentRegion = c.currentRegion;
        gRegionTable.currentLevel = c.currentLevel;
        ASSERT_EQ(writeAnnotatedBitmap(gImageInfo.name, 3, 4), RESULT_WRITTEN) << c.what;
        std::vector<uint8_t> expected = bmp24(3, 4, [&](int x, int y) {
            for (auto [px, py] : c.painted)
                if (px == x && py == y)
                    return c.marker;
            return cellColour(x, y);
        });
        EXPECT_EQ(readFile(path("pic_A.bmp")), expected) << c.what;
    }
}

TEST_F(ResultFiles, AnnotatedBitmapRefusals)
{
    useImage(3, 4, "nodot");
    EXPECT_EQ(writeAnnotatedBitmap(gImageInfo.name, 3, 4), RESULT_NO_BASE);
    useImage(3, 4, "missing/pic.jpg");
    EXPECT_EQ(writeAnnotatedBitmap(gImageInfo.name, 3, 4), RESULT_CANNOT_CREATE);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 0);
}

// A write that fails part way (the file size limit here) leaves neither the
// target nor a temporary file behind.
TEST_F(ResultFiles, FailingWritesLeaveNoFile)
{
    useImage(100, 50);
    auto limitedWrites = [&] {
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{1000, 1000};
        setrlimit(RLIMIT_FSIZE, &limit);
        // The 15054-byte bitmap cannot fit under the 1000-byte limit.
        bool ok = writeAnnotatedBitmap(gImageInfo.name, 100, 50) == RESULT_WRITE_FAILED;
        std::string big;
        paintCells(0, 5000, 1);
        // Regions 1 to 59 count as finished, and with a row each the summary exceeds the limit.
        gRegionTable.currentRegion = 60;
        ok = ok && writePaintSummary() == RESULT_WRITE_FAILED;
        for (int p = 0; p < 40; ++p)
            setPolygon(p, {{0, 0}, {16, 0}}, 1.0, 2.0);
        ok = ok && writeOutlineSummary(gImageInfo.name, 5000.0) == RESULT_WRITE_FAILED;
        // After all three failures neither the targets nor any temporary file remain.
        ok = ok && std::filesystem::is_empty(dir);
        std::exit(ok ? 0 : 1);
    };
    EXPECT_EXIT(limitedWrites(), ::testing::ExitedWithCode(0), "");
}

} // namespace
