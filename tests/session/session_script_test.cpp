#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "imageops/image_fixture.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;

const std::string SIZE = "size 200 150\n";
const char* const RESULT_SUFFIXES[] = {"_OutlineSum.txt", "_PaintSum.txt", "_A.bmp"};

// A work built by script lines on images written first; `post` brings it to
// Idle for 'S' (empty where it ends there).
struct Work {
    const char* name;
    const char* image; // the image the result files are named after
    std::string lines;
    std::string post;
};

std::string regionAt(int x, int y, int x2, int y2)
{
    return "move " + std::to_string(x) + " " + std::to_string(y) + "\nkey Q\nmove " + std::to_string(x + 1) + " " +
           std::to_string(y) + "\nkey W\nmove " + std::to_string(x2) + " " + std::to_string(y2) +
           "\nkey Q\nanswer yes\nkey Q\n";
}

const Work WORKS[] = {
    {"empty", "pic", "open pic.bmp\n", ""},
    {"regions at several levels, a repair and hidden paint", "pic",
     "open pic.bmp\n"
     // Region 1 at level 2, region 2 at level 1.
     "move 60 50\nkey Q\nmove 61 50\nkey W\nmove 70 55\nkey 9\nkey 9\nkey Q\nanswer yes\nkey Q\n"
     "move 100 80\nkey W\nmove 110 85\nkey 9\nkey Q\nanswer yes\nkey Q\n"
     // Region 3 samples region 1's colour: repair it, back to region 3.
     "key 1\nmove 65 52\nanswer yes\nkey W\nmove 66 52\nkey W\nmove 80 60\nkey Q\nanswer yes\nkey Q\n"
     "key Q\nkey V\n",
     ""},
    {"a region left with its colour locked", "pic",
     "open pic.bmp\nmove 60 50\nkey Q\nmove 61 50\nkey W\nmove 70 55\nkey 9\nkey Q\n",
     "answer yes\nkey Q\nkey Q\n"},
    {"polygons by clicks and by tracing", "pic",
     "open pic.bmp\nleft 20 20\nleft 80 20\nleft 80 70\nright 20 70\n"
     "dleft 100 100\nmove 110 100\nmove 120 110\nmove 105 125\nright 100 115\n",
     ""},
    {"a crop", "framed",
     "open framed.bmp\nanswer yes\nkey M\n" + regionAt(60, 50, 75, 60) + "key Q\nleft 40 40\nleft 90 40\nright 90 90\n",
     ""},
    {"a join", "b",
     "open a.bmp\nopen b.bmp\nanswer yes\nkey P\n" + regionAt(50, 40, 60, 70) + "key Q\n", ""},
};

struct SessionScript : ::testing::Test {
    std::string dir = makeTempDir();

    void SetUp() override
    {
        setenv("XDG_CONFIG_HOME", (dir + "/config").c_str(), 1);
        setenv("XDG_STATE_HOME", (dir + "/state").c_str(), 1);
        writeFile(dir + "/pic.bmp", bmp24(120, 90, busy));
        writeFile(dir + "/framed.bmp", bmp24(120, 90, framed(120, 90, 5, 0xFFFFFF)));
        writeFile(dir + "/a.bmp", bmp24(40, 30, oldPixel));
        writeFile(dir + "/b.bmp", bmp24(40, 20, newStartingWithOldRow(29)));
    }
    void TearDown() override { fs::remove_all(dir); }

    RunResult run(const std::string& body, const std::string& shot = "")
    {
        RunResult r = runScript(dir, SIZE + body, shot.empty() ? "" : dir + "/" + shot);
        EXPECT_EQ(r.status, 0) << body << "\n" << r.out << r.err;
        return r;
    }

    Picture shot(const std::string& name)
    {
        Picture p;
        EXPECT_TRUE(readShot(dir + "/" + name, p)) << name;
        return p;
    }

    std::vector<std::vector<uint8_t>> takeResults(const char* image)
    {
        std::vector<std::vector<uint8_t>> files;
        for (const char* suffix : RESULT_SUFFIXES) {
            std::string path = dir + "/" + image + suffix;
            files.push_back(readFile(path));
            fs::remove(path);
        }
        return files;
    }
};

