/*
 * Keeps the global document's modified flag and saved history position in step with the work.
 * Changes mark it modified and note an autosave change. Undo and redo compare the history position
 * with the saved one. Reading an image or saving resets both. The platform is told only when the
 * flag actually flips.
 */
#include "app/document.h"

#include <cstdint>
#include <filesystem>

#include "app/autosave.h"
#include "image/image_store.h"
#include "platform/platform.h"
#include "work/work_history.h"

Document gDocument;

namespace {

void showModifiedState(bool modified)
{
    if (gDocument.modified != modified) {
        gDocument.modified = modified;
        setWorkModified(modified);
    }
}

} // namespace

// When absolute fails, the path is returned as given; otherwise . and .. are removed lexically.
std::string absolutePath(const std::string& path)
{
    std::error_code error;
    std::filesystem::path p = std::filesystem::absolute(path, error);
    return error ? path : p.lexically_normal().string();
}

void noteWorkChanged()
{
    showModifiedState(true);
    noteAutosaveChange();
}

void noteHistoryMoved()
{
    // Any label may have moved; back at the saved work, the autosave would
    // only hold what was undone.
    bool modified = historyPosition() != gDocument.savedPosition;
    showModifiedState(modified);
    if (modified)
        noteAutosaveChange();
    else
        dropAutosave();
}

void notePictureChanged()
{
    gDocument.pictureDiffers = true;
    clearHistory();
    // SIZE_MAX as the saved position keeps undo from making the work unmodified until it is saved
    // again.
    gDocument.savedPosition = SIZE_MAX;
    noteWorkChanged();
}

void noteImageRead(const char* path, bool clipped)
{
    SessionImage& i = gDocument.image;
    i = SessionImage{};
    i.absolutePath = absolutePath(path);
    // On failure the hash is cleared so that no partial value is kept.
    if (hashImageFile(i.absolutePath, i.fileSize, i.sha256) < 0)
        i.sha256.clear();
    i.width = gImageInfo.width;
    i.height = gImageInfo.height;
    gDocument.pictureDiffers = clipped;
    gDocument.sessionPath.clear();
    clearHistory();
    // Taken after clearHistory, so the fresh history's position counts as unmodified.
    gDocument.savedPosition = historyPosition();
    showModifiedState(false);
}

void noteWorkSaved(const std::string& path)
{
    gDocument.sessionPath = path;
    gDocument.savedPosition = historyPosition();
    showModifiedState(false);
}
