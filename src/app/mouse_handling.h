#pragma once

// The view's mouse-move handler: remembers the position and, by EditMode,
// moves the rubber band, traces, samples, paints or removes, then writes the
// status line.
void handleMouseMove(int x, int y);

// The button handlers of the polygon entry.
void handleLeftButtonDown(int x, int y);
void handleRightButtonDown(int x, int y);
void handleLeftDoubleClick(int x, int y);
void handleMiddleDoubleClick(int x, int y);

// One wheel step at client (x, y), delta positive away from the user: the
// scroll key up or down, with MK_SHIFT left or right, with MK_CONTROL the
// zoom key, the view then zoomed around the pointer.
void handleMouseWheel(int x, int y, int delta, unsigned keys);
