#pragma once

// The view's mouse-move handler: remembers the position and, by EditMode,
// moves the rubber band, traces, samples, paints or removes, then writes the
// status line.
void handleMouseMove(int x, int y);

// Writes a status text of the measurement engine: format takes the size
// step, the cursor's image point, the percentage of the current level when
// withPercent, then the current region's red, green, blue and number.
void showRegionStatus(const char* format, bool withPercent);

// Writes a status text that takes the size step and the cursor's image point.
void showRemovalStatus(const char* format);

// The button handlers of the polygon entry.
void handleLeftButtonDown(int x, int y);
void handleRightButtonDown(int x, int y);
void handleLeftDoubleClick(int x, int y);
void handleMiddleDoubleClick(int x, int y);
