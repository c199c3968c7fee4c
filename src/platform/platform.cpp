#include "platform/platform.h"

#include <deque>

namespace {

PlatformBackend* theBackend = nullptr;
ViewHandlers* theView = nullptr;
ViewSurface theSurface;
bool paintPending = false;
std::deque<Point> pendingMoves;

void presentDirty()
{
    Rect d = theSurface.takeDirty();
    if (d.left < d.right && d.top < d.bottom)
        theBackend->present(d);
}

void runPaint()
{
    paintPending = false;
    theView->onPaint();
}

// Runs what the message loop would run before waiting for the next input.
void drain()
{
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
}

} // namespace

void installPlatform(PlatformBackend* backend, ViewHandlers* view)
{
    theBackend = backend;
    theView = view;
    paintPending = false;
    pendingMoves.clear();
}

int messageBox(const std::string& text, int type)
{
    // A modal loop delivers the pending paint first; mouse moves wait.
    if (paintPending)
        runPaint();
    presentDirty();
    int answer = theBackend->askBox(text, type);
    return answer;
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
    int x = screenX - o.x;
    int y = screenY - o.y;
    theBackend->pointerPlaced(x, y);
    if (x >= 0 && y >= 0 && x < theSurface.width() && y < theSurface.height())
        pendingMoves.push_back({x, y});
}

void setMainWindowTitle(const std::string& title)
{
    theBackend->showTitle(title);
}

bool getOpenFileName(const std::string& filterText, const std::string& pattern, std::string& path)
{
    return theBackend->chooseFile(filterText, pattern, path);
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
    if (paintPending)
        runPaint();
    presentDirty();
    theBackend->showAbout();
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

void deliverPaint()
{
    runPaint();
    drain();
}

void deliverResize(int width, int height)
{
    theSurface.resize(width, height);
    runPaint();
    drain();
}
