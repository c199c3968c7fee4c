/*
 * Defines the image stores and descriptors declared in image_store.h. copyName copies at most
 * capacity - 1 bytes and always terminates.
 */
#include "image/image_store.h"

PixelCell WorkImage[MAX_IMAGE_HEIGHT][MAX_IMAGE_WIDTH];
uint32_t OldImagePlane[MAX_IMAGE_HEIGHT][MAX_IMAGE_WIDTH];
uint32_t BackupPlane[MAX_IMAGE_HEIGHT][MAX_IMAGE_WIDTH];
uint32_t DisplayBuffer[MAX_VIEW_HEIGHT][MAX_VIEW_WIDTH];
uint32_t BlitBuffer[MAX_VIEW_HEIGHT * MAX_VIEW_WIDTH];
uint32_t PatchBuffer[PATCH_SIZE][PATCH_SIZE];

ImageInfo gImageInfo;
ImageInfo OldImageInfo;
ImageInfo BackupInfo;

void copyName(char* dst, const char* src, int capacity)
{
    int n = 0;
    // With capacity 4, "abcdef" becomes "abc". Capacity must be at least 1 for dst[n] to be valid.
    while (n < capacity - 1 && src[n] != '\0')
        ++n;
    std::memcpy(dst, src, n);
    dst[n] = '\0';
}
