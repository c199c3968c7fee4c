/*
 * Holds the shared view placement and maps between client pixels and image pixels under a signed
 * zoom factor. A positive factor z enlarges each image pixel to a z x z block, and a negative one
 * lets one display pixel stand for -z image columns and rows. applyViewRequest turns a request key
 * into a zoom or centre change and then calls placeView. placeView derives the scroll origin,
 * image offset and shown size from the centre. The conversion functions only read those fields, so
 * they give meaningful results only after a placement. setZoom reads ZoomLevel and writes it back
 * clamped, so the level the key handlers step stays within -4..4.
 */
#include "display/view_geometry.h"

#include <algorithm>

#include "image/image_store.h"
#include "outline/polygon.h"
#include "platform/platform.h"

ViewGeometry gViewGeometry;
int ZoomLevel = 0;
int PendingViewKey = VIEW_FIRST_PAINT;
Rect ClientRect;
int ClientOrigin[2];

namespace {

void setZoom(ViewGeometry& g)
{
    // A key handler that steps past the end must not reach a factor of 32.
    ZoomLevel = std::clamp(ZoomLevel, MIN_ZOOM_LEVEL, MAX_ZOOM_LEVEL);
    g.zoomFactor = zoomFactorOf(ZoomLevel);
    g.polygonUnit = polygonUnitOf(ZoomLevel, PolygonScale);
}

void setImageCentre(ViewGeometry& g, int imgW, int imgH)
{
    // For an even size this picks the lower middle pixel: a 640-wide image centres on column 319.
    g.centreX = (imgW - 1) / 2;
    g.centreY = (imgH - 1) / 2;
}

} // namespace

int zoomFactorOf(int level)
{
    int n = std::clamp(level, MIN_ZOOM_LEVEL, MAX_ZOOM_LEVEL);
    // Level -3 gives 1 << 3 = 8, returned as -8; level 0 gives 1.
    int f = 1 << (n < 0 ? -n : n);
    return n < 0 ? -f : f;
}

int polygonUnitOf(int level, int polygonScale)
{
    // Halving stops at 1 and doubling stops at polygonScale squared: with polygonScale 8, level 2
    // gives 2, level 4 gives 1 and level -4 gives 64.
    int u = polygonScale;
    if (level >= 0) {
        for (int i = 0; i < level && u > 1; ++i)
            u /= 2;
    } else {
        for (int i = 0; i < -level && u < polygonScale * polygonScale; ++i)
            u *= 2;
    }
    return u;
}

void placeView(ViewGeometry& g, int zoom, int viewW, int viewH, int imgW, int imgH, int cx, int cy)
{
    // hw and hh are the view's middle pixel, where the centre column's first display pixel lands
    // unless the image edge stops the scroll.
    int hw = (viewW - 1) / 2;
    int hh = (viewH - 1) / 2;
    int endX;
    int endY;
    if (zoom >= 2) {
        // a and b count the whole image pixels that fit before the middle, c and d those from the
        // middle on: with viewW 801 and zoom 4, hw is 400 and both a and c are 100.
        int a = hw / zoom, b = hh / zoom;
        int c = (viewW - hw) / zoom, d = (viewH - hh) / zoom;
        g.scrollX = cx - a;
        // Near the left edge the image starts inside the view instead: cx 50 at zoom 4 gives
        // imageLeft 400 - 200 = 200.
        if (g.scrollX < 0) {
            g.scrollX = 0;
            g.imageLeft = hw - zoom * cx;
        } else {
            // This is hw % zoom, a strip of 0..zoom-1 pixels before the first shown column.
            g.imageLeft = hw - zoom * a;
        }
        g.scrollY = cy - b;
        if (g.scrollY < 0) {
            g.scrollY = 0;
            g.imageTop = hh - zoom * cy;
        } else {
            g.imageTop = hh - zoom * b;
        }
        // endX is one past the last shown column; with a 1000-wide image the example gives 150, so
        // 150 columns fill 600 display pixels.
        endX = std::min(imgW, cx + c);
        endY = std::min(imgH, cy + d);
        g.visibleColumns = endX - g.scrollX;
        g.visibleRows = endY - g.scrollY;
        g.shownWidth = g.visibleColumns * zoom;
        g.shownHeight = g.visibleRows * zoom;
    } else if (zoom <= -2) {
        int s = -zoom;
        // Each display pixel covers s image columns, so half the view spans s * hw columns.
        g.scrollX = cx - s * hw;
        if (g.scrollX < 0) {
            g.scrollX = 0;
            g.imageLeft = hw - cx / s;
        } else {
            g.imageLeft = 0;
        }
        g.scrollY = cy - s * hh;
        if (g.scrollY < 0) {
            g.scrollY = 0;
            g.imageTop = hh - cy / s;
        } else {
            g.imageTop = 0;
        }
        endX = std::min(imgW, cx + s * (viewW - hw));
        endY = std::min(imgH, cy + s * (viewH - hh));
        g.visibleColumns = endX - g.scrollX;
        g.visibleRows = endY - g.scrollY;
        // shownWidth truncates: 99 visible columns at s 2 fill 49 display pixels.
        g.shownWidth = g.visibleColumns / s;
        g.shownHeight = g.visibleRows / s;
    } else {
        g.scrollX = cx - hw;
        if (g.scrollX < 0) {
            g.scrollX = 0;
            g.imageLeft = hw - cx;
        } else {
            g.imageLeft = 0;
        }
        g.scrollY = cy - hh;
        if (g.scrollY < 0) {
            g.scrollY = 0;
            g.imageTop = hh - cy;
        } else {
            g.imageTop = 0;
        }
        endX = std::min(imgW, cx + (viewW - hw));
        endY = std::min(imgH, cy + (viewH - hh));
        g.visibleColumns = g.shownWidth = endX - g.scrollX;
        g.visibleRows = g.shownHeight = endY - g.scrollY;
    }
}

