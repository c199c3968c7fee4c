#include "app/autosave.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>

#include "app/document.h"
#include "app/messages.h"
#include "app/session_commands.h"
#include "image/image_store.h"
#include "platform/platform.h"
#include "session/autosave_files.h"
#include "session/autosave_writer.h"

namespace {

// The program's start, part of its autosave's name.
const int64_t PROGRAM_START_MS =
    std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();

struct AutosaveState {
    // The autosave timer is set.
    bool armed = false;
    // The work changed since the last copy handed to the worker.
    bool pending = false;
    // Clock time of the brush's last stamp, -1 before the first.
    int64_t lastStamp = -1;
    // Buffers of the last copy, back from the worker for the next one.
    SessionContents spare;
};

AutosaveState state;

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

} // namespace

void noteAutosaveChange()
{
    state.pending = true;
    if (!state.armed)
        arm(programClock() + AUTOSAVE_INTERVAL_MS);
}

void noteBrushStamp()
{
    state.lastStamp = programClock();
}

void copyWorkForAutosave(const std::string& path, SessionContents& contents)
{
    LabelTile whole;
    if (!contents.work.tiles.empty())
        whole.labels = std::move(contents.work.tiles.front().labels);
    contents = currentSession(path);
    contents.sessionFile = gDocument.sessionPath;
    const int w = contents.work.width, h = contents.work.height;
    whole.area = {0, 0, w, h};
    whole.labels.resize(static_cast<size_t>(w) * h);
    int16_t* to = whole.labels.data();
    for (int y = 0; y < h; ++y, to += w) {
        const PixelCell* row = WorkImage[y];
        for (int x = 0; x < w; ++x)
            to[x] = row[x].label;
    }
    contents.work.tiles.push_back(std::move(whole));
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
