#include "image/jpeg_intake.h"

#include <cstring>

#include "image/image_store.h"

int imageKindOf(const char*) { return -1; }
int convertJpegToWorkBmp(char*, const char*, const char*) { return -1; }
int directoryOf(const char* path, char* out)
{
    const char* slash = std::strrchr(path, '/');
    int len = slash ? static_cast<int>(slash - path) + 1 : 0;
    std::memcpy(out, path, len);
    out[len] = '\0';
    return len;
}
