#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "imageops/image_fixture.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;

const std::string START = "size 200 150\nopen pic.bmp\n";
const std::string RESULTS = "answer yes\nkey S\nkey Z\n";
const char* const SUFFIXES[] = {"_OutlineSum.txt", "_PaintSum.txt", "_A.bmp"};

// Region 1 painted by two strokes, finished; the colour search of region 2
// left: Idle.
const std::string REGION_ONE = "move 60 50\nkey Q\nmove 61 50\nkey W\nmove 70 55\nwait 800\nmove 80 60\n"
                               "key Q\nanswer yes\nkey Q\nkey Q\n";
const std::string TWO_POLYGONS = "left 20 20\nleft 80 20\nright 80 70\nleft 120 100\nleft 150 100\nright 150 130\n";

// A step after a prefix, and the lines that bring the work as it was before
// and as it was after the step to writing its results.
struct StepCase {
    const char* name;
    const char* statusName;
    std::string prefix;
    std::string step;
    std::string closeBefore;
    std::string closeAfter;
};

const StepCase CASES[] = {
    {"a brush stroke", "ブラシ", "move 60 50\nkey Q\nmove 61 50\nkey W\nmove 70 55\nwait 800\n",
     "move 90 60\nmove 110 70\nwait 800\n", "key Q\nanswer yes\nkey Q\nkey Q\n" + RESULTS,
     "key Q\nanswer yes\nkey Q\nkey Q\n" + RESULTS},
    {"a removal stroke", "塗料の消去", REGION_ONE + "move 65 52\nkey Q\nkey E\nwait 800\n", "move 75 57\nmove 80 60\n",
     "key Q\nkey Q\n" + RESULTS, "key Q\nkey Q\n" + RESULTS},
    // Taken back, the colour is locked again (the colour search); done
    // again, it is not, and the mode is Idle.
    {"finishing a region", "領域の確定", "move 60 50\nkey Q\nmove 61 50\nkey W\nmove 70 55\nkey Q\n",
     "answer yes\nkey Q\nkey Q\n", "answer yes\nkey Q\nkey Q\n" + RESULTS, RESULTS},
    {"erasing all paint", "全塗料の消去", REGION_ONE, "answer yes\nkey D\n", RESULTS, RESULTS},
    {"a density correction", "濃度の変更", REGION_ONE + "key U\nmove 70 55\nkey 9\n", "key 9\n", "key U\n" + RESULTS,
     "key U\n" + RESULTS},
    {"a polygon", "ポリゴン", TWO_POLYGONS, "left 30 100\nleft 90 100\nleft 90 140\nright 30 140\n", RESULTS, RESULTS},
    {"clearing the polygons", "ポリゴンの全消去", TWO_POLYGONS, "answer yes\nkey C\n", RESULTS, RESULTS},
};

struct UndoScript : ::testing::Test {
    std::string dir = makeTempDir();

    void SetUp() override
    {
        setenv("XDG_CONFIG_HOME", (dir + "/config").c_str(), 1);
        setenv("XDG_STATE_HOME", (dir + "/state").c_str(), 1);
        writeFile(dir + "/pic.bmp", bmp24(120, 90, busy));
    }
    void TearDown() override { fs::remove_all(dir); }

    // The result files and the view after the lines.
    struct Outcome {
        std::vector<std::vector<uint8_t>> files;
        Picture shot;
        std::string out;
    };

    Outcome run(const std::string& lines)
    {
        Outcome o;
        RunResult r = runScript(dir, START + lines, dir + "/shot.bmp");
        EXPECT_EQ(r.status, 0) << lines << "\n" << r.out << r.err;
        o.out = r.out;
        readShot(dir + "/shot.bmp", o.shot);
        for (const char* suffix : SUFFIXES) {
            std::string path = dir + "/pic" + suffix;
            o.files.push_back(readFile(path));
            fs::remove(path);
        }
        return o;
    }
};

void expectSame(const UndoScript::Outcome& a, const UndoScript::Outcome& b, const char* what)
{
    for (size_t i = 0; i < a.files.size(); ++i) {
        EXPECT_FALSE(a.files[i].empty()) << what << SUFFIXES[i];
        EXPECT_TRUE(a.files[i] == b.files[i]) << what << SUFFIXES[i];
    }
    EXPECT_TRUE(a.shot.pixels == b.shot.pixels) << what << ": the views differ";
}

