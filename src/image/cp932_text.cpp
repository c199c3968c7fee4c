/*
 * Writes result text as code page 932 with CR LF line ends. The bytes go to a uniquely named
 * temporary file beside the target, which is renamed onto the target only after a full write and
 * close. beginResultFile must return RESULT_FILE_OK before finishResultFile is called, because
 * finishResultFile closes the stream unconditionally. writeCp932TextFile converts first and still
 * creates the temporary file when conversion fails, so that file is removed and
 * RESULT_FILE_WRITE_FAILED is returned.
 */
#include "image/cp932_text.h"

#include <fcntl.h>
#include <iconv.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

int beginResultFile(ResultFile& file, const std::string& path)
{
    file.targetPath = path;
    file.stream = nullptr;
    // The mode 0666 passes through the process's umask and the folder's
    // default ACL exactly as for a file created at path itself.
    for (int attempt = 0; attempt < 100; ++attempt) {
        // For example, path "out.txt" in process 412 tries "out.txt.tmp412-0", then
        // "out.txt.tmp412-1", and so on.
        file.tempPath = path + ".tmp" + std::to_string(getpid()) + "-" + std::to_string(attempt);
        // O_EXCL never opens an existing file: EEXIST moves on to the next name, and any other
        // error ends the attempt. After 100 taken names it gives up.
        int fd = open(file.tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return RESULT_FILE_CANNOT_CREATE;
        }
        file.stream = fdopen(fd, "wb");
        if (file.stream == nullptr) {
            // Both the descriptor and the new file are removed, so a failure leaves nothing
            // behind.
            close(fd);
            unlink(file.tempPath.c_str());
            return RESULT_FILE_CANNOT_CREATE;
        }
        return RESULT_FILE_OK;
    }
    return RESULT_FILE_CANNOT_CREATE;
}

int finishResultFile(ResultFile& file, bool written)
{
    bool closed = std::fclose(file.stream) == 0;
    file.stream = nullptr;
    // rename replaces any existing target in one step.
    if (written && closed && std::rename(file.tempPath.c_str(), file.targetPath.c_str()) == 0)
        return RESULT_FILE_OK;
    // Reached on an unwritten file, a failed close or a failed rename. Only the temporary file is
    // removed.
    unlink(file.tempPath.c_str());
    return RESULT_FILE_WRITE_FAILED;
}

bool toCp932Lines(const std::string& utf8, std::string& cp932)
{
    std::string lines;
    // Leaves room for a CR on about one byte in sixteen, so short lines avoid regrowing the
    // string.
    lines.reserve(utf8.size() + utf8.size() / 16);
    for (char c : utf8) {
        // "a\nb" becomes "a\r\nb".
        if (c == '\n')
            lines += '\r';
        lines += c;
    }
    iconv_t cd = iconv_open("CP932", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return false;
    // Every character takes at most as many bytes in code page 932 as in
    // UTF-8.
    cp932.assign(lines.size(), '\0');
    char* in = lines.data();
    size_t inLeft = lines.size();
    char* out = cp932.data();
    size_t outLeft = cp932.size();
    size_t done = iconv(cd, &in, &inLeft, &out, &outLeft);
    iconv_close(cd);
    // An unconvertible or incomplete sequence returns -1 or leaves input unread.
    if (done == static_cast<size_t>(-1) || inLeft != 0)
        return false;
    // Drops the unused tail of the output buffer.
    cp932.resize(cp932.size() - outLeft);
    return true;
}

int writeCp932TextFile(const std::string& path, const std::string& utf8)
{
    std::string bytes;
    bool converted = toCp932Lines(utf8, bytes);
    ResultFile file;
    int created = beginResultFile(file, path);
    if (created != RESULT_FILE_OK)
        return created;
    bool written = converted && std::fwrite(bytes.data(), 1, bytes.size(), file.stream) == bytes.size();
    return finishResultFile(file, written);
}
