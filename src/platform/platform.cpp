/*
 * Keeps the one installed backend and view, and dispatches each input to the view in the order of
 * a message loop. After a handler runs, it drains what the handler left behind: queued mouse moves
 * from pointer placement first, then one paint. It then presents the dirty rectangle, tells the
 * backend the earliest timer if that changed, and reports that command states may differ. Timers
 * live in eight slots of due times, where -1 marks an idle slot. deliverTimers runs the due ones
 * earliest first and holds them back while a modal box or dialog is open.
 */
#include "platform/platform.h"

#include <algorithm>
#include <deque>
#include <iterator>

namespace {

// Set by installPlatform and called through without checks, so installPlatform must run before any
// other operation here.
PlatformBackend* theBackend = nullptr;
ViewHandlers* theView = nullptr;
// The view paints into this surface; its dirty rectangle is what present receives.
ViewSurface theSurface;
// Set by invalidateView; any number of invalidations before the next drain collapse into one
// paint.
bool paintPending = false;
// Client points queued by setCursorPos, handled in order as mouse moves before any pending paint.
std::deque<Point> pendingMoves;
constexpr int TIMER_SLOTS = 8;
// Due clock time of each slot, or -1 when the slot is idle.
int64_t timerDue[TIMER_SLOTS] = {-1, -1, -1, -1, -1, -1, -1, -1};
// The due time last passed to timersChanged, so the backend hears only of changes; modal sets it
// to -2, which nextTimerDue never returns, to force a fresh announcement.
int64_t announcedDue = -1;
// Modal boxes and dialogs open now: no timer is delivered under them.
int modalDepth = 0;

void presentDirty()
{
    Rect d = theSurface.takeDirty();
    // An empty or inverted rectangle means nothing was drawn, so present is skipped.
    if (d.left < d.right && d.top < d.bottom)
        theBackend->present(d);
}

void runPaint()
{
    // Cleared before onPaint, so an invalidateView made during the paint asks for another paint,
    // which drain then runs.
    paintPending = false;
    theView->onPaint();
}

void announceTimers()
{
    int64_t due = nextTimerDue();
    if (due != announcedDue) {
        announcedDue = due;
        theBackend->timersChanged(due);
    }
}

// Runs what the message loop would run before waiting for the next input.
void drain()
{
    // Moves go first; a handled move or paint may queue more of either, and the loop repeats until
    // both are empty, so a move queued by a paint still runs before the next paint.
    for (;;) {
        if (!pendingMoves.empty()) {
            Point p = pendingMoves.front();
            pendingMoves.pop_front();
            theView->onMouseMove(p.x, p.y);
            continue;
        }
        if (paintPending) {
            runPaint();
            continue;
        }
        break;
    }
    presentDirty();
    announceTimers();
    theBackend->commandStatesChanged();
}

} // namespace

void installPlatform(PlatformBackend* backend, ViewHandlers* view)
{
    theBackend = backend;
    theView = view;
    paintPending = false;
    pendingMoves.clear();
    // Every slot becomes idle, so no timer of an earlier installation survives.
    std::fill(std::begin(timerDue), std::end(timerDue), -1);
    announcedDue = -1;
    modalDepth = 0;
}

int64_t programClock()
{
    return theBackend->clockMs();
}

void setTimer(int slot, int64_t atMs)
{
    // A slot outside 0 to 7 is ignored.
    if (slot >= 0 && slot < TIMER_SLOTS)
        timerDue[slot] = atMs;
}

void killTimer(int slot)
{
    if (slot >= 0 && slot < TIMER_SLOTS)
        timerDue[slot] = -1;
}

int64_t nextTimerDue()
{
    int64_t due = -1;
    // The smallest non-negative due time; with every slot idle the result stays -1.
    for (int64_t t : timerDue)
        if (t >= 0 && (due < 0 || t < due))
            due = t;
    return due;
}

