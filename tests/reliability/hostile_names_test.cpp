/*
 * Tests that drive the built program through runScript scripts, which open a bitmap, answer the
 * results question yes and press S. Each test then compares the printed transcript and the files
 * left under a fresh temporary folder. The fixture owns that folder and removes it afterwards,
 * first giving the owner full rights on every subfolder so that a read-only one can still be
 * deleted. Each case checks one of two outcomes. Either the three result files appear beside the
 * image, named from the part of its file name before the first dot. Or the failure box names each
 * file that could not be made, and nothing is written anywhere else.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>

#include "app/ochrelab_view.h"
#include "app/subsystem_keys.h"
#include "image/image_store.h"
#include "support/test_support.h"

namespace fs = std::filesystem;

namespace {

// Every scripted run starts with this line: the sample image fails to load and its box is answered
// ok.
const char* const FAILURE_START = "box ok サンプル画像（Sample.jpg）の読み込みに失敗しました。 -> ok\n";
const char* const RESULTS_QUESTION_LINE = "box yesno 作業結果をファイルへ出力します。 -> yes\n";
const char* const RESULTS_FAILED = "box ok 結果ファイルを書き込めませんでした。";

uint32_t pixel(int x, int y)
{
    // Colour of test pixel (x, y) as 0x00RRGGBB: red x*40, green y*50, blue 0x33, so pixel (2, 1)
    // gives 0x503233.
    return static_cast<uint32_t>(x * 40) << 16 | static_cast<uint32_t>(y * 50) << 8 | 0x33;
}

// Every regular file below root, as paths relative to it.
std::set<std::string> filesBelow(const fs::path& root)
{
    std::set<std::string> files;
    // The walk is recursive, so a result written into a nested folder shows up as a path such as
    // "site.a/b c/east.bmp".
    for (const auto& e : fs::recursive_directory_iterator(root))
        if (e.is_regular_file())
            files.insert(fs::relative(e.path(), root).string());
    return files;
}

struct HostileNames : ::testing::Test {
    std::string root = makeTempDir();
    void TearDown() override
    {
        // A folder made read-only by a test would make remove_all fail, so owner rights are added
        // back to every folder first.
        for (const auto& e : fs::recursive_directory_iterator(root))
            if (e.is_directory())
                fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(root);
    }

    // Opens the image at root/relative and asks for the results.
    RunResult openAndWrite(const std::string& relative)
    {
        // The window is sized 40 x 30 and the image is opened by absolute path. A yes is queued
        // for the next yes/no box before S asks the question.
        return runScript(root, "size 40 30\nopen " + root + "/" + relative + "\nanswer yes\nkey S\n");
    }

    std::string opened(const std::string& relative)
    {
        // The expected transcript up to the open: the startup failure, a title naming Sample.jpg,
        // then a title with the opened image's full path.
        return std::string(FAILURE_START) + "title 面積集計 - Ochrelab : Sample.jpg\n" +
               "title 面積集計 - Ochrelab : " + root + "/" + relative + "\n";
    }
};

// One case: a folder under root ("" for root itself), the image file name in it, and the base name
// all three result files must start with.
struct Placement {
    const char* folder;
    const char* image;
    const char* base;
};

TEST_F(HostileNames, ResultsLandBesideTheImageUnderItsBaseName)
{
    // Names with several dots, spaces, Japanese text, a dotted folder, shell punctuation and
    // printf conversions. Each must be used verbatim, for example "100%d%s.bmp" must give base
    // "100%d%s".
    const Placement cases[] = {
        {"", "wall.north.side.bmp", "wall"},
        {"", "my wall photo.bmp", "my wall photo"},
        {"", "壁画 北面.bmp", "壁画 北面"},
        {"my.photos", "wall.bmp", "wall"},
        {"site.a/b c", "east.face.bmp", "east"},
        {"", "$(touch pwned);`touch pwned2`.bmp", "$(touch pwned);`touch pwned2`"},
        {"", "100%d%s.bmp", "100%d%s"},
    };
    for (const Placement& c : cases) {
        fs::path folder = fs::path(root) / c.folder;
        fs::create_directories(folder);
        std::string relative = (fs::path(c.folder) / c.image).string();
        writeFile((fs::path(root) / relative).string(), bmp24(3, 2, pixel));
        RunResult r = openAndWrite(relative);
        EXPECT_EQ(r.status, 0) << c.image << r.err;
        // With an empty folder the results sit directly in root, so no separator is added to the
        // expected paths.
        std::string prefix = std::string(c.folder).empty() ? "" : std::string(c.folder) + "/";
        EXPECT_EQ(r.out, opened(relative) + RESULTS_QUESTION_LINE + "status 結果ファイルを書き出しました：" + root + "/" +
                             prefix + c.base + "\n")
            << c.image;
        std::set<std::string> files = filesBelow(root);
        // Each result must exist and is then removed, so the check below sees only files written
        // somewhere unexpected.
        for (const char* suffix : {"_OutlineSum.txt", "_PaintSum.txt", "_A.bmp"}) {
            EXPECT_TRUE(files.count(prefix + c.base + suffix)) << c.image << suffix;
            fs::remove(fs::path(root) / (prefix + c.base + suffix));
        }
        fs::remove(fs::path(root) / relative);
        std::set<std::string> rest = filesBelow(root);
        // The runner's own output and script files live in root and are not results.
        rest.erase(".stdout");
        rest.erase(".stderr");
        rest.erase("run.script");
        // The streamed message is only evaluated when the expectation fails, that is when rest has
        // an element, so begin() is only read then.
        EXPECT_TRUE(rest.empty()) << c.image << ": a file was written elsewhere: " << *rest.begin();
    }
}

TEST_F(HostileNames, NamesThatCannotCarryResultsAreReported)
{
    // No '.': the image is read (it is still a bitmap), no result is written.
    writeFile(root + "/wall", bmp24(3, 2, pixel));
    RunResult r = openAndWrite("wall");
    // The script transcript shows a box's inner line breaks as a backslash followed by n, hence
    // "\\n" here, whereas the recording backend in the next test holds real newlines.
    EXPECT_EQ(r.out, opened("wall") + RESULTS_QUESTION_LINE + RESULTS_FAILED + "\\n" + root +
                         "/wall（画像名に「.」がありません） -> ok\n");

    // 255 bytes is the longest name a folder holds: the image opens, but no
    // result name fits.
    const std::string longBase(251, 'w');
    // The image name is 251 + 4 = 255 bytes, so it fits. The shortest result name, 251 + "_A.bmp"
    // = 257 bytes, does not, so all three files are reported.
    writeFile(root + "/" + longBase + ".bmp", bmp24(3, 2, pixel));
    r = openAndWrite(longBase + ".bmp");
    std::string base = root + "/" + longBase;
    EXPECT_EQ(r.out, opened(longBase + ".bmp") + RESULTS_QUESTION_LINE + RESULTS_FAILED + "\\n" + base +
                         "_OutlineSum.txt（ファイルを作成できません）\\n" + base +
                         "_PaintSum.txt（ファイルを作成できません）\\n" + base +
                         "_A.bmp（ファイルを作成できません） -> ok\n");
    std::set<std::string> files = filesBelow(root);
    // Only the two images and the runner's files may remain.
    EXPECT_EQ(files, (std::set<std::string>{".stderr", ".stdout", "run.script", "wall", longBase + ".bmp"}));
}

TEST_F(HostileNames, AFolderThatDoesNotExistGetsNoFiles)
{
    // Only an open is scripted; the missing path is refused before any result question.
    RunResult r = runScript(root, "size 40 30\nopen " + root + "/missing/wall.bmp\n");
    EXPECT_EQ(r.out, std::string(FAILURE_START) + "title 面積集計 - Ochrelab : Sample.jpg\n" +
                         "box ok サンプル画像（" + root + "/missing/wall.bmp）の読み込みに失敗しました。 -> ok\n")
        << "an image in a folder that does not exist is refused";

    // The image's folder has gone by the time the results are asked for.
    RecordingBackend backend;
    COchrelabView view;
    // Without a script, the recording backend captures every box and status line and supplies
    // queued answers.
    installPlatform(&backend, &view);
    copyName(gImageInfo.name, (root + "/gone/wall.bmp").c_str());
    gImageInfo.width = 3;
    gImageInfo.height = 2;
    // This answers the yes/no results question.
    backend.answers.push_back(IDYES);
    writeResultsCommand();
    std::string base = root + "/gone/wall";
    EXPECT_EQ(backend.lines, (std::vector<std::string>{
                                 "box yesno 作業結果をファイルへ出力します。",
                                 "box ok 結果ファイルを書き込めませんでした。\n" + base +
                                     "_OutlineSum.txt（ファイルを作成できません）\n" + base +
                                     "_PaintSum.txt（ファイルを作成できません）\n" + base +
                                     "_A.bmp（ファイルを作成できません）"}));
    // Writing the results must not create the missing folder.
    EXPECT_FALSE(fs::exists(root + "/gone"));
}

TEST_F(HostileNames, AReadOnlyFolderGetsNoFiles)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "running as root, which writes into read-only folders";
    fs::create_directories(root + "/locked");
    writeFile(root + "/locked/wall.bmp", bmp24(3, 2, pixel));
    // Mode 0555 takes away write permission, so the image inside can still be read but no file can
    // be created beside it.
    chmod((root + "/locked").c_str(), 0555);
    RunResult r = openAndWrite("locked/wall.bmp");
    std::string base = root + "/locked/wall";
    EXPECT_EQ(r.out, opened("locked/wall.bmp") + RESULTS_QUESTION_LINE + RESULTS_FAILED + "\\n" + base +
                         "_OutlineSum.txt（ファイルを作成できません）\\n" + base +
                         "_PaintSum.txt（ファイルを作成できません）\\n" + base +
                         "_A.bmp（ファイルを作成できません） -> ok\n");
    // Only the image remains, so no temporary file was left either.
    EXPECT_EQ(filesBelow(root + "/locked"), (std::set<std::string>{"wall.bmp"}));
}

} // namespace