// Each work is saved, reopened in a fresh program, and shows and writes
// exactly what it did before the save.
TEST_F(SessionScript, AReopenedWorkShowsAndWritesWhatItDidBeforeTheSave)
{
    const std::string look = "move 5 5\nkey Z\n";
    const std::string results = "answer yes\nkey S\n";
    for (const Work& w : WORKS) {
        SCOPED_TRACE(w.name);
        fs::remove(dir + "/work.ochrelab");
        run(w.lines + "saveas work.ochrelab\n" + look, "before.bmp");
        ASSERT_TRUE(fs::exists(dir + "/work.ochrelab"));
        run("open work.ochrelab\n" + look, "after.bmp");
        Picture before = shot("before.bmp"), after = shot("after.bmp");
        ASSERT_EQ(before.width, after.width);
        EXPECT_TRUE(before.pixels == after.pixels) << "the view after 'Z' differs";

        run(w.lines + w.post + results);
        std::vector<std::vector<uint8_t>> expected = takeResults(w.image);
        run("open work.ochrelab\n" + w.post + results);
        std::vector<std::vector<uint8_t>> reopened = takeResults(w.image);
        for (size_t i = 0; i < expected.size(); ++i) {
            EXPECT_FALSE(expected[i].empty()) << RESULT_SUFFIXES[i];
            EXPECT_TRUE(expected[i] == reopened[i]) << RESULT_SUFFIXES[i];
        }
    }
}

// The region-cycle fields come back as saved: a locked colour reopens in the
// colour search, and hidden paint reopens hidden with its status text.
TEST_F(SessionScript, ModeAndHiddenPaintComeBack)
{
    run(std::string(WORKS[2].lines) + "saveas work.ochrelab\n");
    RunResult r = run("open work.ochrelab\nmove 70 55\n");
    // The image lies at client (40, 30); level 1 shows 9 / 10.
    EXPECT_NE(r.out.find("status 待機中（ Q：終了・検索　W：塗装　E：消去 ） [ 7 ] 30 25   【 90％ 】"), std::string::npos)
        << r.out;

    run(std::string(WORKS[1].lines) + "saveas work.ochrelab\n");
    r = run("open work.ochrelab\n");
    EXPECT_NE(r.out.find("title 面積集計 - Ochrelab : " + dir + "/pic.bmp\nstatus 一時的に塗料を消去し"), std::string::npos)
        << r.out;
}

