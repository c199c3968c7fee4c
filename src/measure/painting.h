#pragma once
#include "platform/view_surface.h"

// Labels every pixel of the image window (image pixels, right and bottom
// exclusive, inside the stores) with the current region. Returns the changed
// rectangle, in image pixels.
Rect stampPaint(Rect window);

// Clears the labels of the image window, with freshOnly only those of the
// current region. Returns the changed rectangle, in image pixels.
Rect stampRemoval(Rect window, bool freshOnly);

// stampPaint of every square of half-size h centred on an image pixel of
// the straight segment from `from` to `to` (Bresenham, both ends included),
// each clipped to clip (image pixels inside the stores). Returns the
// rectangle that holds every changed pixel.
Rect stampPaintAlong(Point from, Point to, int h, Rect clip);

// stampRemoval along the segment, as stampPaintAlong paints.
Rect stampRemovalAlong(Point from, Point to, int h, Rect clip, bool freshOnly);
