#pragma once
#include <string>

#include "platform/platform.h"

// A backend that shows nothing and answers every box as closing it would
// (No or OK), for benchmarks, fuzzers and tests that watch no output.
class QuietBackend : public PlatformBackend {
public:
    int askBox(const std::string&, int type) override
    {
        return type == MB_YESNO ? IDNO : type == MB_OK ? IDOK : IDCANCEL;
    }
    void showStatusText(const std::string&) override {}
    void showTitle(const std::string&) override {}
    Point clientOrigin() override { return {0, 0}; }
    void pointerPlaced(int, int) override {}
    bool chooseFile(const FileDialogRequest&, std::string&) override { return false; }
    void showTextFile(const std::string&) override {}
    std::string programPath() override { return {}; }
    void showAbout() override {}
    void present(const Rect&) override {}
};

// A view whose handlers do nothing, for driving the core's operations
// directly.
class NullView : public ViewHandlers {
public:
    void onPaint() override {}
    void onKeyDown(unsigned, unsigned, unsigned) override {}
    void onMouseMove(int, int) override {}
    void onLButtonDown(int, int) override {}
    void onRButtonDown(int, int) override {}
    void onLButtonDblClk(int, int) override {}
    void onMButtonDblClk(int, int) override {}
    void onCommand(int) override {}
};
