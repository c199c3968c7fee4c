/*
 * Finds, names, locks, writes and lists the autosave session files on disk. A write goes into
 * NAME.part. That file is locked with flock before any byte goes in, flushed, renamed onto the
 * final name, and then its folder is flushed. The returned descriptor therefore keeps holding the
 * lock on the file that now carries the final name. lockAutosaveFile opens an existing file and
 * takes its lock without waiting, and checks by device and inode that the file it locked is still
 * the one the path names. listAutosaves relies on these locks to delete leftover parts and returns
 * the session files newest first.
 */
#include "session/autosave_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "session/session_file.h"

namespace {

constexpr const char* AUTOSAVE_SUBFOLDER = "/ochrelab/autosave";

// Another program may replace or delete an autosave between our open and our
// lock; a few more tries find the file that stays.
constexpr int LOCK_ATTEMPTS = 3;

bool endsWith(const std::string& s, const std::string& tail)
{
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Makes every missing folder of path, private to the user as the state
// folders of the desktop are.
bool makeFolders(const std::string& path)
{
    // The search starts at index 1 so that a leading slash does not make an empty first part. Each
    // prefix up to a slash is made in turn, and the last pass uses npos, so substr takes the whole
    // path. For example, "/a/b" makes "/a" and then "/a/b". EEXIST counts as success, so folders
    // that already exist pass.
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        std::string part = path.substr(0, slash);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            return true;
    }
}

bool sameFile(int fd, const std::string& path)
{
    struct stat held, named;
    // The same device and inode mean the descriptor and the name point at one file. The check
    // fails when the name has been deleted or now points at another file.
    return fstat(fd, &held) == 0 && stat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
           held.st_ino == named.st_ino;
}

bool writeAll(int fd, const std::string& bytes)
{
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = write(fd, p, left);
        // An interrupted write is tried again. A write that returns zero counts as a failure, so
        // the loop can never spin without making progress.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

// Flushes a folder's entries, so that a rename in it outlasts a power cut.
void syncFolder(const std::string& folder)
{
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

std::string folderOf(const std::string& path)
{
    size_t slash = path.rfind('/');
    // Examples of the results: "/x" gives "/", "a" gives ".", and "/a/b" gives "/a".
    return slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/") : path.substr(0, slash);
}

} // namespace

std::string autosaveFolder()
{
    const char* xdg = std::getenv("XDG_STATE_HOME");
    // Only an absolute XDG path is used. Otherwise HOME is used, and an empty string comes back
    // when neither variable gives an absolute path.
    if (xdg && xdg[0] == '/')
        return xdg + std::string(AUTOSAVE_SUBFOLDER);
    const char* home = std::getenv("HOME");
    if (!home || home[0] != '/')
        return {};
    return home + std::string("/.local/state") + AUTOSAVE_SUBFOLDER;
}

std::string autosaveFileName(long pid, int64_t startMs)
{
    std::time_t seconds = static_cast<std::time_t>(startMs / 1000);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
    char name[96];
    // The milliseconds are split across the name. With startMs 5007, the stamp is built from
    // second 5 and "007" follows it, because %03d keeps three digits.
    std::snprintf(name, sizeof name, "ochrelab-%ld-%s-%03d%s", pid, stamp, static_cast<int>(startMs % 1000),
                  SESSION_EXTENSION);
    return name;
}

int lockAutosaveFile(const std::string& path)
{
    // Each pass opens the name afresh. A replacement that happens between the open and the lock
    // only costs one attempt.
    for (int attempt = 0; attempt < LOCK_ATTEMPTS; ++attempt) {
        int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return AUTOSAVE_CANNOT_OPEN;
        // LOCK_NB makes a held lock fail at once with EWOULDBLOCK, which means a running program
        // holds the file. Any other flock error is reported as cannot open.
        if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
            bool held = errno == EWOULDBLOCK;
            close(fd);
            return held ? AUTOSAVE_LOCKED : AUTOSAVE_CANNOT_OPEN;
        }
        // Its program may have renamed a newer version onto the name and let
        // go of this one just before we locked it.
        if (sameFile(fd, path))
            return fd;
        close(fd);
    }
    // Every attempt found the name moved to another file, and that only happens while its program
    // is still writing, so the file is reported as held.
    return AUTOSAVE_LOCKED;
}

void releaseAutosaveFile(int fd)
{
    if (fd >= 0)
        close(fd);
}

void deleteAutosaveFile(const std::string& path, int fd)
{
    // Deleted while still locked: no other program can take it in between.
    unlink(path.c_str());
    releaseAutosaveFile(fd);
}

int writeLockedFile(const std::string& path, const std::string& bytes)
{
    std::string folder = folderOf(path);
    if (!makeFolders(folder))
        return AUTOSAVE_CANNOT_OPEN;
    std::string part = path + AUTOSAVE_PART_SUFFIX;
    // O_TRUNC clears what a failed earlier write left behind, and mode 0600 keeps the file
    // private. The lock is taken before writing so that listAutosaves in another program, which
    // deletes every part it can lock, leaves this one alone.
    int fd = open(part.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return AUTOSAVE_CANNOT_OPEN;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return AUTOSAVE_CANNOT_OPEN;
    }
    // On any failure, path keeps its old file and the part is removed. The rename happens only
    // after the bytes are whole and flushed.
    if (!writeAll(fd, bytes) || fsync(fd) != 0 || rename(part.c_str(), path.c_str()) != 0) {
        unlink(part.c_str());
        close(fd);
        return AUTOSAVE_CANNOT_WRITE;
    }
    // The descriptor still holds the lock, and after the rename it is the file that path names.
    syncFolder(folder);
    return fd;
}

std::vector<std::string> listAutosaves(const std::string& folder)
{
    struct Found {
        std::string path;
        timespec written;
    };
    std::vector<Found> found;
    std::vector<std::string> parts;
    if (DIR* d = opendir(folder.c_str())) {
        while (dirent* e = readdir(d)) {
            std::string path = folder + "/" + e->d_name;
            struct stat st;
            // stat follows links. Anything that is not a regular file, including "." and "..", is
            // passed over.
            if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
                continue;
            if (endsWith(path, SESSION_EXTENSION))
                found.push_back({path, st.st_mtim});
            else if (endsWith(path, std::string(SESSION_EXTENSION) + AUTOSAVE_PART_SUFFIX))
                parts.push_back(path);
        }
        closedir(d);
    }
    // A part left by a program that ended while writing is of no use.
    for (const std::string& part : parts) {
        // Only parts whose lock can be taken are deleted. A part that a running program is writing
        // answers AUTOSAVE_LOCKED and stays.
        int fd = lockAutosaveFile(part);
        if (fd >= 0)
            deleteAutosaveFile(part, fd);
    }
    // Files are sorted by modification time, seconds first and then nanoseconds, newest first.
    // Equal times fall back to descending path, so the order does not depend on the folder's
    // listing order.
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        if (a.written.tv_sec != b.written.tv_sec)
            return a.written.tv_sec > b.written.tv_sec;
        if (a.written.tv_nsec != b.written.tv_nsec)
            return a.written.tv_nsec > b.written.tv_nsec;
        return a.path > b.path;
    });
    std::vector<std::string> paths;
    for (const Found& f : found)
        paths.push_back(f.path);
    return paths;
}
