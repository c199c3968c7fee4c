// Drives the real desktop program on its own Xvfb display through a short
// painting run with real pointer moves and keys, and compares its view with
// the script runner's shot of the same events.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "support/test_support.h"

extern char** environ;

namespace {

const char* const MAIN_TITLE_PATTERN = "^面積集計 - Ochrelab : Sample\\.jpg$";
// A bound on waiting for the program, not a measure of its speed.
constexpr auto PATIENCE = std::chrono::seconds(60);

bool onPath(const std::string& tool)
{
    std::string dirs = std::getenv("PATH") ? std::getenv("PATH") : "";
    std::stringstream parts(dirs);
    std::string d;
    while (std::getline(parts, d, ':'))
        if (access((d + "/" + tool).c_str(), X_OK) == 0)
            return true;
    return false;
}

pid_t spawn(std::vector<std::string> args, const std::string& out, const std::string& cwd = "")
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!cwd.empty())
        posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    int r = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return r == 0 ? pid : -1;
}

// Runs a tool to completion and returns its standard output.
std::string tool(const std::vector<std::string>& args, const std::string& scratch)
{
    pid_t pid = spawn(args, scratch);
    if (pid > 0)
        waitpid(pid, nullptr, 0);
    std::vector<uint8_t> bytes = readFile(scratch);
    return std::string(bytes.begin(), bytes.end());
}

void stop(pid_t& pid)
{
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    pid = -1;
}

// Finds the sampling marker of a 43-pixel window in a view: a row whose 43
// pixels run white x5, red x5, ... (the unlocked frame). Returns its top-left.
bool findMarker(const Picture& p, int& left, int& top)
{
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x + 43 <= p.width; ++x) {
            bool ok = true;
            for (int i = 0; i < 43 && ok; ++i)
                ok = p.at(x + i, y) == ((i / 5) % 2 ? 0xFF0000u : 0xFFFFFFu);
            if (ok) {
                left = x;
                top = y;
                return true;
            }
        }
    return false;
}

class PaintingRun : public ::testing::Test {
protected:
    std::string dir;
    pid_t display = -1;
    pid_t program = -1;

