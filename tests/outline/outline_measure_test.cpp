/*
 * Checks measurePolygon's area and perimeter, and turnSign's turn direction, against worked cases.
 * Vertices are written in image pixels and scaled by 16 into table units, so areas come back 256
 * times larger and perimeters 16 times larger, and the tests divide before comparing. The cases
 * cover winding, start vertex, repeated and collinear vertices, self-crossing outlines and fewer
 * than three vertices.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "outline/outline_measure.h"

namespace {

// Vertices given in image pixels; the tables hold 1/16 pixel units.
std::vector<VertexPoint> inUnits(const std::vector<VertexPoint>& pixels)
{
    std::vector<VertexPoint> units;
    for (VertexPoint p : pixels)
        units.push_back({p.x * 16, p.y * 16});
    return units;
}

// One polygon with its expected measures; name labels a failure.
struct MeasureCase {
    const char* name;
    std::vector<VertexPoint> pixels;
    double area;      // square image pixels
    double perimeter; // image pixels
};

const double SQRT2 = std::sqrt(2.0);

// Each perimeter includes the closing edge: three points on a line give 10 + 20 + 30 = 60, while
// two vertices or fewer give 0. The even bow tie's two triangles cancel to area 0.
const std::vector<MeasureCase> MEASURE_CASES = {
    {"square", {{0, 0}, {100, 0}, {100, 100}, {0, 100}}, 10000.0, 400.0},
    {"rectangle", {{0, 0}, {100, 0}, {100, 50}, {0, 50}}, 5000.0, 300.0},
    {"rectangle from the middle of its right edge", {{100, 25}, {100, 50}, {0, 50}, {0, 0}, {100, 0}}, 5000.0, 300.0},
    {"rectangle the other way round", {{0, 0}, {0, 50}, {100, 50}, {100, 0}}, 5000.0, 300.0},
    {"repeated vertex", {{0, 0}, {100, 0}, {100, 0}, {100, 50}, {0, 50}}, 5000.0, 300.0},
    {"repeated first vertex", {{0, 0}, {0, 0}, {100, 0}, {100, 50}, {0, 50}}, 5000.0, 300.0},
    {"bow tie", {{0, 0}, {100, 100}, {100, 0}, {0, 100}}, 0.0, 200.0 + 200.0 * SQRT2},
    // The fan's triangles (area 5000 and 2500) turn opposite ways.
    {"uneven bow tie", {{0, 0}, {100, 100}, {100, 0}, {0, 50}}, 2500.0,
     100 * SQRT2 + 100 + std::sqrt(100.0 * 100 + 50 * 50) + 50},
    {"concave L", {{0, 0}, {20, 0}, {20, 10}, {10, 10}, {10, 20}, {0, 20}}, 300.0, 80.0},
    {"three vertices on a line", {{0, 0}, {10, 0}, {30, 0}}, 0.0, 60.0},
    {"two vertices", {{0, 0}, {100, 0}}, 0.0, 0.0},
    {"one vertex", {{5, 5}}, 0.0, 0.0},
    {"no vertex", {}, 0.0, 0.0},
};

// The tolerances are absolute: 1e-6 square image pixels and 1e-9 image pixels.
TEST(MeasurePolygon, CasesInImagePixels)
{
    for (const MeasureCase& c : MEASURE_CASES) {
        std::vector<VertexPoint> units = inUnits(c.pixels);
        PolygonMeasure m = measurePolygon(units.data(), static_cast<int>(units.size()));
        EXPECT_NEAR(m.area / 256, c.area, 1e-6) << c.name;
        EXPECT_NEAR(m.perimeter / 16, c.perimeter, 1e-9) << c.name;
    }
}

// In raw units, a side of 1600 gives area 1600² = 2,560,000 and perimeter 4 × 1600 = 6400, with no
// scaling.
TEST(MeasurePolygon, SquareInVertexUnits)
{
    std::vector<VertexPoint> square = {{0, 0}, {1600, 0}, {1600, 1600}, {0, 1600}};
    PolygonMeasure m = measurePolygon(square.data(), 4);
    EXPECT_DOUBLE_EQ(m.area, 2560000.0);
    EXPECT_DOUBLE_EQ(m.perimeter, 6400.0);
}

// Area 100 × 30 + 40 × 20 = 3800 and perimeter 100 + 50 + 40 + 20 + 60 + 30 = 300 must not depend
// on the first vertex or on the winding.
TEST(MeasurePolygon, EveryStartVertexAndDirectionGivesTheSameMeasures)
{
    std::vector<VertexPoint> ring = inUnits({{0, 0}, {100, 0}, {100, 50}, {60, 50}, {60, 30}, {0, 30}});
    const double area = 100 * 30 + 40 * 20;
    const double perimeter = 300.0;
    int n = static_cast<int>(ring.size());
    for (int reversed = 0; reversed < 2; ++reversed)
        for (int start = 0; start < n; ++start) {
            std::vector<VertexPoint> turned;
            // Adding n - i walks backwards from start modulo n, so each ring order is also tried
            // reversed.
            for (int i = 0; i < n; ++i)
                turned.push_back(ring[(start + (reversed ? n - i : i)) % n]);
            PolygonMeasure m = measurePolygon(turned.data(), n);
            EXPECT_NEAR(m.area / 256, area, 1e-6) << start << (reversed ? " reversed" : "");
            EXPECT_NEAR(m.perimeter / 16, perimeter, 1e-9) << start << (reversed ? " reversed" : "");
        }
}

// p0 is the pivot; sign is the expected turn from direction p0→a to direction p0→b.
struct TurnCase {
    MeasurePoint p0, a, b;
    int sign;
};

TEST(TurnSign, Cases)
{
    // The cases expect +1 for a counter-clockwise turn with y pointing up and -1 for the other
    // way. They expect 0 for the same direction or for a or b within 1e-20 of p0. A half turn
    // gives +1 from either side, because -pi is taken as pi.
    const TurnCase cases[] = {
        {{0, 0}, {1, 0}, {0, 1}, 1},
        {{0, 0}, {1, 0}, {0, -1}, -1},
        {{5, 5}, {6, 5}, {7, 5}, 0},           // same direction
        {{0, 0}, {1, 0}, {-1, 0}, 1},          // opposite: delta is pi, kept
        {{0, 0}, {-1, 0}, {1, 0}, 1},          // -pi is brought to pi
        {{0, 0}, {-1, 0.1}, {-1, -0.1}, 1},    // across the -pi / pi seam
        {{0, 0}, {-1, -0.1}, {-1, 0.1}, -1},
        {{2, 3}, {2, 3}, {4, 4}, 0},           // a on p0
        {{2, 3}, {4, 4}, {2, 3}, 0},           // b on p0
        {{0, 0}, {1e-21, -1e-21}, {0, 1}, 0},  // a within 1e-20 of p0
        {{0, 0}, {1e-19, 0}, {0, 1}, 1},       // a just outside it
    };
    for (const TurnCase& c : cases)
        EXPECT_EQ(turnSign(c.p0, c.a, c.b), c.sign)
            << c.a.x << "," << c.a.y << " -> " << c.b.x << "," << c.b.y;
}

} // namespace
