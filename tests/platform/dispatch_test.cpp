/*
 * Checks the order in which the platform layer runs view handlers around pointer placement,
 * pending paints, message boxes, wheel steps and timers. The fixture gives a logging view and a
 * logging backend one shared log, so each expected vector fixes how handler calls and box
 * questions interleave. A setCursorPos call yields a mouse move whose timing depends on whether a
 * key handler, a paint or a box is running. Timers run by a clock the test sets, and the backend
 * is told each time the earliest due time changes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/platform.h"
#include "support/test_support.h"

namespace {

// A view that logs the handlers it runs and performs scripted reactions.
class LoggingView : public ViewHandlers {
public:
    // The fixture points this at its own log; every handler writes through it, so it must be set
    // before the platform is installed.
    std::vector<std::string>* log = nullptr;
    int placeOnKey = 0;     // key 'P': place the pointer and invalidate
    bool boxOnKey = false;  // key 'B': invalidate, place the pointer, then ask
    bool placeOnPaint = false;

    void onPaint() override
    {
        log->push_back("paint");
        if (placeOnPaint) {
            // Cleared before placing, so the placement happens on one paint only.
            placeOnPaint = false;
            setCursorPos(5, 6);
        }
    }
    void onKeyDown(unsigned key, unsigned, unsigned) override
    {
        log->push_back("key " + std::to_string(key));
        if (key == 'P') {
            setCursorPos(3, 4);
            invalidateView();
        }
        if (key == 'B') {
            invalidateView();
            setCursorPos(1, 1);
            messageBox("q", MB_YESNO);
            log->push_back("box closed");
        }
    }
    void onMouseMove(int x, int y) override
    {
        log->push_back("move " + std::to_string(x) + " " + std::to_string(y));
    }
    void onLButtonDown(int, int) override {}
    void onRButtonDown(int, int) override {}
    void onLButtonDblClk(int, int) override {}
    void onMButtonDblClk(int, int) override {}
    void onCommand(int) override {}
    void onMouseWheel(int x, int y, int delta, unsigned keys) override
    {
        log->push_back("wheel " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(delta) + " " +
                       std::to_string(keys));
        invalidateView();
    }
};

class LoggingBackend : public RecordingBackend {
public:
    std::vector<std::string>* log = nullptr;
    int askBox(const std::string& text, int type) override
    {
        log->push_back("box");
        return RecordingBackend::askBox(text, type);
    }
};

struct DispatchTest : ::testing::Test {
    std::vector<std::string> log;
    LoggingView view;
    LoggingBackend backend;
    void SetUp() override
    {
        view.log = &log;
        backend.log = &log;
        // Resizing to 20 by 10 gives the client area that the pointer tests check points against.
        installPlatform(&backend, &view);
        deliverResize(20, 10);
        // Cleared after setup so events caused by installing and resizing stay out of every
        // expectation.
        log.clear();
    }
};

TEST_F(DispatchTest, MouseMoveFromPointerPlacementComesBeforeThePaint)
{
    deliverKeyDown('P', 0);
    // 80 is 'P'; the move caused inside the key handler is delivered before the paint the handler
    // asked for.
    EXPECT_EQ(log, (std::vector<std::string>{"key 80", "move 3 4", "paint"}));
}

TEST_F(DispatchTest, RenderPlacementIsFollowedByItsMoveAfterThePaint)
{
    view.placeOnPaint = true;
    deliverPaint();
    // A placement made during a paint waits until the paint has finished before its move runs.
    EXPECT_EQ(log, (std::vector<std::string>{"paint", "move 5 6"}));
}

TEST_F(DispatchTest, BoxDeliversPendingPaintFirstAndMovesAfterItCloses)
{
    deliverKeyDown('B', 0);
    // 66 is 'B'; the paint asked for before the box runs before the box is asked, while the move
    // from the placement waits until the box has closed and the handler has returned.
    EXPECT_EQ(log, (std::vector<std::string>{"key 66", "paint", "box", "box closed", "move 1 1"}));
}

TEST_F(DispatchTest, PointOutsideTheClientAreaProducesNoMove)
{
    backend.origin = {100, 50};
    // With the origin at 100,50 these points map to client x 20 and -1, both outside the 20-wide
    // area set in SetUp, so the backend records each placement but no move follows.
    setCursorPos(100 + 20, 50);
    setCursorPos(99, 50);
    deliverPaint();
    EXPECT_EQ(log, (std::vector<std::string>{"paint"}));
    EXPECT_EQ(backend.lines, (std::vector<std::string>{"cursor 20 0", "cursor -1 0"}));
}

TEST_F(DispatchTest, PlacementOnTheSamePointStillDeliversAMove)
{
    setCursorPos(3, 4);
    // A second placement on an unchanged point is not merged away; each call yields its own move.
    setCursorPos(3, 4);
    deliverPaint();
    EXPECT_EQ(log, (std::vector<std::string>{"paint", "move 3 4", "move 3 4"}));
}

TEST_F(DispatchTest, EachWheelStepIsAMessageWithItsOwnPaint)
{
    deliverMouseWheel(7, 8, 2, MK_CONTROL);
    deliverMouseWheel(1, 2, -1, MK_SHIFT);
    // Two steps become two messages of 120 units at the same point, each followed by its paint; -1
    // gives -120. The keys print as 8 and 4, the standard MK_CONTROL and MK_SHIFT values.
    EXPECT_EQ(log, (std::vector<std::string>{"wheel 7 8 120 8", "paint", "wheel 7 8 120 8", "paint",
                                             "wheel 1 2 -120 4", "paint"}));
}

} // namespace

namespace {

// A backend whose clock the test sets, and that records the timer it is
// asked to wake for.
class ClockBackend : public RecordingBackend {
public:
    // Milliseconds the test sets by hand; clockMs reports them as the program clock.
    int64_t now = 0;
    // Last due time announced through timersChanged; -1 means no timer is pending, as the final
    // checks show.
    int64_t wakeAt = -1;
    int64_t clockMs() override { return now; }
    void timersChanged(int64_t due) override { wakeAt = due; }
};

class TimerView : public ViewHandlers {
public:
    std::vector<std::string> log;
    void onPaint() override {}
    void onKeyDown(unsigned key, unsigned, unsigned) override
    {
        if (key == 'B')
            messageBox("q", MB_YESNO);
        if (key == 'T')
            setTimer(3, programClock() + 50);
    }
    void onMouseMove(int, int) override {}
    void onLButtonDown(int, int) override {}
    void onRButtonDown(int, int) override {}
    void onLButtonDblClk(int, int) override {}
    void onMButtonDblClk(int, int) override {}
    void onCommand(int) override {}
    void onTimer(int slot) override
    {
        log.push_back("timer " + std::to_string(slot) + " at " + std::to_string(programClock()));
        // Setting timer 2 due at the present clock tests that a timer set during delivery runs in
        // the same deliverTimers call.
        if (slot == 1)
            setTimer(2, programClock());
    }
};

// Timers fall due by the program's clock, earliest first, each once; one
// set while delivering another runs in the same delivery; the backend
// always knows when to wake.
TEST(Timers, FallDueByTheProgramClockEarliestFirst)
{
    ClockBackend backend;
    TimerView view;
    installPlatform(&backend, &view);
    deliverKeyDown('T', 0);
    // The handler set timer 3 at clock 0 + 50.
    EXPECT_EQ(backend.wakeAt, 50);
    setTimer(1, 20);
    setTimer(0, 30);
    backend.now = 10;
    deliverTimers();
    EXPECT_TRUE(view.log.empty());
    // At 10 nothing is due, and the wake time moves to 20, the earliest of 20, 30 and 50.
    EXPECT_EQ(backend.wakeAt, 20);
    backend.now = 60;
    deliverTimers();
    // Due at 20, 30 and 50; the one set while delivering falls due at 60.
    EXPECT_EQ(view.log, (std::vector<std::string>{"timer 1 at 60", "timer 0 at 60", "timer 3 at 60", "timer 2 at 60"}));
    EXPECT_EQ(backend.wakeAt, -1);
    EXPECT_EQ(nextTimerDue(), -1);

    setTimer(4, 70);
    killTimer(4);
    backend.now = 100;
    // Killed before its time, timer 4 is not delivered at 100, so the log keeps its four entries.
    deliverTimers();
    EXPECT_EQ(view.log.size(), 4u);
    // Uninstalling keeps the global platform state from reaching the next test.
    installPlatform(nullptr, nullptr);
}

// No timer is delivered while a box is open.
class BoxTimerBackend : public ClockBackend {
public:
    int askBox(const std::string& text, int type) override
    {
        // Moving the clock past timer 5 and delivering while the box is open shows that delivery
        // is held back; the clock stays at 500 afterwards.
        now = 500;
        deliverTimers();
        return RecordingBackend::askBox(text, type);
    }
};

TEST(Timers, NoneUnderAnOpenBox)
{
    BoxTimerBackend backend;
    TimerView view;
    installPlatform(&backend, &view);
    setTimer(5, 100);
    deliverKeyDown('B', 0);
    EXPECT_TRUE(view.log.empty());
    EXPECT_EQ(backend.wakeAt, 100) << "announced again once the box closed";
    // The later delivery runs timer 5 at the clock the box left behind.
    deliverTimers();
    EXPECT_EQ(view.log, std::vector<std::string>{"timer 5 at 500"});
    installPlatform(nullptr, nullptr);
}

} // namespace
