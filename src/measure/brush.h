#pragma once

constexpr int BRUSH_STEP_COUNT = 12;
constexpr int BRUSH_HALF_SIZES[BRUSH_STEP_COUNT] = {0, 1, 3, 5, 8, 13, 21, 34, 55, 89, 144, 185};
constexpr int DEFAULT_BRUSH_STEP = 7;

// The one size of the sampling window, the paint brush and the removal brush:
// a square of 2 * brushHalfSize + 1 image pixels. It is the operator's
// viewing choice, not part of the work.
struct BrushSize {
    int brushSizeStep;
    int brushHalfSize;
};

extern BrushSize gBrush;

// The continuous brush: with interpolate 1 a mouse move stamps at every
// image pixel of the way from the previous stamp, so that a fast stroke
// leaves no gap. It is the operator's choice, kept by the desktop, not part
// of the work.
struct BrushTrail {
    int interpolate;
    int lastX; // image pixel of the previous stamp
    int lastY;
};

extern BrushTrail gBrushTrail;

// Sets the size step (1 to 12) and the half-size that goes with it.
void setBrushStep(int step);

// Moves the size step by delta (-1 or +1) within 1..12.
void stepBrushSize(int delta);
