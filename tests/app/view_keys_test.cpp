// Scripted scenarios of the view keys (zoom, scroll, centre, colour keys) and
// of File Open as the operator meets it, read from the runner's output lines
// and its shot of the view.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <string>

#include "support/test_support.h"

namespace {

constexpr uint32_t GREY = 0xBFBFBF;
constexpr uint32_t FLAT = 0x0A64C8;

// Every column and row of the picture has its own colour.
uint32_t gradient(int x, int y)
{
    return uint32_t(x & 0xFF) << 16 | uint32_t((x >> 8) << 6 | (y >> 8)) << 8 | uint32_t(y & 0xFF);
}

struct Outcome {
    std::string out;
    Picture shot;
};

struct ViewKeys : ::testing::Test {
    std::string dir = makeTempDir();
    void TearDown() override { std::filesystem::remove_all(dir); }

    void picture(const std::string& name, int width, int height, const std::function<uint32_t(int, int)>& colour)
    {
        writeFile(dir + "/" + name, bmp24(width, height, colour));
    }

    Outcome run(const std::string& script)
    {
        Outcome r;
        RunResult result = runScript(dir, script, dir + "/shot.bmp");
        EXPECT_EQ(result.status, 0) << result.err;
        r.out = result.out;
        EXPECT_TRUE(readShot(dir + "/shot.bmp", r.shot));
        return r;
    }

