#include "display/render.h"

#include <algorithm>
#include <iterator>
#include <cstddef>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#include <xmmintrin.h>
#endif

#include "display/markers.h"
#include "display/outline_trace.h"

namespace {

constexpr uint32_t COLOUR_MASK = 0x00FFFFFF;
// Pixels of one band of the full render: a band's image cells, display rows
// and packed copy fit the second-level cache together.
constexpr int RENDER_BAND_PIXELS = 32768;

// 1 where a client column falls on the painted part of a level's dot pattern;
// filled only for the levels met, over the columns being composed.
uint8_t columnPaint[LEVEL_COUNT][MAX_VIEW_WIDTH];

// What every composed pixel of one compose shares: whether paint shows at
// all, how labels map to levels and colours, and which pattern rows are on.
struct ComposeContext {
    const RegionTable* table;
    bool paintShown;
    LabelShowing showing;
    int x0;
    int x1;
    int row;
    int rowOf[LEVEL_COUNT];
    bool rowPaint[LEVEL_COUNT];
    bool columnsReady[LEVEL_COUNT];
};

void prepareContext(ComposeContext& cx, const RegionTable& table, int x0, int x1)
{
    cx.table = &table;
    cx.paintShown = !paintHidden(table);
    cx.showing = labelShowing(table);
    cx.x0 = x0;
    cx.x1 = x1;
    cx.row = -1;
    std::fill(std::begin(cx.rowOf), std::end(cx.rowOf), -1);
    std::fill(std::begin(cx.columnsReady), std::end(cx.columnsReady), false);
}

// Returns the column pattern of a valid level, indexed by client column.
const uint8_t* columnsOf(ComposeContext& cx, int level)
{
    uint8_t* row = columnPaint[level];
    if (cx.columnsReady[level])
        return row;
    cx.columnsReady[level] = true;
    const DensityLevel& d = cx.table->densityLevels[level];
    if (!patternValid(d)) {
        std::fill(row + cx.x0, row + cx.x1, uint8_t{0});
        return row;
    }
    int phase = cx.x0 % d.period;
    for (int c = cx.x0; c < cx.x1; ++c) {
        row[c] = phase < d.painted;
        if (++phase == d.period)
            phase = 0;
    }
    return row;
}

// Starts display row r: the row parts of the patterns are worked out when a
// level is first met in the row.
void prepareRow(ComposeContext& cx, int r)
{
    cx.row = r;
}

// Returns whether display row cx.row lies on the painted rows of a level.
bool rowOn(ComposeContext& cx, int level)
{
    if (cx.rowOf[level] != cx.row) {
        cx.rowOf[level] = cx.row;
        const DensityLevel& d = cx.table->densityLevels[level];
        cx.rowPaint[level] = patternValid(d) && cx.row % d.period < d.painted;
    }
    return cx.rowPaint[level];
}

int levelOfLabel(const ComposeContext& cx, int k)
{
    return cx.showing.level(k);
}

uint32_t paintOfLabel(const ComposeContext& cx, int k)
{
    return cx.showing.colour(k);
}

// Copies cells from i on while their labels show no paint (or, without
// checkLabels, whatever they hold); returns the index of the first painted
// cell, or n. Unpainted stretches are by far the most common, so four cells
// are tested and copied at a time. Each group is read as two 16-byte loads
// (cells i, i+1 and cells i+2, i+3), the second of which reaches into cell
// i+4, so the last cell of the row is left to the tail loop.
template <bool checkLabels>
int copyUnpaintedRun(const PixelCell* src, uint32_t* dst, int i, int n)
{
    static_assert(sizeof(PixelCell) == 6 && offsetof(PixelCell, label) == 4);
#if defined(__SSE2__)
    const char* bytes = reinterpret_cast<const char*>(src);
    const __m128i zero = _mm_setzero_si128();
    const __m128i mask = _mm_set1_epi32(static_cast<int>(COLOUR_MASK));
    // Bytes 4-5 and 10-11 of each load: the labels of its two cells.
    constexpr int LABEL_BITS = 0x0C30;
    for (; i + 5 <= n; i += 4) {
        // Image rows lie 48 KiB apart, so the hardware prefetcher starts
        // late on every row; asking ahead keeps the loads streaming.
        _mm_prefetch(bytes + 6 * i + 1024, _MM_HINT_T0);
        __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 6 * i));
        __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 6 * i + 12));
        if (checkLabels && (_mm_movemask_epi8(_mm_cmpgt_epi16(_mm_max_epi16(a, b), zero)) & LABEL_BITS))
            break;
        __m128i ab = _mm_unpacklo_epi32(a, _mm_srli_si128(a, 6));
        __m128i cd = _mm_unpacklo_epi32(b, _mm_srli_si128(b, 6));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_and_si128(_mm_unpacklo_epi64(ab, cd), mask));
    }
