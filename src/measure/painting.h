#pragma once
#include "platform/view_surface.h"

// Labels every pixel of the image window (image pixels, right and bottom
// exclusive, inside the stores) with the current region; changed is set when
// a label differed. Returns the rectangle to recompose, in image pixels.
Rect stampPaint(Rect window, bool& changed);

// Clears the labels of the image window, with freshOnly only those of the
// current region; changed is set when a label was cleared. Returns the
// rectangle to recompose, in image pixels.
Rect stampRemoval(Rect window, bool freshOnly, bool& changed);

// stampPaint of every square of half-size h centred on an image pixel of
// the straight segment from `from` to `to` (Bresenham, both ends included),
// each clipped to clip (image pixels inside the stores). Returns the
// rectangle that holds every stamped pixel.
Rect stampPaintAlong(Point from, Point to, int h, Rect clip, bool& changed);

// stampRemoval along the segment, as stampPaintAlong paints.
Rect stampRemovalAlong(Point from, Point to, int h, Rect clip, bool freshOnly, bool& changed);
