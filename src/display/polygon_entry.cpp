#include "display/polygon_entry.h"

#include "display/outline_trace.h"
#include "display/view_geometry.h"
#include "outline/polygon.h"

namespace {

Point anchorPixel()
{
    return {tracePixels[traceEnd].x, tracePixels[traceEnd].y};
}

bool onAnchor(int x, int y)
{
    return tracePixels[traceEnd].x == x && tracePixels[traceEnd].y == y;
}

void setAnchor(int x, int y)
{
    tracePixels[traceEnd].x = x;
    tracePixels[traceEnd].y = y;
}

int traceRoom()
{
    return MAX_TRACE_PIXELS - traceEnd;
}

// Appends the vertex of (x, y), whose own pixel is the anchor record.
void appendClientVertex(int x, int y)
{
    vertexTraceIndex[vertexCount] = traceEnd;
    appendVertex(vertexOfClientPoint(gViewGeometry, x, y));
}

void eraseRubberBand()
{
    if (rubberBandLength > 0)
        paintTrace(&tracePixels[traceEnd], rubberBandLength, RESTORE_SAVED_COLOURS);
    rubberBandLength = 0;
}

// Makes the rubber band on screen end at (x, y), then takes it as the edge to
// the new vertex (x, y). Without room for the band the vertex is refused
// unless forced, and then its edge stays undrawn.
bool acceptLineVertex(int x, int y, bool forced)
{
    if (vertexCount >= MAX_VERTICES)
        return false;
    if (rubberBandLength == 0 || rubberBandEnd[0] != x || rubberBandEnd[1] != y)
        moveRubberBand(x, y);
    if (rubberBandLength == 0 && !onAnchor(x, y) && !forced)
        return false;
    traceEnd += rubberBandLength;
    rubberBandLength = 0;
    setAnchor(x, y);
    appendClientVertex(x, y);
    return true;
}

void startPolygonAt(int x, int y)
{
    setAnchor(x, y);
    appendClientVertex(x, y);
    rubberBandLength = 0;
    rubberBandEnd[0] = x;
    rubberBandEnd[1] = y;
    traceRoomExhausted = 0;
}

} // namespace

int beginPolygon(int x, int y)
{
    if (polygonCount >= MAX_POLYGONS)
        return OUTLINE_POLYGON_LIMIT;
    if (vertexCount >= MAX_VERTICES)
        return OUTLINE_NO_ROOM;
    startPolygonAt(x, y);
    return OUTLINE_DONE;
}

int addVertex(int x, int y)
{
    if (onAnchor(x, y)) {
        eraseRubberBand();
        return OUTLINE_TO_TRACE;
    }
    return acceptLineVertex(x, y, false) ? OUTLINE_DONE : OUTLINE_NO_ROOM;
}

int switchToLineEntry(int x, int y)
{
    rubberBandLength = 0;
    if (polygonInProgressCount() == 0)
        return beginPolygon(x, y);
    return OUTLINE_DONE;
}

int switchToTraceEntry(bool fromLineEntry, bool fromTraceEntry)
{
    if (fromLineEntry) {
        // A band left on screen would be drawn over by the trace and its
        // red pixels saved as the colours to restore.
        eraseRubberBand();
    } else if (!fromTraceEntry) {
        if (polygonCount >= MAX_POLYGONS)
            return OUTLINE_POLYGON_LIMIT;
        rubberBandLength = 0;
    }
    return OUTLINE_DONE;
}

namespace {

// Draws the segment from the anchor to (x, y) into the records after
// traceEnd. Returns its record count, or 0 when there is no room, which stops
// further drawing until the polygon is closed or backed.
int drawFromAnchor(int x, int y)
{
    int n = traceLine(anchorPixel(), {x, y}, &tracePixels[traceEnd], traceRoom());
    if (n <= 0) {
        traceRoomExhausted = 1;
        return 0;
    }
    paintTrace(&tracePixels[traceEnd], n, OUTLINE_COLOUR);
    return n;
}

} // namespace

