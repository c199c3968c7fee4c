#include "app/ochrelab_view.h"

#include <filesystem>
#include <system_error>

#include "app/autosave.h"
#include "app/commands.h"
#include "app/document.h"
#include "app/key_commands.h"
#include "app/messages.h"
#include "app/mode_machine.h"
#include "app/mouse_handling.h"
#include "app/recent_files.h"
#include "app/session_commands.h"
#include "app/undo_commands.h"
#include "app/work_reset.h"
#include "display/render.h"
#include "display/view_geometry.h"
#include "image/bmp_reader.h"
#include "image/image_store.h"
#include "image/jpeg_intake.h"
#include "imageops/plane_copy.h"
#include "measure/brush.h"
#include "measure/region_table.h"

int WorkStarted = 0;
int EditMode = Idle;

namespace {

char StartFile[PATH_CAPACITY];

// The image shown so far becomes the old image once the new file has been
// accepted; its record already carries the new name.
void keepShownImageAsOld()
{
    saveImageCopy(OldImagePlane, OldImageInfo);
}

// Reads a chosen image in place of the one shown, for File Open, the
// recent-file list and the start of work. Returns 0, or INTAKE_REFUSED.
int loadImage(const char* path)
{
    // A refused file changes nothing at all: the image, its name, the old
    // image and the work stay, so the title and the region numbers keep
    // describing what is on the screen.
    char shownName[PATH_CAPACITY];
    copyName(shownName, gImageInfo.name);
    copyName(gImageInfo.name, path);
    if (intakeImage(path, nullptr, keepShownImageAsOld) < 0) {
        copyName(gImageInfo.name, shownName);
        return INTAKE_REFUSED;
    }
    rememberRecentFile(gImageInfo.name);
    resetWorkForOpenedImage();
    noteImageRead(path, LastIntakeClipped != 0);
    showImageTitle(gImageInfo.name);
    return 0;
}

// Reads a work file in place of the work shown. Returns 0, or
// INTAKE_REFUSED.
int loadSession(const char* path)
{
    if (!openSession(path))
        return INTAKE_REFUSED;
    rememberRecentFile(gDocument.sessionPath.c_str());
    return 0;
}

} // namespace

void setStartFile(const char* path)
{
    copyName(StartFile, path);
}

void showImageTitle(const char* name)
{
    setMainWindowTitle(std::string(TITLE_FORMAT_PREFIX) + name);
}

void startWork()
{
    WorkStarted = 1;
    resetWorkForFirstDraw();

    std::string module = moduleFileName();
    directoryOf(module.c_str(), gImageInfo.dir);
    resetWorkStateForFirstDraw();

    // A work file reopens with its own view; anything else is shown whole.
    if (StartFile[0] != '\0' && isSessionPath(StartFile) && loadSession(StartFile) == 0)
        return;
    if (StartFile[0] == '\0' || isSessionPath(StartFile) || loadImage(StartFile) < 0) {
        copyName(gImageInfo.name, SAMPLE_NAME);
        if (intakeImage(SAMPLE_NAME, SAMPLE_NAME) >= 0)
            noteImageRead(SAMPLE_NAME, LastIntakeClipped != 0);
        showImageTitle(gImageInfo.name);
    }
    gViewGeometry.centreX = (gImageInfo.width - 1) / 2;
    gViewGeometry.centreY = (gImageInfo.height - 1) / 2;
    PendingViewKey = VIEW_FIRST_PAINT;
}

void COchrelabView::onPaint()
{
    bool starting = WorkStarted == 0;
    if (starting)
        startWork();
    int key = PendingViewKey == VIEW_FIRST_PAINT ? VIEW_ZOOM_OUT : PendingViewKey;
    Point origin = viewClientOrigin();
    ClientOrigin[0] = origin.x;
    ClientOrigin[1] = origin.y;
    ClientRect = viewClientRect();
    renderView(viewDC(), pointerFollowsBrush(EditMode), key, gImageInfo, ClientRect);
    settleEvent(EVENT_PAINT, OUTCOME_DONE);
    PendingViewKey = 0;
    // The work left by a program that did not end cleanly is offered once
    // the window shows the start.
    if (starting)
        offerRecovery();
}

