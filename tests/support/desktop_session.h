#pragma once
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/test_support.h"

// The desktop program on a private Xvfb display, for the GUI tests. The
// program writes its on-screen view pixels (and its frame state beside
// them, as ".txt") to dumpPath when it receives SIGUSR1.
struct DesktopSession {
    std::string dir;      // scratch directory; the program runs in it
    std::string display;  // ":N", also put into DISPLAY
    std::string dumpPath; // where the program writes its view
    pid_t server = -1;
    pid_t program = -1;
    int programStatus = -1; // wait status once the program has ended
};

// The frame window's place and size on the screen, in pixels.
struct WindowGeometry {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

constexpr int DESKTOP_SCREEN_WIDTH = 1280;
constexpr int DESKTOP_SCREEN_HEIGHT = 1024;
// A window smaller than this is not laid out yet.
constexpr int DESKTOP_MIN_WINDOW_SIDE = 200;
// A bound on each wait for the program, not a measure of its speed; each
// wait has its own, so a slow start leaves the next step its full time.
constexpr auto DESKTOP_PATIENCE = std::chrono::seconds(60);
// The title of the main window once the sample is shown, as an xdotool pattern.
extern const char* const DESKTOP_MAIN_TITLE_PATTERN;
// The title of the program's message boxes, as an xdotool pattern.
extern const char* const DESKTOP_BOX_TITLE_PATTERN;

// Whether an executable of that name is in a directory of PATH.
bool onPath(const std::string& tool);

// Runs a tool found on PATH to completion; returns its standard output
// (standard error is dropped).
std::string toolOutput(std::vector<std::string> args);

// Makes the scratch directory and starts Xvfb on a display number it picks
// itself, retrying when another server took that number; parks the pointer
// in the screen's corner. Fails the test fatally when no display answers.
void startDesktop(DesktopSession& session);

// Copies Sample.jpg from beside the program into the scratch directory and
// starts the program there with the arguments, its output going to "qt.out".
void startProgramOnSample(DesktopSession& session, const std::vector<std::string>& arguments = {});

// Ends the program and the display; the scratch directory stays when
// keepFiles is set, so that a failed run can be looked at.
void stopDesktop(DesktopSession& session, bool keepFiles);

// Whether the program has ended; records its wait status.
bool programEnded(DesktopSession& session);

// Waits until the main window, titled as the xdotool pattern says, is mapped
// and laid out (both sides at least DESKTOP_MIN_WINDOW_SIDE), closing
// message boxes met on the way as OK. Returns the window id, or "" when the
// wait ran out or the program ended; geometry holds the last size seen
// either way.
std::string waitForMainWindow(DesktopSession& session, WindowGeometry& geometry,
                              const char* titlePattern = DESKTOP_MAIN_TITLE_PATTERN);

// Reads the place and size of a window; false when xdotool gives none.
bool readWindowGeometry(const std::string& window, WindowGeometry& geometry);

// Names of the windows shown on the display, one a line.
std::string visibleWindows();

// The program's state for a failure message: whether it is still running,
// what it wrote, and the windows shown.
std::string sessionReport(DesktopSession& session);

// Has the program write its view pixels and frame state, and reads them.
bool dumpView(DesktopSession& session, Picture& view, std::string& state);

// Dumps until the view and state meet the condition: input sent by xdotool
// has been handled when it returns true. view and state hold the last dump.
bool dumpUntil(DesktopSession& session, Picture& view, std::string& state,
               const std::function<bool(const Picture&, const std::string&)>& done);

// Whether the dumped frame state holds exactly this line.
bool hasLine(const std::string& state, const std::string& line);

// The status line (the first pane) of a dumped frame state.
std::string statusLine(const std::string& state);

// The screen point of the view's client point (0, 0) in a dumped frame
// state; false when the state names none.
bool viewOrigin(const std::string& state, int& x, int& y);

// Finds the sampling marker of a 43-pixel window in a view: a row whose 43
// pixels run white x5, red x5, ... (the unlocked frame). Returns its top-left.
bool findMarker(const Picture& p, int& left, int& top);

// The brush step and image point of a status text ("[ 7 ] 600 386"), or "".
std::string statusPoint(const std::string& status);

// A test with the program showing the sample on its own display, its main
// window laid out; skipped where Xvfb or xdotool is missing. A failed run
// keeps its files for a look.
class SampleWindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    DesktopSession session;
    WindowGeometry geometry;
    std::string window;
};
