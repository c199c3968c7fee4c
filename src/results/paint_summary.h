#pragma once

// Writes "<base>_PaintSum.txt" for the current image and region table (left
// empty when the image has no area). Returns RESULT_WRITTEN, RESULT_NO_BASE,
// RESULT_CANNOT_CREATE or RESULT_WRITE_FAILED.
int writePaintSummary();
