#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "app/edit_mode.h"
#include "app/mouse_handling.h"
#include "app/ochrelab_view.h"
#include "app/outline_keys.h"
#include "display/view_geometry.h"
#include "measure/region_table.h"
#include "outline/polygon.h"
#include "display/polygon_entry.h"
#include "platform/platform.h"
#include "support/test_support.h"

// Red as the view reports it (0x00BBGGRR).
constexpr uint32_t SHOWN_RED = 0x0000FF;

// A view background that is never red: blue 0x40, green and red vary.
inline uint32_t backgroundAt(int x, int y)
{
    return 0x400000u | uint32_t((y * 5) & 0xFF) << 8 | uint32_t((x * 7) & 0xFF);
}

// The polygon entry on a 1100 x 1100 view at zoom factor 1 with the image's
// top-left pixel at client (100, 100) and visible paint.
struct OutlineTest : ::testing::Test {
    static constexpr int SIDE = 1100;
    RecordingBackend backend;
    COchrelabView view;
    std::vector<uint32_t> background;

    void SetUp() override
    {
        installPlatform(&backend, &view);
        ViewSurface& dc = viewDC();
        dc.resize(SIDE, SIDE);
        for (int y = 0; y < SIDE; ++y)
            for (int x = 0; x < SIDE; ++x)
                dc.setPixel(x, y, backgroundAt(x, y));
        background = shown();
        gViewGeometry = {};
        setZoom(1, 16, 100, 100);
        resetOutlines();
        EditMode = Idle;
        PendingViewKey = 0;
        backspaceRepeat = 0;
        ClientOrigin[0] = ClientOrigin[1] = 0;
        gRegionTable.levelCount = LEVEL_COUNT;
        gRegionTable.currentLevel = 0;
    }

    static void setZoom(int factor, int unit, int left, int top)
    {
        gViewGeometry.zoomFactor = factor;
        gViewGeometry.polygonUnit = unit;
        gViewGeometry.scrollX = 0;
        gViewGeometry.scrollY = 0;
        gViewGeometry.imageLeft = left;
        gViewGeometry.imageTop = top;
    }

    static std::vector<uint32_t> shown()
    {
        const ViewSurface& dc = viewDC();
        std::vector<uint32_t> all(static_cast<size_t>(SIDE) * SIDE);
        for (int y = 0; y < SIDE; ++y)
            for (int x = 0; x < SIDE; ++x)
                all[static_cast<size_t>(y) * SIDE + x] = dc.getPixel(x, y);
        return all;
    }

    // Client points whose colour differs from the background, row by row.
    std::vector<Point> changed() const
    {
        std::vector<uint32_t> now = shown();
        std::vector<Point> points;
        for (int y = 0; y < SIDE; ++y)
            for (int x = 0; x < SIDE; ++x)
                if (now[static_cast<size_t>(y) * SIDE + x] != background[static_cast<size_t>(y) * SIDE + x])
                    points.push_back({x, y});
        return points;
    }

    // Expects exactly these points changed, each shown red.
    void expectRedExactly(std::vector<Point> want) const
    {
        std::sort(want.begin(), want.end(), [](Point a, Point b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
        std::vector<Point> got = changed();
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < want.size(); ++i) {
            EXPECT_TRUE(got[i].x == want[i].x && got[i].y == want[i].y)
                << "changed (" << got[i].x << ", " << got[i].y << "), expected (" << want[i].x << ", " << want[i].y
                << ")";
            EXPECT_EQ(viewDC().getPixel(got[i].x, got[i].y), SHOWN_RED);
        }
    }

    // A mouse move as the view's handler passes it to the polygon entry.
    static void pointer(int x, int y)
    {
        gViewGeometry.mouseX = x;
        gViewGeometry.mouseY = y;
        if (EditMode == PolygonLine)
            moveRubberBand(x, y);
        else if (EditMode == PolygonTrace)
            traceStep(x, y);
    }

    // A press reaches its point after the pointer did.
    static void left(int x, int y)
    {
        pointer(x, y);
        handleLeftButtonDown(x, y);
    }

    static void right(int x, int y)
    {
        pointer(x, y);
        handleRightButtonDown(x, y);
    }

    std::string lastLine() const { return backend.lines.empty() ? "" : backend.lines.back(); }
};