void COchrelabView::onKeyDown(unsigned key, unsigned, unsigned flags)
{
    interpretKey(key, flags);
}

void COchrelabView::onMouseMove(int x, int y)
{
    handleMouseMove(x, y);
}

void COchrelabView::onLButtonDown(int x, int y)
{
    handleLeftButtonDown(x, y);
}

void COchrelabView::onRButtonDown(int x, int y)
{
    handleRightButtonDown(x, y);
}

void COchrelabView::onLButtonDblClk(int x, int y)
{
    handleLeftDoubleClick(x, y);
}

void COchrelabView::onMButtonDblClk(int x, int y)
{
    handleMiddleDoubleClick(x, y);
}

void COchrelabView::onMouseWheel(int x, int y, int delta, unsigned keys)
{
    endStroke();
    handleMouseWheel(x, y, delta, keys);
}

int openFile(const char* path)
{
    if (isSessionPath(path))
        return loadSession(path);
    if (loadImage(path) < 0)
        return INTAKE_REFUSED;
    requestRedraw(VIEW_NEW_IMAGE);
    return 0;
}

void fileOpen()
{
    if (!settleUnsavedWork())
        return;
    FileDialogRequest request;
    request.kind = DIALOG_OPEN;
    request.filters = {{READABLE_FILTER_TEXT, READABLE_FILTER_PATTERN},
                       {OPEN_FILTER_TEXT, OPEN_FILTER_PATTERN},
                       {SESSION_FILTER_TEXT, SESSION_FILTER_PATTERN}};
    // The sample's bare name is relative to the current directory.
    std::error_code error;
    request.startFolder = std::filesystem::absolute(gImageInfo.name, error).parent_path().string();
    std::string path;
    if (!getFileName(request, path))
        return;
    openFile(path.c_str());
}

void setBrushInterpolation(bool on)
{
    gBrushTrail.interpolate = on ? 1 : 0;
}

bool brushInterpolation()
{
    return gBrushTrail.interpolate == 1;
}

std::string readMePath()
{
    std::string beside = std::string(gImageInfo.dir) + README_NAME;
    std::string installed =
        (std::filesystem::path(gImageInfo.dir) / OCHRE_DATA_FROM_PROGRAM / README_NAME).lexically_normal().string();
    std::error_code error;
    if (!std::filesystem::exists(beside, error) && std::filesystem::exists(installed, error))
        return installed;
    return beside;
}

void showReadMe()
{
    openTextFile(readMePath());
}

void COchrelabView::onTimer(int slot)
{
    if (slot == TIMER_STROKE_PAUSE)
        endStroke();
    else if (slot == AUTOSAVE_TIMER_SLOT)
        autosaveTimerDue();
}

bool COchrelabView::onCloseRequest()
{
    return settleUnsavedWork();
}

void COchrelabView::onCommand(int id)
{
    endStroke();
    switch (id) {
    case ID_EDIT_UNDO:
        undoCommand();
        break;
    case ID_EDIT_REDO:
        redoCommand();
        break;
    case ID_FILE_OPEN:
        fileOpen();
        break;
    case ID_FILE_SAVE:
        saveWork();
        break;
    case ID_FILE_SAVE_AS:
        saveWorkAs();
        break;
    case ID_SHOW_README:
        showReadMe();
        break;
    case ID_APP_ABOUT:
        showAboutBox();
        break;
    case ID_BRUSH_INTERPOLATION:
        setBrushInterpolation(!brushInterpolation());
        break;
    default:
        if (id >= ID_FILE_MRU_FILE1 && id < ID_FILE_MRU_FILE1 + RECENT_FILE_COUNT)
            openRecentFile(id - ID_FILE_MRU_FILE1);
        break;
    }
}