void deliverTimers()
{
    // Nothing is delivered under a modal; modal announces the timers again when it ends, so the
    // backend calls back later.
    if (modalDepth > 0)
        return;
    for (;;) {
        // The clock is read again each round, because a handler takes time and may set timers. The
        // earliest due slot not later than now wins, and ties go to the lower slot. Example: slot
        // 2 due at 100, slot 5 at 80, now 90: slot 5 runs, and slot 2 waits.
        int64_t now = programClock();
        int slot = -1;
        for (int i = 0; i < TIMER_SLOTS; ++i)
            if (timerDue[i] >= 0 && timerDue[i] <= now && (slot < 0 || timerDue[i] < timerDue[slot]))
                slot = i;
        if (slot < 0)
            break;
        // Cleared before onTimer, so the handler can re-arm the same slot with setTimer.
        timerDue[slot] = -1;
        theView->onTimer(slot);
        drain();
    }
    presentDirty();
    announceTimers();
    theBackend->commandStatesChanged();
}

// Runs a modal box or dialog: the pending paint first (mouse moves wait),
// no timers while it is open, and the timers announced again after it.
template <typename F>
auto modal(F&& f)
{
    // The pending paint runs so the view under the box is current; queued mouse moves stay for the
    // drain after the input that opened it.
    if (paintPending)
        runPaint();
    presentDirty();
    ++modalDepth;
    auto result = f();
    --modalDepth;
    announcedDue = -2;
    announceTimers();
    return result;
}

int messageBox(const std::string& text, int type)
{
    return modal([&] { return theBackend->askBox(text, type); });
}

void setStatusText(const std::string& text)
{
    theBackend->showStatusText(text);
}

void invalidateView()
{
    paintPending = true;
}

ViewSurface& viewDC()
{
    return theSurface;
}

Rect viewClientRect()
{
    return {0, 0, theSurface.width(), theSurface.height()};
}

Point viewClientOrigin()
{
    return theBackend->clientOrigin();
}

void setCursorPos(int screenX, int screenY)
{
    Point o = theBackend->clientOrigin();
    // Screen to client: with origin (100, 50), screen (120, 60) gives client (20, 10).
    int x = screenX - o.x;
    int y = screenY - o.y;
    theBackend->pointerPlaced(x, y);
    // The backend hears of every placement, but only a point inside the client area becomes a
    // mouse move.
    if (x >= 0 && y >= 0 && x < theSurface.width() && y < theSurface.height())
        pendingMoves.push_back({x, y});
}

void setMainWindowTitle(const std::string& title)
{
    theBackend->showTitle(title);
}

bool getFileName(const FileDialogRequest& request, std::string& path)
{
    return modal([&] { return theBackend->chooseFile(request, path); });
}

void setWorkModified(bool modified)
{
    theBackend->showModified(modified);
}

void openTextFile(const std::string& path)
{
    theBackend->showTextFile(path);
}

std::string moduleFileName()
{
    return theBackend->programPath();
}

void showAboutBox()
{
    modal([] {
        theBackend->showAbout();
        return 0;
    });
}

void deliverKeyDown(unsigned key, unsigned flags)
{
    theView->onKeyDown(key, 1, flags);
    drain();
}

void deliverMouseMove(int x, int y)
{
    theView->onMouseMove(x, y);
    drain();
}

void deliverLButtonDown(int x, int y)
{
    theView->onLButtonDown(x, y);
    drain();
}

void deliverRButtonDown(int x, int y)
{
    theView->onRButtonDown(x, y);
    drain();
}

void deliverLButtonDblClk(int x, int y)
{
    theView->onLButtonDblClk(x, y);
    drain();
}

void deliverMButtonDblClk(int x, int y)
{
    theView->onMButtonDblClk(x, y);
    drain();
}

void deliverMouseWheel(int x, int y, int steps, unsigned keys)
{
    // Each step is its own message with its own drain; a negative count runs the second loop, and
    // zero sends nothing. Example: -3 sends three messages of -WHEEL_DELTA.
    for (int i = 0; i < steps; ++i) {
        theView->onMouseWheel(x, y, WHEEL_DELTA, keys);
        drain();
    }
    for (int i = 0; i > steps; --i) {
        theView->onMouseWheel(x, y, -WHEEL_DELTA, keys);
        drain();
    }
}

void deliverCommand(int id)
{
    theView->onCommand(id);
    drain();
}

bool deliverCloseRequest()
{
    bool mayClose = theView->onCloseRequest();
    // The drain runs even when the view refuses to close.
    drain();
    return mayClose;
}

void deliverPaint()
{
    runPaint();
    drain();
}

void deliverResize(int width, int height)
{
    // The surface takes the new size before the paint, which runs whether or not anything was
    // invalidated.
    theSurface.resize(width, height);
    runPaint();
    drain();
}
