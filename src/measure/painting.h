#pragma once
#include "platform/view_surface.h"

// Labels every pixel of the image window (image pixels, right and bottom
// exclusive, inside the stores) with the current region. Returns the changed
// rectangle, in image pixels.
Rect stampPaint(Rect window);

// Clears the labels of the image window, with freshOnly only those of the
// current region. Returns the changed rectangle, in image pixels.
Rect stampRemoval(Rect window, bool freshOnly);
