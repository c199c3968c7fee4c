#include "imageops/brighten.h"

#include <algorithm>
#include <cstring>

#include "image/image_store.h"

namespace {

constexpr double RISE_FACTOR = -0.1;

// Eight cells make 48 bytes, a whole number of vector registers; the mask
// lifts the brightness and label bytes out of the way of the minimum.
constexpr int CHUNK_CELLS = 8;
constexpr int CHUNK_BYTES = CHUNK_CELLS * sizeof(PixelCell);
static_assert(sizeof(PixelCell) == 6, "a cell is blue, green, red, brightness and a 16-bit label");

constexpr uint8_t NON_CHANNEL_MASK[CHUNK_BYTES] = {
    0, 0, 0, 255, 255, 255, 0, 0, 0, 255, 255, 255, 0, 0, 0, 255, 255, 255, 0, 0, 0, 255, 255, 255,
    0, 0, 0, 255, 255, 255, 0, 0, 0, 255, 255, 255, 0, 0, 0, 255, 255, 255, 0, 0, 0, 255, 255, 255};

int darkestChannel(int w, int h)
{
    uint8_t lane[CHUNK_BYTES];
    std::memset(lane, 255, sizeof lane);
    int m = 255;
    for (int y = 0; y < h; ++y) {
        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(WorkImage[y]);
        int x = 0;
        for (; x + CHUNK_CELLS <= w; x += CHUNK_CELLS, bytes += CHUNK_BYTES) {
            // A local copy tells the compiler the lanes cannot alias the image.
            uint8_t chunk[CHUNK_BYTES];
            std::memcpy(chunk, bytes, CHUNK_BYTES);
            for (int j = 0; j < CHUNK_BYTES; ++j)
                lane[j] = std::min<uint8_t>(lane[j], chunk[j] | NON_CHANNEL_MASK[j]);
        }
        for (; x < w; ++x) {
            const PixelCell& c = WorkImage[y][x];
            m = std::min({m, int(c.blue), int(c.green), int(c.red)});
        }
    }
    for (uint8_t v : lane)
        m = std::min(m, int(v));
    return m;
}

} // namespace

int raiseMinimumBrightness()
{
    const int w = gImageInfo.width, h = gImageInfo.height;
    const int m = darkestChannel(w, h);
    const int span = 255 - m;
    if (span < 1)
        return BRIGHTEN_NOTHING_TO_DO;
    const int rise = int(span * RISE_FACTOR);
    const int n = m - rise;
    const double f = double(255 - n) / span;

    // Distances to white shrink by f; truncating the shrunk distance keeps
    // every value at or below its exact image, so 255 stays 255 and order is
    // kept. The mapping depends on the value alone, so each of the 256 values
    // is evaluated once, into one table per channel already shifted to the
    // channel's place in the colour quad.
    uint32_t blue[256], green[256], red[256];
    for (int c = 0; c < 256; ++c) {
        const uint32_t v = uint32_t(255 - int((255 - c) * f));
        blue[c] = v;
        green[c] = v << 8;
        red[c] = v << 16;
    }
    for (int y = 0; y < h; ++y) {
        PixelCell* row = WorkImage[y];
        for (int x = 0; x < w; ++x) {
            const uint32_t q = colourQuadOf(row[x]);
            setColourQuad(row[x], blue[q & 0xFF] | green[(q >> 8) & 0xFF] | red[(q >> 16) & 0xFF] | (q & 0xFF000000u));
        }
    }
    return m * 256 + n;
}