void scrollView(ViewGeometry& g, int dx, int dy, int zoom, int viewW, int viewH, int imgW, int imgH)
{
    // ex and ey are the view's extent in image pixels, and a step is a sixth of it: 600 display
    // pixels scroll 100 at factor 1, 25 at factor 4 and 200 at factor -2.
    int ex = viewW;
    int ey = viewH;
    if (zoom >= 2) {
        ex = (viewW - 1) / zoom + 1;
        ey = (viewH - 1) / zoom + 1;
    } else if (zoom <= -2) {
        ex = -zoom * viewW;
        ey = -zoom * viewH;
    }
    int stepX = ex / 6;
    int stepY = ey / 6;
    int cx = g.centreX;
    int cy = g.centreY;
    // The centre is held inside the image, so repeated scrolls stop at the edge column.
    if (dx < 0) {
        cx = std::max(cx - stepX, 0);
    } else if (dx > 0) {
        cx += stepX;
        if (cx >= imgW)
            cx = imgW - 1;
    }
    if (dy < 0) {
        cy = std::max(cy - stepY, 0);
    } else if (dy > 0) {
        cy += stepY;
        if (cy >= imgH)
            cy = imgH - 1;
    }
    // With dx and dy both 0 this only re-places the view at the stored centre.
    placeView(g, zoom, viewW, viewH, imgW, imgH, cx, cy);
    g.centreX = cx;
    g.centreY = cy;
}

void applyViewRequest(ViewGeometry& g, int key, int viewW, int viewH, int imgW, int imgH)
{
    // The first paint reads ZoomLevel and places around the centre already stored, without
    // resetting it.
    if (key == VIEW_FIRST_PAINT)
        key = VIEW_ZOOM_OUT;
    switch (key) {
    case VIEW_ZOOM_OUT:
    case VIEW_ZOOM_IN:
        setZoom(g);
        placeView(g, g.zoomFactor, viewW, viewH, imgW, imgH, g.centreX, g.centreY);
        break;
    case VIEW_CENTRE:
        setImageCentre(g, imgW, imgH);
        placeView(g, g.zoomFactor, viewW, viewH, imgW, imgH, g.centreX, g.centreY);
        break;
    case VIEW_NEW_IMAGE:
        setZoom(g);
        setImageCentre(g, imgW, imgH);
        placeView(g, g.zoomFactor, viewW, viewH, imgW, imgH, g.centreX, g.centreY);
        break;
    case VIEW_SCROLL_LEFT:
        scrollView(g, -1, 0, g.zoomFactor, viewW, viewH, imgW, imgH);
        break;
    case VIEW_SCROLL_RIGHT:
        scrollView(g, 1, 0, g.zoomFactor, viewW, viewH, imgW, imgH);
        break;
    case VIEW_SCROLL_UP:
        scrollView(g, 0, -1, g.zoomFactor, viewW, viewH, imgW, imgH);
        break;
    case VIEW_SCROLL_DOWN:
        scrollView(g, 0, 1, g.zoomFactor, viewW, viewH, imgW, imgH);
        break;
    // Any other key, VIEW_REDRAW_IN_PLACE included, re-places at the stored centre and factor
    // without reading ZoomLevel.
    default:
        scrollView(g, 0, 0, g.zoomFactor, viewW, viewH, imgW, imgH);
        break;
    }
}

