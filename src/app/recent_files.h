#pragma once
#include "app/commands.h"
#include "image/image_store.h"

// The recent-file list of the File menu: the paths opened last, most recent
// first, each once. The desktop fills it from its settings at start and
// keeps it there; the runner starts it empty.
struct RecentFileList {
    int count;
    char paths[RECENT_FILE_COUNT][PATH_CAPACITY];
};

extern RecentFileList gRecentFiles;

// Puts a path at the top of the list; an earlier entry of the same path
// goes, and so does the last entry when the list is full.
void rememberRecentFile(const char* path);

// Opens entry index (0 for the first) as File Open opens a chosen file,
// unsaved work settled first. An entry whose file is gone is dropped from
// the list with a box. Returns the code of the open, RECENT_FILE_GONE,
// RECENT_NO_ENTRY for an index beyond the list, or RECENT_NOT_OPENED when
// the operator kept the unsaved work.
int openRecentFile(int index);

constexpr int RECENT_FILE_GONE = -2;
constexpr int RECENT_NO_ENTRY = -3;
constexpr int RECENT_NOT_OPENED = -4;
