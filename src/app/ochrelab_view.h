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
    void onMouseWheel(int x, int y, int delta, unsigned keys) override;
};

// The open dialogs' entries: each a name, and its patterns, which the dialog
// shows after the name. Everything the program reads first, then the images
// (every name the intake reads, in either case), then the work files.
constexpr const char* READABLE_FILTER_TEXT = "読み込めるすべてのファイル";
constexpr const char* READABLE_FILTER_PATTERN =
    "*.bmp;*.BMP;*.jpg;*.JPG;*.jpeg;*.JPEG;*.tif;*.TIF;*.tiff;*.TIFF;*.png;*.PNG;*.ochrelab;*.OCHRELAB";
constexpr const char* OPEN_FILTER_TEXT = "画像ファイル";
constexpr const char* OPEN_FILTER_PATTERN = "*.bmp;*.BMP;*.jpg;*.JPG;*.jpeg;*.JPEG;*.tif;*.TIF;*.tiff;*.TIFF;*.png;*.PNG";
constexpr const char* SESSION_FILTER_TEXT = "作業ファイル";
constexpr const char* SESSION_FILTER_PATTERN = "*.ochrelab;*.OCHRELAB";

// File Open: settles unsaved work, then asks for an image or a work file,
// starting in the folder of the image shown, and opens it with openFile. A
// cancelled open changes nothing.
void fileOpen();

// Opens a chosen file, as File Open and the recent-file list do: a work file
// as a session, else once the image is accepted, keeps the image shown so
// far as the old image, reads the new one, resets the work and asks for the
// new image's placement; either goes to the top of the recent-file list. A
// refused file changes nothing but its message. Returns 0, or
// INTAKE_REFUSED.
int openFile(const char* path);

// The file named on the command line, opened by the start of work instead
// of the sample; the sample is shown when it is refused.
void setStartFile(const char* path);

constexpr const char* README_NAME = "ReadMe_Ochrelab.txt";

// Returns the usage text's path: beside the program where it is there, else
// in the installed data folder; the path beside the program when neither
// holds it.
std::string readMePath();

// Shows the usage text to the operator.
void showReadMe();

// The continuous brush option (off at start): the desktop sets it from its
// settings, the runner from its option lines; its menu command toggles it.
void setBrushInterpolation(bool on);
bool brushInterpolation();

// The start of work at the first paint.
void startWork();

// Sets the main window's title for an image name.
void showImageTitle(const char* name);
