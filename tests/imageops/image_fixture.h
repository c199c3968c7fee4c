#pragma once
#include <cstdint>
#include <functional>

#include "image/image_store.h"

// Colours are 0x00RRGGBB; the brightness byte is the channel average, as the
// intake stores it.
inline void setPixel(int x, int y, uint32_t rgb)
{
    PixelCell& c = WorkImage[y][x];
    c.blue = rgb & 0xFF;
    c.green = (rgb >> 8) & 0xFF;
    c.red = (rgb >> 16) & 0xFF;
    c.brightness = static_cast<uint8_t>((c.blue + c.green + c.red) / 3);
}

inline uint32_t rgbAt(int x, int y)
{
    const PixelCell& c = WorkImage[y][x];
    return uint32_t(c.red) << 16 | uint32_t(c.green) << 8 | c.blue;
}

inline uint32_t grey(int v)
{
    return uint32_t(v) * 0x010101u;
}

// A colour with a step of at least 3 in red to every neighbour, so no pair of
// neighbours is ever flat.
inline uint32_t busy(int x, int y)
{
    return uint32_t((x * 5 + y * 3 + 40) & 0xFF) << 16 | uint32_t((x * 11 + 60) & 0xFF) << 8 | 0x80;
}

// Busy picture with a frame of the given colour and thickness on every side.
inline std::function<uint32_t(int, int)> framed(int width, int height, int thickness, uint32_t frame)
{
    return [=](int x, int y) {
        bool inFrame = x < thickness || y < thickness || x >= width - thickness || y >= height - thickness;
        return inFrame ? frame : busy(x, y);
    };
}

// Old and new images tell apart by their blue byte; red and green follow the
// row and column.
inline uint32_t oldPixel(int x, int y)
{
    return uint32_t(y & 0xFF) << 16 | uint32_t(x & 0xFF) << 8 | 0x01;
}

inline uint32_t newPixel(int x, int y)
{
    return uint32_t(y & 0xFF) << 16 | uint32_t(x & 0xFF) << 8 | 0x02;
}

// The new image, whose first row repeats old row `row`.
inline std::function<uint32_t(int, int)> newStartingWithOldRow(int row)
{
    return [row](int x, int y) { return y == 0 ? oldPixel(x, row) : newPixel(x, y); };
}

// Makes the current image width × height with the given colours and no paint.
inline void loadImage(int width, int height, const std::function<uint32_t(int, int)>& pixel)
{
    gImageInfo.width = width;
    gImageInfo.height = height;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            setPixel(x, y, pixel(x, y));
            WorkImage[y][x].label = 0;
        }
}

// The four colour bytes of a colour as a plane cell.
inline uint32_t quadOf(uint32_t rgb)
{
    uint32_t b = rgb & 0xFF, g = (rgb >> 8) & 0xFF, r = (rgb >> 16) & 0xFF;
    return b | g << 8 | r << 16 | ((b + g + r) / 3) << 24;
}

// Fills BackupPlane and BackupInfo with a width × height image.
inline void loadBackup(int width, int height, const std::function<uint32_t(int, int)>& pixel)
{
    BackupInfo.width = width;
    BackupInfo.height = height;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            BackupPlane[y][x] = quadOf(pixel(x, y));
}

// Fills OldImagePlane and OldImageInfo with a width × height image.
inline void loadOldImage(int width, int height, const std::function<uint32_t(int, int)>& pixel)
{
    OldImageInfo.width = width;
    OldImageInfo.height = height;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            OldImagePlane[y][x] = quadOf(pixel(x, y));
}
