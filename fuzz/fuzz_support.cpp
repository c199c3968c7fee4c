/*
 * Shared setup for the intake fuzzers. The first setUpFuzzPlatform call makes a private folder,
 * installs a quiet backend and a null view, and sets that folder as the image directory.
 * writeFuzzFile places each input there, and checkIntakeOutcome aborts on a descriptor outside the
 * store's limits or one changed by a refused intake.
 */
#include "fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "image/image_store.h"
#include "platform/platform.h"
#include "support/null_platform.h"

namespace {

// Stays empty until setUpFuzzPlatform has made the folder; writeFuzzFile depends on that call
// coming first.
std::string folder;

} // namespace

void setUpFuzzPlatform()
{
    static QuietBackend backend;
    static NullView view;
    if (!folder.empty())
        return;
    char pattern[] = "/tmp/ochrelab-fuzz-XXXXXX";
    if (!mkdtemp(pattern))
        std::abort();
    folder = pattern;
    installPlatform(&backend, &view);
    copyName(gImageInfo.dir, (folder + "/").c_str());
}

std::string writeFuzzFile(const char* name, const uint8_t* data, size_t size)
{
    std::string path = folder + "/" + name;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        std::abort();
    // A zero-size input skips the write and leaves an empty file.
    if (size > 0 && std::fwrite(data, 1, size, f) != size)
        std::abort();
    std::fclose(f);
    return path;
}

void checkIntakeOutcome(int accepted, const ImageInfo& before)
{
    const ImageInfo& now = gImageInfo;
    if (now.width < 0 || now.height < 0 || now.width > MAX_IMAGE_WIDTH || now.height > MAX_IMAGE_HEIGHT)
        std::abort();
    if (accepted < 0 && (now.width != before.width || now.height != before.height || now.bitCount != before.bitCount
                      || std::strcmp(now.name, before.name) != 0))
        std::abort();
}
