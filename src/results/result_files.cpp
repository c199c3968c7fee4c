/*
 * Forms result file names from an image path: the base is cut at the first '.' of the last path
 * component, the suffix is appended, and the length is checked.
 */
#include "results/result_files.h"

#include <cstring>

#include "image/image_store.h"

bool resultBaseName(const char* name, std::string& base)
{
    const char* fileName = std::strrchr(name, '/');
    fileName = fileName == nullptr ? name : fileName + 1;
    // The search starts after the last '/', so "/data/a.b/img.x.bmp" gives the base
    // "/data/a.b/img".
    const char* dot = std::strchr(fileName, '.');
    if (dot == nullptr)
        return false;
    base.assign(name, static_cast<size_t>(dot - name));
    return true;
}

int resultPath(const char* name, const char* suffix, std::string& path)
{
    std::string base;
    if (!resultBaseName(name, base))
        return RESULT_NO_BASE;
    path = base + suffix;
    // The path must leave room for the terminator in a PATH_CAPACITY buffer.
    if (path.size() >= static_cast<size_t>(PATH_CAPACITY))
        return RESULT_CANNOT_CREATE;
    return RESULT_WRITTEN;
}