// Each kind of step taken back gives the files and view of before it; done
// again, those of after it.
TEST_F(UndoScript, UndoAndRedoOfEachKindOfStep)
{
    for (const StepCase& c : CASES) {
        SCOPED_TRACE(c.name);
        Outcome before = run(c.prefix + c.closeBefore);
        Outcome undone = run(c.prefix + c.step + "key Ctrl+Z\n" + c.closeBefore);
        expectSame(before, undone, "undo");
        EXPECT_NE(undone.out.find(std::string("status 元に戻しました：") + c.statusName + "\n"), std::string::npos)
            << undone.out;

        Outcome after = run(c.prefix + c.step + c.closeAfter);
        Outcome redone = run(c.prefix + c.step + "key Ctrl+Z\nkey Ctrl+Y\n" + c.closeAfter);
        expectSame(after, redone, "redo");
        EXPECT_NE(redone.out.find(std::string("status やり直しました：") + c.statusName + "\n"), std::string::npos)
            << redone.out;
    }
}

// A long run of steps taken back to the start equals the start; done again
// to the end, the end. Ctrl+Shift+Z redoes as Ctrl+Y does.
TEST_F(UndoScript, ALongRunBackToTheStartAndOnToTheEnd)
{
    std::string steps;
    int count = 0;
    for (int i = 0; i < 6; ++i) {
        int x = 30 + 13 * i, y = 25 + 9 * i;
        steps += "move " + std::to_string(x) + " " + std::to_string(y) + "\nkey Q\nmove " + std::to_string(x + 1) + " " +
                 std::to_string(y) + "\nkey W\nmove " + std::to_string(x + 12) + " " + std::to_string(y + 5) +
                 "\nwait 800\nmove " + std::to_string(x + 20) + " " + std::to_string(y) + "\nkey Q\nanswer yes\nkey Q\nkey Q\n";
        count += 3; // two strokes and a finished region
        steps += "left " + std::to_string(10 + 20 * i) + " 120\nleft " + std::to_string(25 + 20 * i) +
                 " 120\nright " + std::to_string(25 + 20 * i) + " 140\n";
        count += 1;
    }
    steps += "answer yes\nkey D\n";
    count += 1;
    std::string back, on;
    for (int i = 0; i < count; ++i) {
        back += "key Ctrl+Z\n";
        on += i % 2 ? "key Ctrl+Y\n" : "key Ctrl+Shift+Z\n";
    }
    // Back at the start the colour of region 1 is locked again, as before
    // its finish, so the view (redrawn by the undo) is what is compared.
    Outcome start = run("key Z\n");
    Outcome undone = run(steps + back + "key Ctrl+Z\n");
    EXPECT_TRUE(start.shot.pixels == undone.shot.pixels) << "back to the start: the views differ";
    EXPECT_NE(undone.out.find("status 元に戻しました：ブラシ\n"), std::string::npos);
    Outcome end = run(steps + RESULTS);
    expectSame(end, run(steps + back + on + "key Ctrl+Y\n" + RESULTS), "on to the end");
}

// A new step clears what could be redone; undo is refused while a polygon
// is being entered, and the modified marker follows the history.
TEST_F(UndoScript, NewStepsPolygonEntryAndTheSavedPosition)
{
    Outcome a = run("left 20 20\nleft 80 20\nright 80 70\nkey Ctrl+Z\nleft 100 100\nleft 120 100\nright 120 120\n"
                    "key Ctrl+Y\n" + RESULTS);
    Outcome b = run("left 100 100\nleft 120 100\nright 120 120\n" + RESULTS);
    expectSame(a, b, "redo after a new step");

    Outcome entering = run("left 20 20\nleft 80 20\nright 80 70\nleft 100 100\nkey Ctrl+Z\n");
    EXPECT_EQ(entering.out.find("元に戻しました"), std::string::npos) << entering.out;

    // Saved, changed, taken back: nothing to ask on close.
    RunResult r = runScript(dir, START + "left 20 20\nleft 80 20\nright 80 70\nsaveas w.ochrelab\n"
                                          "left 100 100\nleft 120 100\nright 120 120\nkey Ctrl+Z\nclose\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.find("box yesnocancel"), std::string::npos) << r.out;
    r = runScript(dir, START + "left 20 20\nleft 80 20\nright 80 70\nsaveas w.ochrelab\nkey Ctrl+Z\nclose\n");
    EXPECT_NE(r.out.find("box yesnocancel 作業内容が保存されていません。保存しますか？ -> cancel"), std::string::npos)
        << r.out;
}

} // namespace