TEST_F(SessionScript, UnsavedWorkIsAskedForOnCloseAndOpen)
{
    const std::string paint = "open pic.bmp\nmove 60 50\nkey Q\nmove 61 50\nkey W\nmove 70 55\nkey Q\nkey Q\nkey Q\n";
    const std::string question = "box yesnocancel 作業内容が保存されていません。保存しますか？ -> ";

    // Cancel keeps the window; No closes it; nothing is asked for unchanged
    // work.
    RunResult r = run(paint + "answer cancel\nclose\nanswer no\nclose\nkey Z\n");
    EXPECT_NE(r.out.find(question + "cancel\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(question + "no\n"), std::string::npos) << r.out;
    r = run("open pic.bmp\nmove 60 50\nkey Q\nkey Q\nclose\nkey Z\n");
    EXPECT_EQ(r.out.find("box yesnocancel"), std::string::npos) << "sampling is no change of the work\n" << r.out;

    // Yes saves through Save As first; cancelling that dialog cancels the
    // close.
    r = run(paint + "answer yes\nchoose cancel\nclose\nanswer yes\nchoose saved.ochrelab\nclose\n");
    EXPECT_NE(r.out.find(question + "yes\n" + question + "yes\n"), std::string::npos) << r.out;
    EXPECT_TRUE(fs::exists(dir + "/saved.ochrelab"));

    // Opening another image asks too; Cancel keeps the work and its title.
    r = run(paint + "answer cancel\nopen a.bmp\nanswer no\nopen a.bmp\n");
    size_t cancelled = r.out.find(question + "cancel\n");
    ASSERT_NE(cancelled, std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("title", cancelled) , r.out.find("title 面積集計 - Ochrelab : " + dir + "/a.bmp", cancelled));
    EXPECT_NE(r.out.find(question + "no\ntitle 面積集計 - Ochrelab : " + dir + "/a.bmp"), std::string::npos) << r.out;

    // A saved work is unmodified until it changes again.
    r = run(paint + "saveas w.ochrelab\nclose\n");
    EXPECT_EQ(r.out.find("box yesnocancel"), std::string::npos) << r.out;
}

TEST_F(SessionScript, ARefusedSessionOrImageLeavesTheWorkAsItWas)
{
    const std::string paint = "open pic.bmp\nmove 60 50\nkey Q\nmove 61 50\nkey W\nmove 70 55\nkey Q\nkey Q\nkey Q\n";
    writeFile(dir + "/bad.ochrelab", {'P', 'K', 3, 4, 0, 0});
    RunResult r = run(paint + "answer no\nopen bad.ochrelab\nkey Z\n", "refused.bmp");
    EXPECT_NE(r.out.find("box ok 作業ファイル（" + dir + "/bad.ochrelab）を読み込めませんでした。\\n"), std::string::npos)
        << r.out;
    run(paint + "key Z\n", "kept.bmp");
    EXPECT_TRUE(shot("refused.bmp").pixels == shot("kept.bmp").pixels);

    // A session whose image has gone: No asks for the image, Cancel on the
    // dialog keeps everything.
    run(paint + "saveas work.ochrelab\n");
    fs::rename(dir + "/pic.bmp", dir + "/moved.bmp");
    r = run("open a.bmp\nopen work.ochrelab\nkey Z\n", "cancelled.bmp");
    EXPECT_NE(r.out.find("box nocancel 作業の画像ファイル（" + dir + "/pic.bmp）が見つかりません。 -> cancel"),
              std::string::npos)
        << r.out;
    run("open a.bmp\nkey Z\n", "a.bmp.shot");
    EXPECT_TRUE(shot("cancelled.bmp").pixels == shot("a.bmp.shot").pixels);
    r = run("answer no\nchoose moved.bmp\nopen work.ochrelab\nkey Z\n", "moved.shot");
    EXPECT_NE(r.out.find("title 面積集計 - Ochrelab : " + dir + "/moved.bmp"), std::string::npos) << r.out;
    fs::rename(dir + "/moved.bmp", dir + "/pic.bmp");
    run("open work.ochrelab\nkey Z\n", "original.shot");
    EXPECT_TRUE(shot("moved.shot").pixels == shot("original.shot").pixels);

    // A changed image of the same size may be used as it is.
    writeFile(dir + "/pic.bmp", bmp24(120, 90, [](int x, int y) { return busy(x + 1, y); }));
    r = run("answer yes\nopen work.ochrelab\n");
    EXPECT_NE(r.out.find("box yesnocancel 作業の画像ファイル（" + dir + "/pic.bmp）の内容が保存時と違います。 -> yes\ntitle"),
              std::string::npos)
        << r.out;
    // Of another size it cannot.
    writeFile(dir + "/pic.bmp", bmp24(100, 90, busy));
    r = run("open work.ochrelab\n");
    EXPECT_NE(r.out.find("box nocancel 作業の画像ファイル（" + dir + "/pic.bmp）のファイルサイズが保存時と違います。 -> cancel"),
              std::string::npos)
        << r.out;
}

// Keys with modifiers go where the frame's table sends them.
TEST_F(SessionScript, KeysWithModifiers)
{
    RunResult r = run("open pic.bmp\nmove 60 50\nkey Ctrl+Q\nchoose cancel\nkey Ctrl+S\nkey Alt+Q\nkey Ctrl+Shift+S\n");
    EXPECT_NE(r.out.find("status RGB検索開始"), std::string::npos) << "Ctrl+Q reaches the view as 'Q'\n" << r.out;
    EXPECT_EQ(r.out.find("status レディ"), std::string::npos) << "Alt+Q reaches nothing\n" << r.out;

    // Unused dialog answers do not fit the run.
    r = runScript(dir, SIZE + "open pic.bmp\nchoose x.ochrelab\n");
    EXPECT_EQ(r.status, 3);
    // Cancel is no answer to a Yes/No box.
    r = runScript(dir, SIZE + "open pic.bmp\nanswer cancel\nkey D\n");
    EXPECT_EQ(r.status, 3);
}

} // namespace
