#include "app/ochrelab_view.h"

#include "app/autosave.h"
#include "app/commands.h"
#include "app/document.h"
#include "app/messages.h"
#include "app/session_commands.h"
#include "app/key_commands.h"
#include "app/mode_machine.h"
#include "app/mouse_handling.h"
#include "app/work_reset.h"
#include "display/render.h"
#include "display/view_geometry.h"
#include "image/bmp_reader.h"
#include "image/image_store.h"
#include "image/jpeg_intake.h"
#include "imageops/plane_copy.h"
#include "measure/region_table.h"

int WorkStarted = 0;
int EditMode = Idle;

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

    copyName(gImageInfo.name, SAMPLE_NAME);
    if (intakeImage(SAMPLE_NAME, SAMPLE_NAME) >= 0)
        noteImageRead(SAMPLE_NAME, LastIntakeClipped != 0);

    resetWorkStateForFirstDraw();
    gViewGeometry.centreX = (gImageInfo.width - 1) / 2;
    gViewGeometry.centreY = (gImageInfo.height - 1) / 2;
    PendingViewKey = VIEW_FIRST_PAINT;
    showImageTitle(gImageInfo.name);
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

namespace {

// The image shown so far becomes the old image once the new file has been
// accepted; its record already carries the new name.
void keepShownImageAsOld()
{
    saveImageCopy(OldImagePlane, OldImageInfo);
}

} // namespace

void fileOpen()
{
    if (!settleUnsavedWork())
        return;
    FileDialogRequest request;
    request.kind = DIALOG_OPEN;
    request.filters = {{READABLE_FILTER_TEXT, READABLE_FILTER_PATTERN},
                       {OPEN_FILTER_TEXT, OPEN_FILTER_PATTERN},
                       {SESSION_FILTER_TEXT, SESSION_FILTER_PATTERN}};
    std::string path;
    if (!getFileName(request, path))
        return;
    if (isSessionPath(path)) {
        openSession(path);
        return;
    }
    // A refused file changes nothing at all: the image, its name, the old
    // image and the work stay, so the title and the region numbers keep
    // describing what is on the screen.
    char shownName[PATH_CAPACITY];
    copyName(shownName, gImageInfo.name);
    copyName(gImageInfo.name, path.c_str());
    if (intakeImage(path.c_str(), nullptr, keepShownImageAsOld) < 0) {
        copyName(gImageInfo.name, shownName);
        return;
    }

    resetWorkForOpenedImage();
    noteImageRead(path.c_str(), LastIntakeClipped != 0);
    showImageTitle(gImageInfo.name);
    PendingViewKey = VIEW_NEW_IMAGE;
    invalidateView();
}

bool COchrelabView::onCloseRequest()
{
    return settleUnsavedWork();
}

void COchrelabView::onTimer(int slot)
{
    if (slot == AUTOSAVE_TIMER_SLOT)
        autosaveTimerDue();
}

void showReadMe()
{
    openTextFile(std::string(gImageInfo.dir) + README_NAME);
}

void COchrelabView::onCommand(int id)
{
    switch (id) {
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
    default:
        break;
    }
}
