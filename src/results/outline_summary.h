#pragma once

// Writes "<base>_OutlineSum.txt" from the polygon tables for the image name
// and its area in square pixels. Returns RESULT_WRITTEN, RESULT_NO_BASE,
// RESULT_CANNOT_CREATE or RESULT_WRITE_FAILED.
int writeOutlineSummary(const char* name, double imageArea);
