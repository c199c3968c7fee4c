#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "session/script_works.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;

struct SessionScript : ::testing::Test {
    std::string dir = makeTempDir();

    void SetUp() override
    {
        setenv("XDG_CONFIG_HOME", (dir + "/config").c_str(), 1);
        setenv("XDG_STATE_HOME", (dir + "/state").c_str(), 1);
        writeWorkImages(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    RunResult run(const std::string& body, const std::string& shot = "")
    {
        RunResult r = runScript(dir, SCRIPT_SIZE + body, shot.empty() ? "" : dir + "/" + shot);
        EXPECT_EQ(r.status, 0) << body << "\n" << r.out << r.err;
        return r;
    }

    Picture shot(const std::string& name)
    {
        Picture p;
        EXPECT_TRUE(readShot(dir + "/" + name, p)) << name;
        return p;
    }
};

// Each work is saved, reopened in a fresh program, and shows and writes
// exactly what it did before the save.
TEST_F(SessionScript, AReopenedWorkShowsAndWritesWhatItDidBeforeTheSave)
{
    const std::string look = "move 5 5\nkey Z\n";
    const std::string& results = WRITE_RESULTS;
    for (const ScriptWork& w : SCRIPT_WORKS) {
        SCOPED_TRACE(w.name);
        fs::remove(dir + "/work.ochrelab");
        run(w.lines + "saveas work.ochrelab\n" + look, "before.bmp");
        ASSERT_TRUE(fs::exists(dir + "/work.ochrelab"));
        run("open work.ochrelab\n" + look, "after.bmp");
        Picture before = shot("before.bmp"), after = shot("after.bmp");
        ASSERT_EQ(before.width, after.width);
        EXPECT_TRUE(before.pixels == after.pixels) << "the view after 'Z' differs";

        run(w.lines + w.post + results);
        std::vector<std::vector<uint8_t>> expected = takeResults(dir, w.image);
        run("open work.ochrelab\n" + w.post + results);
        std::vector<std::vector<uint8_t>> reopened = takeResults(dir, w.image);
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
    run(std::string(SCRIPT_WORKS[2].lines) + "saveas work.ochrelab\n");
    RunResult r = run("open work.ochrelab\nmove 70 55\n");
    // The image lies at client (40, 30); level 1 shows 9 / 10.
    EXPECT_NE(r.out.find("status 待機中（ Q：終了・検索　W：塗装　E：消去 ） [ 7 ] 30 25   【 90％ 】"), std::string::npos)
        << r.out;

    run(std::string(SCRIPT_WORKS[1].lines) + "saveas work.ochrelab\n");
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
    r = runScript(dir, SCRIPT_SIZE + "open pic.bmp\nchoose x.ochrelab\n");
    EXPECT_EQ(r.status, 3);
    // Cancel is no answer to a Yes/No box.
    r = runScript(dir, SCRIPT_SIZE + "open pic.bmp\nanswer cancel\nkey D\n");
    EXPECT_EQ(r.status, 3);
}

} // namespace
