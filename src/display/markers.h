#pragma once
#include <cstdint>

#include "display/view_geometry.h"
#include "measure/region_table.h"
#include "platform/view_surface.h"

// Frame colour pairs of the overlays.
constexpr int PAIR_SAMPLING_FREE = 0;
constexpr int PAIR_SAMPLING_LOCKED = 1;
constexpr int PAIR_PAINTING = 2;
constexpr int PAIR_ERASE_FRESH = 3;
constexpr int PAIR_ERASE_ANY = 4;
constexpr int PAIR_COUNT = 5;
// First and second colour of each pair, as display pixels 0x00RRGGBB.
constexpr uint32_t FRAME_COLOURS[PAIR_COUNT][2] = {
    {0xFFFFFF, 0xFF0000}, {0x00FF00, 0xFF00FF}, {0x00FF00, 0xFFFFFF}, {0x00FF00, 0x000000}, {0xFFFFFF, 0x000000}};

// Returns the client rectangle that covers the image window (image pixels,
// right and bottom exclusive) under the placement g.
Rect overlayRect(const ViewGeometry& g, Rect window);

// Returns the dash length of a frame w x h pixels: max(w, h) / 10 + 1, at most 8.
int dashLength(int w, int h);

// Writes the dashed frame of a pair into the outermost pixels of the w x h
// block at the top-left of PatchBuffer.
void drawDashedFrame(int w, int h, int pair);

// Copies a client rectangle of DisplayBuffer back onto the window.
void restoreFromDisplay(ViewSurface& dc, Rect r);

// Fills r with colour, frames it with a pair and puts it on the window.
void drawSamplingMarker(ViewSurface& dc, Rect r, uint32_t colour, int pair);

// Restores the part of the previous marker that the next one does not cover.
void eraseSamplingMarker(ViewSurface& dc, Rect previous, Rect next);

// Restores the outline pixels of the previous brush frame.
void eraseBrushFrame(ViewSurface& dc, Rect previous);

// Puts the composed patch r on the window with the frame of a pair over its
// outermost pixels.
void drawBrushFrame(ViewSurface& dc, Rect r, int pair);

// The live overlays between paints: where the sampling marker or the brush
// frame was last drawn, and whether a brush frame is on screen.
struct OverlayState {
    int markerRect[4];
    int brushFrameShown;
};

extern OverlayState gOverlay;

// Returns markerRect as a rectangle.
Rect markerRectOf(const OverlayState& o);

// Stores a rectangle into markerRect.
void setMarkerRect(OverlayState& o, Rect r);

// Moves the sampling marker to r: restores the previous one first when it is
// on screen, then draws r in the current region's colour framed by the pair
// of the lock state.
void showSamplingMarker(ViewSurface& dc, Rect r, bool previousOnScreen);

// Moves the brush frame to the freshly composed patch r, framed by a pair.
void showBrushFrame(ViewSurface& dc, Rect r, int pair);

// Recomposes the image window (image pixels) whose labels a stamp changed and
// moves the brush frame of a pair onto it.
void showBrushStamp(ViewSurface& dc, Rect window, int pair);

// Recomposes the image window that stamps along a stroke changed, puts it on
// the view, and moves the brush frame of a pair onto the last stamp's
// window.
void showBrushTrail(ViewSurface& dc, Rect trail, Rect lastStamp, int pair);
