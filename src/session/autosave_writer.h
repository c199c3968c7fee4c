#pragma once
#include <string>

#include "session/session_file.h"

// The program's own autosave and the one worker thread that writes it. The
// worker encodes and writes the copy of the work it is handed and touches
// nothing else; the program's thread waits for it before it removes or
// replaces the file, so that two writes never overlap.

// Hands contents to the worker, which encodes them and writes them to path
// (writeLockedFile); the file written becomes the program's autosave, locked
// until it is removed. Returns 0, or AUTOSAVE_BUSY with contents left as they
// were while an earlier write is still going on.
int startAutosaveWrite(const std::string& path, SessionContents&& contents);

// Returns whether a write is going on.
bool autosaveWriteBusy();

// Waits until no write is going on.
void waitForAutosaveWrite();

// Waits until no write is going on, then moves the contents of a write
// finished since the last call into spare, untouched, so that their buffers
// serve the next copy; spare stays as it is when there is none. Returns the
// outcome of the writes finished since the last call: 0, or the refusal of
// the latest that failed.
int takeAutosaveOutcome(SessionContents& spare);

// Returns the path of the program's autosave, empty while it has none.
std::string programAutosavePath();

// Waits until no write is going on, then deletes the program's autosave and
// lets go of its lock.
void removeProgramAutosave();

// Makes the file at path, whose lock fd holds, the program's autosave, in
// place of one it may have.
void adoptAutosave(const std::string& path, int fd);

// Waits until no write is going on and ends the worker thread; the next
// write starts it again.
void stopAutosaveWriter();
