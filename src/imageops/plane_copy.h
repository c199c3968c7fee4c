#pragma once
#include <cstdint>

#include "image/image_store.h"

// A colour-only image store laid out like WorkImage: cell (x, y) holds the
// four colour bytes of a PixelCell as one 32-bit value.
using ColourPlane = uint32_t[MAX_IMAGE_HEIGHT][MAX_IMAGE_WIDTH];

// Copies the colour quads of the current image into plane and the whole
// current descriptor into record.
void saveImageCopy(ColourPlane& plane, ImageInfo& record);

// Puts the colour quads inside record's size back into WorkImage (labels and
// cells outside that size untouched) and makes record the current descriptor.
void restoreImageCopy(const ColourPlane& plane, const ImageInfo& record);
