#pragma once
#include <cstdio>
#include <string>

constexpr int ATOMIC_FILE_CANNOT_CREATE = -2;
constexpr int ATOMIC_FILE_WRITE_FAILED = -3;

// A file written under a temporary name beside its target and renamed onto
// it once complete, so that an interrupted or failed write never leaves a
// file that looks complete. The temporary file is removed on every path that
// does not commit, the destructor included.
class AtomicFile {
public:
    AtomicFile() = default;
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;
    ~AtomicFile();

    // Creates the temporary file beside path, with the permissions a file
    // created at path directly would get. Returns 0 or
    // ATOMIC_FILE_CANNOT_CREATE.
    int open(const std::string& path);

    // The open temporary file.
    std::FILE* stream() const { return stream_; }

    // Closes the temporary file and renames it onto the target, replacing an
    // existing file. Returns 0, or ATOMIC_FILE_WRITE_FAILED with the
    // temporary file removed.
    int commit();

    // Closes and removes the temporary file.
    void discard();

private:
    std::FILE* stream_ = nullptr;
    std::string targetPath_;
    std::string tempPath_;
};

// Writes bytes to path through an AtomicFile. Returns 0,
// ATOMIC_FILE_CANNOT_CREATE or ATOMIC_FILE_WRITE_FAILED.
int writeFileAtomically(const std::string& path, const std::string& bytes);
