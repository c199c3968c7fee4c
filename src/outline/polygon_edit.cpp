#include "outline/polygon_edit.h"

#include "app/edit_mode.h"
#include "display/view_geometry.h"
#include "outline/number_format.h"
#include "outline/outline_measure.h"
#include "outline/polygon.h"
#include "platform/platform.h"

namespace {

constexpr const char* CLOSED_POLYGON_FORMAT = "№%d　頂点数＝%d　面積＝%.1f　周囲長＝%.1f";
constexpr const char* CLOSED_SHORT_POLYGON_FORMAT = "№%d　面積＝%.1f";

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

void placePointer(Point p)
{
    setCursorPos(ClientOrigin[0] + p.x, ClientOrigin[1] + p.y);
}

// Appends the vertex of (x, y), whose own pixel is the anchor record.
void appendVertex(int x, int y)
{
    vertexTraceIndex[vertexCount] = traceEnd;
    outlineVertices[vertexCount] = vertexOfClientPoint(gViewGeometry, x, y);
    ++vertexCount;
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
    appendVertex(x, y);
    return true;
}

void startPolygonAt(int x, int y)
{
    setAnchor(x, y);
    appendVertex(x, y);
    rubberBandLength = 0;
    rubberBandEnd[0] = x;
    rubberBandEnd[1] = y;
    traceRoomExhausted = 0;
}

} // namespace

int polygonInProgressCount()
{
    return vertexCount - polygonStart[polygonCount];
}

int beginPolygon(int x, int y)
{
    if (polygonCount >= MAX_POLYGONS)
        return OUTLINE_POLYGON_LIMIT;
    if (vertexCount >= MAX_VERTICES)
        return OUTLINE_NO_ROOM;
    startPolygonAt(x, y);
    EditMode = PolygonLine;
    return OUTLINE_DONE;
}

int addVertex(int x, int y)
{
    if (onAnchor(x, y)) {
        eraseRubberBand();
        EditMode = PolygonTrace;
        return OUTLINE_DONE;
    }
    return acceptLineVertex(x, y, false) ? OUTLINE_DONE : OUTLINE_NO_ROOM;
}

void switchToLineEntry(int x, int y)
{
    rubberBandLength = 0;
    if (polygonInProgressCount() == 0) {
        beginPolygon(x, y);
        return;
    }
    EditMode = PolygonLine;
}

int switchToTraceEntry()
{
    if (EditMode == PolygonLine) {
        // A band left on screen would be drawn over by the trace and its
        // red pixels saved as the colours to restore.
        eraseRubberBand();
    } else if (EditMode != PolygonTrace) {
        if (polygonCount >= MAX_POLYGONS)
            return OUTLINE_POLYGON_LIMIT;
        rubberBandLength = 0;
    }
    EditMode = PolygonTrace;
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
    appendVertex(x, y);
}

int closePolygon(int x, int y)
{
    if (polygonCount >= MAX_POLYGONS)
        return OUTLINE_POLYGON_LIMIT;
    if (EditMode == PolygonLine)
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
    PolygonMeasure m = measurePolygon(&outlineVertices[s], count);
    double scale = PolygonScale;
    int p = polygonCount;
    polygonArea[p] = m.area / (scale * scale);
    polygonPerimeter[p] = m.perimeter / scale;
    ++polygonCount;
    polygonStart[polygonCount] = vertexCount;
    vertexTraceIndex[vertexCount] = traceEnd;
    rubberBandLength = 0;
    traceRoomExhausted = 0;
    EditMode = Idle;
    return p;
}

std::string closedPolygonText(int p)
{
    if (p < 0 || p >= polygonCount)
        return {};
    int count = polygonStart[p + 1] - polygonStart[p];
    if (count >= 3)
        return formatPrintf(CLOSED_POLYGON_FORMAT, p + 1, count, polygonArea[p], polygonPerimeter[p]);
    return formatPrintf(CLOSED_SHORT_POLYGON_FORMAT, p + 1, polygonArea[p]);
}

namespace {

int removeLineVertex()
{
    if (polygonInProgressCount() == 0) {
        EditMode = Idle;
        return OUTLINE_REDRAW_VIEW;
    }
    eraseRubberBand();
    Point removed = anchorPixel();
    rubberBandEnd[0] = removed.x;
    rubberBandEnd[1] = removed.y;
    placePointer(removed);
    --vertexCount;
    if (polygonInProgressCount() == 0) {
        EditMode = Idle;
        return OUTLINE_REDRAW_VIEW;
    }
    // The removed edge stays on screen as if it were the rubber band, so
    // that the next mouse move erases it.
    int a = vertexTraceIndex[vertexCount - 1];
    rubberBandLength = traceEnd - a;
    traceEnd = a;
    return OUTLINE_REDRAW_VIEW;
}

int removeTraceVertices(int k)
{
    int c = polygonInProgressCount();
    if (c == 0) {
        EditMode = Idle;
        return OUTLINE_REDRAW_VIEW;
    }
    if (c == 1) {
        traceEnd = vertexTraceIndex[vertexCount - 1];
        --vertexCount;
        EditMode = Idle;
        return OUTLINE_REDRAW_VIEW;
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
    vertexCount -= k;
    traceEnd = a;
    return OUTLINE_KEEP_VIEW;
}

} // namespace

int removeLastVertices(int k)
{
    traceRoomExhausted = 0;
    if (EditMode == PolygonLine)
        return removeLineVertex();
    if (EditMode == PolygonTrace)
        return removeTraceVertices(k);
    return OUTLINE_KEEP_VIEW;
}

void clearPolygons()
{
    clearOutlineTables();
    EditMode = Idle;
    PendingViewKey = 0;
}