#else
    for (; i + 4 <= n; i += 4) {
        const PixelCell* p = src + i;
        if (checkLabels && ((p[0].label > 0) | (p[1].label > 0) | (p[2].label > 0) | (p[3].label > 0)))
            break;
        for (int j = 0; j < 4; ++j)
            dst[i + j] = colourQuadOf(p[j]) & COLOUR_MASK;
    }
#endif
    for (; i < n && (!checkLabels || src[i].label <= 0); ++i)
        dst[i] = colourQuadOf(src[i]) & COLOUR_MASK;
    return i;
}

// One display row at 1:1 over client columns [c0, c1), starting at image cell
// src. Returns whether any pixel depended on the row's pattern.
bool composeRowDirect(ComposeContext& cx, const PixelCell* src, uint32_t* dst, int c0, int c1)
{
    int n = c1 - c0;
    dst += c0;
    if (!cx.paintShown) {
        copyUnpaintedRun<false>(src, dst, 0, n);
        return false;
    }
    bool patterned = false;
    int i = 0;
    while (i < n) {
        i = copyUnpaintedRun<true>(src, dst, i, n);
        if (i == n)
            break;
        int k = src[i].label;
        int level = levelOfLabel(cx, k);
        if (level < 0 || !rowOn(cx, level)) {
            patterned |= level >= 0;
            while (i < n && src[i].label == k) {
                dst[i] = colourQuadOf(src[i]) & COLOUR_MASK;
                ++i;
            }
            continue;
        }
        patterned = true;
        uint32_t paint = paintOfLabel(cx, k);
        const uint8_t* on = columnsOf(cx, level) + c0;
        while (i < n && src[i].label == k) {
            uint32_t q = colourQuadOf(src[i]) & COLOUR_MASK;
            dst[i] = on[i] ? paint : q;
            ++i;
        }
    }
    return patterned;
}

// One display row magnified by z over client columns [c0, c1); the first
// column c0 shows image cell src, which starts at client column blockStart.
bool composeRowMagnified(ComposeContext& cx, const PixelCell* src, uint32_t* dst, int c0, int c1,
                         int blockStart, int z)
{
    bool patterned = false;
    int c = c0;
    int blockEnd = blockStart + z;
    while (c < c1) {
        int end = std::min(blockEnd, c1);
        uint32_t q = colourQuadOf(*src) & COLOUR_MASK;
        int k = src->label;
        int level = cx.paintShown && k > 0 ? levelOfLabel(cx, k) : -1;
        if (level < 0 || !rowOn(cx, level)) {
            patterned |= level >= 0;
            std::fill(dst + c, dst + end, q);
        } else {
            patterned = true;
            uint32_t paint = paintOfLabel(cx, k);
            const uint8_t* on = columnsOf(cx, level);
            for (; c < end; ++c)
                dst[c] = on[c] ? paint : q;
        }
        c = end;
        ++src;
        blockEnd += z;
    }
    return patterned;
}