    // Output lines after the start of work (its failure box and title).
    static std::string afterStart(const std::string& out)
    {
        std::string start = "title 面積集計 - Ochrelab : Sample.jpg\n";
        size_t at = out.find(start);
        return at == std::string::npos ? out : out.substr(at + start.size());
    }
};

std::string repeated(const std::string& line, int times)
{
    std::string s;
    for (int i = 0; i < times; ++i)
        s += line;
    return s;
}

TEST_F(ViewKeys, ZoomStopsAtFourAndAtMinusFour)
{
    picture("p.bmp", 400, 300, gradient);
    std::string open = "open p.bmp\n";
    // Clamped, the extra presses are lost: one press back lands one level
    // inside the limit.
    Outcome inPastLimit = run(open + repeated("key 8\n", 6) + "key 7\n");
    Outcome three = run(open + repeated("key 8\n", 3));
    Outcome outPastLimit = run(open + repeated("key 8\n", 4) + repeated("key 7\n", 9) + "key 8\n");
    Outcome minusThree = run(open + repeated("key 7\n", 3));
    EXPECT_TRUE(inPastLimit.shot.pixels == three.shot.pixels);
    EXPECT_TRUE(outPastLimit.shot.pixels == minusThree.shot.pixels);
    EXPECT_FALSE(three.shot.pixels == minusThree.shot.pixels);

    // At level 4 (factor 16) around the centre (199, 149) of an 800 x 600
    // view: hw = 399, a = 24, scrollX = 175, imageLeft = 399 - 384 = 15;
    // hh = 299, b = 18, scrollY = 131, imageTop = 299 - 288 = 11.
    Outcome four = run(open + repeated("key VK_NEXT\n", 6));
    EXPECT_EQ(four.shot.at(15, 11), gradient(175, 131));
    EXPECT_EQ(four.shot.at(15 + 16 * 3 + 15, 11 + 16 * 2), gradient(178, 133));
    // At level -4 (factor -16) the whole picture fits: scrollX = 0,
    // imageLeft = 399 - 199 / 16 = 387, shownWidth = 400 / 16 = 25.
    Outcome minusFour = run(open + repeated("key VK_PRIOR\n", 9));
    EXPECT_EQ(minusFour.shot.at(386, 299), GREY);
    EXPECT_NE(minusFour.shot.at(387, 299), GREY);
    EXPECT_NE(minusFour.shot.at(411, 299), GREY);
    EXPECT_EQ(minusFour.shot.at(412, 299), GREY);
}

TEST_F(ViewKeys, ScrollStepIsASixthOfTheViewAndCentringGoesBack)
{
    // 1000 x 100 in 800 x 600 at factor 1: centre (499, 49), hw = 399,
    // imageTop = 299 - 49 = 250. A step is 800 / 6 = 133 columns.
    picture("p.bmp", 1000, 100, gradient);
    std::string open = "open p.bmp\n";
    Outcome start = run(open);
    EXPECT_EQ(start.shot.at(0, 250), gradient(100, 0));

    struct Case {
        const char* keys;
        int client;
        int column;
    };
    const Case cases[] = {
        // Centre 632: scrollX = 233.
        {"key 6\n", 0, 233},
        {"key VK_RIGHT\n", 0, 233},
        // Centre 366: scrollX would be -33, so imageLeft = 399 - 366 = 33.
        {"key 3\n", 33, 0},
        {"key VK_LEFT\n", 33, 0},
        // Four steps right stop on the last column 999: scrollX = 600.
        {"key 6\nkey 6\nkey 6\nkey 6\n", 0, 600},
        {"key 6\nkey 6\nkey 6\nkey 6\nkey 6\n", 0, 600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        Outcome r = run(open + c.keys);
        EXPECT_EQ(r.shot.at(c.client, 250), gradient(c.column, 0));
        EXPECT_EQ(r.out, start.out) << "no output of their own";
    }
    Outcome last = run(open + "key 6\nkey 6\nkey 6\nkey 6\n");
    EXPECT_EQ(last.shot.at(399, 250), gradient(999, 0));
    EXPECT_EQ(last.shot.at(400, 250), GREY);

    for (const char* centre : {"key A\n", "key VK_CLEAR\n"}) {
        Outcome back = run(open + "key 6\nkey 8\nkey 5\nkey 4\nkey 4\n" + centre + "key 7\n");
        EXPECT_TRUE(back.shot.pixels == start.shot.pixels) << centre;
    }
}

TEST_F(ViewKeys, VerticalScrollMovesBySixthOfTheRows)
{
    // 100 x 1000 in 800 x 600: centre (49, 499), hh = 299, step 100 rows.
    picture("p.bmp", 100, 1000, gradient);
    Outcome down = run("open p.bmp\nkey 5\n");
    // Centre 599: scrollY = 300, imageLeft = 399 - 49 = 350.
    EXPECT_EQ(down.shot.at(350, 0), gradient(0, 300));
    Outcome up = run("open p.bmp\nkey VK_UP\nkey 4\n");
    // Centre 299: scrollY = 0 exactly.
    EXPECT_EQ(up.shot.at(350, 0), gradient(0, 0));
}

TEST_F(ViewKeys, ColourKeysChooseHowPaintIsShownInEveryMode)
{
    // A flat picture: the sampled colour is the picture's, so a stamp of the
    // region's own colour cannot be told from the photograph. The one stamp
    // of 'W' covers 43 x 43 pixels around (401, 300); the sampling marker
    // is then moved off it.
    picture("p.bmp", 200, 200, [](int, int) { return FLAT; });
    std::string painted = "open p.bmp\nmove 400 300\nkey Q\nmove 401 300\nkey W\nkey Q\nmove 480 300\n";
    struct Case {
        const char* keys;
        uint32_t shown;
    };
    const Case cases[] = {
        {"key R\n", 0xFF0000}, {"key G\n", 0x00FF00}, {"key B\n", 0x0000FF},
        {"key J\n", 0x000000}, {"key H\n", 0xFFFFFF}, {"key R\nkey F\n", FLAT},
        // In Idle, once the region is finished and the search given up.
        {"answer yes\nkey Q\nkey Q\nkey B\n", 0x0000FF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        Outcome r = run(painted + c.keys);
        EXPECT_EQ(r.shot.at(391, 290), c.shown);
        EXPECT_EQ(r.shot.at(340, 240), FLAT) << "unpainted";
    }
}

TEST_F(ViewKeys, OpeningWhilePaintingStartsOverAtRegionOneInIdle)
{
    picture("a.bmp", 100, 80, gradient);
    picture("b.bmp", 200, 200, [](int, int) { return FLAT; });
    Outcome r = run("open a.bmp\nkey 8\nmove 400 300\nkey Q\nkey 2\nmove 401 300\nkey W\nmove 402 300\n"
                "answer no\nopen b.bmp\nmove 400 300\nkey Q\n");
    std::string out = afterStart(r.out);
    std::string opened = "title 面積集計 - Ochrelab : " + dir + "/b.bmp\n";
    size_t at = out.find(opened);
    ASSERT_NE(at, std::string::npos) << out;
    // 'Q' is taken in Idle; brush step 7, pointer over image pixel (100, 100)
    // of b at factor 1 (imageLeft 399 - 99 = 300, imageTop 299 - 99 = 200),
    // region 1.
    std::istringstream rest(out.substr(at + opened.size()));
    std::string line;
    std::getline(rest, line);
    EXPECT_EQ(line, "status RGB検索開始 [ 7 ] 100 100   10 100 200／№（1）");
    EXPECT_EQ(r.shot.at(299, 199), GREY);
    EXPECT_EQ(r.shot.at(300, 200), FLAT);
    EXPECT_EQ(r.shot.at(499, 399), FLAT);
    EXPECT_EQ(r.shot.at(500, 400), GREY);
}

TEST_F(ViewKeys, CancelledOrRefusedOpenLeavesScreenAndOutputAlone)
{
    picture("a.bmp", 100, 80, gradient);
    std::string before = "open a.bmp\nkey 8\nmove 400 300\nkey Q\n";
    std::string after = "move 402 301\n";
    Outcome plain = run(before + after);

    Outcome cancelled = run(before + "open\n" + after);
    EXPECT_EQ(cancelled.out, plain.out);
    EXPECT_TRUE(cancelled.shot.pixels == plain.shot.pixels);

    Outcome refused = run(before + "open no such.bmp\n" + after);
    std::string box = "box ok サンプル画像（" + dir + "/no such.bmp）の読み込みに失敗しました。 -> ok\n";
    // The box comes right after the lines of the keys before it.
    std::string expected = plain.out;
    std::string beforeOut = run(before).out;
    ASSERT_EQ(expected.compare(0, beforeOut.size(), beforeOut), 0);
    expected.insert(beforeOut.size(), box);
    EXPECT_EQ(refused.out, expected);
    EXPECT_TRUE(refused.shot.pixels == plain.shot.pixels);
}

TEST_F(ViewKeys, AboutAndUsageCommandsLeaveTheViewAlone)
{
    picture("p.bmp", 100, 80, gradient);
    Outcome plain = run("open p.bmp\nkey 8\n");
    Outcome menus = run("open p.bmp\nkey 8\nmenu about\nmenu readme\n");
    std::string program = std::filesystem::path(OCHRE_BINARY).parent_path().string();
    EXPECT_EQ(menus.out, plain.out + "box ok Ochrelab, Version 3.91\\n塗装面積と塗装密度の集計 -> ok\n" + "open-text " +
                             program + "/ReadMe_Ochrelab.txt\n");
    EXPECT_TRUE(menus.shot.pixels == plain.shot.pixels);
}

TEST_F(ViewKeys, KeysOutsideTheTableAreIgnoredWithoutARedraw)
{
    // In the colour search every redraw puts the pointer back, which the
    // runner shows as a "cursor" line followed by the status of a new
    // sample; an ignored key shows nothing at all.
    picture("p.bmp", 200, 200, gradient);
    std::string searching = "open p.bmp\nmove 400 300\nkey Q\nmove 401 300\n";
    std::string quiet = run(searching).out;
    for (const char* key : {"VK_NUMPAD0", "VK_NUMPAD5", "VK_NUMPAD8", "K", "N", "X", "S", "C"}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(run(searching + "key " + key + "\n").out, quiet);
    }
    std::string redrawn = run(searching + "key Z\n").out;
    ASSERT_EQ(redrawn.compare(0, quiet.size(), quiet), 0);
    EXPECT_EQ(redrawn.substr(quiet.size(), 15), "cursor 401 300\n");
    Outcome idle = run("open p.bmp\nkey 1\nkey VK_END\nkey S\n");
    EXPECT_EQ(afterStart(idle.out), "title 面積集計 - Ochrelab : " + dir + "/p.bmp\nbox yesno 作業結果をファイルへ出力します。 -> no\n")
        << "'1' and End are ignored in Idle";
}

TEST_F(ViewKeys, WheelStepsActAsTheScrollKeys)
{
    // 1000 x 1000 at factor 1: centre (499, 499), steps of 133 columns and
    // 100 rows.
    picture("p.bmp", 1000, 1000, gradient);
    std::string open = "open p.bmp\n";
    struct Case {
        const char* wheel;
        const char* keys;
    };
    const Case cases[] = {
        {"wheel 100 100 1\n", "key 4\n"},
        {"wheel 100 100 -2\n", "key 5\nkey 5\n"},
        {"wheel 700 500 3 Shift\n", "key 3\nkey 3\nkey 3\n"},
        {"wheel 100 100 -1 Shift\n", "key 6\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wheel);
        Outcome wheel = run(open + c.wheel);
        Outcome keys = run(open + c.keys);
        EXPECT_EQ(wheel.out, keys.out);
        EXPECT_TRUE(wheel.shot.pixels == keys.shot.pixels);
    }
    // One step away from the user: centre row 399, scrollY = 100.
    EXPECT_EQ(run(open + "wheel 100 100 1\n").shot.at(0, 0), gradient(100, 100));
}

TEST_F(ViewKeys, CtrlWheelZoomsAroundThePointer)
{
    // 400 x 300 at factor 1 starts at client (200, 150): pixel (50, 30) is
    // under the pointer at (250, 180).
    picture("p.bmp", 400, 300, gradient);
    std::string open = "open p.bmp\n";
    struct Case {
        const char* wheel;
        int left, top;     // where pixel (0, 0) is shown now
        int blockX, blockY; // the first client point of pixel (50, 30)
    };
    const Case cases[] = {
        // Factor 2 around (125, 90): the picture starts at (149, 119).
        {"wheel 250 180 1 Ctrl\n", 149, 119, 249, 179},
        // Factor 4 around (88, 60): from (47, 59), pixel 50 at 247.
        {"wheel 250 180 2 Ctrl\n", 47, 59, 247, 179},
        // Factor -2 around (348, 268): from (225, 165), pixel 50 at 250.
        {"wheel 250 180 -1 Ctrl\n", 225, 165, 250, 180},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wheel);
        Picture shot = run(open + c.wheel).shot;
        EXPECT_EQ(shot.at(c.left, c.top), gradient(0, 0));
        EXPECT_EQ(shot.at(c.left - 1, c.top), GREY);
        EXPECT_EQ(shot.at(c.blockX, c.blockY), gradient(50, 30));
        EXPECT_EQ(shot.at(250, 180), gradient(50, 30)) << "still under the pointer";
    }
    // In the colour search the pointer goes back onto its image pixel, as
    // after the zoom key.
    std::string searching = open + "move 250 180\nkey Q\n";
    std::string before = run(searching).out;
    std::string after = run(searching + "wheel 250 180 1 Ctrl\n").out;
    ASSERT_EQ(after.compare(0, before.size(), before), 0);
    EXPECT_EQ(after.substr(before.size(), 15), "cursor 249 179\n");
}

TEST_F(ViewKeys, RecentEntriesOpenTheirImagesAndGoneOnesAreDropped)
{
    picture("a.bmp", 100, 80, gradient);
    picture("b.bmp", 200, 200, [](int, int) { return FLAT; });
    Outcome direct = run("open b.bmp\nopen a.bmp\nkey 8\n");
    // The list is b, a after the opens; entry 2 opens a again and is then
    // first, so entry 2 is b.
    Outcome recent = run("open a.bmp\nopen b.bmp\nmenu recent 2\nkey 8\nmenu recent 2\nmenu recent 2\nkey 8\n");
    std::string titleA = "title 面積集計 - Ochrelab : " + dir + "/a.bmp\n";
    std::string titleB = "title 面積集計 - Ochrelab : " + dir + "/b.bmp\n";
    EXPECT_EQ(afterStart(recent.out), titleA + titleB + titleA + titleB + titleA);
    EXPECT_TRUE(recent.shot.pixels == direct.shot.pixels);

    // A refused file is not listed: entry 2 is none and does nothing.
    std::filesystem::remove(dir + "/a.bmp");
    Outcome refused = run("open a.bmp\nopen b.bmp\nmenu recent 2\n");
    EXPECT_EQ(afterStart(refused.out),
              "box ok サンプル画像（" + dir + "/a.bmp）の読み込みに失敗しました。 -> ok\n" + titleB);
}

} // namespace
