#pragma once
#include "platform/platform.h"

constexpr const char* TITLE_FORMAT_PREFIX = "面積集計 - Ochrelab : ";
constexpr const char* SAMPLE_NAME = "Sample.jpg";

// Set by the first paint, which starts the work.
extern int WorkStarted;

// The view: holds no data of its own; its handlers act on the global stores.
class COchrelabView : public ViewHandlers {
public:
    void onPaint() override;
    void onKeyDown(unsigned key, unsigned repeatCount, unsigned flags) override;
    void onMouseMove(int x, int y) override;
    void onLButtonDown(int x, int y) override;
    void onRButtonDown(int x, int y) override;
    void onLButtonDblClk(int x, int y) override;
    void onMButtonDblClk(int x, int y) override;
    void onCommand(int id) override;
    bool onCloseRequest() override;
    void onTimer(int slot) override;
};

constexpr const char* OPEN_FILTER_TEXT = "画像ファイル（*.bmp , *.jpg）";
constexpr const char* OPEN_FILTER_PATTERN = "*.bmp;*.jpg";

// File Open: settles unsaved work, then asks for an image or a session
// file; once an image is accepted, keeps the one shown so far as the old
// image, reads the new one and resets the work. A cancelled or refused open
// changes nothing.
void fileOpen();

constexpr const char* README_NAME = "ReadMe_Ochrelab.txt";

// Shows the usage text beside the program to the operator.
void showReadMe();

// The start of work at the first paint.
void startWork();

// Sets the main window's title for an image name.
void showImageTitle(const char* name);
