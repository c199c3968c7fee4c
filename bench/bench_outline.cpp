// Polygon outline drawing, each figure timed next to its baseline in the same
// iterations and reported as a ratio.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "display/outline_trace.h"
#include "app/edit_mode.h"
#include "display/render.h"
#include "display/view_geometry.h"
#include "image/image_store.h"
#include "measure/region_table.h"
#include "outline/polygon.h"
#include "display/polygon_entry.h"
#include "platform/platform.h"

namespace {

using Clock = std::chrono::steady_clock;

template <typename F>
double timed(F&& f)
{
    auto t0 = Clock::now();
    f();
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

// Clears the global geometry and sets zoom 1 with a client origin of 0, 0. The polygon unit of 16
// matches the vertices below, which are stored in sixteenths of a pixel.
void placeOneToOne()
{
    gViewGeometry = {};
    gViewGeometry.zoomFactor = 1;
    gViewGeometry.polygonUnit = 16;
    ClientOrigin[0] = ClientOrigin[1] = 0;
}

// A rubber band across a 4000-pixel diagonal moved between two ends, each
// move erasing the band and drawing the next; the baseline reads and writes
// the same 4000 pixels of a plane of the same size once.
void BM_RubberBandDiagonal(benchmark::State& state)
{
    constexpr int SIDE = 4001;
    constexpr int LENGTH = 4000;
    // 4001 pixels a side, so the far end of the diagonal, (4000, 4000), is still inside the
    // surface.
    viewDC().resize(SIDE, SIDE);
    placeOneToOne();
    resetOutlines();
    EditMode = Idle;
    // The polygon is anchored at (0, 0), so the rubber band runs from there to each point given to
    // moveRubberBand.
    beginPolygon(0, 0);
    std::vector<uint32_t> plane(static_cast<size_t>(SIDE) * SIDE, 0x404040);
    double base = 0, figure = 0;
    int end = 0;
    for (auto _ : state) {
        base += timed([&] {
            for (int i = 0; i < LENGTH; ++i) {
                // Cell i * SIDE + i is pixel (i, i) on the diagonal; flipping its low byte reads
                // and writes it once.
                uint32_t& p = plane[static_cast<size_t>(i) * SIDE + i];
                p = p ^ 0xFF;
            }
        });
        benchmark::DoNotOptimize(plane.data());
        // end alternates 1, 0, 1, so the band moves between (4000, 3999) and (4000, 4000). Each
        // move therefore differs from the last.
        end ^= 1;
        double t = timed([&] { moveRubberBand(LENGTH, LENGTH - end); });
        figure += t;
        state.SetIterationTime(t);
        benchmark::ClobberMemory();
    }
    state.counters["vs_touch_once"] = figure / base;
}

constexpr int VIEW_W = 1920;
constexpr int VIEW_H = 1080;

void prepareImage()
{
    resetWorkStateForFirstDraw();
    for (int y = 0; y < VIEW_H; ++y)
        for (int x = 0; x < VIEW_W; ++x) {
            PixelCell& c = WorkImage[y][x];
            c.blue = static_cast<uint8_t>(x);
            c.green = static_cast<uint8_t>(y);
            c.red = static_cast<uint8_t>(x ^ y);
            c.brightness = static_cast<uint8_t>((c.blue + c.green + c.red) / 3);
            c.label = 0;
        }
    gImageInfo.width = VIEW_W;
    gImageInfo.height = VIEW_H;
    gImageInfo.bitCount = 24;
    // Zoom level 0 goes with the zoom factor of 1 set by placeOneToOne.
    ZoomLevel = 0;
    placeOneToOne();
    gViewGeometry.centreX = (VIEW_W - 1) / 2;
    gViewGeometry.centreY = (VIEW_H - 1) / 2;
}

// 999 closed polygons of 100 vertices, each a circle of radius 80 pixels
// (about 500 outline pixels), spread over the view.
void recordPolygons()
{
    resetOutlines();
    constexpr int POLYGONS = 999;
    constexpr int VERTICES = 100;
    for (int p = 0; p < POLYGONS; ++p) {
        // 37 columns 48 pixels apart and 999 / 37 = 27 rows 34 pixels apart. For p = 998: cx = 80
        // + 36 * 48 = 1808 and cy = 80 + 26 * 34 = 964, so the farthest circle reaches 1888 and
        // 1044, still inside 1920 x 1080.
        int cx = 80 + (p % 37) * 48;
        int cy = 80 + (p / 37) * 34;
        polygonStart[p] = vertexCount;
        for (int v = 0; v < VERTICES; ++v) {
            double a = 2 * std::numbers::pi * v / VERTICES;
            // Scaled by 16 to match the polygon unit. Vertex 0 of polygon 0 is (160 * 16, 80 * 16)
            // = (2560, 1280).
            outlineVertices[vertexCount++] = {static_cast<int32_t>(std::lround((cx + 80 * std::cos(a)) * 16)),
                                              static_cast<int32_t>(std::lround((cy + 80 * std::sin(a)) * 16))};
        }
    }
    polygonCount = POLYGONS;
    // The closing entry marks where the last polygon ends, so polygon p spans polygonStart[p] up
    // to polygonStart[p + 1]. The total is 99,900 vertices.
    polygonStart[POLYGONS] = vertexCount;
}

void BM_RenderWithOutlines(benchmark::State& state)
{
    prepareImage();
    viewDC().resize(VIEW_W, VIEW_H);
    Rect client{0, 0, VIEW_W, VIEW_H};
    EditMode = Idle;
    double base = 0, figure = 0;
    int outlinePixels = 0;
    for (auto _ : state) {
        // Outlines are cleared before the baseline so it draws none, and recorded again before the
        // timed render.
        resetOutlines();
        base += timed([&] { renderView(viewDC(), false, 0, gImageInfo, client); });
        recordPolygons();
        double t = timed([&] { renderView(viewDC(), false, 0, gImageInfo, client); });
        // traceEnd after a render counts its outline pixels; only the last iteration's value is
        // reported.
        outlinePixels = traceEnd;
        figure += t;
        state.SetIterationTime(t);
        viewDC().takeDirty();
        benchmark::ClobberMemory();
    }
    state.counters["outline_pixels"] = outlinePixels;
    state.counters["vs_render_without"] = figure / base;
}

// No iteration counts are fixed, so the library chooses them.
BENCHMARK(BM_RubberBandDiagonal)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RenderWithOutlines)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
