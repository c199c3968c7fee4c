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