// One display row reduced by s over client columns [c0, c1); column c0 shows
// image cell src and every next column the cell s further on.
void composeRowReduced(ComposeContext& cx, const PixelCell* src, uint32_t* dst, int c0, int c1, int s)
{
    for (int c = c0; c < c1; ++c, src += s) {
        uint32_t q = colourQuadOf(*src) & COLOUR_MASK;
        int k = src->label;
        int level = cx.paintShown && k > 0 ? levelOfLabel(cx, k) : -1;
        dst[c] = level >= 0 && rowOn(cx, level) && columnsOf(cx, level)[c] ? paintOfLabel(cx, k) : q;
    }
}

void fillGrey(uint32_t* row, int from, int to)
{
    if (from < to)
        std::fill(row + from, row + to, MARGIN_GREY);
}

// Clips the client span [start, start + length) covered by the image to
// [lo, hi); an empty result has from == to.
void clipSpan(int start, int length, int lo, int hi, int& from, int& to)
{
    from = std::max(start, lo);
    to = std::min(start + std::max(length, 0), hi);
    if (to < from)
        to = from;
}

void composeMagnified(const RegionTable& table, const ViewGeometry& g, int x0, int y0, int x1, int y1)
{
    int z = std::max(g.zoomFactor, 1);
    int columns = g.scrollX >= 0 ? std::min(g.visibleColumns, MAX_IMAGE_WIDTH - g.scrollX) : 0;
    int rows = g.scrollY >= 0 ? std::min(g.visibleRows, MAX_IMAGE_HEIGHT - g.scrollY) : 0;
    int cFrom, cTo, rFrom, rTo;
    clipSpan(g.imageLeft, std::max(columns, 0) * z, x0, x1, cFrom, cTo);
    clipSpan(g.imageTop, std::max(rows, 0) * z, y0, y1, rFrom, rTo);
    if (cFrom == cTo)
        rFrom = rTo = y0;

    ComposeContext cx;
    prepareContext(cx, table, cFrom, cTo);
    int firstColumn = g.scrollX + (cFrom - g.imageLeft) / z;
    int blockStart = g.imageLeft + (firstColumn - g.scrollX) * z;

    for (int r = y0; r < y1; ++r) {
        uint32_t* dst = DisplayBuffer[r];
        if (r < rFrom || r >= rTo) {
            fillGrey(dst, x0, x1);
            continue;
        }
        int y = g.scrollY + (r - g.imageTop) / z;
        int rowsLeft = std::min(g.imageTop + (y - g.scrollY + 1) * z, rTo) - r;
        fillGrey(dst, x0, cFrom);
        fillGrey(dst, cTo, x1);
        const PixelCell* src = &WorkImage[y][firstColumn];
        prepareRow(cx, r);
        bool patterned = z == 1 ? composeRowDirect(cx, src, dst, cFrom, cTo)
                                : composeRowMagnified(cx, src, dst, cFrom, cTo, blockStart, z);
        // Rows of one image row differ only through the dot pattern.
        for (int extra = 1; extra < rowsLeft; ++extra) {
            uint32_t* next = DisplayBuffer[r + extra];
            fillGrey(next, x0, cFrom);
            fillGrey(next, cTo, x1);
            if (patterned) {
                prepareRow(cx, r + extra);
                composeRowMagnified(cx, src, next, cFrom, cTo, blockStart, z);
            } else {
                std::memcpy(next + cFrom, dst + cFrom, sizeof(uint32_t) * (cTo - cFrom));
            }
        }
        r += rowsLeft - 1;
    }
}

