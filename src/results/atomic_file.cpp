/*
 * Writes go to a temporary file beside the target, named path plus ".tmp<pid>-<attempt>", so the
 * final rename stays inside one folder. The calls run in order: open, write through stream(), then
 * commit or discard. Both discard and the destructor remove any temporary file that was not
 * committed.
 */
#include "results/atomic_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

AtomicFile::~AtomicFile()
{
    discard();
}

int AtomicFile::open(const std::string& path)
{
    // Reopening first drops any earlier uncommitted temporary file.
    discard();
    targetPath_ = path;
    // The mode 0666 passes through the process's umask and the folder's
    // default ACL exactly as for a file created at path itself.
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string temp = path + ".tmp" + std::to_string(getpid()) + "-" + std::to_string(attempt);
        // O_EXCL makes creation fail with EEXIST when the name is taken, so an existing file is
        // never reused; the next attempt number is tried, up to 100.
        int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return ATOMIC_FILE_CANNOT_CREATE;
        }
        stream_ = fdopen(fd, "wb");
        if (stream_ == nullptr) {
            // tempPath_ is not set yet, so discard would not remove this file; it is unlinked
            // here.
            close(fd);
            unlink(temp.c_str());
            return ATOMIC_FILE_CANNOT_CREATE;
        }
        tempPath_ = temp;
        return 0;
    }
    return ATOMIC_FILE_CANNOT_CREATE;
}

int AtomicFile::commit()
{
    if (stream_ == nullptr)
        return ATOMIC_FILE_WRITE_FAILED;
    // fclose flushes the buffer; when it fails, data may be missing, so the rename is skipped.
    bool closed = std::fclose(stream_) == 0;
    stream_ = nullptr;
    if (closed && std::rename(tempPath_.c_str(), targetPath_.c_str()) == 0) {
        tempPath_.clear();
        return 0;
    }
    unlink(tempPath_.c_str());
    tempPath_.clear();
    return ATOMIC_FILE_WRITE_FAILED;
}

void AtomicFile::discard()
{
    if (stream_ != nullptr) {
        std::fclose(stream_);
        stream_ = nullptr;
    }
    if (!tempPath_.empty()) {
        unlink(tempPath_.c_str());
        tempPath_.clear();
    }
}

int writeFileAtomically(const std::string& path, const std::string& bytes)
{
    AtomicFile file;
    int created = file.open(path);
    if (created < 0)
        return created;
    if (std::fwrite(bytes.data(), 1, bytes.size(), file.stream()) != bytes.size())
        return ATOMIC_FILE_WRITE_FAILED;
    return file.commit();
}
