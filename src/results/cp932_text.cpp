/*
 * Converts the text in memory with iconv, then writes it through AtomicFile, so a failed
 * conversion leaves no result file.
 */
#include "results/cp932_text.h"

#include "results/atomic_file.h"

#include <iconv.h>

#include <cstdio>

bool toCp932Lines(const std::string& utf8, std::string& cp932)
{
    std::string lines;
    lines.reserve(utf8.size() + utf8.size() / 16);
    for (char c : utf8) {
        // An existing "\r\n" in the input becomes "\r\r\n".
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
    // iconv returns -1 on a character it cannot convert or on invalid UTF-8; the inLeft test also
    // catches a conversion that stops short.
    size_t done = iconv(cd, &in, &inLeft, &out, &outLeft);
    iconv_close(cd);
    if (done == static_cast<size_t>(-1) || inLeft != 0)
        return false;
    // The buffer is cut to the bytes actually produced.
    cp932.resize(cp932.size() - outLeft);
    return true;
}

int writeCp932TextFile(const std::string& path, const std::string& utf8)
{
    std::string bytes;
    bool converted = toCp932Lines(utf8, bytes);
    AtomicFile file;
    int created = file.open(path);
    // Even after a failed conversion the temporary file is opened. The return below then leaves it
    // to the destructor, so no file remains.
    if (created < 0)
        return created;
    if (!converted || std::fwrite(bytes.data(), 1, bytes.size(), file.stream()) != bytes.size())
        return ATOMIC_FILE_WRITE_FAILED;
    return file.commit();
}
