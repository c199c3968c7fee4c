#pragma once
#include <string>

#include "platform/view_surface.h"

// The messages and operations the program takes from its windowing system.
// The core calls the free operations below; a backend (the Qt program or the
// headless script runner) supplies the parts that differ, and the dispatcher
// here delivers input to the view in the order of a Windows message loop:
// each handler runs to completion, mouse moves produced by pointer placement
// come right after the handler that produced them, and an invalidated view
// gets its one paint when no such mouse move is waiting.

constexpr int MB_OK = 0x0;
constexpr int MB_YESNO = 0x4;
constexpr int IDOK = 1;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// Wheel messages: the rotation of one step, and the keys held with it.
constexpr int WHEEL_DELTA = 120;
constexpr unsigned MK_SHIFT = 0x0004;
constexpr unsigned MK_CONTROL = 0x0008;

class PlatformBackend {
public:
    virtual ~PlatformBackend() = default;
    // Shows a modal box captioned "Ochrelab"; returns IDOK, IDYES or IDNO.
    virtual int askBox(const std::string& text, int type) = 0;
    virtual void showStatusText(const std::string& text) = 0;
    virtual void showTitle(const std::string& title) = 0;
    // Screen position of the client point (0, 0).
    virtual Point clientOrigin() = 0;
    // The pointer was placed at this client point (which may lie outside).
    virtual void pointerPlaced(int clientX, int clientY) = 0;
    // The open-file dialog, starting in the folder path names; returns false
    // when cancelled, else true with the chosen file in path.
    virtual bool chooseFile(const std::string& filterText, const std::string& pattern, std::string& path) = 0;
    // Shows a text file to the operator.
    virtual void showTextFile(const std::string& path) = 0;
    // Full path of the running program.
    virtual std::string programPath() = 0;
    // The About box.
    virtual void showAbout() = 0;
    // The view's window content changed inside this client rectangle.
    virtual void present(const Rect& dirty) = 0;
};

class ViewHandlers {
public:
    virtual ~ViewHandlers() = default;
    virtual void onPaint() = 0;
    // key: Windows virtual-key code; flags: scan code in bits 0-7, bit 14 set
    // when the key was already down (auto-repeat).
    virtual void onKeyDown(unsigned key, unsigned repeatCount, unsigned flags) = 0;
    virtual void onMouseMove(int x, int y) = 0;
    virtual void onLButtonDown(int x, int y) = 0;
    virtual void onRButtonDown(int x, int y) = 0;
    virtual void onLButtonDblClk(int x, int y) = 0;
    virtual void onMButtonDblClk(int x, int y) = 0;
    virtual void onCommand(int id) = 0;
    // One step of the wheel at client (x, y): delta is WHEEL_DELTA away from
    // the user, -WHEEL_DELTA toward; keys holds MK_SHIFT and MK_CONTROL. A
    // view that does not scroll ignores it.
    virtual void onMouseWheel(int, int, int, unsigned) {}
};

void installPlatform(PlatformBackend* backend, ViewHandlers* view);

// Operations for the core.
int messageBox(const std::string& text, int type);
void setStatusText(const std::string& text);
void invalidateView();
ViewSurface& viewDC();
Rect viewClientRect();
Point viewClientOrigin();
void setCursorPos(int screenX, int screenY);
void setMainWindowTitle(const std::string& title);
bool getOpenFileName(const std::string& filterText, const std::string& pattern, std::string& path);
void openTextFile(const std::string& path);
std::string moduleFileName();
void showAboutBox();

// Input, delivered by the backend; each returns after every mouse move and
// paint that followed from it has been handled.
void deliverKeyDown(unsigned key, unsigned flags);
void deliverMouseMove(int x, int y);
void deliverLButtonDown(int x, int y);
void deliverRButtonDown(int x, int y);
void deliverLButtonDblClk(int x, int y);
void deliverMButtonDblClk(int x, int y);
// Wheel steps at a client point, positive away from the user; each step is
// its own message, handled with its paint before the next.
void deliverMouseWheel(int x, int y, int steps, unsigned keys);
void deliverCommand(int id);
// A paint with no request (first show, window uncovered).
void deliverPaint();
// The client area changes size, then a paint.
void deliverResize(int width, int height);
