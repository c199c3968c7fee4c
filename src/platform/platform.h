#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/view_surface.h"

// The messages and operations the program takes from its windowing system.
// The core calls the free operations below; a backend (the Qt program or the
// headless script runner) supplies the parts that differ, and the dispatcher
// here delivers input to the view in the order of a Windows message loop:
// each handler runs to completion, mouse moves produced by pointer placement
// come right after the handler that produced them, and an invalidated view
// gets its one paint when no such mouse move is waiting.

constexpr int MB_OK = 0x0;
constexpr int MB_YESNOCANCEL = 0x3;
constexpr int MB_YESNO = 0x4;
// A Yes/No/Cancel question whose Yes is not offered.
constexpr int MB_NOCANCEL = 0x1003;
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// File dialogs: which kind, and the entries of its type list.
constexpr int DIALOG_OPEN = 0;
constexpr int DIALOG_SAVE = 1;

struct FileFilter {
    std::string text;    // "画像ファイル（*.bmp , *.jpg）"
    std::string pattern; // "*.bmp;*.jpg"
};

struct FileDialogRequest {
    int kind = DIALOG_OPEN;
    std::vector<FileFilter> filters;
    // The file a save dialog proposes, as a full path.
    std::string proposedPath;
    // The folder an open dialog starts in; empty for the dialog's own choice.
    std::string startFolder;
};

// Wheel messages: the rotation of one step, and the keys held with it.
constexpr int WHEEL_DELTA = 120;
constexpr unsigned MK_SHIFT = 0x0004;
constexpr unsigned MK_CONTROL = 0x0008;

class PlatformBackend {
public:
    virtual ~PlatformBackend() = default;
    // Shows a modal box captioned "Ochrelab"; returns IDOK, IDYES, IDNO or
    // IDCANCEL.
    virtual int askBox(const std::string& text, int type) = 0;
    virtual void showStatusText(const std::string& text) = 0;
    virtual void showTitle(const std::string& title) = 0;
    // Whether the work shown has changes not yet saved.
    virtual void showModified(bool) {}
    // Screen position of the client point (0, 0).
    virtual Point clientOrigin() = 0;
    // The pointer was placed at this client point (which may lie outside).
    virtual void pointerPlaced(int clientX, int clientY) = 0;
    // A file dialog; returns false when cancelled, else the chosen full path.
    virtual bool chooseFile(const FileDialogRequest& request, std::string& path) = 0;
    // Shows a text file to the operator.
    virtual void showTextFile(const std::string& path) = 0;
    // Full path of the running program.
    virtual std::string programPath() = 0;
    // The About box.
    virtual void showAbout() = 0;
    // The view's window content changed inside this client rectangle.
    virtual void present(const Rect& dirty) = 0;
    // The program's clock in milliseconds: real time on the desktop, the
    // script's own clock in the runner.
    virtual int64_t clockMs() { return 0; }
    // The earliest timer now falls due at this clock time (-1: none); the
    // backend delivers deliverTimers() then.
    virtual void timersChanged(int64_t) {}
    // The handling of an input ended: what commands can run may differ.
    virtual void commandStatesChanged() {}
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
    // The main window is asked to close; returns whether it may.
    virtual bool onCloseRequest() { return true; }
    // A timer set with setTimer fell due.
    virtual void onTimer(int) {}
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
bool getFileName(const FileDialogRequest& request, std::string& path);
void setWorkModified(bool modified);
void openTextFile(const std::string& path);
std::string moduleFileName();
void showAboutBox();

// The program's clock, in milliseconds.
int64_t programClock();

// Sets timer slot (0 to 7) to fall due at clock time atMs, replacing an
// earlier setting of the slot.
void setTimer(int slot, int64_t atMs);

// Stops timer slot.
void killTimer(int slot);

// Returns the clock time at which the earliest timer falls due, or -1.
int64_t nextTimerDue();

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
// The main window is asked to close; returns whether it may.
bool deliverCloseRequest();
// Delivers every timer due at the program's clock, earliest first.
void deliverTimers();
// A paint with no request (first show, window uncovered).
void deliverPaint();
// The client area changes size, then a paint.
void deliverResize(int width, int height);
