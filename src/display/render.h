#pragma once
#include "display/view_geometry.h"
#include "image/image_store.h"
#include "measure/region_table.h"
#include "platform/view_surface.h"

constexpr uint32_t MARGIN_GREY = 0xBFBFBF;

// One complete render of the view for a request key: placement, composition,
// blit, black strips and outlines; then, with pointerFollowsBrush (the
// colour search and the brush modes) or a polygon in progress, the pointer
// placement that brings the overlays back.
void renderView(ViewSurface& dc, bool pointerFollowsBrush, int key, ImageInfo info, Rect clientRect);

// Recomposes the client area that shows the image window (image pixels)
// after its labels changed. Returns the window's overlay rectangle.
Rect recomposeWindow(Rect window);

// Fills DisplayBuffer rows 0..h-1, columns 0..w-1 from the image, the labels
// and the region table under the placement in g (w <= 8192, h <= 4320).
void composeView(const RegionTable& table, const ViewGeometry& g, int w, int h);

// Recomposes only the client rectangle area (clipped to w x h), exactly as
// composeView would fill it.
void composeViewRect(const RegionTable& table, const ViewGeometry& g, int w, int h, Rect area);

// Packs the top-left w x h block of DisplayBuffer into BlitBuffer.
void packDisplay(int w, int h);

// Shows the first w x h packed pixels of BlitBuffer at client (x, y).
void blitToView(ViewSurface& dc, int x, int y, int w, int h);

// Paints the client area outside the top-left w x h block black.
void paintOutsideView(ViewSurface& dc, int w, int h, Rect clientRect);

// Copies a block of DisplayBuffer into the top-left of PatchBuffer.
void saveBlock(int x, int y, int columns, int rows);

// Packs the top-left rows x columns block of PatchBuffer into BlitBuffer.
void packPatch(int rows, int columns);
