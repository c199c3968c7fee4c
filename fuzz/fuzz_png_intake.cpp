// Feeds arbitrary bytes as a PNG file through the whole intake: decoding,
// work.bmp, and the store.
#include <cstddef>
#include <cstdint>

#include "fuzz_support.h"
#include "image/bmp_reader.h"
#include "image/image_store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    setUpFuzzPlatform();
    std::string path = writeFuzzFile("input.png", data, size);
    ImageInfo before = gImageInfo;
    int accepted = intakeImage(path.c_str(), nullptr);
    checkIntakeOutcome(accepted, before);
    return 0;
}
