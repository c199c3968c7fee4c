#pragma once
#include "platform/view_surface.h"

struct ViewGeometry {
    int zoomFactor;
    int polygonUnit;
    int scrollX;
    int scrollY;
    int visibleColumns;
    int visibleRows;
    int centreX;
    int centreY;
    int imageLeft;
    int imageTop;
    int shownWidth;
    int shownHeight;
    int mouseX;
    int mouseY;
    int cursorImageX;
    int cursorImageY;
};

extern ViewGeometry gViewGeometry;
extern int ZoomLevel;
// The request the next paint carries out; -1 before the first paint.
extern int PendingViewKey;
extern Rect ClientRect;
extern int ClientOrigin[2];

constexpr int MIN_ZOOM_LEVEL = -4;
constexpr int MAX_ZOOM_LEVEL = 4;

// View requests, by the keys that usually issue them.
constexpr int VIEW_FIRST_PAINT = -1;
constexpr int VIEW_NEW_IMAGE = 1;
constexpr int VIEW_CENTRE = 0x0C;
constexpr int VIEW_ZOOM_OUT = 0x21;
constexpr int VIEW_ZOOM_IN = 0x22;
constexpr int VIEW_SCROLL_LEFT = 0x25;
constexpr int VIEW_SCROLL_UP = 0x26;
constexpr int VIEW_SCROLL_RIGHT = 0x27;
constexpr int VIEW_SCROLL_DOWN = 0x28;
constexpr int VIEW_REDRAW_IN_PLACE = 0x5A;

// Returns the signed zoom factor of a zoom level: 2^|n|, negated below 0.
int zoomFactorOf(int level);

// Returns the polygon vertex units per display pixel at a zoom level.
int polygonUnitOf(int level, int polygonScale);

// Places the view around (cx, cy): writes fields 2-5 and 8-11 of g.
void placeView(ViewGeometry& g, int zoom, int viewW, int viewH, int imgW, int imgH, int cx, int cy);

// Moves the centre one step in (dx, dy) and places the view around it.
void scrollView(ViewGeometry& g, int dx, int dy, int zoom, int viewW, int viewH, int imgW, int imgH);

// Brings the placement up to date for a view request (taken from
// PendingViewKey), with the current ZoomLevel and image size.
void applyViewRequest(ViewGeometry& g, int key, int viewW, int viewH, int imgW, int imgH);

// Image pixel under a client point; not clipped to the image.
Point clientToImage(ViewGeometry g, int px, int py);

// Client point of the top-left display pixel of an image pixel.
Point imageToClient(ViewGeometry g, int x, int y);

// Position in display pixels of the whole zoomed image under a client point.
Point clientToZoomed(ViewGeometry g, int px, int py);

// Returns the centre with which placeView at the zoom factor shows the image
// pixel now under client point p (under the placement g) at p again, held
// inside the image: the view then zooms around the pointer as far as its
// placement allows.
Point centreKeepingPoint(const ViewGeometry& g, int zoom, int viewW, int viewH, int imgW, int imgH, Point p);

// Sets the cursor's image position from a client point.
void locateCursor(int clientX, int clientY);

// Returns the visible part of the image, inside the image store, in image
// pixels (right and bottom exclusive).
Rect visibleImageWindow(const ViewGeometry& g);

// Returns the square of half-size h around image pixel (cx, cy), clipped to
// the visible part of the image, in image pixels (right and bottom exclusive).
Rect brushWindow(const ViewGeometry& g, int cx, int cy, int h);

// Puts the mouse pointer on a client point of the view.
void placePointer(Point client);
