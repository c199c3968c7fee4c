/*
 * Runs the desktop program on a private Xvfb display and works it from outside: xdotool children
 * find windows and send keys and pointer moves, and SIGUSR1 asks for a dump of the view and frame
 * state. startDesktop must come first, because it makes the scratch directory and sets DISPLAY and
 * the XDG variables in this process's environment, which every later child inherits.
 * startProgramOnSample then starts the program and waitForMainWindow polls for its laid-out
 * window. dumpView or dumpUntil fetch its state, which hasLine, statusLine and viewOrigin parse.
 * Each pid in DesktopSession becomes -1 once reaped, so stopping twice does nothing.
 */
#include "support/desktop_session.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

// The current environment is passed to each spawned child, so DISPLAY and the other variables set
// here reach it.
extern char** environ;

// Anchored xdotool regular expressions; the escaped dot matches only a literal dot.
const char* const DESKTOP_MAIN_TITLE_PATTERN = "^面積集計 - Ochrelab : Sample\\.jpg$";
const char* const DESKTOP_BOX_TITLE_PATTERN = "^Ochrelab$";

namespace {

// Another server may take the number Xvfb was offered; a fresh start picks
// another.
constexpr int DISPLAY_ATTEMPTS = 5;
// How often a wait looks again.
constexpr auto POLL = std::chrono::milliseconds(100);
// The end of the program's output that a failure message shows.
constexpr size_t REPORT_OUTPUT_CHARS = 4000;

using Clock = std::chrono::steady_clock;

// The pointers point into the strings' own buffers, so args must outlive the result and stay
// unchanged; the closing nullptr ends the list as posix_spawn requires.
std::vector<char*> argvOf(std::vector<std::string>& args)
{
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    return argv;
}

// Sends SIGTERM and waits until the child is reaped; pid becomes -1, so a second call, or one for
// a child never started, does nothing.
void stop(pid_t& pid)
{
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    pid = -1;
}

bool ended(pid_t& pid)
{
    // With WNOHANG, waitpid gives 0 while the child runs; a reaped child and a waitpid error both
    // count as ended, and pid is cleared.
    if (pid <= 0 || waitpid(pid, nullptr, WNOHANG) == 0)
        return false;
    pid = -1;
    return true;
}

std::string fileText(const std::string& path)
{
    // A file that cannot be opened gives an empty string.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Starts one Xvfb, appending its messages to log; returns the display
// number it chose, or "" when it did not come up.
std::string startServer(pid_t& server, const std::string& log)
{
    // With -displayfd, Xvfb writes the display number it chose, followed by a newline, to the
    // pipe's write end.
    int ready[2];
    if (pipe(ready) != 0)
        return "";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child closes the read end, and its standard error is appended to the log, so every
    // attempt stays visible in one file.
    posix_spawn_file_actions_addclose(&actions, ready[0]);
    posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    // -noreset: the server would otherwise reset, refusing connections for
    // a moment, each time its last client such as xdotool leaves.
    std::vector<std::string> args{"Xvfb", "-displayfd", std::to_string(ready[1]), "-nolisten", "tcp", "-noreset",
                                  "-screen", "0",
                                  std::to_string(DESKTOP_SCREEN_WIDTH) + "x" + std::to_string(DESKTOP_SCREEN_HEIGHT) + "x24"};
    std::vector<char*> argv = argvOf(args);
    int spawned = posix_spawnp(&server, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's copy of the write end must be closed, or read would never see end of file when
    // Xvfb exits without naming a display.
    close(ready[1]);
    std::string number;
    char ch;
    // Reads one byte at a time up to the newline: for display 3 this gives "3", and a server that
    // dies before writing leaves it empty.
    while (spawned == 0 && read(ready[0], &ch, 1) == 1 && ch != '\n')
        number += ch;
    close(ready[0]);
    // posix_spawnp leaves the pid unspecified on failure, so it is cleared for stop.
    if (spawned != 0)
        server = -1;
    return number;
}

// Waits until the display answers a client, or its server has gone.
bool displayAnswers(pid_t& server)
{
    // DISPLAY must already name this server, since xdotool reads it from the inherited
    // environment; ended reaps a server that dies and cuts the wait short.
    auto deadline = Clock::now() + DESKTOP_PATIENCE;
    while (Clock::now() < deadline && !ended(server)) {
        if (!toolOutput({"xdotool", "getdisplaygeometry"}).empty())
            return true;
        std::this_thread::sleep_for(POLL);
    }
    return false;
}

int parseInt(const std::string& text)
{
    // Text that is not a number gives 0.
    return static_cast<int>(std::strtol(text.c_str(), nullptr, 10));
}

} // namespace

bool onPath(const std::string& tool)
{
    const char* path = std::getenv("PATH");
    // An unset PATH gives an empty search that finds nothing.
    std::stringstream dirs(path ? path : "");
    std::string dir;
    while (std::getline(dirs, dir, ':'))
        if (access((dir + "/" + tool).c_str(), X_OK) == 0)
            return true;
    return false;
}

std::string toolOutput(std::vector<std::string> args)
{
    int out[2];
    if (pipe(out) != 0)
        return "";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's standard output becomes the pipe's write end and its standard error goes to
    // /dev/null, so only output reaches the result.
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv = argvOf(args);
    pid_t pid = -1;
    int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // Closing the parent's write end lets read reach end of file once the tool exits. Reading
    // everything before waitpid keeps a tool with long output from stalling on a full pipe. A tool
    // that cannot be spawned gives "".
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

void startDesktop(DesktopSession& session)
{
    session.dir = makeTempDir();
    session.dumpPath = session.dir + "/view.bmp";
    std::string runtime = session.dir + "/runtime";
    // Qt expects its runtime directory to be private to the user, hence mode 0700; it sits in the
    // scratch directory, so stopDesktop removes it.
    mkdir(runtime.c_str(), 0700);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    // The program's settings and saved state stay this session's own.
    setenv("XDG_CONFIG_HOME", (session.dir + "/config").c_str(), 1);
    setenv("XDG_STATE_HOME", (session.dir + "/state").c_str(), 1);
    // Forces Qt's X11 platform plugin, so the program connects to the Xvfb named by DISPLAY.
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    std::string log = session.dir + "/xvfb.log";
    // The loop ends as soon as a display answers; a start that named no number, or whose display
    // never answered, is stopped before the next try.
    for (int attempt = 0; attempt < DISPLAY_ATTEMPTS && session.display.empty(); ++attempt) {
        std::string number = startServer(session.server, log);
        if (number.empty()) {
            stop(session.server);
            continue;
        }
        // Set before displayAnswers, which queries the new server through xdotool.
        setenv("DISPLAY", (":" + number).c_str(), 1);
        if (displayAnswers(session.server))
            session.display = ":" + number;
        else
            stop(session.server);
    }
    // A fatal assertion here returns only from startDesktop; callers wrap it in
    // ASSERT_NO_FATAL_FAILURE to stop the test.
    ASSERT_FALSE(session.display.empty()) << "no usable Xvfb display after " << DISPLAY_ATTEMPTS << " starts; see "
                                          << log << ":\n"
                                          << fileText(log);
    // The pointer starts in the middle of the screen, over the window; keep
    // it away so that no mouse move reaches the view.
    toolOutput({"xdotool", "mousemove", std::to_string(DESKTOP_SCREEN_WIDTH - 1), std::to_string(DESKTOP_SCREEN_HEIGHT - 1)});
}

void startProgramOnSample(DesktopSession& session, const std::vector<std::string>& arguments)
{
    // Sample.jpg is taken from beside the program binary; copy_file throws if the scratch copy
    // already exists, so this is called once per session.
    std::filesystem::path sample = std::filesystem::path(OCHRE_BINARY).parent_path() / "Sample.jpg";
    ASSERT_TRUE(std::filesystem::exists(sample)) << sample;
    std::filesystem::copy_file(sample, session.dir + "/Sample.jpg");
    // Set only around the spawn: the program inherits it, and the xdotool children started
    // afterwards do not.
    setenv("OCHRE_DUMP_FRAMEBUFFER", session.dumpPath.c_str(), 1);
    std::string out = session.dir + "/qt.out";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Relative paths in the arguments and in the program's own files resolve in the scratch
    // directory.
    posix_spawn_file_actions_addchdir_np(&actions, session.dir.c_str());
    // fd 1 is opened on qt.out before fd 2 is made a copy of it, so both streams go to the one
    // file.
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    std::vector<std::string> args{OCHRE_BINARY};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv = argvOf(args);
    // posix_spawn is used rather than posix_spawnp, since OCHRE_BINARY is a path.
    int spawned = posix_spawn(&session.program, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    unsetenv("OCHRE_DUMP_FRAMEBUFFER");
    if (spawned != 0)
        session.program = -1;
    ASSERT_EQ(spawned, 0) << "cannot start " << OCHRE_BINARY;
}

void stopDesktop(DesktopSession& session, bool keepFiles)
{
    // The program is stopped before its display.
    stop(session.program);
    stop(session.server);
    if (!session.dir.empty() && !keepFiles)
        std::filesystem::remove_all(session.dir);
}

bool programEnded(DesktopSession& session)
{
    // Without a live pid, only a recorded wait status counts as ended, so a program never started
    // reads as not ended.
    if (session.program <= 0)
        return session.programStatus != -1;
    int status = 0;
    // Anything but the program's own pid (0 while it runs, -1 on error) means it has not ended.
    if (waitpid(session.program, &status, WNOHANG) != session.program)
        return false;
    session.programStatus = status;
    session.program = -1;
    return true;
}

bool readWindowGeometry(const std::string& window, WindowGeometry& geometry)
{
    std::stringstream lines(toolOutput({"xdotool", "getwindowgeometry", "--shell", window}));
    std::string line;
    int found = 0;
    // xdotool --shell prints KEY=VALUE lines; lines without '=' and keys other than the four, such
    // as WINDOW or SCREEN, are skipped and not counted.
    while (std::getline(lines, line)) {
        size_t eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        std::string key = line.substr(0, eq);
        int value = parseInt(line.substr(eq + 1));
        if (key == "X")
            geometry.x = value;
        else if (key == "Y")
            geometry.y = value;
        else if (key == "WIDTH")
            geometry.width = value;
        else if (key == "HEIGHT")
            geometry.height = value;
        else
            continue;
        ++found;
    }
    // Fields already read stay in geometry even when this returns false.
    return found == 4;
}

std::string waitForMainWindow(DesktopSession& session, WindowGeometry& geometry, const char* titlePattern)
{
    auto deadline = Clock::now() + DESKTOP_PATIENCE;
    while (Clock::now() < deadline && !programEnded(session)) {
        // --onlyvisible finds only mapped windows; a mapped window may
        // still wait for its size.
        std::string ids = toolOutput({"xdotool", "search", "--onlyvisible", "--name", titlePattern});
        // Only the first matching id is used; no match gives an empty id and another pass.
        std::string window = ids.substr(0, ids.find('\n'));
        if (!window.empty() && readWindowGeometry(window, geometry) && geometry.width >= DESKTOP_MIN_WINDOW_SIDE &&
            geometry.height >= DESKTOP_MIN_WINDOW_SIDE)
            return window;
        // A sample that cannot be read is reported in a box first.
        std::stringstream boxes(toolOutput({"xdotool", "search", "--onlyvisible", "--name", DESKTOP_BOX_TITLE_PATTERN}));
        std::string box;
        // Every box shown is answered with Return on each pass, so a box that holds up the start
        // is closed and the wait goes on.
        while (boxes >> box)
            toolOutput({"xdotool", "key", "--window", box, "Return"});
        std::this_thread::sleep_for(POLL);
    }
    return "";
}

std::string visibleWindows()
{
    // The pattern "." matches any non-empty name, and %@ applies getwindowname to every window
    // found.
    return toolOutput({"xdotool", "search", "--onlyvisible", "--name", ".", "getwindowname", "%@"});
}

std::string sessionReport(DesktopSession& session)
{
    std::ostringstream report;
    if (programEnded(session))
        report << "the program has ended (wait status " << session.programStatus << ")\n";
    else
        report << "the program is running\n";
    std::string out = fileText(session.dir + "/qt.out");
    // Keeps the last 4000 characters, marked with a leading "...".
    if (out.size() > REPORT_OUTPUT_CHARS)
        out = "..." + out.substr(out.size() - REPORT_OUTPUT_CHARS);
    report << "its output (" << session.dir << "/qt.out):\n" << out << "\nwindows shown on " << session.display << ":\n"
           << visibleWindows();
    return report.str();
}

bool dumpView(DesktopSession& session, Picture& view, std::string& state)
{
    // The old dump is removed first, so the file's existence afterwards means the program answered
    // this signal.
    std::filesystem::remove(session.dumpPath);
    // Fails at once when the program has no live pid or the signal cannot be sent.
    if (session.program <= 0 || kill(session.program, SIGUSR1) != 0)
        return false;
    // The frame state is written first and the pixels last, each renamed
    // into place, so the pixels' arrival means both are whole.
    auto deadline = Clock::now() + DESKTOP_PATIENCE;
    while (!std::filesystem::exists(session.dumpPath)) {
        if (Clock::now() >= deadline || programEnded(session))
            return false;
        std::this_thread::sleep_for(POLL);
    }
    if (!readShot(session.dumpPath, view))
        return false;
    // The state is read only after the pixels; a missing state file gives an empty state.
    state = fileText(session.dumpPath + ".txt");
    return true;
}

bool dumpUntil(DesktopSession& session, Picture& view, std::string& state,
               const std::function<bool(const Picture&, const std::string&)>& done)
{
    // This deadline bounds the polling, but each dumpView inside may still wait up to
    // DESKTOP_PATIENCE on its own; a failed dump ends the loop with false.
    auto deadline = Clock::now() + DESKTOP_PATIENCE;
    while (Clock::now() < deadline) {
        if (!dumpView(session, view, state))
            return false;
        if (done(view, state))
            return true;
        std::this_thread::sleep_for(POLL);
    }
    return false;
}

bool hasLine(const std::string& state, const std::string& line)
{
    // The prefixed newline lets the first line match; a line matches only when a newline follows
    // it, so a last line without one is not found.
    return ("\n" + state).find("\n" + line + "\n") != std::string::npos;
}

std::string statusLine(const std::string& state)
{
    const std::string mark = "pane ";
    // The index found in the prefixed text equals the index of "pane " in state, so start plus 5
    // is where the status begins; it runs to the next newline or the end.
    size_t start = ("\n" + state).find("\n" + mark);
    if (start == std::string::npos)
        return "";
    start += mark.size();
    return state.substr(start, state.find('\n', start) - start);
}

bool viewOrigin(const std::string& state, int& x, int& y)
{
    const std::string mark = "\nview-origin ";
    size_t at = ("\n" + state).find(mark);
    if (at == std::string::npos)
        return false;
    // at + mark.size() - 1 points just past "view-origin " in the unprefixed state; two integers
    // are read from there, and false results if either is missing.
    std::stringstream numbers(state.substr(at + mark.size() - 1));
    return static_cast<bool>(numbers >> x >> y);
}

void SampleWindowTest::SetUp()
{
    // GTEST_SKIP returns from SetUp and marks the test skipped, so the body does not run.
    if (!onPath("Xvfb") || !onPath("xdotool"))
        GTEST_SKIP() << "Xvfb or xdotool is not installed; the desktop program is not tried";
    ASSERT_NO_FATAL_FAILURE(startDesktop(session));
    ASSERT_NO_FATAL_FAILURE(startProgramOnSample(session));
    window = waitForMainWindow(session, geometry);
    ASSERT_FALSE(window.empty()) << "no window titled " << DESKTOP_MAIN_TITLE_PATTERN << " with its size (last seen "
                                 << geometry.width << "x" << geometry.height << ")\n"
                                 << sessionReport(session);
}

void SampleWindowTest::TearDown()
{
    // A failed test keeps the scratch directory with its qt.out and xvfb.log.
    stopDesktop(session, HasFailure());
}

bool findMarker(const Picture& p, int& left, int& top)
{
    // Scans rows from the top and each row from the left, returning the first match.
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x + 43 <= p.width; ++x) {
            bool ok = true;
            // Groups of five alternate between white and red; 43 pixels give nine groups, and the
            // last, white one is only three wide.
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

std::string statusPoint(const std::string& status)
{
    size_t open = status.find('[');
    if (open == std::string::npos)
        return "";
    // Takes the first five words from '[': "[ 7 ] 600 386" gives "[ 7 ] 600 386 ", with a space
    // after each word.
    std::stringstream words(status.substr(open));
    std::string word, point;
    for (int i = 0; i < 5 && words >> word; ++i)
        point += word + " ";
    return point;
}
