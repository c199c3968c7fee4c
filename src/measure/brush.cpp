#include "measure/brush.h"

#include <algorithm>

BrushSize gBrush;
BrushTrail gBrushTrail;

void setBrushStep(int step)
{
    // Clamping keeps step - 1 a valid index; for example, step 13 becomes 12 with half-size 185.
    step = std::clamp(step, 1, BRUSH_STEP_COUNT);
    gBrush.brushSizeStep = step;
    gBrush.brushHalfSize = BRUSH_HALF_SIZES[step - 1];
}

void stepBrushSize(int delta)
{
    setBrushStep(gBrush.brushSizeStep + delta);
}
