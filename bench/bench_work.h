#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/view_surface.h"

// The 8192 x 5120 work of the session and autosave figures: a JPEG of a
// textured wall read through the intake, painted over about 70 % by fixed
// wandering strokes of the default brush, each a region of its own, with
// `session` as its session file.

struct BenchWork {
    std::string dir;
    std::string jpg;
    std::string session;
    ~BenchWork();
};

// Builds the work on first use, with a quiet backend installed, and returns
// it; its files live in a temporary folder removed at exit.
const BenchWork& benchWork();

// Stamps in one stroke.
constexpr int BENCH_STROKE_STAMPS = 2000;

// Paints one wandering stroke of the default brush in the current region,
// moving a few pixels a stamp as a hand does, from a start and turns drawn
// from seed; stamped sees each stamp's window and whether it changed labels.
void paintBenchStroke(uint32_t& seed, const std::function<void(const Rect&, bool)>& stamped);

// The work's labels as one plane, row by row.
std::vector<int16_t> benchLabelPlane();
