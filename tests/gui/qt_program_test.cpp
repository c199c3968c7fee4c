// Starts the real desktop program on its own Xvfb display and compares what
// its view shows with the script runner's shot of the same client size. The
// program writes its on-screen view pixels to OCHRE_DUMP_FRAMEBUFFER when it
// receives SIGUSR1.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "support/test_support.h"

extern char** environ;

namespace {

const char* const MAIN_TITLE_PATTERN = "^面積集計 - Ochrelab : Sample\\.jpg$";
const char* const BOX_TITLE_PATTERN = "^Ochrelab$";
constexpr int SCREEN_WIDTH = 1280;
constexpr int SCREEN_HEIGHT = 1024;
constexpr int FRAME_WIDTH = 800;
constexpr int FRAME_HEIGHT = 600;
// A bound on waiting for the program, not a measure of its speed.
constexpr auto PATIENCE = std::chrono::seconds(60);

bool onPath(const std::string& tool)
{
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "";
    size_t start = 0;
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos)
            end = dirs.size();
        std::string candidate = dirs.substr(start, end - start) + "/" + tool;
        if (access(candidate.c_str(), X_OK) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

std::vector<char*> argvOf(std::vector<std::string>& args)
{
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    return argv;
}

// Runs a tool found on PATH to completion; returns what it wrote on standard
// output (standard error is dropped).
std::string toolOutput(std::vector<std::string> args)
{
    int out[2];
    if (pipe(out) != 0)
        return "";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv = argvOf(args);
    pid_t pid = -1;
    int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    std::string text;
    char buf[256];
    ssize_t n;
    while ((n = read(out[0], buf, sizeof buf)) > 0)
        text.append(buf, static_cast<size_t>(n));
    close(out[0]);
    if (spawned == 0)
        waitpid(pid, nullptr, 0);
    return text;
}

void stop(pid_t& pid)
{
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    pid = -1;
}

bool exited(pid_t& pid)
{
    if (pid <= 0 || waitpid(pid, nullptr, WNOHANG) == 0)
        return false;
    pid = -1;
    return true;
}

class QtProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!onPath("Xvfb") || !onPath("xdotool"))
            GTEST_SKIP() << "Xvfb or xdotool is not installed; the desktop program is not tried";
        dir_ = makeTempDir();
        std::string runtime = dir_ + "/runtime";
        mkdir(runtime.c_str(), 0700);
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        // Another display starting at the same moment can take the number
        // Xvfb offered; it then exits, and a fresh start picks another.
        // (-noreset: the server would otherwise reset, refusing connections
        // for a moment, each time its last client such as xdotool leaves.)
        for (int attempt = 0; attempt < 3; ++attempt) {
            startDisplay();
            if (HasFatalFailure() || !toolOutput({"xdotool", "getdisplaygeometry"}).empty())
                break;
            stop(display_);
        }
        ASSERT_FALSE(toolOutput({"xdotool", "getdisplaygeometry"}).empty()) << "no usable Xvfb display";
    }

    void TearDown() override
    {
        stop(program_);
        stop(display_);
        // A failed run keeps its files for a look.
        if (!dir_.empty() && !HasFailure())
            std::filesystem::remove_all(dir_);
    }

    // Starts Xvfb on a display it picks itself and waits until it is ready.
    void startDisplay()
    {
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        std::string log = dir_ + "/xvfb.log";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, ready[0]);
        posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        std::vector<std::string> args{"Xvfb", "-displayfd", std::to_string(ready[1]), "-nolisten", "tcp", "-noreset", "-screen", "0",
                                      std::to_string(SCREEN_WIDTH) + "x" + std::to_string(SCREEN_HEIGHT) + "x24"};
        std::vector<char*> argv = argvOf(args);
        int spawned = posix_spawnp(&display_, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(ready[1]);
        std::string number;
        char ch;
        while (spawned == 0 && read(ready[0], &ch, 1) == 1 && ch != '\n')
            number += ch;
        close(ready[0]);
        ASSERT_FALSE(number.empty()) << "Xvfb did not start; see " << log;
        setenv("DISPLAY", (":" + number).c_str(), 1);
        // The pointer starts in the middle of the screen, over the window;
        // keep it away so that no mouse move reaches the view.
        toolOutput({"xdotool", "mousemove", std::to_string(SCREEN_WIDTH - 1), std::to_string(SCREEN_HEIGHT - 1)});
    }

    void startProgram(const std::string& dumpPath)
    {
        setenv("OCHRE_DUMP_FRAMEBUFFER", dumpPath.c_str(), 1);
        std::string out = dir_ + "/qt.out";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addchdir_np(&actions, dir_.c_str());
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, out.c_str(), O_WRONLY | O_APPEND, 0644);
        std::vector<std::string> args{OCHRE_BINARY};
        std::vector<char*> argv = argvOf(args);
        int spawned = posix_spawn(&program_, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        unsetenv("OCHRE_DUMP_FRAMEBUFFER");
        ASSERT_EQ(spawned, 0);
    }

    // Asks the program for its view pixels and frame state.
    bool dump(const std::string& path, Picture& view, std::string& state)
    {
        std::filesystem::remove(path);
        if (kill(program_, SIGUSR1) != 0 || !waitForFile(path) || !readShot(path, view))
            return false;
        std::ifstream in(path + ".txt", std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        state = text.str();
        return true;
    }

    // Dumps until the state meets the condition: keys sent by xdotool are
    // on their way when it returns. Returns the last state seen.
    bool dumpUntil(const std::string& path, Picture& view, std::string& state,
                   const std::function<bool(const Picture&, const std::string&)>& done)
    {
        auto deadline = std::chrono::steady_clock::now() + PATIENCE;
        while (std::chrono::steady_clock::now() < deadline) {
            if (!dump(path, view, state))
                return false;
            if (done(view, state))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }

    std::string mainWindow()
    {
        std::string id = toolOutput({"xdotool", "search", "--onlyvisible", "--name", MAIN_TITLE_PATTERN});
        return id.substr(0, id.find('\n'));
    }

    // Waits for the main window with the sample's title; message boxes met
    // on the way (a sample that cannot be read) are closed as OK.
    bool waitForMainWindow()
    {
        auto deadline = std::chrono::steady_clock::now() + PATIENCE;
        while (std::chrono::steady_clock::now() < deadline && !exited(program_)) {
            if (!toolOutput({"xdotool", "search", "--onlyvisible", "--name", MAIN_TITLE_PATTERN}).empty())
                return true;
            std::string boxes = toolOutput({"xdotool", "search", "--onlyvisible", "--name", BOX_TITLE_PATTERN});
            std::stringstream ids(boxes);
            std::string id;
            while (ids >> id)
                toolOutput({"xdotool", "key", "--window", id, "Return"});
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }

    // Names of the windows on the display, for a failure message.
    static std::string visibleWindows()
    {
        return toolOutput({"xdotool", "search", "--onlyvisible", "--name", ".", "getwindowname", "%@"});
    }

    bool waitForFile(const std::string& path)
    {
        auto deadline = std::chrono::steady_clock::now() + PATIENCE;
        while (std::chrono::steady_clock::now() < deadline && !exited(program_)) {
            if (std::filesystem::exists(path))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }

    std::string dir_;
    pid_t display_ = -1;
    pid_t program_ = -1;
};

TEST_F(QtProgram, ShowsTheSampleTitledAndPaintedAsTheScriptRunnerDoes)
{
    std::filesystem::path sample = std::filesystem::path(OCHRE_BINARY).parent_path() / "Sample.jpg";
    ASSERT_TRUE(std::filesystem::exists(sample)) << sample;
    std::filesystem::copy_file(sample, dir_ + "/Sample.jpg");

    std::string dump = dir_ + "/view.bmp";
    startProgram(dump);
    ASSERT_TRUE(waitForMainWindow()) << "no window titled " << MAIN_TITLE_PATTERN << "; windows shown:\n"
                                     << visibleWindows() << "see " << dir_ << "/qt.out";
    ASSERT_EQ(kill(program_, SIGUSR1), 0);
    ASSERT_TRUE(waitForFile(dump)) << "the program wrote no view pixels";

    Picture shown;
    ASSERT_TRUE(readShot(dump, shown));
    // The view fills the frame's width between its menu bar and status bar.
    EXPECT_EQ(shown.width, FRAME_WIDTH);
    EXPECT_GT(shown.height, 0);
    EXPECT_LT(shown.height, FRAME_HEIGHT);

    std::string shotPath = dir_ + "/shot.bmp";
    RunResult run = runScript(dir_, "size " + std::to_string(shown.width) + " " + std::to_string(shown.height) + "\n", shotPath);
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

bool hasLine(const std::string& state, const std::string& line)
{
    return ("\n" + state).find("\n" + line + "\n") != std::string::npos;
}

TEST_F(QtProgram, RealKeysReachTheViewOrTheFrameAsTheTablesSay)
{
    std::filesystem::path sample = std::filesystem::path(OCHRE_BINARY).parent_path() / "Sample.jpg";
    ASSERT_TRUE(std::filesystem::exists(sample)) << sample;
    std::filesystem::copy_file(sample, dir_ + "/Sample.jpg");
    std::string dumpPath = dir_ + "/view.bmp";
    startProgram(dumpPath);
    ASSERT_TRUE(waitForMainWindow()) << visibleWindows();
    std::string window = mainWindow();
    toolOutput({"xdotool", "windowfocus", "--sync", window});

    Picture view;
    std::string state;
    ASSERT_TRUE(dump(dumpPath, view, state));
    Picture zoomedIn = scriptShot(dir_, view, "key 8\n");
    Picture first = scriptShot(dir_, view, "");
    ASSERT_FALSE(zoomedIn.pixels == first.pixels);

    // A zoom key of the main keyboard.
    toolOutput({"xdotool", "key", "--window", window, "8"});
    EXPECT_TRUE(dumpUntil(dumpPath, view, state, [&](const Picture& v, const std::string&) {
        return v.pixels == zoomedIn.pixels;
    })) << "'8' did not zoom in";

    // The keypad's + is VK_ADD: paint hidden, then shown again.
    const std::string hidden = "pane 一時的に塗料を消去し、面積確定作業を停止しています。　この制限は 'V' または（+）キーで解除されます。";
    toolOutput({"xdotool", "key", "--window", window, "KP_Add"});
    EXPECT_TRUE(dumpUntil(dumpPath, view, state, [&](const Picture&, const std::string& s) { return hasLine(s, hidden); }))
        << state;
    toolOutput({"xdotool", "key", "--window", window, "KP_Add"});
    EXPECT_TRUE(dumpUntil(dumpPath, view, state, [&](const Picture&, const std::string& s) {
        return hasLine(s, "pane レディ");
    })) << state;

    // Ctrl+S is the frame's (disabled) Save, never 'S' with its question:
    // the '7' after it is handled, so no box is holding the view.
    toolOutput({"xdotool", "key", "--window", window, "ctrl+s", "7"});
    EXPECT_TRUE(dumpUntil(dumpPath, view, state, [&](const Picture& v, const std::string&) {
        return v.pixels == first.pixels;
    })) << "'7' after Ctrl+S did not zoom out";
    EXPECT_EQ(toolOutput({"xdotool", "search", "--onlyvisible", "--name", BOX_TITLE_PATTERN}), "");
    for (const char* line : {"menu 57603 off", "toolbar 57603 off", "menu 57600 off", "menu 57634 off", "menu 57601 on",
                             "toolbar 57664 on"})
        EXPECT_TRUE(hasLine(state, line)) << line << "\n" << state;

    // The lock panes follow the keyboard's indicators, Scroll Lock too
    // (this keymap gives its key no indicator, so the test lights it).
    toolOutput({"xdotool", "key", "--window", window, "Caps_Lock"});
    EXPECT_TRUE(dumpUntil(dumpPath, view, state, [&](const Picture&, const std::string& s) {
        return hasLine(s, "pane CAP");
    })) << state;
    if (onPath("xset")) {
        toolOutput({"xset", "led", "named", "Scroll Lock"});
        toolOutput({"xdotool", "key", "--window", window, "shift"});
        EXPECT_TRUE(dumpUntil(dumpPath, view, state, [&](const Picture&, const std::string& s) {
            return hasLine(s, "pane SCRL");
        })) << state;
    }
    toolOutput({"xdotool", "key", "--window", window, "Caps_Lock"});
    EXPECT_TRUE(dumpUntil(dumpPath, view, state, [&](const Picture&, const std::string& s) {
        return !hasLine(s, "pane CAP");
    })) << state;

    // Ctrl+O opens the open dialog; cancelling it changes nothing.
    toolOutput({"xdotool", "key", "--window", window, "ctrl+o"});
    std::string dialog;
    auto deadline = std::chrono::steady_clock::now() + PATIENCE;
    while (dialog.empty() && std::chrono::steady_clock::now() < deadline) {
        std::stringstream ids(toolOutput({"xdotool", "search", "--onlyvisible", "--name", "."}));
        std::string id;
        while (ids >> id)
            if (id + "\n" != window + "\n" && toolOutput({"xdotool", "getwindowname", id}).find("Ochrelab") == std::string::npos)
                dialog = id;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_FALSE(dialog.empty()) << "no open dialog; windows:\n" << visibleWindows();
    toolOutput({"xdotool", "windowfocus", "--sync", dialog});
    toolOutput({"xdotool", "key", "--window", dialog, "Escape"});
    EXPECT_TRUE(dumpUntil(dumpPath, view, state, [&](const Picture& v, const std::string& s) {
        return v.pixels == first.pixels && hasLine(s, "title 面積集計 - Ochrelab : Sample.jpg") &&
               toolOutput({"xdotool", "search", "--onlyvisible", "--name", "."}) == window + "\n";
    })) << visibleWindows();
}

} // namespace
