#include "display/outline_trace.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "image/image_store.h"
#include "platform/platform.h"

TracePixel tracePixels[MAX_TRACE_PIXELS + 1];
int vertexTraceIndex[MAX_VERTICES + 1];
int traceEnd = 0;
int rubberBandLength = 0;
int rubberBandEnd[2];
int traceRoomExhausted = 0;

namespace {

// The outline colour as a view pixel (0x00RRGGBB).
constexpr uint32_t OUTLINE_PIXEL = 0x00FF0000;

// The outline pixels of the last full redraw, by client row: the columns of
// row y are drawnColumns[drawnRowStart[y]] up to drawnRowStart[y + 1].
int drawnRowStart[MAX_VIEW_HEIGHT + 1];
int32_t drawnColumns[MAX_TRACE_PIXELS];
int drawnRows = 0;

void indexDrawnOutlines(const TracePixel* records, int count, int viewRows)
{
    drawnRows = std::clamp(viewRows, 0, MAX_VIEW_HEIGHT);
    std::fill(drawnRowStart, drawnRowStart + drawnRows + 1, 0);
    for (int i = 0; i < count; ++i)
        if (records[i].colour != CLR_INVALID && records[i].y < drawnRows)
            ++drawnRowStart[records[i].y + 1];
    for (int y = 0; y < drawnRows; ++y)
        drawnRowStart[y + 1] += drawnRowStart[y];
    // Each row's start moves on while it is filled and is moved back after.
    for (int i = 0; i < count; ++i)
        if (records[i].colour != CLR_INVALID && records[i].y < drawnRows)
            drawnColumns[drawnRowStart[records[i].y]++] = records[i].x;
    for (int y = drawnRows; y > 0; --y)
        drawnRowStart[y] = drawnRowStart[y - 1];
    drawnRowStart[0] = 0;
}

// Calls mark(x, y) for every outline pixel of the last full redraw inside r.
template <typename Mark>
void forEachDrawnPixelIn(Rect r, Mark mark)
{
    int top = std::max(r.top, 0);
    int bottom = std::min(r.bottom, drawnRows);
    for (int y = top; y < bottom; ++y)
        for (int i = drawnRowStart[y]; i < drawnRowStart[y + 1]; ++i)
            if (drawnColumns[i] >= r.left && drawnColumns[i] < r.right)
                mark(drawnColumns[i], y);
}

} // namespace

void clearOutlineTrace()
{
    traceEnd = 0;
    rubberBandLength = 0;
    vertexTraceIndex[0] = 0;
    traceRoomExhausted = 0;
}

namespace {

// The pixel positions of traceLine's records, without their colours.
int lineCoordinates(Point start, Point end, TracePixel* out, int capacity)
{
    out[0].x = start.x;
    out[0].y = start.y;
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
    int& major = xMajor ? x : y;
    int& other = xMajor ? y : x;
    const int majorStep = xMajor ? stepX : stepY;
    const int otherStep = xMajor ? stepY : stepX;
    for (long long i = 1; i < n; ++i) {
        major += majorStep;
        e += 2 * minor;
        if (e > 0) {
            other += otherStep;
            e -= 2 * n;
        }
        out[i].x = x;
        out[i].y = y;
    }
    return static_cast<int>(n);
}

// Saves each record's colour and paints it in the outline colour, record
// after record, so that a pixel shared with an earlier edge saves red as it
// would edge by edge. The view is read ahead of use, as GetPixel reports it
// (0x00BBGGRR): outline pixels lie scattered over the whole view.
void saveAndPaintOutline(TracePixel* records, int count, Rect& changed)
{
    constexpr int READ_AHEAD = 96;
    ViewSurface& dc = viewDC();
    uint32_t* shown = dc.mutablePixels();
    const int w = dc.width();
    const int h = dc.height();
    for (int i = 0; i < count; ++i) {
        if (i + READ_AHEAD < count) {
            const TracePixel& ahead = records[i + READ_AHEAD];
            if (static_cast<unsigned>(ahead.x) < static_cast<unsigned>(w)
                && static_cast<unsigned>(ahead.y) < static_cast<unsigned>(h))
                __builtin_prefetch(shown + static_cast<size_t>(ahead.y) * w + ahead.x, 1);
        }
        TracePixel& r = records[i];
        if (static_cast<unsigned>(r.x) >= static_cast<unsigned>(w) || static_cast<unsigned>(r.y) >= static_cast<unsigned>(h)) {
            r.colour = CLR_INVALID;
            continue;
        }
        uint32_t& p = shown[static_cast<size_t>(r.y) * w + r.x];
        r.colour = (p & 0xFF) << 16 | (p & 0xFF00) | (p >> 16 & 0xFF);
        p = OUTLINE_PIXEL;
        changed.left = std::min(changed.left, r.x);
        changed.top = std::min(changed.top, r.y);
        changed.right = std::max(changed.right, r.x + 1);
        changed.bottom = std::max(changed.bottom, r.y + 1);
    }
}

} // namespace

int traceLine(Point start, Point end, TracePixel* out, int capacity)
{
    int n = lineCoordinates(start, end, out, capacity);
    const ViewSurface& dc = viewDC();
    int records = n > 0 ? n : 1;
    for (int i = 0; i < records; ++i)
        out[i].colour = dc.getPixel(out[i].x, out[i].y);
    return n;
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

// Records outline edges into tracePixels from record r on, until one finds
// no room; after that edges are skipped, so the rest stays undrawn.
struct OutlinePainter {
    int r = 0;
    int room = MAX_TRACE_PIXELS;
    bool full = false;

    void edge(Point from, Point to)
    {
        if (full)
            return;
        int n = lineCoordinates(from, to, &tracePixels[r], room);
        if (n == -1)
            n = 1;
        if (n == 0) {
            full = true;
            return;
        }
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
        if (painter.full)
            traceRoomExhausted = 1;
    }
    Rect changed{INT_MAX, INT_MAX, 0, 0};
    saveAndPaintOutline(tracePixels, painter.r, changed);
    if (changed.left < changed.right)
        viewDC().markDirty(changed);
    indexDrawnOutlines(tracePixels, painter.r, viewDC().height());
    if (vertexCount > s) {
        Point anchor = vertexScreenPosition(g, outlineVertices[vertexCount - 1]);
        tracePixels[painter.r].x = anchor.x;
        tracePixels[painter.r].y = anchor.y;
    }
    return painter.r;
}

void forgetDrawnOutlines()
{
    drawnRows = 0;
}

void redrawOutlinesIn(ViewSurface& dc, Rect r)
{
    forEachDrawnPixelIn(r, [&dc](int x, int y) { dc.setPixel(x, y, static_cast<uint32_t>(OUTLINE_COLOUR)); });
}

void redrawOutlinesInBlock(uint32_t* block, int left, int top, int w, int h)
{
    forEachDrawnPixelIn({left, top, left + w, top + h}, [&](int x, int y) {
        block[static_cast<size_t>(y - top) * w + (x - left)] = OUTLINE_PIXEL;
    });
}