void composeReduced(const RegionTable& table, const ViewGeometry& g, int x0, int y0, int x1, int y1)
{
    int s = -g.zoomFactor;
    int columns = 0;
    int rows = 0;
    if (g.scrollX >= 0 && g.scrollX < MAX_IMAGE_WIDTH)
        columns = std::min(g.shownWidth, (MAX_IMAGE_WIDTH - 1 - g.scrollX) / s + 1);
    if (g.scrollY >= 0 && g.scrollY < MAX_IMAGE_HEIGHT)
        rows = std::min(g.shownHeight, (MAX_IMAGE_HEIGHT - 1 - g.scrollY) / s + 1);
    int cFrom, cTo, rFrom, rTo;
    clipSpan(g.imageLeft, columns, x0, x1, cFrom, cTo);
    clipSpan(g.imageTop, rows, y0, y1, rFrom, rTo);

    ComposeContext cx;
    prepareContext(cx, table, cFrom, cTo);
    int firstColumn = g.scrollX + (cFrom - g.imageLeft) * s;
    for (int r = y0; r < y1; ++r) {
        uint32_t* dst = DisplayBuffer[r];
        if (r < rFrom || r >= rTo || cFrom == cTo) {
            fillGrey(dst, x0, x1);
            continue;
        }
        int y = g.scrollY + (r - g.imageTop) * s;
        fillGrey(dst, x0, cFrom);
        fillGrey(dst, cTo, x1);
        prepareRow(cx, r);
        composeRowReduced(cx, &WorkImage[y][firstColumn], dst, cFrom, cTo, s);
    }
}

} // namespace

void composeViewRect(const RegionTable& table, const ViewGeometry& g, int w, int h, Rect area)
{
    int x0 = std::max(area.left, 0);
    int y0 = std::max(area.top, 0);
    int x1 = std::min({area.right, w, MAX_VIEW_WIDTH});
    int y1 = std::min({area.bottom, h, MAX_VIEW_HEIGHT});
    if (x0 >= x1 || y0 >= y1)
        return;
    if (g.zoomFactor <= -2)
        composeReduced(table, g, x0, y0, x1, y1);
    else
        composeMagnified(table, g, x0, y0, x1, y1);
}

void composeView(const RegionTable& table, const ViewGeometry& g, int w, int h)
{
    composeViewRect(table, g, w, h, {0, 0, w, h});
}

namespace {

// Packs DisplayBuffer rows top .. top + rows - 1, columns 0 .. w - 1, into the
// start of BlitBuffer.
void packDisplayRows(int top, int rows, int w)
{
    w = std::clamp(w, 0, MAX_VIEW_WIDTH);
    top = std::clamp(top, 0, MAX_VIEW_HEIGHT);
    rows = std::clamp(rows, 0, MAX_VIEW_HEIGHT - top);
    if (w == MAX_VIEW_WIDTH) {
        std::memcpy(BlitBuffer, DisplayBuffer[top], sizeof(uint32_t) * w * rows);
        return;
    }
    for (int r = 0; r < rows; ++r)
        std::memcpy(BlitBuffer + static_cast<size_t>(r) * w, DisplayBuffer[top + r], sizeof(uint32_t) * w);
}

} // namespace

void packDisplay(int w, int h)
{
    packDisplayRows(0, h, w);
}

void blitToView(ViewSurface& dc, int x, int y, int w, int h)
{
    if (w <= 0 || h <= 0 || static_cast<long long>(w) * h > static_cast<long long>(MAX_VIEW_WIDTH) * MAX_VIEW_HEIGHT)
        return;
    dc.bitBlt(x, y, w, h, BlitBuffer);
}

void paintOutsideView(ViewSurface& dc, int w, int h, Rect clientRect)
{
    if (clientRect.left < 0)
        dc.blackRectangle(clientRect.left, clientRect.top, 0, clientRect.bottom);
    if (clientRect.right > w)
        dc.blackRectangle(w, clientRect.top, clientRect.right, clientRect.bottom);
    if (clientRect.top < 0)
        dc.blackRectangle(0, clientRect.top, w, 0);
    if (clientRect.bottom > h)
        dc.blackRectangle(0, h, w, clientRect.bottom);
}

void saveBlock(int x, int y, int columns, int rows)
{
    // Only the part that lies inside both buffers is copied; the patch keeps
    // the block's own positions.
    int c0 = std::max(0, -x), r0 = std::max(0, -y);
    int c1 = std::min({columns, PATCH_SIZE, MAX_VIEW_WIDTH - x});
    int r1 = std::min({rows, PATCH_SIZE, MAX_VIEW_HEIGHT - y});
    for (int r = r0; r < r1; ++r) {
        if (c0 < c1)
            std::memcpy(&PatchBuffer[r][c0], &DisplayBuffer[y + r][x + c0], sizeof(uint32_t) * (c1 - c0));
    }
}

