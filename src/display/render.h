#pragma once
#include "display/view_geometry.h"
#include "image/image_store.h"
#include "measure/region_table.h"
#include "platform/view_surface.h"

constexpr uint32_t MARGIN_GREY = 0xBFBFBF;
// Fixed paint colours by paintColourMode 1 to 5, as display pixels.
constexpr uint32_t MARK_COLOURS[6] = {0, 0xFF0000, 0x00FF00, 0x0000FF, 0x000000, 0xFFFFFF};

// One complete render of the view for a request key: placement, composition,
// blit, black strips, outlines and pointer placement.
void renderView(ViewSurface& dc, int editMode, int key, ImageInfo info, Rect clientRect);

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
