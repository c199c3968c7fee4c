#pragma once
#include <cstdint>

#include "display/view_geometry.h"
#include "outline/polygon.h"

constexpr int MAX_TRACE_PIXELS = 1000000;
// Colour reference of the outline: red in the low byte.
constexpr int OUTLINE_COLOUR = 0x0000FF;
// Colour argument of paintTrace that puts each record's saved colour back.
constexpr int RESTORE_SAVED_COLOURS = -1;

// One drawn outline pixel: its client point and the colour the view showed
// there before (0x00BBGGRR), which erases it again.
struct TracePixel {
    int32_t x;
    int32_t y;
    uint32_t colour;
};

// The outlines as drawn on the view: the records of every drawn pixel, where
// each vertex's edge starts in them, and the rubber band after traceEnd.
extern TracePixel tracePixels[MAX_TRACE_PIXELS + 1];
extern int vertexTraceIndex[MAX_VERTICES + 1];
extern int traceEnd;
extern int rubberBandLength;
extern int rubberBandEnd[2];
// 1 once the polygon in progress found no room in tracePixels: it takes no
// further rubber band or trace step until it is closed or backed.
extern int traceRoomExhausted;

// Forgets the drawn outlines, as when the polygons are discarded.
void clearOutlineTrace();

// Records the screen segment from start up to but excluding end, each pixel
// with the colour the view shows there. Returns the record count n > 0, -1
// when start and end are one pixel (its record written), 0 when capacity is
// below 1 or below n. out must hold at least one record.
int traceLine(Point start, Point end, TracePixel* out, int capacity);

// Sets each record's pixel on the view to colour (0x00BBGGRR), or with
// RESTORE_SAVED_COLOURS puts the saved colours back, last record first.
void paintTrace(const TracePixel* records, int count, int colour);

// Returns the vertex of a client point under the placement g.
VertexPoint vertexOfClientPoint(const ViewGeometry& g, int x, int y);

// Returns the client point at which a vertex is shown under the placement g.
Point vertexScreenPosition(const ViewGeometry& g, VertexPoint v);

// Draws every outline anew from the vertices under the current placement and
// records the drawn pixels; outlines that find no room stay undrawn. Returns
// the index of the anchor record (the record count), -1 when the placement
// has no polygon unit.
int redrawOutlines();

// Forgets which outline pixels the last full redraw drew: a full redraw
// composes the view over them before it draws the outlines again.
void forgetDrawnOutlines();

// Draws again, in the outline colour, the outline pixels of the last full
// redraw that lie inside the client rectangle r: DisplayBuffer holds no
// outlines, so whatever is put back from it would otherwise wipe them.
void redrawOutlinesIn(ViewSurface& dc, Rect r);

// The same for a packed block of w x h pixels (0x00RRGGBB) that shows the
// client rectangle whose top-left is (left, top), before it goes on the view.
void redrawOutlinesInBlock(uint32_t* block, int left, int top, int w, int h);
