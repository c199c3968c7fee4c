#pragma once
#include <string>

// Result codes of the polygon entry.
constexpr int OUTLINE_DONE = 0;
// The polygon in progress has no room left for its next edge.
constexpr int OUTLINE_NO_ROOM = -1;
// MAX_POLYGONS polygons are recorded: no new one can be started.
constexpr int OUTLINE_POLYGON_LIMIT = -2;

// removeLastVertices results: whether the view needs a full redraw.
constexpr int OUTLINE_KEEP_VIEW = 0;
constexpr int OUTLINE_REDRAW_VIEW = 1;

// Returns the number of vertices of the polygon in progress.
int polygonInProgressCount();

// Left press in Idle: starts a polygon at client point (x, y) in line entry.
// Returns OUTLINE_DONE or OUTLINE_POLYGON_LIMIT.
int beginPolygon(int x, int y);

// Left press in PolygonLine: on the anchor pixel switches to trace entry,
// elsewhere adds the vertex of (x, y). Returns OUTLINE_DONE or
// OUTLINE_NO_ROOM (nothing added).
int addVertex(int x, int y);

// Left press in PolygonTrace: back to line entry; a polygon without a vertex
// starts at (x, y) instead.
void switchToLineEntry(int x, int y);

// Left or middle double click: trace entry, from any mode. Returns
// OUTLINE_DONE or OUTLINE_POLYGON_LIMIT when it would start a new polygon.
int switchToTraceEntry();

// Mouse move in PolygonLine: moves the rubber band to client point (x, y).
void moveRubberBand(int x, int y);

// Mouse move in PolygonTrace: adds the vertex of client point (x, y).
void traceStep(int x, int y);

// Right press in EditMode 1 to 10: closes, measures and records the polygon
// in progress (in line entry with the click as its last vertex) and returns
// to Idle. Returns the index of the recorded polygon, or
// OUTLINE_POLYGON_LIMIT.
int closePolygon(int x, int y);

// The status text of recorded polygon p.
std::string closedPolygonText(int p);

// Backspace in PolygonLine (k = 1) or PolygonTrace: takes back k vertices and
// moves the pointer onto the new last vertex. Returns OUTLINE_REDRAW_VIEW
// when the view must be redrawn, else OUTLINE_KEEP_VIEW.
int removeLastVertices(int k);

// Discards every polygon after the operator agreed; back to Idle with no
// view request pending.
void clearPolygons();
