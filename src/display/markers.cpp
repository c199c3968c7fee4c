/*
 * Draws the live overlays of the view, the sampling marker and the brush frame, by composing small
 * blocks from DisplayBuffer with outline pixels and a dashed two-colour frame, then blitting them
 * to the window. gOverlay keeps one rectangle shared by marker and brush frame, so each show
 * function first erases the old overlay from DisplayBuffer, then records and draws the new one.
 * The sampling marker is filled in PatchBuffer and packed with packPatch, while brush frames and
 * trails pack DisplayBuffer straight into BlitBuffer in one pass.
 */
#include "display/markers.h"

#include <algorithm>
#include <cstring>

#include "display/outline_trace.h"
#include "display/render.h"
#include "image/image_store.h"

OverlayState gOverlay;

Rect overlayRect(const ViewGeometry& g, Rect window)
{
    Point a = imageToClient(g, window.left, window.top);
    Point b = imageToClient(g, window.right, window.bottom);
    return {a.x, a.y, b.x, b.y};
}

int dashLength(int w, int h)
{
    // A 30 x 12 frame gets dashes of 30 / 10 + 1 = 4 pixels; from 70 pixels on the length stays at
    // 8.
    return std::min(std::max(w, h) / 10 + 1, 8);
}

namespace {

// Writes the dashed frame into a w x h block whose rows lie stride pixels
// apart.
void writeFrame(uint32_t* block, size_t stride, int w, int h, int pair)
{
    // An out-of-range pair falls back to the free sampling colours instead of indexing past
    // FRAME_COLOURS.
    if (pair < 0 || pair >= PAIR_COUNT)
        pair = PAIR_SAMPLING_FREE;
    const uint32_t* colours = FRAME_COLOURS[pair];
    int dash = dashLength(w, h);
    uint32_t* top = block;
    uint32_t* bottom = block + (h - 1) * stride;
    // The colour alternates every dash pixels, counted from the left edge on the top and bottom
    // rows and from the top edge on the sides.
    for (int i = 0; i < w; ++i)
        top[i] = bottom[i] = colours[(i / dash) & 1];
    // Rows 0 and h - 1 are already framed, so a block one or two pixels high gets no side pixels.
    for (int j = 1; j < h - 1; ++j) {
        uint32_t* row = block + j * stride;
        row[0] = row[w - 1] = colours[(j / dash) & 1];
    }
}

// Packs a block of DisplayBuffer straight into BlitBuffer with row length w:
// what saveBlock followed by packPatch gives, in one pass.
void packDisplayBlock(int x, int y, int w, int h)
{
    for (int r = 0; r < h; ++r) {
        uint32_t* dst = BlitBuffer + static_cast<size_t>(r) * w;
        int row = y + r;
        // Rows outside DisplayBuffer are skipped and keep whatever BlitBuffer held; within a row
        // only the columns lying in DisplayBuffer are copied, so x = -3 starts the copy at c0 = 3.
        if (row < 0 || row >= MAX_VIEW_HEIGHT)
            continue;
        int c0 = std::max(0, -x), c1 = std::min(w, MAX_VIEW_WIDTH - x);
        if (c0 < c1)
            std::memcpy(dst + c0, &DisplayBuffer[row][x + c0], sizeof(uint32_t) * (c1 - c0));
    }
}

} // namespace

void drawDashedFrame(int w, int h, int pair)
{
    // Clipped to PATCH_SIZE so the frame stays inside PatchBuffer.
    w = std::min(w, PATCH_SIZE);
    h = std::min(h, PATCH_SIZE);
    if (w < 1 || h < 1)
        return;
    writeFrame(PatchBuffer[0], PATCH_SIZE, w, h, pair);
}

void restoreFromDisplay(ViewSurface& dc, Rect r)
{
    if (!rectShown(r))
        return;
    int w = r.right - r.left, h = r.bottom - r.top;
    // The block is restored from DisplayBuffer, and the outlines are then drawn again over it on
    // the window.
    saveBlock(r.left, r.top, w, h);
    packPatch(h, w);
    blitToView(dc, r.left, r.top, w, h);
    redrawOutlinesIn(dc, r);
}

void drawSamplingMarker(ViewSurface& dc, Rect r, uint32_t colour, int pair)
{
    if (!rectShown(r))
        return;
    // A marker larger than PATCH_SIZE is drawn only up to that size from its top-left corner.
    int w = std::min(r.right - r.left, PATCH_SIZE);
    int h = std::min(r.bottom - r.top, PATCH_SIZE);
    for (int j = 0; j < h; ++j)
        std::fill(PatchBuffer[j], PatchBuffer[j] + w, colour);
    drawDashedFrame(w, h, pair);
    packPatch(h, w);
    blitToView(dc, r.left, r.top, w, h);
}

