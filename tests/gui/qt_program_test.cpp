// Starts the real desktop program on its own Xvfb display and compares what
// its view shows with the script runner's shot of the same client size. The
// program writes its on-screen view pixels to OCHRE_DUMP_FRAMEBUFFER when it
// receives SIGUSR1.

#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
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

// Sends one pointer move and wheel step through the X server, with a key
// held: buttons 4 and 5 are the wheel's steps away from and toward the user.
void wheelAt(int screenX, int screenY, int button, const char* held)
{
    std::vector<std::string> args{"xdotool", "mousemove", std::to_string(screenX), std::to_string(screenY)};
    if (held)
        args.insert(args.end(), {"keydown", held});
    args.insert(args.end(), {"click", std::to_string(button)});
    if (held)
        args.insert(args.end(), {"keyup", held});
    toolOutput(args);
}

TEST_F(QtProgram, WheelScrollsAndZoomsAsTheRunnerAndTheStatusTooltipHoldsTheWholeText)
{
    Picture view;
    std::string state;
    ASSERT_TRUE(dumpView(session, view, state)) << sessionReport(session);
    int ox = 0, oy = 0;
    ASSERT_TRUE(viewOrigin(state, ox, oy)) << state;
    struct Step {
        int button;
        const char* held;
        const char* line;
    };
    const Step steps[] = {
        {5, nullptr, "wheel 400 200 -1\n"},
        {4, "ctrl", "wheel 400 200 1 Ctrl\n"},
        {4, "shift", "wheel 400 200 1 Shift\n"},
    };
    std::string lines = "move 400 200\n";
    for (const Step& step : steps) {
        SCOPED_TRACE(step.line);
        lines += step.line;
        Picture expected = scriptShot(session.dir, view, lines);
        wheelAt(ox + 400, oy + 200, step.button, step.held);
        EXPECT_TRUE(dumpUntil(session, view, state, [&](const Picture& v, const std::string&) {
            return v.pixels == expected.pixels;
        })) << "the view differs from the runner's after " << lines;
    }

    // 'U' writes a text longer than the pane; resting over the pane shows
    // it whole.
    const std::string density =
        "塗装密度の修正（マウスカーソルを目的の領域に置いて、｛9／Ins、0／Del｝キーで密度を変更します。'U'キーでこの機能は解除されます。）";
    toolOutput({"xdotool", "key", "u"});
    ASSERT_TRUE(dumpUntil(session, view, state, [&](const Picture&, const std::string& s) {
        return statusLine(s) == density;
    })) << state;
    // Qt shows tooltips in the active window only.
    toolOutput({"xdotool", "windowfocus", "--sync", window});
    int paneY = geometry.y + geometry.height - 12;
    toolOutput({"xdotool", "mousemove", std::to_string(geometry.x + 100), std::to_string(paneY)});
    toolOutput({"xdotool", "mousemove", std::to_string(geometry.x + 102), std::to_string(paneY)});
    EXPECT_TRUE(dumpUntil(session, view, state, [&](const Picture&, const std::string& s) {
        return hasLine(s, "tooltip " + density);
    })) << state;
}

struct StartedProgram : ::testing::Test {
    DesktopSession session;
    WindowGeometry geometry;
    std::string window;

    void SetUp() override
    {
        if (!onPath("Xvfb") || !onPath("xdotool"))
            GTEST_SKIP() << "Xvfb or xdotool is not installed; the desktop program is not tried";
        ASSERT_NO_FATAL_FAILURE(startDesktop(session));
    }
    void TearDown() override { stopDesktop(session, HasFailure()); }

    // Keys for the main window's menus, which holds the focus for them.
    void menuKeys(std::initializer_list<const char*> keys)
    {
        toolOutput({"xdotool", "windowfocus", "--sync", window});
        for (const char* k : keys)
            toolOutput({"xdotool", "key", k});
    }
};

TEST_F(StartedProgram, ANamedFileIsShownAndARecentEntryOpensItsImage)
{
    writeFile(session.dir + "/a.bmp", bmp24(300, 200, [](int x, int y) { return uint32_t(x) << 8 | uint32_t(y); }));
    writeFile(session.dir + "/b.bmp", bmp24(120, 90, [](int x, int y) { return uint32_t(y) << 16 | uint32_t(x); }));
    std::string settings = session.dir + "/config/アプリケーション ウィザードで生成されたローカル アプリケーション";
    std::filesystem::create_directories(settings);
    std::string recent = "[Recent%20File%20List]\nFile1=" + session.dir + "/b.bmp\n";
    writeFile(settings + "/Ochrelab.conf", std::vector<uint8_t>(recent.begin(), recent.end()));

    ASSERT_NO_FATAL_FAILURE(startProgramOnSample(session, {session.dir + "/a.bmp"}));
    window = waitForMainWindow(session, geometry, "^面積集計 - Ochrelab : .*/a\\.bmp$");
    ASSERT_FALSE(window.empty()) << "no window titled with a.bmp\n" << sessionReport(session);
    Picture view;
    std::string state;
    ASSERT_TRUE(dumpView(session, view, state)) << sessionReport(session);
    EXPECT_TRUE(hasLine(state, "title 面積集計 - Ochrelab : " + session.dir + "/a.bmp")) << state;
    Picture opened = scriptShot(session.dir, view, "open a.bmp\n");
    EXPECT_TRUE(view.pixels == opened.pixels) << "a.bmp is not shown as File Open shows it";

    // The named file went to the top of the list: b is the second entry.
    Picture second = scriptShot(session.dir, view, "open b.bmp\n");
    menuKeys({"alt+f", "2"});
    EXPECT_TRUE(dumpUntil(session, view, state, [&](const Picture& v, const std::string& s) {
        return hasLine(s, "title 面積集計 - Ochrelab : " + session.dir + "/b.bmp") && v.pixels == second.pixels;
    })) << state << sessionReport(session);
}

TEST_F(StartedProgram, TheUsageTextHasItsOwnWindowWithoutXdgOpenAndTheMenuEndsTheProgram)
{
    // The program is started with a PATH that holds no xdg-open.
    std::string path = std::getenv("PATH");
    std::filesystem::create_directory(session.dir + "/no-viewer");
    setenv("PATH", (session.dir + "/no-viewer").c_str(), 1);
    startProgramOnSample(session);
    setenv("PATH", path.c_str(), 1);
    window = waitForMainWindow(session, geometry);
    ASSERT_FALSE(window.empty()) << sessionReport(session);

    // 利用方法 is the Help menu's last item.
    menuKeys({"alt+h", "Up", "Return"});
    std::string usage;
    auto deadline = std::chrono::steady_clock::now() + DESKTOP_PATIENCE;
    while (usage.empty() && std::chrono::steady_clock::now() < deadline) {
        usage = toolOutput({"xdotool", "search", "--onlyvisible", "--name", "^利用方法$"});
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_FALSE(usage.empty()) << "no window of the usage text\n" << sessionReport(session);

    // Closed through its menu, the program ends by itself, normally.
    menuKeys({"alt+f", "x"});
    deadline = std::chrono::steady_clock::now() + DESKTOP_PATIENCE;
    while (!programEnded(session) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(programEnded(session)) << "still running after the close\n" << sessionReport(session);
    EXPECT_TRUE(WIFEXITED(session.programStatus) && WEXITSTATUS(session.programStatus) == 0)
        << "wait status " << session.programStatus;
}

} // namespace