void moveRubberBand(int x, int y)
{
    eraseRubberBand();
    if (polygonInProgressCount() == 0 || onAnchor(x, y) || traceRoomExhausted)
        return;
    int n = drawFromAnchor(x, y);
    if (n == 0)
        return;
    rubberBandLength = n;
    rubberBandEnd[0] = x;
    rubberBandEnd[1] = y;
}

void traceStep(int x, int y)
{
    if (polygonInProgressCount() == 0) {
        // Trace entry begun without a vertex starts at the first position.
        if (polygonCount < MAX_POLYGONS && vertexCount < MAX_VERTICES)
            startPolygonAt(x, y);
        return;
    }
    if (onAnchor(x, y) || traceRoomExhausted)
        return;
    if (vertexCount >= MAX_VERTICES) {
        traceRoomExhausted = 1;
        return;
    }
    int n = drawFromAnchor(x, y);
    if (n == 0)
        return;
    traceEnd += n;
    setAnchor(x, y);
    appendClientVertex(x, y);
}

int closePolygon(int x, int y, bool lineEntry)
{
    if (polygonCount >= MAX_POLYGONS)
        return OUTLINE_POLYGON_LIMIT;
    if (lineEntry)
        acceptLineVertex(x, y, true);
    int s = polygonStart[polygonCount];
    int count = vertexCount - s;
    if (count > 0) {
        const TracePixel& first = tracePixels[vertexTraceIndex[s]];
        Point firstPixel{first.x, first.y};
        int n = traceLine(anchorPixel(), firstPixel, &tracePixels[traceEnd], traceRoom());
        if (n > 0) {
            paintTrace(&tracePixels[traceEnd], n, OUTLINE_COLOUR);
            traceEnd += n;
        }
    }
    int p = recordPolygon();
    vertexTraceIndex[vertexCount] = traceEnd;
    rubberBandLength = 0;
    traceRoomExhausted = 0;
    return p;
}

namespace {

int removeLineVertex()
{
    if (polygonInProgressCount() == 0)
        return 0;
    eraseRubberBand();
    Point removed = anchorPixel();
    rubberBandEnd[0] = removed.x;
    rubberBandEnd[1] = removed.y;
    placePointer(removed);
    if (takeBackVertices(1) == 0)
        return 0;
    // The removed edge stays on screen as if it were the rubber band, so
    // that the next mouse move erases it.
    int a = vertexTraceIndex[vertexCount - 1];
    rubberBandLength = traceEnd - a;
    traceEnd = a;
    return polygonInProgressCount();
}

int removeTraceVertices(int k)
{
    int c = polygonInProgressCount();
    if (c == 0)
        return 0;
    if (c == 1) {
        traceEnd = vertexTraceIndex[vertexCount - 1];
        return takeBackVertices(1);
    }
    if (k > c - 1)
        k = c - 1;
    if (k < 1)
        k = 1;
    int last = vertexCount - 1 - k;
    int a = vertexTraceIndex[last];
    paintTrace(&tracePixels[a], vertexTraceIndex[vertexCount - 1] - a, RESTORE_SAVED_COLOURS);
    // An edge left undrawn for want of room has no record of its vertex.
    if (a == vertexTraceIndex[vertexCount - 1]) {
        Point p = vertexScreenPosition(gViewGeometry, outlineVertices[last]);
        tracePixels[a].x = p.x;
        tracePixels[a].y = p.y;
    }
    placePointer({tracePixels[a].x, tracePixels[a].y});
    traceEnd = a;
    return takeBackVertices(k);
}

} // namespace

int removeLastVertices(int k, bool traced)
{
    traceRoomExhausted = 0;
    return traced ? removeTraceVertices(k) : removeLineVertex();
}

void clearPolygons()
{
    clearOutlineTables();
    clearOutlineTrace();
}