void eraseSamplingMarker(ViewSurface& dc, Rect previous, Rect next)
{
    if (!rectShown(previous))
        return;
    // cover is the overlap of the two markers; the new marker will paint over it, so only the rest
    // of the previous one is restored.
    Rect cover{std::max(previous.left, next.left), std::max(previous.top, next.top),
               std::min(previous.right, next.right), std::min(previous.bottom, next.bottom)};
    // With no overlap the whole previous marker is restored.
    if (!rectShown(cover)) {
        restoreFromDisplay(dc, previous);
        return;
    }
    // The bands above and below the covered part span the whole previous
    // width; the bands beside it only its rows.
    restoreFromDisplay(dc, {previous.left, previous.top, previous.right, cover.top});
    // For previous {0,0,10,10} and next {4,4,14,14}, cover is {4,4,10,10}: the top band restores
    // rows 0 to 3, the left band columns 0 to 3 of rows 4 to 9, and the other two bands have no
    // area.
    restoreFromDisplay(dc, {previous.left, cover.bottom, previous.right, previous.bottom});
    restoreFromDisplay(dc, {previous.left, cover.top, cover.left, cover.bottom});
    restoreFromDisplay(dc, {cover.right, cover.top, previous.right, cover.bottom});
}

void eraseBrushFrame(ViewSurface& dc, Rect previous)
{
    if (!rectShown(previous))
        return;
    Rect p = previous;
    // Only the four one-pixel edges are restored, since the frame covers just the outermost
    // pixels; blocks one or two pixels high skip the sides, which lie in the top and bottom rows.
    restoreFromDisplay(dc, {p.left, p.top, p.right, p.top + 1});
    if (p.bottom - p.top > 1)
        restoreFromDisplay(dc, {p.left, p.bottom - 1, p.right, p.bottom});
    if (p.bottom - p.top > 2) {
        restoreFromDisplay(dc, {p.left, p.top + 1, p.left + 1, p.bottom - 1});
        if (p.right - p.left > 1)
            restoreFromDisplay(dc, {p.right - 1, p.top + 1, p.right, p.bottom - 1});
    }
}

void drawBrushFrame(ViewSurface& dc, Rect r, int pair)
{
    if (!rectShown(r))
        return;
    int w = std::min(r.right - r.left, PATCH_SIZE);
    int h = std::min(r.bottom - r.top, PATCH_SIZE);
    // The patch goes to the window once, already framed.
    packDisplayBlock(r.left, r.top, w, h);
    // Outlines go into the block before the frame, so the frame lies over them.
    redrawOutlinesInBlock(BlitBuffer, r.left, r.top, w, h);
    writeFrame(BlitBuffer, w, w, h, pair);
    blitToView(dc, r.left, r.top, w, h);
}

Rect markerRectOf(const OverlayState& o)
{
    return {o.markerRect[0], o.markerRect[1], o.markerRect[2], o.markerRect[3]};
}

void setMarkerRect(OverlayState& o, Rect r)
{
    o.markerRect[0] = r.left;
    o.markerRect[1] = r.top;
    o.markerRect[2] = r.right;
    o.markerRect[3] = r.bottom;
}

void showSamplingMarker(ViewSurface& dc, Rect r, bool previousOnScreen)
{
    const RegionTable& t = gRegionTable;
    // The previous rectangle is read from gOverlay before setMarkerRect overwrites it.
    if (previousOnScreen)
        eraseSamplingMarker(dc, markerRectOf(gOverlay), r);
    setMarkerRect(gOverlay, r);
    // The frame colours show whether the colour is locked (colourLocked == 1) or free.
    int pair = t.colourLocked == 1 ? PAIR_SAMPLING_LOCKED : PAIR_SAMPLING_FREE;
    drawSamplingMarker(dc, r, entryPixel(t.entries[t.currentRegion]), pair);
}

void showBrushFrame(ViewSurface& dc, Rect r, int pair)
{
    OverlayState& o = gOverlay;
    // The old frame is erased only when the flag says one is on screen; this function sets the
    // flag after drawing and never clears it.
    if (o.brushFrameShown == 1)
        eraseBrushFrame(dc, markerRectOf(o));
    setMarkerRect(o, r);
    drawBrushFrame(dc, r, pair);
    o.brushFrameShown = 1;
}

void showBrushStamp(ViewSurface& dc, Rect window, int pair)
{
    // The rectangle recomposeWindow returns becomes the new frame.
    showBrushFrame(dc, recomposeWindow(window), pair);
}

namespace {

// Puts a client rectangle of DisplayBuffer on the view with its outlines, in
// one block of any size the view has.
void showComposedArea(ViewSurface& dc, Rect r)
{
    // Clipped to the view and to DisplayBuffer's size, so unlike the patch paths it is not limited
    // to PATCH_SIZE.
    Rect c{std::max(r.left, 0), std::max(r.top, 0), std::min({r.right, dc.width(), MAX_VIEW_WIDTH}),
           std::min({r.bottom, dc.height(), MAX_VIEW_HEIGHT})};
    if (!rectShown(c))
        return;
    int w = c.right - c.left, h = c.bottom - c.top;
    packDisplayBlock(c.left, c.top, w, h);
    redrawOutlinesInBlock(BlitBuffer, c.left, c.top, w, h);
    blitToView(dc, c.left, c.top, w, h);
}

} // namespace

void showBrushTrail(ViewSurface& dc, Rect trail, Rect lastStamp, int pair)
{
    showComposedArea(dc, recomposeWindow(trail));
    // The trail is shown first so the last stamp's frame is drawn over it; the stamp's window is
    // only converted to client pixels with overlayRect, not recomposed again.
    showBrushFrame(dc, overlayRect(gViewGeometry, lastStamp), pair);
}
