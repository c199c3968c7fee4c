/*
 * Saves and reopens the work as a session file. currentSession gathers the image reference, the
 * view, the regions and polygons and, when the picture differs, the picture itself; writeWork
 * writes it and marks the document saved. openSession reads a file back and settles which image it
 * belongs to: the held picture, a found file or one the operator picks. It then loads the picture,
 * resets the work and restores the snapshot, the view and the document state before settling the
 * mode. settleUnsavedWork is the gate that File Open, the recent-file list and closing pass first.
 */
#include "app/session_commands.h"

#include <cstdint>
#include <filesystem>
#include <vector>

#include "app/autosave.h"
#include "app/commands.h"
#include "app/document.h"
#include "app/key_commands.h"
#include "app/messages.h"
#include "app/mode_machine.h"
#include "app/ochrelab_view.h"
#include "app/work_reset.h"
#include "base/format.h"
#include "display/view_geometry.h"
#include "image/bmp_reader.h"
#include "image/image_store.h"
#include "imageops/plane_copy.h"
#include "measure/brush.h"
#include "measure/region_table.h"
#include "platform/platform.h"
#include "results/result_files.h"
#include "work/work_history.h"

namespace {

namespace fs = std::filesystem;

FileDialogRequest sessionDialog()
{
    FileDialogRequest r;
    r.kind = DIALOG_SAVE;
    r.filters = {{SESSION_FILTER_TEXT, SESSION_FILTER_PATTERN}};
    return r;
}

// The session file proposed for a work without one: NAME.ochrelab beside the
// image, NAME as the result files' base name.
std::string proposedSessionPath()
{
    std::string base;
    // When no result base name can be derived, the image name itself is used, so a session name is
    // always proposed.
    if (!resultBaseName(gImageInfo.name, base))
        base = gImageInfo.name;
    return absolutePath(base + SESSION_EXTENSION);
}

} // namespace

SessionContents currentSession(const std::string& sessionPath, bool withPicture)
{
    SessionContents c;
    c.programVersion = ABOUT_TEXT;
    c.image = gDocument.image;
    // Width and height come from the store, not from the document's record.
    c.image.width = gImageInfo.width;
    c.image.height = gImageInfo.height;
    fs::path folder = fs::path(sessionPath).parent_path();
    // The path relative to the session's folder is what findSessionImage tries first, so a folder
    // moved together with its image still finds it.
    c.image.relativePath = fs::path(c.image.absolutePath).lexically_relative(folder).string();
    const ViewGeometry& g = gViewGeometry;
    c.view = {ZoomLevel, g.centreX, g.centreY, gRegionTable.paintColourMode, gRegionTable.previewOn,
              gBrush.brushSizeStep};
    // The labels go from the store into the file without a copy of their own.
    c.work = takeWorkSnapshot(WORK_REGIONS | WORK_POLYGONS);
    c.work.parts = WORK_ALL;
    // The picture is stored only when it differs from the image file and the caller asks for it;
    // otherwise the plane stays empty and openSession looks for the image file instead.
    if (gDocument.pictureDiffers && withPicture) {
        c.plane.resize(static_cast<size_t>(gImageInfo.width) * gImageInfo.height);
        uint32_t* to = c.plane.data();
        // Row-major, one colour quad per pixel, width*height entries; loadSessionPicture reads
        // them back in the same order.
        for (int y = 0; y < gImageInfo.height; ++y)
            for (int x = 0; x < gImageInfo.width; ++x)
                *to++ = colourQuadOf(WorkImage[y][x]);
    }
    return c;
}