    void SetUp() override
    {
        if (!onPath("Xvfb") || !onPath("xdotool"))
            GTEST_SKIP() << "Xvfb or xdotool is not installed; the desktop program is not tried";
        dir = makeTempDir();
        mkdir((dir + "/runtime").c_str(), 0700);
        setenv("XDG_RUNTIME_DIR", (dir + "/runtime").c_str(), 1);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        // Xvfb picks a free display number itself and writes it to a pipe.
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, ready[0]);
        posix_spawn_file_actions_addopen(&actions, 2, (dir + "/xvfb.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        std::vector<std::string> args{"Xvfb", "-displayfd", std::to_string(ready[1]), "-nolisten", "tcp",
                                      "-screen", "0", "1280x1024x24"};
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        int spawned = posix_spawnp(&display, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(ready[1]);
        std::string number;
        char ch;
        while (spawned == 0 && read(ready[0], &ch, 1) == 1 && ch != '\n')
            number += ch;
        close(ready[0]);
        ASSERT_FALSE(number.empty()) << "Xvfb did not start";
        setenv("DISPLAY", (":" + number).c_str(), 1);
        auto deadline = std::chrono::steady_clock::now() + PATIENCE;
        while (xdo({"getmouselocation"}).empty()) {
            ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "display :" << number << " does not answer";
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        xdo({"mousemove", "1279", "1023"});
    }

    void TearDown() override
    {
        stop(program);
        stop(display);
        if (!dir.empty() && !HasFailure())
            std::filesystem::remove_all(dir);
    }

    std::string xdo(std::vector<std::string> args)
    {
        args.insert(args.begin(), "xdotool");
        return tool(args, dir + "/xdo.out");
    }

    std::string dumpPath() const { return dir + "/view.bmp"; }

    // Lets the program handle what it was sent, then has it write its view
    // and reads it (the name is freed for the next dump).
    Picture dump(const std::string& keepAs)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        kill(program, SIGUSR1);
        auto deadline = std::chrono::steady_clock::now() + PATIENCE;
        while (!std::filesystem::exists(dumpPath()) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        std::string kept = dir + "/" + keepAs;
        std::filesystem::rename(dumpPath(), kept);
        Picture p;
        EXPECT_TRUE(readShot(kept, p));
        return p;
    }

    void keyAndWait(const std::string& name)
    {
        xdo({"key", name});
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
    }
    void moveAndWait(int x, int y)
    {
        xdo({"mousemove", std::to_string(x), std::to_string(y)});
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
    }
};

TEST_F(PaintingRun, RealWindowShowsWhatTheScriptRunnerShows)
{
    std::filesystem::path sample = std::filesystem::path(OCHRE_BINARY).parent_path() / "Sample.jpg";
    ASSERT_TRUE(std::filesystem::exists(sample)) << sample;
    std::filesystem::copy_file(sample, dir + "/Sample.jpg");
    setenv("OCHRE_DUMP_FRAMEBUFFER", dumpPath().c_str(), 1);
    program = spawn({OCHRE_BINARY}, dir + "/qt.out", dir);
    unsetenv("OCHRE_DUMP_FRAMEBUFFER");
    ASSERT_GT(program, 0);
    auto deadline = std::chrono::steady_clock::now() + PATIENCE;
    std::string window;
    while (window.empty()) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline)
            << "no main window; windows shown:\n"
            << xdo({"search", "--onlyvisible", "--name", ".", "getwindowname", "%@"});
        window = xdo({"search", "--onlyvisible", "--name", MAIN_TITLE_PATTERN});
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // The window may be found before it has its size.
    int wx = 0, wy = 0, ww = 0, wh = 0;
    while (ww <= 200 && std::chrono::steady_clock::now() < deadline) {
        std::string geometry = xdo({"getwindowgeometry", "--shell", window.substr(0, window.find('\n'))});
        std::stringstream g(geometry);
        std::string line;
        while (std::getline(g, line)) {
            if (line.rfind("X=", 0) == 0) wx = std::stoi(line.substr(2));
            if (line.rfind("Y=", 0) == 0) wy = std::stoi(line.substr(2));
            if (line.rfind("WIDTH=", 0) == 0) ww = std::stoi(line.substr(6));
            if (line.rfind("HEIGHT=", 0) == 0) wh = std::stoi(line.substr(7));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_GT(ww, 200);
    // A point well inside the view: the middle of the frame.
    int px = wx + ww / 2, py = wy + wh / 2;
    moveAndWait(px, py);
    keyAndWait("q");
    Picture first = dump("sampling.bmp");
    int left = 0, top = 0;
    ASSERT_TRUE(findMarker(first, left, top)) << "no sampling marker on the view";
    int cx = left + 21, cy = top + 21;
    int ox = px - cx, oy = py - cy;
    // The rest of the run, in client points.
    const int path[][2] = {{cx, cy}, {cx + 30, cy + 5}, {cx + 60, cy + 12}};
    keyAndWait("w");
    moveAndWait(ox + path[1][0], oy + path[1][1]);
    moveAndWait(ox + path[2][0], oy + path[2][1]);
    keyAndWait("9");
    keyAndWait("q");
    Picture shown = dump("painted.bmp");
    // The locked marker is back at the last point: its corner is green.
    EXPECT_EQ(shown.at(path[2][0] - 21, path[2][1] - 21), 0x00FF00u);

    std::string script = "size " + std::to_string(shown.width) + " " + std::to_string(shown.height) + "\n" +
                         "move " + std::to_string(cx) + " " + std::to_string(cy) + "\nkey Q\nkey W\n" +
                         "move " + std::to_string(path[1][0]) + " " + std::to_string(path[1][1]) + "\n" +
                         "move " + std::to_string(path[2][0]) + " " + std::to_string(path[2][1]) + "\n" +
                         "key 9\nkey Q\n";
    RunResult run = runScript(dir, script, dir + "/shot.bmp");
    ASSERT_EQ(run.status, 0) << run.err;
    Picture expected;
    ASSERT_TRUE(readShot(dir + "/shot.bmp", expected));
    ASSERT_EQ(expected.width, shown.width);
    ASSERT_EQ(expected.height, shown.height);
    size_t differing = 0, firstAt = 0;
    for (size_t i = 0; i < expected.pixels.size(); ++i)
        if (expected.pixels[i] != shown.pixels[i] && differing++ == 0)
            firstAt = i;
    EXPECT_EQ(differing, 0u) << "first at (" << firstAt % shown.width << ", " << firstAt / shown.width << ")";
}

} // namespace
