#pragma once

// Result codes of writeAnnotatedBitmap.
constexpr int ANNOTATED_BMP_WRITTEN = 1;
constexpr int ANNOTATED_BMP_WRITE_FAILED = 0;
constexpr int ANNOTATED_BMP_NO_FILE = -2;

// Writes "<base>_A.bmp": the width x height image with its painted pixels in
// the marker colour and density pattern of the region table, the pattern
// counted from the bottom row. Returns ANNOTATED_BMP_WRITTEN,
// ANNOTATED_BMP_WRITE_FAILED (no file left) or ANNOTATED_BMP_NO_FILE (no '.'
// in the name, or the file cannot be created).
int writeAnnotatedBitmap(const char* name, int width, int height);
