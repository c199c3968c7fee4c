#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The 8192 x 5120 work of the session and autosave figures: a JPEG of a
// textured wall read through the intake, painted over about 70 % by fixed
// wandering strokes of the default brush, each a region of its own, as
// the work's session file.

struct BenchWork {
    std::string dir;
    std::string jpg;
    std::string session;
    ~BenchWork();
};

// Builds the work on first use, with a quiet backend installed, and returns
// it; its files live in a temporary folder removed at exit.
const BenchWork& benchWork();

// The work's labels as one plane, row by row.
std::vector<int16_t> benchLabelPlane();
