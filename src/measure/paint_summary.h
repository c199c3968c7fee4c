#pragma once
#include <string>

// Result codes of writePaintSummary.
constexpr int PAINT_SUMMARY_WRITTEN = 0;
constexpr int PAINT_SUMMARY_CANNOT_CREATE = -1;
constexpr int PAINT_SUMMARY_NO_BASE = -2;
constexpr int PAINT_SUMMARY_WRITE_FAILED = -3;

// Sets base to the image name cut at the first '.' of its file name, folders
// kept, so that results land beside the image. Returns false when the file
// name has no '.'.
bool resultBaseName(const char* name, std::string& base);

// Writes "<base>_PaintSum.txt" for the current image and region table
// (left empty when the image has no area). Returns one of the codes above.
int writePaintSummary();
