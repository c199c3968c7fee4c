#pragma once
#include <cstdint>

#include "platform/view_surface.h"

// Autosave and recovery. While the work is modified, a copy of it goes to
// the program's autosave (session/autosave_files.h) AUTOSAVE_INTERVAL_MS of
// the program's clock after it first changed, then at least that far apart,
// each once the brush has made no stamp for AUTOSAVE_STILL_MS; the timer is
// not delivered while a box or dialog is open. The copy is taken here on the
// program's thread and written by the worker (session/autosave_writer.h).
// The labels of the copy before are kept: an autosave copies again only the
// tiles the brush changed since, or all of them after any other change of
// the work. So labels changed other than by a brush stamp must be noted with
// noteWorkChanged, and a work gives up its autosave (saved or discarded)
// before another replaces it.

// The timer slot of the autosave; slot 0 is the stroke pause of undo.
constexpr int AUTOSAVE_TIMER_SLOT = 1;
constexpr int64_t AUTOSAVE_INTERVAL_MS = 60000;
constexpr int64_t AUTOSAVE_STILL_MS = 1000;

// The work changed: an autosave falls due AUTOSAVE_INTERVAL_MS from now
// unless one is already on its way. A change the brush stamp just noted
// touched only that stamp's tiles; any other may have touched every label.
void noteAutosaveChange();

// The brush made a stamp over window (image pixels), which changed labels
// when changed; the work's change, if any, is noted right after.
void noteBrushStamp(const Rect& window, bool changed);

// The autosave timer fell due: writes the copy when the work changed since
// the last one and the brush is still, else sets the timer for when it may.
void autosaveTimerDue();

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
