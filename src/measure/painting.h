#pragma once
#include "platform/view_surface.h"

// Labels the brush window at the cursor with the current region, recomposes
// what changed and moves the brush frame there (pair of Painting).
void paintAt(ViewSurface& dc);

// 'W' from ColourSampled once the equal-colour decision lets it paint:
// Painting, and one stamp at the cursor.
void startPainting(ViewSurface& dc);

// 'W' from EraseFreshPaint: Painting, with nothing stamped until the mouse
// moves.
void resumePainting();

// Recomposes the client area that shows the image window (image pixels)
// after its labels changed; returns the window's overlay rectangle.
Rect recomposeWindow(Rect window);
