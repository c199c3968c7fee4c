/*
 * Tests writeResultsCommand, the S command, in two ways. In the first it is called straight, with
 * a RecordingBackend that records every box and status line and hands out queued answers. In the
 * second the real program runs through runScript. The command asks a yes/no question and only on
 * yes writes the outline summary, the paint summary and the annotated bitmap beside the image. It
 * then either shows the base path in a status line or gathers every failure into one box. The
 * fixture sets the image size, name and cells in globals before each call.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "image/image_store.h"
#include "measure/region_table.h"
#include "outline/polygon.h"
#include "app/subsystem_keys.h"
#include "platform/platform.h"
#include "support/test_support.h"

namespace {

const std::string QUESTION = "box yesno 作業結果をファイルへ出力します。";
const std::string FAILED = "box ok 結果ファイルを書き込めませんでした。";

std::string fileText(const std::string& path)
{
    std::vector<uint8_t> bytes = readFile(path);
    return std::string(bytes.begin(), bytes.end());
}

size_t entriesIn(const std::string& dir)
{
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(dir), {}));
}

// 'S' called straight, with a 100 x 50 unpainted image named as asked.
struct ResultCommand : ::testing::Test {
    std::string dir = makeTempDir();
    RecordingBackend backend;

    void SetUp() override
    {
        // The backend is installed with no view, so the command's boxes reach the recorder.
        installPlatform(&backend, nullptr);
        resetWorkStateForFirstDraw();
        resetOutlines();
        gImageInfo.width = 100;
        gImageInfo.height = 50;
        // Every cell gets the same PixelCell with label 0, and the bitmap test expects colour
        // 0x030201 from it.
        for (int y = 0; y < 50; ++y)
            for (int x = 0; x < 100; ++x)
                WorkImage[y][x] = PixelCell{1, 2, 3, 2, 0};
    }
    void TearDown() override
    {
        // Uninstalling keeps later tests from reaching this fixture's backend after it is
        // destroyed.
        installPlatform(nullptr, nullptr);
        std::filesystem::remove_all(dir);
    }
    // The image name is an absolute path inside the temporary folder.
    void name(const std::string& n) { copyName(gImageInfo.name, (dir + "/" + n).c_str()); }
};

TEST_F(ResultCommand, NoWritesNothing)
{
    name("pic.jpg");
    // No answer is queued, so the question is not answered yes and no file appears.
    writeResultsCommand();
    EXPECT_EQ(backend.lines, std::vector<std::string>{QUESTION});
    EXPECT_EQ(entriesIn(dir), 0u);
}

TEST_F(ResultCommand, YesWritesTheThreeFilesAndSaysWhere)
{
    name("pic.jpg");
    backend.answers = {IDYES};
    writeResultsCommand();
    EXPECT_EQ(backend.lines, (std::vector<std::string>{QUESTION, "status 結果ファイルを書き出しました：" + dir + "/pic"}));
    // The image area is 100 x 50 = 5000 pixels and there are no outlines, so the sum line reads 0
    // / 5000 = 0. Lines end in CRLF.
    EXPECT_EQ(fileText(dir + "/pic_OutlineSum.txt"), "Sum(0) 0 / 5000 = 0\r\n");
    EXPECT_TRUE(std::filesystem::exists(dir + "/pic_PaintSum.txt"));
    EXPECT_EQ(readFile(dir + "/pic_A.bmp"), bmp24(100, 50, [](int, int) { return 0x030201u; }));
    EXPECT_EQ(entriesIn(dir), 3u);
}

TEST_F(ResultCommand, ANameWithoutADotIsReportedOnce)
{
    name("wall");
    backend.answers = {IDYES};
    writeResultsCommand();
    EXPECT_EQ(backend.lines,
              (std::vector<std::string>{QUESTION, FAILED + "\n" + dir + "/wall（画像名に「.」がありません）"}));
    EXPECT_EQ(entriesIn(dir), 0u);
}

TEST_F(ResultCommand, AFolderThatCannotTakeFilesIsReportedPerFile)
{
    // The folder gone does not exist. The base is cut at the first dot of wall.north.jpg, giving
    // wall.
    name("gone/wall.north.jpg");
    backend.answers = {IDYES};
    writeResultsCommand();
    std::string base = dir + "/gone/wall";
    EXPECT_EQ(backend.lines, (std::vector<std::string>{
                                 QUESTION, FAILED + "\n" + base + "_OutlineSum.txt（ファイルを作成できません）\n" + base +
                                               "_PaintSum.txt（ファイルを作成できません）\n" + base +
                                               "_A.bmp（ファイルを作成できません）"}));
}

// With files limited to 2000 bytes the two summaries fit and the 15,054-byte
// bitmap fails part way: only the bitmap is reported, and none of it is left.
TEST_F(ResultCommand, AFailingWriteIsReportedAfterAllThreeWriters)
{
    name("pic.jpg");
    backend.answers = {IDYES};
    // setrlimit affects the whole process, so the run happens in the child that EXPECT_EXIT
    // starts.
    auto limitedRun = [&] {
        // Ignoring SIGXFSZ makes a write past the limit fail with an error instead of ending the
        // process.
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{2000, 2000};
        setrlimit(RLIMIT_FSIZE, &limit);
        writeResultsCommand();
        bool ok = backend.lines == std::vector<std::string>{QUESTION, FAILED + "\n" + dir +
                                                                          "/pic_A.bmp（書き込みに失敗しました）"};
        ok = ok && std::filesystem::exists(dir + "/pic_OutlineSum.txt") &&
             std::filesystem::exists(dir + "/pic_PaintSum.txt") && entriesIn(dir) == 2;
        // The exit code carries the verdict back to EXPECT_EXIT in the parent.
        std::exit(ok ? 0 : 1);
    };
    EXPECT_EXIT(limitedRun(), ::testing::ExitedWithCode(0), "");
}

// The real program: a bitmap opened by script, 'S' answered yes.
TEST(ResultScript, SAnsweredYesWritesTheThreeFilesBesideTheImage)
{
    std::string dir = makeTempDir();
    std::filesystem::create_directories(dir + "/site.a");
    auto colour = [](int x, int y) { return uint32_t(x * 20) << 16 | uint32_t(y * 30) << 8 | 7u; };
    writeFile(dir + "/site.a/wall.north.bmp", bmp24(5, 3, colour));
    // The path is relative, and the status line expected below still shows it joined to dir.
    RunResult r = runScript(dir, "open site.a/wall.north.bmp\nanswer yes\nkey S\n");
    ASSERT_EQ(r.status, 0) << r.err;
    // The result files' paths share the image's path up to the first '.'
    // of its file name; the folder's own dot stays.
    std::string base = dir + "/site.a/wall";
    std::string endLines = "box yesno 作業結果をファイルへ出力します。 -> yes\nstatus 結果ファイルを書き出しました：" + base + "\n";
    // Checking the size first keeps substr from starting before the beginning of the output.
    ASSERT_GE(r.out.size(), endLines.size());
    EXPECT_EQ(r.out.substr(r.out.size() - endLines.size()), endLines) << r.out;
    // The image is 5 x 3 = 15 pixels with no outlines.
    EXPECT_EQ(fileText(base + "_OutlineSum.txt"), "Sum(0) 0 / 15 = 0\r\n");
    std::string paintSummary = fileText(base + "_PaintSum.txt");
    // All 15 pixels are unpainted, so the unpainted row holds 100.0 %.
    std::string lastRow = "    0   -   -   -         15    100.0       -         -\r\n";
    ASSERT_GE(paintSummary.size(), lastRow.size());
    EXPECT_EQ(paintSummary.substr(paintSummary.size() - lastRow.size()), lastRow);
    // The summary starts with the same eight-byte heading as the worked example below.
    EXPECT_EQ(paintSummary.substr(0, 8), "\x8c\xb4\x89\xe6\x96\xca\x90\xcf");
    // Nothing was painted, so the annotated bitmap equals the opened image.
    EXPECT_EQ(readFile(base + "_A.bmp"), bmp24(5, 3, colour));
    std::filesystem::remove_all(dir);
}

// The road from start to 'S' in the real program: a 101 x 61 bitmap of one
// colour (red 90, green 60, blue 30) is placed at client (349, 269); a
// rectangle of image pixels (5, 5) to (45, 25) is outlined, then one 43 x 43
// stamp of region 1 is painted around image pixel (51, 31) and finished, red
// marking is chosen and 'S' answered yes.
TEST(ResultScript, ARunFromStartToSGivesTheExpectedFiles)
{
    std::string dir = makeTempDir();
    writeFile(dir + "/pic.bmp", bmp24(101, 61, [](int, int) { return 0x5A3C1Eu; }));
    // Subtracting the image origin (349, 269) from the clicks gives the image corners (5, 5), (45,
    // 5), (45, 25) and (5, 25). Moving to (400, 300) puts the cursor on image pixel (51, 31).
    std::string script =
        "open pic.bmp\n"
        "left 354 274\nleft 394 274\nleft 394 294\nright 354 294\n"
        "move 400 300\nkey Q\nkey W\nkey Q\nanswer yes\nkey Q\nkey Q\n"
        "key R\nanswer yes\nkey S\n";
    RunResult r = runScript(dir, script);
    ASSERT_EQ(r.status, 0) << r.err;
    std::string endLines =
        "box yesno 作業結果をファイルへ出力します。 -> yes\nstatus 結果ファイルを書き出しました：" + dir + "/pic\n";
    ASSERT_GE(r.out.size(), endLines.size());
    EXPECT_EQ(r.out.substr(r.out.size() - endLines.size()), endLines) << r.out;

    // The 40 x 20 rectangle has area 800 and perimeter 120, and 800 / 6161 = 0.129849. Its
    // vertices are listed in image pixels.
    EXPECT_EQ(fileText(dir + "/pic_OutlineSum.txt"), "Sum(1) 800 / 6161 = 0.129849\r\n"
                                                     "       1 ,        4 ,        800.0 ,        120.0\r\n"
                                                     "1 , 4 , 800 , 120\r\n"
                                                     "       0 ,     5.0 ,     5.0\r\n"
                                                     "       1 ,    45.0 ,     5.0\r\n"
                                                     "       2 ,    45.0 ,    25.0\r\n"
                                                     "       3 ,     5.0 ,    25.0\r\n");
    // 1849 of 6161 pixels painted: 30.01 %; 4312 unpainted: 69.99 %.
    std::string paintSummary =
        std::string("\x8c\xb4\x89\xe6\x96\xca\x90\xcf \x81\x81 6161\x81\x69 101 * 61 \x81\x6a\r\n") +
        "\x93\x68\x91\x95\x96\xca\x90\xcf \x81\x81 1849\r\n" +
        "\x93\x68\x91\x95\x94\xe4\x97\xa6 \x81\x81 30.0 \x81\x93\x81\x40\x81\x40"
        "\x93\x68\x91\x95\x96\xa7\x93\x78\x82\xf0\x8d\x6c\x97\xb6\x82\xb5\x82\xbd\x8f\xea\x8d\x87"
        " \x81\x81 30.0 \x81\x93\r\n\r\n" +
        "    \x87\x82\x81\x40R   G   B\x81\x40\x81\x40\x81\x40 \x96\xca\x90\xcf   \x90\xe8\x97\x4c\x97\xa6(%)   "
        "\x96\xa7\x93\x78\x81\x40 \x90\xe8\x97\x4c\x97\xa6-2(%)\r\n" +
        "    0   -   -   -       4312     70.0       -         -\r\n" +
        "    1  90  60  30       1849     30.0      1.00     30.0\r\n";
    // The unpainted share, 4312 / 6161 = 69.99 %, is printed with one decimal as 70.0. Region 1
    // keeps the bitmap's colour 90, 60, 30 at density 1.00.
    EXPECT_EQ(fileText(dir + "/pic_PaintSum.txt"), paintSummary);
    EXPECT_EQ(readFile(dir + "/pic_A.bmp"), bmp24(101, 61, [](int x, int y) {
                  // The stamp spans 51 ± 21 by 31 ± 21, which is 43 x 43 pixels, and shows in red
                  // because red marking was chosen.
                  bool stamped = x >= 30 && x <= 72 && y >= 10 && y <= 52;
                  return stamped ? 0xFF0000u : 0x5A3C1Eu;
              }));
    std::filesystem::remove_all(dir);
}

} // namespace
