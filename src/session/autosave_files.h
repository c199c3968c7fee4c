#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The autosave folder and its files. A running program keeps at most one
// autosave, a session file named with the program's process id and start
// time, and holds an flock on it for as long as it runs: a file whose lock
// can be taken belongs to a program that ended without cleaning up. A new
// version is written to NAME.part, locked before anything is written, and
// renamed onto the autosave, so that the name never shows a half-written or
// unlocked file while its program runs.

constexpr const char* AUTOSAVE_PART_SUFFIX = ".part";

// Refusals of the autosave files.
constexpr int AUTOSAVE_LOCKED = -1;       // a running program holds the file
constexpr int AUTOSAVE_CANNOT_OPEN = -2;  // the file or its folder cannot be opened or made
constexpr int AUTOSAVE_CANNOT_WRITE = -3; // the file could not be written whole
constexpr int AUTOSAVE_BUSY = -4;         // an earlier write is still going on

// Returns the autosave folder: $XDG_STATE_HOME/ochrelab/autosave, or
// ~/.local/state/ochrelab/autosave when that variable is unset, empty or not
// an absolute path.
std::string autosaveFolder();

// Returns the file name of the autosave of the program with process id pid
// started at startMs (milliseconds since 1970, UTC).
std::string autosaveFileName(long pid, int64_t startMs);

// Opens the file at path and takes its lock without waiting, making sure the
// file locked is the one path names. Returns the descriptor holding the lock
// (0 or more), AUTOSAVE_LOCKED or AUTOSAVE_CANNOT_OPEN.
int lockAutosaveFile(const std::string& path);

// Lets go of a lock taken by lockAutosaveFile or writeLockedFile.
void releaseAutosaveFile(int fd);

// Deletes the file at path, whose lock fd holds, then lets go of the lock.
void deleteAutosaveFile(const std::string& path, int fd);

// Writes bytes to path, making its folder first, through a locked NAME.part
// flushed to the disk and renamed onto path. Returns the descriptor holding
// the lock of the new file, or AUTOSAVE_CANNOT_OPEN or AUTOSAVE_CANNOT_WRITE
// with path as it was.
int writeLockedFile(const std::string& path, const std::string& bytes);

// Returns the paths of the autosaves in folder, the most recently written
// first, and deletes the NAME.part files that no running program holds.
std::vector<std::string> listAutosaves(const std::string& folder);
