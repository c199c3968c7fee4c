#pragma once
#include <cstdint>
#include <cstring>

// Fixed stores of the one image the operator works on. Every store is sized
// for the largest image so that loading, painting, cropping and joining never
// allocate; the arrays are zero-filled statics, resident only where touched.

constexpr int MAX_IMAGE_WIDTH = 8192;
constexpr int MAX_IMAGE_HEIGHT = 5120;
constexpr int MAX_VIEW_WIDTH = 8192;
constexpr int MAX_VIEW_HEIGHT = 4320;
// Side of the largest brush square (half-size 185) at magnification 16.
constexpr int PATCH_SIZE = 5936;
// Path buffers: UTF-8 names take up to three bytes a character.
constexpr int PATH_CAPACITY = 4096;

struct PixelCell {
    uint8_t blue;
    uint8_t green;
    uint8_t red;
    uint8_t brightness;
    int16_t label;
};

struct ImageInfo {
    char dir[PATH_CAPACITY];
    char name[PATH_CAPACITY];
    int32_t width;
    int32_t height;
    int32_t bitCount;
};

extern PixelCell WorkImage[MAX_IMAGE_HEIGHT][MAX_IMAGE_WIDTH];
extern uint32_t OldImagePlane[MAX_IMAGE_HEIGHT][MAX_IMAGE_WIDTH];
extern uint32_t BackupPlane[MAX_IMAGE_HEIGHT][MAX_IMAGE_WIDTH];
extern uint32_t DisplayBuffer[MAX_VIEW_HEIGHT][MAX_VIEW_WIDTH];
extern uint32_t BlitBuffer[MAX_VIEW_HEIGHT * MAX_VIEW_WIDTH];
extern uint32_t PatchBuffer[PATCH_SIZE][PATCH_SIZE];

// The live descriptor and the companions of the two saved planes.
extern ImageInfo gImageInfo;
extern ImageInfo OldImageInfo;
extern ImageInfo BackupInfo;

// Returns the cell's colour quad (blue, green, red, brightness from the low
// byte up) as one 32-bit value.
inline uint32_t colourQuadOf(const PixelCell& c)
{
    uint32_t q;
    std::memcpy(&q, &c, 4);
    return q;
}

// Writes a colour quad into the cell, leaving its label alone.
inline void setColourQuad(PixelCell& c, uint32_t q)
{
    std::memcpy(&c, &q, 4);
}

// Returns whether (x, y) names a pixel of the image described by info that
// the stores hold.
inline bool insideImage(const ImageInfo& info, int x, int y)
{
    return x >= 0 && y >= 0 && x < info.width && y < info.height && x < MAX_IMAGE_WIDTH && y < MAX_IMAGE_HEIGHT;
}

// Copies a NUL-terminated string into a fixed buffer, cutting it to fit.
void copyName(char* dst, const char* src, int capacity = PATH_CAPACITY);
