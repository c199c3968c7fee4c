#pragma once
#include <cstdint>

#include "platform/view_surface.h"

// Result codes of beginColourSearch.
constexpr int SAMPLING_STARTED = 0;
constexpr int SAMPLING_PAINT_HIDDEN = -1;
constexpr int SAMPLING_NUMBERS_EXHAUSTED = -2;

// Result of sampleWindow when the window holds no pixel.
constexpr int SAMPLING_WINDOW_EMPTY = -1;

// Result codes of finishRegion.
constexpr int REGION_FINISHED = 0;
constexpr int REPAIR_FINISHED = 1;
constexpr int LAST_REGION_FINISHED = 2;

// Returns the average colour of a non-empty window of the image as a display
// pixel 0x00RRGGBB, painted pixels counted in their region's colour.
uint32_t windowAverage(Rect window);

// Averages the window (image pixels) into the current region's colour unless
// the colour is locked. Returns 0, or SAMPLING_WINDOW_EMPTY with nothing
// changed.
int sampleWindow(Rect window);

// 'Q' in Idle: a colour search may start unless paint is hidden or the
// numbers are used up; starting it unlocks the colour. Returns a SAMPLING_
// code.
int beginColourSearch();

// Returns the region at image pixel (x, y) whose colour equals the current
// region's, or 0 when there is none (a point outside the image included).
int equalColourRegion(int x, int y);

// Settles the first 'W' of a region: with an equal region k, repair it on
// repair != 0 or start new work at its level otherwise, both with the colour
// locked; with k 0, marks new work. Returns 1 when k was an equal region
// (nothing is to be painted), else 0.
int decideEqualColour(int k, int repair);

// Keeps the current colour while the search goes on.
void lockColour();

// Lets the colour follow the sampling window again.
void unlockColour();

// Applies a confirmed finish: stores the level and moves on to the next
// region, or back to the saved number after a repair. Finishing the last
// possible region uses the numbers up. Returns REGION_FINISHED,
// REPAIR_FINISHED or LAST_REGION_FINISHED.
int finishRegion();
