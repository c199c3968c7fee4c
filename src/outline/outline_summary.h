#pragma once

// Result codes of writeOutlineSummary.
constexpr int OUTLINE_SUMMARY_WRITTEN = 0;
constexpr int OUTLINE_SUMMARY_NO_BASE = -2;
constexpr int OUTLINE_SUMMARY_CANNOT_OPEN = -6;
constexpr int OUTLINE_SUMMARY_WRITE_FAILED = -7;

// Writes "<base>_OutlineSum.txt" from the polygon tables for the image name
// and its area in square pixels. Returns one of the codes above.
int writeOutlineSummary(const char* name, double imageArea);
