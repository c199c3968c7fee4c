#pragma once
#include <QElapsedTimer>
#include <QTimer>

#include "platform/platform.h"

class CMainFrame;

// The platform operations on the Qt desktop: boxes, titles, the status bar,
// the pointer, the open dialog and the shell, for the frame's one view.
class QtBackend : public PlatformBackend {
public:
    explicit QtBackend(CMainFrame* frame);

    int askBox(const std::string& text, int type) override;
    void showStatusText(const std::string& text) override;
    void showTitle(const std::string& title) override;
    void showModified(bool modified) override;
    Point clientOrigin() override;
    void pointerPlaced(int clientX, int clientY) override;
    bool chooseFile(const FileDialogRequest& request, std::string& path) override;
    void showTextFile(const std::string& path) override;
    std::string programPath() override;
    void showAbout() override;
    void present(const Rect& dirty) override;
    int64_t clockMs() override;
    void timersChanged(int64_t due) override;
    void commandStatesChanged() override;

private:
    CMainFrame* frame_;
    QElapsedTimer clock_;
    QTimer wake_;
};

// Returns the Qt file-dialog filter for a filter text and its patterns
// separated by ';' ("Images" and "*.bmp;*.jpg" give "Images (*.bmp *.jpg)");
// entries given one a line in both become Qt's entries separated by ";;".
std::string qtFileFilter(const std::string& filterText, const std::string& pattern);

// Returns a window title that Qt shows as given ("[*]" would otherwise be
// taken as the modified-document placeholder).
std::string literalWindowTitle(const std::string& title);

// Returns the window title for a title the program sets: shown as given,
// with Qt's placeholder for the modified marker at its end.
std::string markedWindowTitle(const std::string& title);

// Returns the title a window with this title text shows: "[*][*]" as "[*]",
// the placeholder "[*]" as "*" while modified and as nothing otherwise.
std::string shownWindowTitle(const std::string& titleText, bool modified);
