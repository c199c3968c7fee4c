// Starts the real desktop program on its own Xvfb display and compares what
// its view shows with the script runner's shot of the same client size. The
// program writes its on-screen view pixels to OCHRE_DUMP_FRAMEBUFFER when it
// receives SIGUSR1.

#include <chrono>
#include <sstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "support/desktop_session.h"
#include "support/test_support.h"

namespace {

constexpr int FRAME_WIDTH = 800;
constexpr int FRAME_HEIGHT = 600;

using QtProgram = SampleWindowTest;

TEST_F(QtProgram, ShowsTheSampleTitledAndPaintedAsTheScriptRunnerDoes)
{
    Picture shown;
    std::string state;
    ASSERT_TRUE(dumpView(session, shown, state)) << "the program wrote no view pixels\n" << sessionReport(session);
    // The view fills the frame's width between its menu bar and status bar.
    EXPECT_EQ(shown.width, FRAME_WIDTH);
    EXPECT_GT(shown.height, 0);
    EXPECT_LT(shown.height, FRAME_HEIGHT);

    std::string shotPath = session.dir + "/shot.bmp";
    RunResult run = runScript(session.dir, "size " + std::to_string(shown.width) + " " + std::to_string(shown.height) + "\n", shotPath);
    ASSERT_EQ(run.status, 0) << run.err;
    Picture expected;
    ASSERT_TRUE(readShot(shotPath, expected));
    ASSERT_EQ(expected.width, shown.width);
    ASSERT_EQ(expected.height, shown.height);
    size_t differing = 0;
    size_t first = 0;
    for (size_t i = 0; i < expected.pixels.size(); ++i)
        if (expected.pixels[i] != shown.pixels[i] && differing++ == 0)
            first = i;
    EXPECT_EQ(differing, 0u) << "first at (" << first % shown.width << ", " << first / shown.width << "): shown "
                             << std::hex << shown.pixels[first] << ", script runner " << expected.pixels[first];
}

// The script runner's view after these lines, at the given client size.
Picture scriptShot(const std::string& dir, const Picture& size, const std::string& lines)
{
    Picture shot;
    std::string path = dir + "/expected.bmp";
    RunResult run =
        runScript(dir, "size " + std::to_string(size.width) + " " + std::to_string(size.height) + "\n" + lines, path);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(readShot(path, shot));
    return shot;
}

TEST_F(QtProgram, RealKeysReachTheViewOrTheFrameAsTheTablesSay)
{
    toolOutput({"xdotool", "windowfocus", "--sync", window});

    Picture view;
    std::string state;
    ASSERT_TRUE(dumpView(session, view, state)) << sessionReport(session);
    Picture zoomedIn = scriptShot(session.dir, view, "key 8\n");
    Picture first = scriptShot(session.dir, view, "");
    ASSERT_FALSE(zoomedIn.pixels == first.pixels);

    // A zoom key of the main keyboard.
    toolOutput({"xdotool", "key", "--window", window, "8"});
    EXPECT_TRUE(dumpUntil(session, view, state, [&](const Picture& v, const std::string&) {
        return v.pixels == zoomedIn.pixels;
    })) << "'8' did not zoom in";

    // The keypad's + is VK_ADD: paint hidden, then shown again.
    const std::string hidden = "pane 一時的に塗料を消去し、面積確定作業を停止しています。　この制限は 'V' または（+）キーで解除されます。";
    toolOutput({"xdotool", "key", "--window", window, "KP_Add"});
    EXPECT_TRUE(dumpUntil(session, view, state, [&](const Picture&, const std::string& s) { return hasLine(s, hidden); }))
        << state;
    toolOutput({"xdotool", "key", "--window", window, "KP_Add"});
    EXPECT_TRUE(dumpUntil(session, view, state, [&](const Picture&, const std::string& s) {
        return hasLine(s, "pane レディ");
    })) << state;

    // Ctrl+N is the frame's (disabled) New, never 'N': the '7' after it is
    // handled, so no box or dialog is holding the view.
    toolOutput({"xdotool", "key", "--window", window, "ctrl+n", "7"});
    EXPECT_TRUE(dumpUntil(session, view, state, [&](const Picture& v, const std::string&) {
        return v.pixels == first.pixels;
    })) << "'7' after Ctrl+N did not zoom out";
    EXPECT_EQ(toolOutput({"xdotool", "search", "--onlyvisible", "--name", DESKTOP_BOX_TITLE_PATTERN}), "");
    for (const char* line : {"menu 57603 on", "toolbar 57603 on", "menu 57600 off", "menu 57634 off", "menu 57601 on",
                             "toolbar 57664 on"})
        EXPECT_TRUE(hasLine(state, line)) << line << "\n" << state;

    // The lock panes follow the keyboard's indicators, Scroll Lock too
    // (this keymap gives its key no indicator, so the test lights it).
    toolOutput({"xdotool", "key", "--window", window, "Caps_Lock"});
    EXPECT_TRUE(dumpUntil(session, view, state, [&](const Picture&, const std::string& s) {
        return hasLine(s, "pane CAP");
    })) << state;
    if (onPath("xset")) {
        toolOutput({"xset", "led", "named", "Scroll Lock"});
        toolOutput({"xdotool", "key", "--window", window, "shift"});
        EXPECT_TRUE(dumpUntil(session, view, state, [&](const Picture&, const std::string& s) {
            return hasLine(s, "pane SCRL");
        })) << state;
    }
    toolOutput({"xdotool", "key", "--window", window, "Caps_Lock"});
    EXPECT_TRUE(dumpUntil(session, view, state, [&](const Picture&, const std::string& s) {
        return !hasLine(s, "pane CAP");
    })) << state;

    // Ctrl+O opens the open dialog; cancelling it changes nothing.
    toolOutput({"xdotool", "key", "--window", window, "ctrl+o"});
    std::string dialog;
    auto deadline = std::chrono::steady_clock::now() + DESKTOP_PATIENCE;
    while (dialog.empty() && std::chrono::steady_clock::now() < deadline) {
        std::stringstream ids(toolOutput({"xdotool", "search", "--onlyvisible", "--name", "."}));
        std::string id;
        while (ids >> id)
            if (id != window && toolOutput({"xdotool", "getwindowname", id}).find("Ochrelab") == std::string::npos)
                dialog = id;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_FALSE(dialog.empty()) << "no open dialog\n" << sessionReport(session);
    toolOutput({"xdotool", "windowfocus", "--sync", dialog});
    toolOutput({"xdotool", "key", "--window", dialog, "Escape"});
    EXPECT_TRUE(dumpUntil(session, view, state, [&](const Picture& v, const std::string& s) {
        return v.pixels == first.pixels && hasLine(s, "title 面積集計 - Ochrelab : Sample.jpg") &&
               toolOutput({"xdotool", "search", "--onlyvisible", "--name", "."}) == window + "\n";
    })) << visibleWindows();
}

} // namespace
