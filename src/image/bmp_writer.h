#pragma once
#include <cstdint>
#include <cstdio>

constexpr int BMP_WRITE_FAILED = -1;

// Writes the 54-byte header of an uncompressed bottom-up 24-bit bitmap with a
// 40-byte info header. Returns 0, or BMP_WRITE_FAILED.
int writeBmp24Header(std::FILE* f, int width, int height);

// Bytes of one stored row of a 24-bit bitmap: 3 x width padded to 4.
inline int bmpRowBytes(int width)
{
    return ((3 * width + 3) / 4) * 4;
}

// Writes a whole 24-bit bitmap of 0x00RRGGBB pixels (top row first, given
// row stride in pixels) to path. Returns 0, or BMP_WRITE_FAILED.
int writeBmp24File(const char* path, const uint32_t* pixels, int width, int height, int stride);