namespace {

bool writeWork(const std::string& path)
{
    // On failure nothing is marked saved and the autosave stays.
    if (writeSessionFile(path, currentSession(path)) < 0) {
        messageBox(formatPrintf(SESSION_SAVE_FAILED_FORMAT, path.c_str()), MB_OK);
        return false;
    }
    noteWorkSaved(path);
    // After a successful save the autosave copy is no longer needed.
    dropAutosave();
    return true;
}

void refuseSession(const std::string& path, const std::string& reason)
{
    messageBox(formatPrintf(SESSION_READ_FAILED_FORMAT, path.c_str()) + "\n" + reason, MB_OK);
}

// Where the session's image is: beside the session file by its relative
// path first, then by its absolute path; empty when neither exists.
std::string findSessionImage(const std::string& sessionPath, const SessionImage& image)
{
    // The error_code overloads make an unreadable path count as absent instead of throwing.
    std::error_code error;
    if (!image.relativePath.empty()) {
        // The session path is made absolute first, so a relative session path still yields its
        // folder.
        fs::path beside = fs::path(absolutePath(sessionPath)).parent_path() / image.relativePath;
        if (fs::is_regular_file(beside, error))
            return beside.lexically_normal().string();
    }
    if (!image.absolutePath.empty() && fs::is_regular_file(image.absolutePath, error))
        return image.absolutePath;
    return {};
}

bool sizeMatches(const std::string& path, const SessionImage& image)
{
    int w = 0, h = 0;
    // Only pixel dimensions are compared; a size that cannot be read counts as a mismatch.
    return imageSizeOf(path.c_str(), w, h) == 0 && w == image.width && h == image.height;
}

// Settles which image file a session without a held picture is opened on,
// and reads that file's reference; chosen tells that the operator picked it
// in the open dialog. Returns false when the operator cancels.
bool chooseSessionImage(const std::string& sessionPath, const SessionImage& image, std::string& imagePath,
                        SessionImage& reference, bool& chosen)
{
    // reference starts as the session's record and takes the found file's path, size and hash, so
    // gDocument.image ends up describing the file actually used.
    reference = image;
    chosen = false;
    imagePath = findSessionImage(sessionPath, image);
    int answer;
    if (imagePath.empty()) {
        answer = messageBox(formatPrintf(SESSION_IMAGE_MISSING_FORMAT, image.absolutePath.c_str()), MB_NOCANCEL);
    } else {
        reference.absolutePath = absolutePath(imagePath);
        // A file whose byte size and SHA-256 both match the record is taken without a question.
        bool read = hashImageFile(imagePath, reference.fileSize, reference.sha256) == 0;
        if (read && reference.fileSize == image.fileSize && reference.sha256 == image.sha256)
            return true;
        const char* format =
            reference.fileSize != image.fileSize ? SESSION_IMAGE_SIZE_CHANGED_FORMAT : SESSION_IMAGE_CHANGED_FORMAT;
        bool sameSize = sizeMatches(imagePath, image);
        // Yes is offered only when the pixel dimensions still match the record.
        answer = messageBox(formatPrintf(format, imagePath.c_str()), sameSize ? MB_YESNOCANCEL : MB_NOCANCEL);
        if (answer == IDYES && sameSize)
            return true;
    }
    // Any answer other than No cancels the open; No leads to the file dialog.
    if (answer != IDNO)
        return false;
    FileDialogRequest r;
    r.kind = DIALOG_OPEN;
    r.filters = {{OPEN_FILTER_TEXT, OPEN_FILTER_PATTERN}};
    // A cancelled dialog cancels the open; openSession checks the pixel size of the chosen file.
    if (!getFileName(r, imagePath))
        return false;
    chosen = true;
    reference.absolutePath = absolutePath(imagePath);
    hashImageFile(imagePath, reference.fileSize, reference.sha256);
    return true;
}

// As for File Open, the shown image becomes the old image once the new one
// is accepted, its record already carrying the new name.
void keepShownImageAsOld()
{
    saveImageCopy(OldImagePlane, OldImageInfo);
}

// Puts the session's picture into the store: the image file through the
// intake, or the held picture. Returns false with nothing changed when the
// image is refused.
bool loadSessionPicture(const SessionContents& c, const std::string& imagePath)
{
    // The new name is set before the intake because the old-image callback saves the record
    // already carrying it; the shown name is put back if the file is refused.
    char shownName[PATH_CAPACITY];
    copyName(shownName, gImageInfo.name);
    copyName(gImageInfo.name, imagePath.c_str());
    // A held picture replaces the pixels directly, clears every label and is recorded as 24-bit;
    // with no intake this path always returns true.
    if (!c.plane.empty()) {
        keepShownImageAsOld();
        const uint32_t* from = c.plane.data();
        for (int y = 0; y < c.image.height; ++y)
            for (int x = 0; x < c.image.width; ++x) {
                setColourQuad(WorkImage[y][x], *from++);
                WorkImage[y][x].label = 0;
            }
        gImageInfo.width = c.image.width;
        gImageInfo.height = c.image.height;
        gImageInfo.bitCount = 24;
        return true;
    }
    if (intakeImage(imagePath.c_str(), nullptr, keepShownImageAsOld) < 0) {
        copyName(gImageInfo.name, shownName);
        return false;
    }
    return true;
}

void restoreView(const SessionView& v)
{
    ZoomLevel = v.zoomLevel;
    gViewGeometry.centreX = v.centreX;
    gViewGeometry.centreY = v.centreY;
    gRegionTable.paintColourMode = v.paintColourMode;
    gRegionTable.previewOn = v.previewOn;
    setBrushStep(v.brushSizeStep);
}

} // namespace