Point clientToImage(ViewGeometry g, int px, int py)
{
    // At factor 4 with scrollX 10 and imageLeft 2, client 9 gives (40 - 2 + 9) / 4 = 11: column 10
    // covers client 2..5 and column 11 covers 6..9.
    int z = g.zoomFactor;
    if (z >= 2)
        return {(z * g.scrollX - g.imageLeft + px) / z, (z * g.scrollY - g.imageTop + py) / z};
    if (z <= -2)
        return {(px - g.imageLeft) * -z + g.scrollX, (py - g.imageTop) * -z + g.scrollY};
    return {px - g.imageLeft + g.scrollX, py - g.imageTop + g.scrollY};
}

Point imageToClient(ViewGeometry g, int x, int y)
{
    int z = g.zoomFactor;
    if (z >= 2)
        return {(x - g.scrollX) * z + g.imageLeft, (y - g.scrollY) * z + g.imageTop};
    if (z <= -2)
        return {(x - g.scrollX) / -z + g.imageLeft, (y - g.scrollY) / -z + g.imageTop};
    return {x - g.scrollX + g.imageLeft, y - g.scrollY + g.imageTop};
}

Point clientToZoomed(ViewGeometry g, int px, int py)
{
    // Offsets are in zoomed display pixels: a scroll of 10 columns is 40 at factor 4 and 5 at
    // factor -2.
    int z = g.zoomFactor;
    if (z >= 2)
        return {z * g.scrollX - g.imageLeft + px, z * g.scrollY - g.imageTop + py};
    if (z <= -2)
        return {g.scrollX / -z - g.imageLeft + px, g.scrollY / -z - g.imageTop + py};
    return {g.scrollX - g.imageLeft + px, g.scrollY - g.imageTop + py};
}

namespace {

int floorDiv(int a, int b)
{
    // For a positive b this rounds toward negative infinity where / truncates toward zero:
    // floorDiv(-3, 4) is -1, not 0.
    int q = a / b;
    return q * b > a ? q - 1 : q;
}

// The image column under client column p at zoom factor z, counted from
// the first shown column placed at client column origin; a point in the
// margin before the image gives a column before it.
int imageColumnAt(int z, int first, int origin, int p)
{
    return z <= -2 ? first + (p - origin) * -z : first + floorDiv(p - origin, z);
}

// The centre column that places image column x at client column p: the
// placement puts the centre's pixel at the view's middle pixel.
int centreFor(int z, int x, int middle, int p, int imageSide)
{
    // The centre column starts at middle, so column x lies floorDiv(p - middle, z) columns from
    // it: with z 4, middle 400, p 409 and x 60, the centre is 58.
    int c = z <= -2 ? x - -z * (p - middle) : x - floorDiv(p - middle, z);
    return std::clamp(c, 0, std::max(imageSide - 1, 0));
}

} // namespace

Point centreKeepingPoint(const ViewGeometry& g, int zoom, int viewW, int viewH, int imgW, int imgH, Point p)
{
    // The point is read under the current factor and the centre solved for zoom, so the two
    // factors may differ.
    int x = imageColumnAt(g.zoomFactor, g.scrollX, g.imageLeft, p.x);
    int y = imageColumnAt(g.zoomFactor, g.scrollY, g.imageTop, p.y);
    return {centreFor(zoom, x, (viewW - 1) / 2, p.x, imgW), centreFor(zoom, y, (viewH - 1) / 2, p.y, imgH)};
}

void locateCursor(int clientX, int clientY)
{
    ViewGeometry& g = gViewGeometry;
    // The position is not clipped and can lie outside the image when the pointer is over the
    // margin.
    Point p = clientToImage(g, clientX, clientY);
    g.cursorImageX = p.x;
    g.cursorImageY = p.y;
}

Rect visibleImageWindow(const ViewGeometry& g)
{
    // Clipping to the image store as well keeps windows inside WorkImage
    // whatever the placement holds.
    return {std::max(g.scrollX, 0), std::max(g.scrollY, 0),
            std::min(g.scrollX + g.visibleColumns, MAX_IMAGE_WIDTH),
            std::min(g.scrollY + g.visibleRows, MAX_IMAGE_HEIGHT)};
}

Rect brushWindow(const ViewGeometry& g, int cx, int cy, int h)
{
    Rect v = visibleImageWindow(g);
    // With h 2 the square runs from cx - 2 to cx + 2 inclusive, hence the + 1 on the exclusive
    // edges.
    int left = std::max(cx - h, v.left);
    int top = std::max(cy - h, v.top);
    int right = std::min(cx + h + 1, v.right);
    int bottom = std::min(cy + h + 1, v.bottom);
    // An empty window keeps no position: a cursor far outside the image would
    // otherwise name cells beyond the store's rows.
    if (right <= left || bottom <= top)
        return {0, 0, 0, 0};
    return {left, top, right, bottom};
}

void placePointer(Point client)
{
    // ClientOrigin is added so that setCursorPos receives the client point offset by the view's
    // origin.
    setCursorPos(ClientOrigin[0] + client.x, ClientOrigin[1] + client.y);
}
