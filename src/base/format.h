#pragma once
#include <string>

// printf for the texts the operator reads and the result files: as the C
// library formats, except that a value exactly halfway between two outputs of
// a fixed-point conversion is rounded away from zero, and %e / %g write at
// least three exponent digits (1.2e+007, 1e-005).
[[gnu::format(printf, 1, 2)]] std::string formatPrintf(const char* format, ...);
