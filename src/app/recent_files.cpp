/*
 * Keeps the File menu's recent-file list in gRecentFiles and opens its entries. Entries are
 * shifted in place with copyName, newest at index 0. Opening an entry first checks that the file
 * still exists, then settles unsaved work, then goes through openFile as File Open does.
 */
#include "app/recent_files.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "app/messages.h"
#include "app/ochrelab_view.h"
#include "app/session_commands.h"
#include "base/format.h"
#include "platform/platform.h"

RecentFileList gRecentFiles;

namespace {

void dropEntry(RecentFileList& list, int index)
{
    for (int i = index; i + 1 < list.count; ++i)
        copyName(list.paths[i], list.paths[i + 1]);
    --list.count;
}

} // namespace

void rememberRecentFile(const char* path)
{
    RecentFileList& list = gRecentFiles;
    // A count outside 0..RECENT_FILE_COUNT, as from stored settings, is pulled into range before
    // it indexes paths.
    list.count = std::clamp(list.count, 0, RECENT_FILE_COUNT);
    for (int i = 0; i < list.count; ++i)
        if (std::strcmp(list.paths[i], path) == 0) {
            dropEntry(list, i);
            break;
        }
    // On a full list the oldest entry goes, so the shift below stays inside the array.
    if (list.count == RECENT_FILE_COUNT)
        --list.count;
    for (int i = list.count; i > 0; --i)
        copyName(list.paths[i], list.paths[i - 1]);
    copyName(list.paths[0], path);
    ++list.count;
}

int openRecentFile(int index)
{
    RecentFileList& list = gRecentFiles;
    if (index < 0 || index >= list.count)
        return RECENT_NO_ENTRY;
    char path[PATH_CAPACITY];
    // Copied out because dropEntry shifts the entries before the path is shown in the box.
    copyName(path, list.paths[index]);
    std::error_code error;
    if (!std::filesystem::exists(path, error)) {
        dropEntry(list, index);
        messageBox(formatPrintf(RECENT_FILE_GONE_FORMAT, path), MB_OK);
        return RECENT_FILE_GONE;
    }
    if (!settleUnsavedWork())
        return RECENT_NOT_OPENED;
    return openFile(path);
}
