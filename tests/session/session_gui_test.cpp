// Closing the real window with unsaved work asks first: a polygon is
// closed in the desktop program under Xvfb, the window is closed through
// its File menu, and the question holds it open until it is answered.
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "support/desktop_session.h"
#include "support/test_support.h"

namespace {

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

std::string boxShown()
{
    std::string shown = toolOutput({"xdotool", "search", "--onlyvisible", "--name", DESKTOP_BOX_TITLE_PATTERN});
    return shown.substr(0, shown.find('\n'));
}

using UnsavedWorkWindow = SampleWindowTest;

TEST_F(UnsavedWorkWindow, ClosingAsksAndCancelKeepsTheWindow)
{
    Picture view;
    std::string state;
    int cx = geometry.x + geometry.width / 2, cy = geometry.y + geometry.height / 2;
    for (auto [dx, dy, button] : {std::tuple{-100, -60, 1}, {0, -60, 1}, {0, 0, 1}, {-100, 0, 3}})
        toolOutput({"xdotool", "mousemove", std::to_string(cx + dx), std::to_string(cy + dy), "click",
                    std::to_string(button)});
    ASSERT_TRUE(dumpUntil(session, view, state, [](const Picture&, const std::string& s) {
        return statusLine(s).rfind("№1　頂点数＝4", 0) == 0 && hasLine(s, "modified 1");
    })) << state << sessionReport(session);

    // アプリケーションの終了 through the File menu, as the keyboard reaches it.
    toolOutput({"xdotool", "key", "alt+f"});
    toolOutput({"xdotool", "key", "x"});
    std::string box;
    ASSERT_TRUE(pollUntil([&] {
        box = boxShown();
        return !box.empty() && toolOutput({"xdotool", "getwindowfocus"}) == box + "\n";
    })) << "no question on closing\n"
        << sessionReport(session);
    EXPECT_FALSE(programEnded(session)) << "closed before the answer";

    toolOutput({"xdotool", "key", "Escape"});
    ASSERT_TRUE(pollUntil([] { return boxShown().empty(); })) << sessionReport(session);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(programEnded(session)) << "Cancel closed the window";
    EXPECT_TRUE(dumpView(session, view, state));
    EXPECT_TRUE(hasLine(state, "modified 1")) << state;
}

} // namespace
