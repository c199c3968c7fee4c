#include "outline/polygon.h"

#include <cstdlib>

#include "platform/platform.h"

int PolygonScale = 16;
VertexPoint outlineVertices[MAX_VERTICES];
int vertexCount = 0;
int polygonStart[MAX_POLYGONS + 1];
int polygonCount = 0;
double polygonArea[MAX_POLYGONS];
double polygonPerimeter[MAX_POLYGONS];
TracePixel tracePixels[MAX_TRACE_PIXELS + 1];
int vertexTraceIndex[MAX_VERTICES + 1];
int traceEnd = 0;
int rubberBandLength = 0;
int rubberBandEnd[2];
int traceRoomExhausted = 0;

void clearOutlineTables()
{
    polygonCount = 0;
    vertexCount = 0;
    traceEnd = 0;
    rubberBandLength = 0;
    polygonStart[0] = 0;
    vertexTraceIndex[0] = 0;
    traceRoomExhausted = 0;
}

void resetOutlines()
{
    clearOutlineTables();
    PolygonScale = 16;
}

int traceLine(Point start, Point end, TracePixel* out, int capacity)
{
    const ViewSurface& dc = viewDC();
    out[0] = {start.x, start.y, dc.getPixel(start.x, start.y)};
    if (capacity < 1)
        return 0;
    long long dx = static_cast<long long>(end.x) - start.x;
    long long dy = static_cast<long long>(end.y) - start.y;
    if (dx == 0 && dy == 0)
        return -1;
    bool xMajor = std::llabs(dx) > std::llabs(dy);
    long long n = xMajor ? std::llabs(dx) : std::llabs(dy);
    long long minor = xMajor ? std::llabs(dy) : std::llabs(dx);
    if (n > capacity)
        return 0;
    int stepX = dx > 0 ? 1 : -1;
    int stepY = dy > 0 ? 1 : -1;
    int x = start.x;
    int y = start.y;
    long long e = -n;
    for (long long i = 1; i < n; ++i) {
        if (xMajor)
            x += stepX;
        else
            y += stepY;
        e += 2 * minor;
        if (e > 0) {
            if (xMajor)
                y += stepY;
            else
                x += stepX;
            e -= 2 * n;
        }
        out[i] = {x, y, dc.getPixel(x, y)};
    }
    return static_cast<int>(n);
}

void paintTrace(const TracePixel* records, int count, int colour)
{
    ViewSurface& dc = viewDC();
    if (colour >= 0) {
        for (int i = 0; i < count; ++i)
            dc.setPixel(records[i].x, records[i].y, static_cast<uint32_t>(colour));
        return;
    }
    // Where segments overlap, the earliest record holds the colour from
    // before any of them was drawn.
    for (int i = count - 1; i >= 0; --i)
        dc.setPixel(records[i].x, records[i].y, records[i].colour);
}

VertexPoint vertexOfClientPoint(const ViewGeometry& g, int x, int y)
{
    Point z = clientToZoomed(g, x, y);
    return {g.polygonUnit * z.x, g.polygonUnit * z.y};
}

Point vertexScreenPosition(const ViewGeometry& g, VertexPoint v)
{
    int u = g.polygonUnit;
    return {v.x / u + (g.imageLeft - (g.scrollX * PolygonScale) / u),
            v.y / u + (g.imageTop - (g.scrollY * PolygonScale) / u)};
}

namespace {

// Draws outline edges into tracePixels from record r on, until one finds no
// room; after that edges are skipped, so the rest stays undrawn.
struct OutlinePainter {
    int r = 0;
    int room = MAX_TRACE_PIXELS;
    bool full = false;

    void edge(Point from, Point to)
    {
        if (full)
            return;
        int n = traceLine(from, to, &tracePixels[r], room);
        if (n == -1)
            n = 1;
        if (n == 0) {
            full = true;
            return;
        }
        paintTrace(&tracePixels[r], n, OUTLINE_COLOUR);
        r += n;
        room -= n;
    }
};

} // namespace

int redrawOutlines()
{
    const ViewGeometry g = gViewGeometry;
    if (g.polygonUnit < 1)
        return -1;
    OutlinePainter painter;
    vertexTraceIndex[0] = 0;
    for (int p = 0; p < polygonCount; ++p) {
        int s = polygonStart[p];
        int t = polygonStart[p + 1];
        if (t <= s)
            continue;
        Point first = vertexScreenPosition(g, outlineVertices[s]);
        Point cur = first;
        for (int j = s + 1; j <= t; ++j) {
            Point target = j < t ? vertexScreenPosition(g, outlineVertices[j]) : first;
            painter.edge(cur, target);
            vertexTraceIndex[j] = painter.r;
            cur = target;
        }
    }
    int s = polygonStart[polygonCount];
    if (vertexCount > s) {
        Point cur = vertexScreenPosition(g, outlineVertices[s]);
        for (int j = s + 1; j < vertexCount; ++j) {
            Point target = vertexScreenPosition(g, outlineVertices[j]);
            painter.edge(cur, target);
            vertexTraceIndex[j] = painter.r;
            cur = target;
        }
        tracePixels[painter.r].x = cur.x;
        tracePixels[painter.r].y = cur.y;
        if (painter.full)
            traceRoomExhausted = 1;
    }
    return painter.r;
}