void packPatch(int rows, int columns)
{
    rows = std::clamp(rows, 0, PATCH_SIZE);
    columns = std::clamp(columns, 0, PATCH_SIZE);
    if (static_cast<long long>(rows) * columns > static_cast<long long>(MAX_VIEW_WIDTH) * MAX_VIEW_HEIGHT)
        return;
    for (int r = 0; r < rows; ++r)
        std::memcpy(BlitBuffer + static_cast<size_t>(r) * columns, PatchBuffer[r], sizeof(uint32_t) * columns);
}

namespace {

bool movesPointer(int key)
{
    return key == VIEW_CENTRE || key == VIEW_ZOOM_OUT || key == VIEW_ZOOM_IN ||
           (key >= VIEW_SCROLL_LEFT && key <= VIEW_SCROLL_DOWN);
}

} // namespace

Rect recomposeWindow(Rect window)
{
    const ViewGeometry& g = gViewGeometry;
    Rect patch = overlayRect(g, window);
    // A reduced view shows image column scrollX + i * s at column i, so the
    // truncated right edge can leave out one column that shows the window.
    Rect area = patch;
    if (g.zoomFactor <= -2) {
        ++area.right;
        ++area.bottom;
    }
    int w = std::clamp(ClientRect.right - ClientRect.left, 0, MAX_VIEW_WIDTH);
    int h = std::clamp(ClientRect.bottom - ClientRect.top, 0, MAX_VIEW_HEIGHT);
    composeViewRect(gRegionTable, g, w, h, area);
    return patch;
}

void renderView(ViewSurface& dc, bool pointerFollowsBrush, int key, ImageInfo info, Rect clientRect)
{
    int w = std::clamp(clientRect.right - clientRect.left, 0, MAX_VIEW_WIDTH);
    int h = std::clamp(clientRect.bottom - clientRect.top, 0, MAX_VIEW_HEIGHT);
    ViewGeometry& g = gViewGeometry;
    applyViewRequest(g, key, w, h, info.width, info.height);
    gOverlay.brushFrameShown = 0;
    paintOutsideView(dc, w, h, clientRect);
    // Composed, packed and blitted band by band, so that each band is still
    // in cache when it is packed and put on the window; the DisplayBuffer
    // ends up as one full compose leaves it.
    int bandRows = std::max(1, RENDER_BAND_PIXELS / std::max(w, 1));
    for (int top = 0; top < h; top += bandRows) {
        int rows = std::min(bandRows, h - top);
        composeViewRect(gRegionTable, g, w, h, {0, top, w, top + rows});
        packDisplayRows(top, rows, w);
        blitToView(dc, 0, top, w, rows);
    }

    forgetDrawnOutlines();
    if (ClientOrigin[0] < 0)
        return;
    int n = redrawOutlines();
    if (n > 0)
        traceEnd = n;
    else
        n = traceEnd;
    rubberBandLength = 0;

    bool polygonInProgress = polygonCount >= 0 && polygonCount <= MAX_POLYGONS &&
                             vertexCount > polygonStart[polygonCount];
    if (polygonInProgress) {
        if (movesPointer(key) && n >= 0 && n <= MAX_TRACE_PIXELS)
            placePointer({tracePixels[n].x, tracePixels[n].y});
        return;
    }
    if (!pointerFollowsBrush)
        return;
    if (key == VIEW_REDRAW_IN_PLACE) {
        if (g.mouseX >= 0 && g.mouseY >= 0)
            placePointer({g.mouseX, g.mouseY});
    } else if (movesPointer(key)) {
        placePointer(imageToClient(g, g.cursorImageX, g.cursorImageY));
    }
}
