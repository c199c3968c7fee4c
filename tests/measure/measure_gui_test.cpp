// Drives the real desktop program on its own Xvfb display through a short
// painting run with real pointer moves and keys, and compares its view with
// the script runner's shot of the same events.

#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "support/desktop_session.h"
#include "support/test_support.h"

namespace {

class PaintingRun : public SampleWindowTest {
protected:
    // With no window manager the window under the pointer takes the keys.
    static void key(const std::string& name) { toolOutput({"xdotool", "key", name}); }
    static void moveTo(int x, int y) { toolOutput({"xdotool", "mousemove", std::to_string(x), std::to_string(y)}); }

    // Dumps until the status line starts with prefix and, when moved is
    // set, names another image point than before: the last input has been
    // handled, so a mouse move sent next cannot be merged with it.
    bool awaitStatus(const std::string& prefix, bool moved, Picture& view, std::string& state)
    {
        std::string before = statusPoint(statusLine(state));
        return dumpUntil(session, view, state, [&](const Picture&, const std::string& s) {
            std::string now = statusLine(s);
            return now.rfind(prefix, 0) == 0 && (!moved || statusPoint(now) != before);
        });
    }
};

TEST_F(PaintingRun, RealWindowShowsWhatTheScriptRunnerShows)
{
    ASSERT_GT(geometry.width, 200);
    // A point well inside the view: the middle of the frame.
    int px = geometry.x + geometry.width / 2, py = geometry.y + geometry.height / 2;
    moveTo(px, py);
    key("q");
    Picture first;
    std::string state;
    int left = 0, top = 0;
    ASSERT_TRUE(dumpUntil(session, first, state, [&](const Picture& v, const std::string&) {
        return findMarker(v, left, top);
    })) << "no sampling marker on the view\n"
        << state << sessionReport(session);
    int cx = left + 21, cy = top + 21;
    int ox = px - cx, oy = py - cy;
    // The rest of the run, in client points.
    const int path[][2] = {{cx, cy}, {cx + 30, cy + 5}, {cx + 60, cy + 12}};
    Picture shown;
    key("w");
    ASSERT_TRUE(awaitStatus("塗装", false, shown, state)) << "'W' did not start painting\n" << state;
    moveTo(ox + path[1][0], oy + path[1][1]);
    ASSERT_TRUE(awaitStatus("塗装中", true, shown, state)) << "no paint at the second point\n" << state;
    moveTo(ox + path[2][0], oy + path[2][1]);
    ASSERT_TRUE(awaitStatus("塗装中", true, shown, state)) << "no paint at the third point\n" << state;
    key("9");
    key("q");

    std::string script = "size " + std::to_string(first.width) + " " + std::to_string(first.height) + "\n" +
                         "move " + std::to_string(cx) + " " + std::to_string(cy) + "\nkey Q\nkey W\n" +
                         "move " + std::to_string(path[1][0]) + " " + std::to_string(path[1][1]) + "\n" +
                         "move " + std::to_string(path[2][0]) + " " + std::to_string(path[2][1]) + "\n" +
                         "key 9\nkey Q\n";
    RunResult run = runScript(session.dir, script, session.dir + "/shot.bmp");
    ASSERT_EQ(run.status, 0) << run.err;
    Picture expected;
    ASSERT_TRUE(readShot(session.dir + "/shot.bmp", expected));
    // The last keys are handled once the view shows their effect; a view
    // that never does is compared as last seen.
    dumpUntil(session, shown, state, [&](const Picture& v, const std::string&) { return v.pixels == expected.pixels; });
    ASSERT_EQ(expected.width, shown.width);
    ASSERT_EQ(expected.height, shown.height);
    // The locked marker is back at the last point: its corner is green.
    EXPECT_EQ(shown.at(path[2][0] - 21, path[2][1] - 21), 0x00FF00u);
    size_t differing = 0, firstAt = 0;
    for (size_t i = 0; i < expected.pixels.size(); ++i)
        if (expected.pixels[i] != shown.pixels[i] && differing++ == 0)
            firstAt = i;
    EXPECT_EQ(differing, 0u) << "first at (" << firstAt % shown.width << ", " << firstAt / shown.width << ")\n"
                             << state << sessionReport(session);
}

} // namespace
