#include "app/autosave.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "app/document.h"
#include "app/messages.h"
#include "app/session_commands.h"
#include "image/image_store.h"
#include "platform/platform.h"
#include "session/autosave_files.h"
#include "session/autosave_writer.h"
#include "work/work_state.h"

namespace {

// The program's start, part of its autosave's name.
const int64_t PROGRAM_START_MS =
    std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();

constexpr int TILE_COLUMNS = (MAX_IMAGE_WIDTH + LABEL_TILE_SIZE - 1) / LABEL_TILE_SIZE;
constexpr int TILE_ROWS = (MAX_IMAGE_HEIGHT + LABEL_TILE_SIZE - 1) / LABEL_TILE_SIZE;

struct AutosaveState {
    // The autosave timer is set.
    bool armed = false;
    // The work changed since the last copy handed to the worker.
    bool pending = false;
    // Clock time of the brush's last stamp, -1 before the first.
    int64_t lastStamp = -1;
    // The buffers of the last copy, back from the worker for the next one.
    SessionContents spare;
    // spare's labels are the store's but in the dirty tiles.
    bool copyCurrent = false;
    // The change being noted is the stamp's whose tiles were just marked.
    bool stampChange = false;
    std::vector<uint8_t> dirty = std::vector<uint8_t>(TILE_COLUMNS * TILE_ROWS, 0);
};

AutosaveState state;

// Sets the autosave timer to fall due at clock time atMs.
void arm(int64_t atMs)
{
    setTimer(AUTOSAVE_TIMER_SLOT, atMs);
    state.armed = true;
}

// The program's autosave, or where its first one goes; empty where the
// user has no state folder.
std::string autosavePath()
{
    std::string held = programAutosavePath();
    if (!held.empty())
        return held;
    std::string folder = autosaveFolder();
    return folder.empty() ? folder : folder + "/" + autosaveFileName(getpid(), PROGRAM_START_MS);
}

// Copies the store's labels inside the rectangle into labels, a plane width
// labels wide.
void copyLabels(LabelPlane& labels, int width, int left, int top, int right, int bottom)
{
    for (int y = top; y < bottom; ++y) {
        const PixelCell* from = WorkImage[y];
        int16_t* to = labels.data() + static_cast<size_t>(y) * width;
        for (int x = left; x < right; ++x)
            to[x] = from[x].label;
    }
}

// Fills contents with the work as an autosave at path holds it, its labels
// in one whole tile. When the labels and picture contents holds are current,
// only the dirty tiles are copied into them and the picture stays; else all
// is copied afresh.
void copyWorkForAutosave(const std::string& path, SessionContents& contents)
{
    LabelTile whole;
    if (!contents.work.tiles.empty())
        whole = std::move(contents.work.tiles.front());
    std::vector<uint32_t> picture = std::move(contents.plane);
    const int w = std::clamp(gImageInfo.width, 0, MAX_IMAGE_WIDTH);
    const int h = std::clamp(gImageInfo.height, 0, MAX_IMAGE_HEIGHT);
    const size_t cells = static_cast<size_t>(w) * h;
    bool current = state.copyCurrent && whole.area.right == w && whole.area.bottom == h &&
                   whole.labels.size() == cells && picture.size() == (gDocument.pictureDiffers ? cells : 0);
    contents = currentSession(path, !current);
    if (current)
        contents.plane = std::move(picture);
    contents.sessionFile = gDocument.sessionPath;
    whole.area = {0, 0, w, h};
    if (current) {
        const int t = LABEL_TILE_SIZE;
        for (int ty = 0; ty * t < h; ++ty)
            for (int tx = 0; tx * t < w; ++tx)
                if (state.dirty[static_cast<size_t>(ty) * TILE_COLUMNS + tx])
                    copyLabels(whole.labels, w, tx * t, ty * t, std::min(tx * t + t, w), std::min(ty * t + t, h));
    } else {
        whole.labels.resize(cells);
        copyLabels(whole.labels, w, 0, 0, w, h);
    }
    contents.work.tiles.push_back(std::move(whole));
    std::fill(state.dirty.begin(), state.dirty.end(), 0);
    state.copyCurrent = true;
}

} // namespace

void noteAutosaveChange()
{
    if (!state.stampChange)
        state.copyCurrent = false;
    state.stampChange = false;
    state.pending = true;
    if (!state.armed)
        arm(programClock() + AUTOSAVE_INTERVAL_MS);
}

void noteBrushStamp(const Rect& window, bool changed)
{
    state.lastStamp = programClock();
    if (!changed)
        return;
    const int t = LABEL_TILE_SIZE;
    int left = std::max(window.left, 0) / t, top = std::max(window.top, 0) / t;
    int right = std::min(window.right, MAX_IMAGE_WIDTH), bottom = std::min(window.bottom, MAX_IMAGE_HEIGHT);
    for (int ty = top; ty * t < bottom; ++ty)
        for (int tx = left; tx * t < right; ++tx)
            state.dirty[static_cast<size_t>(ty) * TILE_COLUMNS + tx] = 1;
    state.stampChange = true;
}

void autosaveTimerDue()
{
    state.armed = false;
    const int64_t now = programClock();
    if (autosaveWriteBusy()) {
        arm(now + AUTOSAVE_STILL_MS);
        return;
    }
    // A copy that could not be written is tried again.
    if (takeAutosaveOutcome(state.spare) < 0)
        state.pending = true;
    std::string path = autosavePath();
    if (!state.pending || !gDocument.modified || path.empty()) {
        state.pending = false;
        return;
    }
    if (state.lastStamp >= 0 && now - state.lastStamp < AUTOSAVE_STILL_MS) {
        arm(state.lastStamp + AUTOSAVE_STILL_MS);
        return;
    }
    copyWorkForAutosave(path, state.spare);
    startAutosaveWrite(path, std::move(state.spare));
    state.spare = SessionContents{};
    state.pending = false;
    arm(now + AUTOSAVE_INTERVAL_MS);
}

void dropAutosave()
{
    removeProgramAutosave();
    state.pending = false;
    state.copyCurrent = false;
    if (gDocument.modified)
        noteAutosaveChange();
}

void finishAutosave()
{
    waitForAutosaveWrite();
}

void offerRecovery()
{
    std::string folder = autosaveFolder();
    if (folder.empty())
        return;
    for (const std::string& path : listAutosaves(folder)) {
        int fd = lockAutosaveFile(path);
        if (fd < 0)
            continue;
        int answer = messageBox(RECOVERY_QUESTION, MB_YESNOCANCEL);
        if (answer == IDNO) {
            deleteAutosaveFile(path, fd);
        } else if (answer == IDYES && settleUnsavedWork() && openSession(path, true)) {
            // The file already holds the work as it now stands.
            std::string own = autosavePath();
            adoptAutosave(std::rename(path.c_str(), own.c_str()) == 0 ? own : path, fd);
            state.pending = false;
        } else {
            releaseAutosaveFile(fd);
        }
    }
}

void endAutosave()
{
    removeProgramAutosave();
    stopAutosaveWriter();
    if (state.armed)
        killTimer(AUTOSAVE_TIMER_SLOT);
    state = AutosaveState{};
}