bool isSessionPath(const std::string& path)
{
    fs::path ext = fs::path(path).extension();
    std::string e = ext.string();
    // ASCII-only lower-casing, so an upper-case extension also counts as a session file.
    for (char& ch : e)
        if (ch >= 'A' && ch <= 'Z')
            ch = static_cast<char>(ch - 'A' + 'a');
    return e == SESSION_EXTENSION;
}

bool saveWork()
{
    // With no session path yet, Save behaves as Save As.
    if (gDocument.sessionPath.empty())
        return saveWorkAs();
    return writeWork(gDocument.sessionPath);
}

bool saveWorkAs()
{
    FileDialogRequest r = sessionDialog();
    r.proposedPath = gDocument.sessionPath.empty() ? proposedSessionPath() : gDocument.sessionPath;
    std::string path;
    if (!getFileName(r, path))
        return false;
    // The extension is added when missing, so the written file is always recognised as a session.
    if (!isSessionPath(path))
        path += SESSION_EXTENSION;
    return writeWork(absolutePath(path));
}

bool settleUnsavedWork()
{
    // Nothing unsaved: the caller goes on without a question.
    if (!gDocument.modified)
        return true;
    int answer = messageBox(UNSAVED_WORK_QUESTION, MB_YESNOCANCEL);
    // Yes goes on only if the save succeeds; a failed or cancelled save keeps the work.
    if (answer == IDYES)
        return saveWork();
    if (answer != IDNO)
        return false;
    // No discards the work, so its autosave is dropped too.
    dropAutosave();
    return true;
}

bool openSession(const std::string& path, bool recovered)
{
    SessionContents c;
    std::string reason;
    if (readSessionFile(path, c, reason) < 0) {
        refuseSession(path, reason);
        return false;
    }
    std::string imagePath;
    SessionImage reference = c.image;
    // Without a held picture the image file is needed; with one, only a name is needed, and the
    // recorded absolute path serves when the file is not found.
    if (c.plane.empty()) {
        bool chosen = false;
        if (!chooseSessionImage(path, c.image, imagePath, reference, chosen))
            return false;
        // A file picked by hand must still have the recorded pixel size, since the regions and
        // polygons were made on an image of that size.
        if (chosen && !sizeMatches(imagePath, c.image)) {
            refuseSession(path, formatPrintf(SESSION_SIZE_MISMATCH_FORMAT, c.image.width, c.image.height));
            return false;
        }
    } else {
        imagePath = findSessionImage(path, c.image);
        if (imagePath.empty())
            imagePath = c.image.absolutePath;
    }
    if (!loadSessionPicture(c, imagePath))
        return false;

    // The reset clears the work for the new picture first; the snapshot and the view are then put
    // back over it.
    resetWorkForOpenedImage();
    restoreWorkSnapshot(c.work);
    restoreView(c.view);
    gDocument.image = reference;
    gDocument.pictureDiffers = !c.plane.empty();
    clearHistory();
    // A recovered autosave keeps the session path it was made for but is marked changed, with
    // SIZE_MAX as the saved position.
    if (recovered) {
        gDocument.sessionPath = c.sessionFile;
        gDocument.savedPosition = SIZE_MAX;
        noteWorkChanged();
    } else {
        // A normal open marks the work saved at this file.
        noteWorkSaved(absolutePath(path));
    }
    // A locked colour belongs to the colour search.
    settleEvent(EVENT_SESSION_OPENED, gRegionTable.colourLocked == 1 ? OUTCOME_LOCKED : OUTCOME_UNLOCKED);
    showImageTitle(gImageInfo.name);
    // Shown after the settle, so the paint-hidden text takes the status line.
    if (paintHidden())
        showStatus(STATUS_PAINT_HIDDEN);
    // The restored view is drawn with VIEW_ZOOM_OUT, the key the first paint also uses.
    requestRedraw(VIEW_ZOOM_OUT);
    return true;
}
