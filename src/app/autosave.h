#pragma once
#include <cstdint>
#include <string>

#include "session/session_file.h"

// Autosave and recovery. While the work is modified, a copy of it goes to
// the program's autosave (session/autosave_files.h) AUTOSAVE_INTERVAL_MS of
// the program's clock after it first changed, then at least that far apart,
// each once the brush has made no stamp for AUTOSAVE_STILL_MS; the timer is
// not delivered while a box or dialog is open. The copy is taken here on the
// program's thread and written by the worker (session/autosave_writer.h).

// The timer slot of the autosave; slot 0 is the stroke pause of undo.
constexpr int AUTOSAVE_TIMER_SLOT = 1;
constexpr int64_t AUTOSAVE_INTERVAL_MS = 60000;
constexpr int64_t AUTOSAVE_STILL_MS = 1000;

// The work changed: an autosave falls due AUTOSAVE_INTERVAL_MS from now
// unless one is already on its way.
void noteAutosaveChange();

// The brush made a stamp, whether or not it changed a label.
void noteBrushStamp();

// The autosave timer fell due: writes the copy when the work changed since
// the last one and the brush is still, else sets the timer for when it may.
void autosaveTimerDue();

// Fills contents with the work as an autosave at path holds it, the labels
// copied into one whole tile whose buffer contents may already hold.
void copyWorkForAutosave(const std::string& path, SessionContents& contents);

// The work was saved, or discarded at the unsaved-work question: removes the
// autosave. Work that stays modified falls due again.
void dropAutosave();

// Waits until an autosave being written is wholly on the disk.
void finishAutosave();

// At start: asks about each autosave no running program holds, the most
// recently written first. Yes opens its work, which then owns it as the
// program's autosave; No deletes it; Cancel keeps it for the next start.
void offerRecovery();

// A clean exit: removes the autosave and ends the worker.
void endAutosave();
