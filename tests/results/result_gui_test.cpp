// Drives the real desktop program on its own Xvfb display from the sample
// through one painted region, one polygon and 'S', and has the script runner
// replay the same events on the same sample: the three result files must be
// the same bytes.

#include <chrono>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "support/desktop_session.h"
#include "support/test_support.h"

namespace {

const char* const RESULT_FILES[] = {"Sample_OutlineSum.txt", "Sample_PaintSum.txt", "Sample_A.bmp"};

bool startsWith(const std::string& text, const std::string& prefix)
{
    return text.rfind(prefix, 0) == 0;
}

std::string boxesShown()
{
    return toolOutput({"xdotool", "search", "--onlyvisible", "--name", DESKTOP_BOX_TITLE_PATTERN});
}

// Polls until the condition holds or the program's patience runs out.
bool pollUntil(const std::function<bool()>& done)
{
    auto deadline = std::chrono::steady_clock::now() + DESKTOP_PATIENCE;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return true;
}

class ResultRun : public SampleWindowTest {
protected:
    // Screen minus client coordinates of the view, known once the marker is found.
    int ox = 0, oy = 0;
    Picture view;
    std::string state;
    // The same events for the script runner, in client coordinates.
    std::string script;

    // With no window manager the window under the pointer takes the keys.
    void key(const std::string& name, const std::string& scriptName)
    {
        toolOutput({"xdotool", "key", name});
        script += "key " + scriptName + "\n";
    }
    void moveTo(int x, int y)
    {
        toolOutput({"xdotool", "mousemove", std::to_string(ox + x), std::to_string(oy + y)});
        script += "move " + std::to_string(x) + " " + std::to_string(y) + "\n";
    }
    void click(int x, int y, int button)
    {
        toolOutput({"xdotool", "mousemove", std::to_string(ox + x), std::to_string(oy + y), "click",
                    std::to_string(button)});
        script += std::string(button == 1 ? "left " : "right ") + std::to_string(x) + " " + std::to_string(y) + "\n";
    }

    // Dumps until the status line starts with prefix and, when moved is
    // set, names another image point than before: the last input has been
    // handled, so a mouse move sent next cannot be merged with it.
    bool awaitStatus(const std::string& prefix, bool moved = false)
    {
        std::string before = statusPoint(statusLine(state));
        return dumpUntil(session, view, state, [&](const Picture&, const std::string& s) {
            std::string now = statusLine(s);
            return startsWith(now, prefix) && (!moved || statusPoint(now) != before);
        });
    }

