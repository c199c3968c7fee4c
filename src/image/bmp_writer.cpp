/*
 * Builds uncompressed 24-bit bottom-up bitmaps: a 54-byte header, a 40-byte info header, and rows
 * of blue-green-red bytes padded to four bytes. put16 and put32 store values little-endian into
 * the header buffer. fitsBmpSizeFields screens every write, so the size fields cannot wrap.
 * writeBmp24File writes the header through writeBmp24Header and then converts one row at a time
 * into a single reused row buffer.
 */
#include "image/bmp_writer.h"

#include <cstring>
#include <memory>

namespace {

void put16(uint8_t* p, uint32_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

void put32(uint8_t* p, uint32_t v)
{
    put16(p, v & 0xFFFF);
    put16(p + 2, v >> 16);
}

// The largest picture whose file size still fits the 32-bit size fields.
bool fitsBmpSizeFields(int width, int height)
{
    if (width < 0 || height < 0)
        return false;
    // Worked in 64 bits so that large sides cannot overflow. For example, width 5 gives (15 + 3) /
    // 4 * 4 = 16 bytes.
    int64_t rowBytes = (3 * static_cast<int64_t>(width) + 3) / 4 * 4;
    return 54 + rowBytes * height <= 0xFFFFFFFFLL;
}

} // namespace

int writeBmp24Header(std::FILE* f, int width, int height)
{
    if (!fitsBmpSizeFields(width, height))
        return BMP_WRITE_FAILED;
    uint32_t imageSize = static_cast<uint32_t>(bmpRowBytes(width)) * static_cast<uint32_t>(height);
    uint8_t h[54] = {};
    h[0] = 'B';
    h[1] = 'M';
    put32(h + 2, 54 + imageSize);
    put32(h + 10, 54);
    put32(h + 14, 40);
    put32(h + 18, static_cast<uint32_t>(width));
    put32(h + 22, static_cast<uint32_t>(height));
    put16(h + 26, 1);
    put16(h + 28, 24);
    put32(h + 34, imageSize);
    return std::fwrite(h, 1, sizeof h, f) == sizeof h ? 0 : BMP_WRITE_FAILED;
}

int writeBmp24File(const char* path, const uint32_t* pixels, int width, int height, int stride)
{
    if (!fitsBmpSizeFields(width, height) || stride < width)
        return BMP_WRITE_FAILED;
    std::FILE* f = std::fopen(path, "wb");
    if (!f)
        return BMP_WRITE_FAILED;
    int rowBytes = bmpRowBytes(width);
    // The buffer is value-initialised, so its padding bytes stay zero for every row. A width of 0
    // still gets one byte.
    std::unique_ptr<uint8_t[]> row(new (std::nothrow) uint8_t[rowBytes > 0 ? rowBytes : 1]());
    bool ok = row && writeBmp24Header(f, width, height) == 0;
    // Starts at the last picture row because the file stores rows bottom-up.
    for (int r = height - 1; ok && r >= 0; --r) {
        const uint32_t* src = pixels + static_cast<size_t>(r) * stride;
        uint8_t* d = row.get();
        for (int x = 0; x < width; ++x, d += 3) {
            // The low byte of 0x00RRGGBB is blue, which the file stores first.
            d[0] = static_cast<uint8_t>(src[x]);
            d[1] = static_cast<uint8_t>(src[x] >> 8);
            d[2] = static_cast<uint8_t>(src[x] >> 16);
        }
        ok = std::fwrite(row.get(), 1, rowBytes, f) == static_cast<size_t>(rowBytes);
    }
    // Closing flushes buffered rows, so a failed close also fails the write.
    if (std::fclose(f) != 0)
        ok = false;
    return ok ? 0 : BMP_WRITE_FAILED;
}
