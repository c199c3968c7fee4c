#pragma once
#include "display/view_geometry.h"
#include "platform/view_surface.h"

// Result codes of startSampling.
constexpr int SAMPLING_STARTED = 0;
constexpr int SAMPLING_PAINT_HIDDEN = -1;
constexpr int SAMPLING_NUMBERS_EXHAUSTED = -2;

// Result codes of finishRegion.
constexpr int REGION_FINISHED = 0;
constexpr int REPAIR_FINISHED = 1;
constexpr int LAST_REGION_FINISHED = 2;

// Returns the square of half-size h around image pixel (cx, cy), clipped to
// the visible part of the image, in image pixels (right and bottom exclusive).
Rect brushWindow(const ViewGeometry& g, int cx, int cy, int h);

// Sets the cursor's image position from a client point.
void locateCursor(int clientX, int clientY);

// Returns the average colour of a non-empty window of the image as a display
// pixel 0x00RRGGBB, painted pixels counted in their region's colour.
uint32_t windowAverage(Rect window);

// Averages the sampling window at the cursor into the current region's colour
// (unless locked) and moves the marker there; the previous marker is restored
// first when markerOnScreen. Returns -1 when the window is empty.
int sampleAt(ViewSurface& dc, bool markerOnScreen);

// 'Q' in Idle: starts the colour search at the last mouse position and ends
// in ColourSampled with the marker drawn. Returns a SAMPLING_ code.
int startSampling(ViewSurface& dc);

// Returns the region under the cursor whose colour equals the current
// region's, or 0 when there is none (the cursor outside the image included).
int equalColourRegion();

// Settles the first 'W' of a region: with an equal region k, repair it on
// repair != 0 or start new work at its level otherwise, both back in
// ColourSearch with the colour locked; with k 0, marks new work. Returns 1
// when k was an equal region (nothing is to be painted), else 0.
int decideEqualColour(int k, int repair);

// 'Q' in Painting or EraseFreshPaint: keeps the colour and samples on.
void lockColour();

// 'Q' in EraseAnyPaint: samples on with the colour following the window.
void unlockToSampling();

// Applies a confirmed finish: stores the level and moves on to the next
// region, or back to the saved number after a repair. Finishing the last
// possible region ends the colour search instead. Returns REGION_FINISHED,
// REPAIR_FINISHED or LAST_REGION_FINISHED.
int finishRegion();

// 'Q' while sampling unlocked: back to Idle.
void cancelSampling();