    // Presses a key that asks a question and answers Yes; the script runner
    // takes its answer before the key.
    bool keyAnsweredYes(const std::string& name, const std::string& scriptName)
    {
        script += "answer yes\n";
        key(name, scriptName);
        return answerYes();
    }
    // Answers the question box that the last key opened with its default
    // button, Yes, and waits until the box has gone. Return goes in through
    // the keyboard once the box holds the input focus: sent to the box's
    // window directly, a press without its release makes Qt take the next
    // press as a repeat.
    bool answerYes()
    {
        std::string box;
        if (!pollUntil([&] {
                std::string shown = boxesShown();
                box = shown.substr(0, shown.find('\n'));
                return !box.empty() && toolOutput({"xdotool", "getwindowfocus"}) == box + "\n";
            }))
            return false;
        toolOutput({"xdotool", "key", "Return"});
        return pollUntil([] { return boxesShown().empty(); });
    }
};

TEST_F(ResultRun, RealWindowWritesTheFilesTheScriptRunnerWrites)
{
    // The pointer starts in the middle of the frame, well inside the view;
    // the marker that 'Q' draws around it gives the view's place on screen.
    int px = geometry.x + geometry.width / 2, py = geometry.y + geometry.height / 2;
    toolOutput({"xdotool", "mousemove", std::to_string(px), std::to_string(py)});
    toolOutput({"xdotool", "key", "q"});
    int left = 0, top = 0;
    ASSERT_TRUE(dumpUntil(session, view, state, [&](const Picture& v, const std::string&) {
        return findMarker(v, left, top);
    })) << "no sampling marker on the view\n"
        << state << sessionReport(session);
    int cx = left + 21, cy = top + 21;
    ox = px - cx;
    oy = py - cy;
    script = "size " + std::to_string(view.width) + " " + std::to_string(view.height) + "\n" + "move " +
             std::to_string(cx) + " " + std::to_string(cy) + "\nkey Q\n";
    ASSERT_TRUE(startsWith(statusLine(state), "RGB検索")) << state;

    // Region 1: sampled one step aside, painted along three points, locked,
    // finished with Yes; then the search of region 2 is left.
    moveTo(cx + 8, cy + 6);
    ASSERT_TRUE(awaitStatus("RGB検索中", true)) << "no sample at the moved pointer\n" << state;
    key("w", "W");
    ASSERT_TRUE(awaitStatus("塗装")) << "'W' did not start painting\n" << state;
    const int path[][2] = {{cx + 30, cy + 5}, {cx + 60, cy + 12}, {cx + 90, cy + 20}};
    for (const auto& p : path) {
        moveTo(p[0], p[1]);
        ASSERT_TRUE(awaitStatus("塗装中", true)) << "no paint at (" << p[0] << ", " << p[1] << ")\n" << state;
    }
    key("q", "Q");
    moveTo(cx + 100, cy + 24);
    ASSERT_TRUE(awaitStatus("待機中", true)) << "'Q' did not lock the colour\n" << state;
    ASSERT_TRUE(keyAnsweredYes("q", "Q")) << "no question to finish the region\n" << sessionReport(session);
    moveTo(cx + 110, cy + 30);
    ASSERT_TRUE(dumpUntil(session, view, state, [](const Picture&, const std::string& s) {
        std::string now = statusLine(s);
        return startsWith(now, "RGB検索中") && now.find("№（ 2 ）") != std::string::npos;
    })) << "region 1 was not finished\n"
        << state;
    key("q", "Q");
    ASSERT_TRUE(awaitStatus("レディ")) << "'Q' did not leave the search\n" << state;

    // A rectangle of 100 x 60 image pixels, closed by the right button.
    const int corners[][2] = {{cx - 150, cy - 100}, {cx - 50, cy - 100}, {cx - 50, cy - 40}};
    for (const auto& c : corners)
        click(c[0], c[1], 1);
    click(cx - 150, cy - 40, 3);
    ASSERT_TRUE(awaitStatus("№1　頂点数＝4　面積＝6000.0　周囲長＝320.0")) << "the polygon was not closed\n" << state;

    ASSERT_TRUE(keyAnsweredYes("s", "S")) << "no question before writing the results\n" << sessionReport(session);
    // The bitmap is written last, each file renamed into place when whole.
    ASSERT_TRUE(pollUntil([&] { return std::filesystem::exists(session.dir + "/Sample_A.bmp"); }))
        << "no result files\n"
        << sessionReport(session);
    ASSERT_TRUE(awaitStatus("結果ファイルを書き出しました：Sample")) << state;

    std::string scriptDir = makeTempDir();
    std::filesystem::copy_file(session.dir + "/Sample.jpg", scriptDir + "/Sample.jpg");
    RunResult run = runScript(scriptDir, script);
    ASSERT_EQ(run.status, 0) << run.err << "\n" << script;

    std::vector<uint8_t> outline = readFile(session.dir + "/Sample_OutlineSum.txt");
    std::string head(outline.begin(), outline.end());
    EXPECT_TRUE(startsWith(head, "Sum(1) 6000 / 960000 = 0.00625\r\n"
                                 "       1 ,        4 ,       6000.0 ,        320.0\r\n"))
        << head;
    // Four 43 x 43 stamps at client offsets (8, 6), (30, 5), (60, 12) and
    // (90, 20): 4 x 1849 less the overlaps 21 x 42, 13 x 36 and 13 x 35.
    std::vector<uint8_t> paint = readFile(session.dir + "/Sample_PaintSum.txt");
    EXPECT_NE(std::string(paint.begin(), paint.end()).find("      5591      0.6      1.00      0.6\r\n"),
              std::string::npos);
    for (const char* name : RESULT_FILES) {
        std::vector<uint8_t> shown = readFile(session.dir + "/" + name);
        EXPECT_FALSE(shown.empty()) << name;
        EXPECT_EQ(shown, readFile(scriptDir + "/" + name)) << name << " differs from the script runner's in " << scriptDir
                                                     << "; its script:\n"
                                                     << script;
    }
    if (!HasFailure())
        std::filesystem::remove_all(scriptDir);
}

} // namespace
