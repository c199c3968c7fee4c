#pragma once

// Writes "<base>_A.bmp": the width x height image with its painted pixels in
// the marker colour and density pattern of the region table, the pattern
// counted from the bottom row. Returns RESULT_WRITTEN, RESULT_NO_BASE,
// RESULT_CANNOT_CREATE (also for a size the stores cannot hold) or
// RESULT_WRITE_FAILED, with no file left by a failure.
int writeAnnotatedBitmap(const char* name, int width, int height);
