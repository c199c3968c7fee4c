#pragma once
#include <string>

#include "results/atomic_file.h"

// Result codes of the three result writers.
constexpr int RESULT_WRITTEN = 0;
// The image name has no '.' in its file name: no result name can be formed.
constexpr int RESULT_NO_BASE = -1;
constexpr int RESULT_CANNOT_CREATE = ATOMIC_FILE_CANNOT_CREATE;
constexpr int RESULT_WRITE_FAILED = ATOMIC_FILE_WRITE_FAILED;

// The suffixes that name the result files after the image, in the order 'S'
// writes them.
constexpr const char* OUTLINE_SUMMARY_SUFFIX = "_OutlineSum.txt";
constexpr const char* PAINT_SUMMARY_SUFFIX = "_PaintSum.txt";
constexpr const char* ANNOTATED_BMP_SUFFIX = "_A.bmp";

// Sets base to the image name cut at the first '.' of its file name, folders
// kept, so that results land beside the image. Returns false when the file
// name has no '.'.
bool resultBaseName(const char* name, std::string& base);

// Sets path to the result file of the image name with the suffix. Returns
// RESULT_WRITTEN, RESULT_NO_BASE, or RESULT_CANNOT_CREATE when the path would
// not fit a path buffer.
int resultPath(const char* name, const char* suffix, std::string& path);
