#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

inline uint32_t photographHash(uint32_t v)
{
    v ^= v >> 16;
    v *= 0x7FEB352Du;
    v ^= v >> 15;
    v *= 0x846CA68Bu;
    v ^= v >> 16;
    return v;
}

// A photograph-like picture, 0x00RRGGBB top row first: broad gradients and
// soft blotches with fine grain, so that a compressed file has the entropy
// of a real photograph rather than of flat colour.
inline std::vector<uint32_t> photograph(int width, int height)
{
    std::vector<uint32_t> px(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint32_t cell = photographHash(static_cast<uint32_t>((x / 97) * 7919 + (y / 83)));
            int grain = static_cast<int>(photographHash(static_cast<uint32_t>(y) * width + x) & 31) - 16;
            int r = 120 + (x >> 6) / 2 + static_cast<int>(cell & 63) + grain;
            int g = 100 + (y >> 5) / 2 + static_cast<int>((cell >> 8) & 63) + grain;
            int b = 80 + ((x + y) >> 7) / 2 + static_cast<int>((cell >> 16) & 63) + grain;
            auto clamp = [](int v) { return static_cast<uint32_t>(v < 0 ? 0 : v > 255 ? 255 : v); };
            px[static_cast<size_t>(y) * width + x] = clamp(r) << 16 | clamp(g) << 8 | clamp(b);
        }
    }
    return px;
}
