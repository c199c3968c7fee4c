#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <string>

#include "app/edit_mode.h"
#include "app/key_commands.h"
#include "app/ochrelab_view.h"
#include "display/view_geometry.h"
#include "image/image_store.h"
#include "measure/region_table.h"
#include "support/test_support.h"

// A view of W x H showing an image of the same size at zoom 1, so that client
// points and image pixels coincide.
struct MeasureFixture : ::testing::Test {
    static constexpr int W = 64;
    static constexpr int H = 48;
    RecordingBackend backend;
    COchrelabView view;

    static uint32_t defaultColour(int x, int y)
    {
        return uint32_t(200) << 16 | uint32_t(100 + (y & 1)) << 8 | uint32_t(50 + (x & 3));
    }

    void SetUp() override
    {
        installPlatform(&backend, &view);
        if (!WorkStarted) {
            // No Sample.jpg where the first paint looks for it.
            static std::string dir = makeTempDir();
            ASSERT_EQ(chdir(dir.c_str()), 0);
            viewDC().resize(W, H);
            deliverPaint();
        }
        viewDC().resize(W, H);
        useImage(W, H, defaultColour);
    }

    // Puts a fresh image into the store and starts the work on it as the
    // first draw does; pixel(x, y) gives 0x00RRGGBB.
    void useImage(int w, int h, const std::function<uint32_t(int, int)>& pixel)
    {
        std::memset(&gRegionTable, 0, sizeof gRegionTable);
        for (int y = 0; y < MAX_IMAGE_HEIGHT && y < 600; ++y)
            for (int x = 0; x < 800; ++x)
                WorkImage[y][x] = PixelCell{};
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                uint32_t c = pixel(x, y);
                PixelCell& p = WorkImage[y][x];
                p.blue = c & 0xFF;
                p.green = (c >> 8) & 0xFF;
                p.red = (c >> 16) & 0xFF;
                p.brightness = static_cast<uint8_t>((p.blue + p.green + p.red) / 3);
                p.label = 0;
            }
        gImageInfo.width = w;
        gImageInfo.height = h;
        resetWorkStateForFirstDraw();
        EditMode = Idle;
        ZoomLevel = 0;
        gViewGeometry.mouseX = gViewGeometry.mouseY = 0;
        PendingViewKey = VIEW_NEW_IMAGE;
        deliverPaint();
        backend.lines.clear();
    }

    void key(unsigned k) { deliverKeyDown(k, 0); }
    void move(int x, int y) { deliverMouseMove(x, y); }

    // Presses a key and tells how the press ended: "Z" (redraw in place),
    // "kept" (redraw keeping the request) or "none".
    std::string ending(unsigned k)
    {
        constexpr int SENTINEL = 0x77;
        PendingViewKey = SENTINEL;
        interpretKey(k, 0);
        int requested = PendingViewKey;
        deliverCommand(-1);
        if (requested == VIEW_REDRAW_IN_PLACE)
            return "Z";
        if (requested != SENTINEL)
            return "key " + std::to_string(requested);
        return PendingViewKey == SENTINEL ? "none" : "kept";
    }

    std::string lastStatus() const
    {
        for (auto it = backend.lines.rbegin(); it != backend.lines.rend(); ++it)
            if (it->rfind("status ", 0) == 0)
                return it->substr(7);
        return "";
    }

    static int label(int x, int y) { return WorkImage[y][x].label; }
    static uint32_t shown(int x, int y) { return viewDC().at(x, y); }
    static uint32_t imageColour(int x, int y) { return colourQuadOf(WorkImage[y][x]) & 0xFFFFFF; }
};
