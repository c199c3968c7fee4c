// Feeds arbitrary bytes to the session reader. A session it accepts must fit
// the stores: restoring its work into an image of its size never fails.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "image/image_store.h"
#include "session/session_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SessionContents c;
    std::string reason;
    int r = decodeSession(data, size, c, reason);
    if (r < 0) {
        if (reason.empty())
            std::abort();
        return 0;
    }
    if (c.image.width < 1 || c.image.width > MAX_IMAGE_WIDTH || c.image.height < 1 ||
        c.image.height > MAX_IMAGE_HEIGHT)
        std::abort();
    if (!c.plane.empty() && c.plane.size() != static_cast<size_t>(c.image.width) * c.image.height)
        std::abort();
    gImageInfo.width = c.image.width;
    gImageInfo.height = c.image.height;
    if (restoreWorkSnapshot(c.work) != 0)
        std::abort();
    return 0;
}
