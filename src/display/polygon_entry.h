#pragma once

// Results of the polygon entry.
constexpr int OUTLINE_DONE = 0;
// A left press on the anchor pixel: the entry goes on by tracing.
constexpr int OUTLINE_TO_TRACE = 1;
// The polygon in progress has no room left for its next edge.
constexpr int OUTLINE_NO_ROOM = -1;
// MAX_POLYGONS polygons are recorded: no new one can be started.
constexpr int OUTLINE_POLYGON_LIMIT = -2;

// Left press in Idle: starts a polygon at client point (x, y) for line
// entry. Returns OUTLINE_DONE, OUTLINE_POLYGON_LIMIT or OUTLINE_NO_ROOM.
int beginPolygon(int x, int y);

// Left press in line entry: on the anchor pixel erases the rubber band and
// returns OUTLINE_TO_TRACE; elsewhere adds the vertex of (x, y) and returns
// OUTLINE_DONE, or OUTLINE_NO_ROOM with nothing added.
int addVertex(int x, int y);

// Left press in trace entry: back to line entry; a polygon without a vertex
// starts at (x, y) instead. Returns OUTLINE_DONE or beginPolygon's refusal.
int switchToLineEntry(int x, int y);

// Left or middle double click: trace entry, from line entry (whose rubber
// band is erased first), from trace entry, or as a new polygon from
// anywhere else. Returns OUTLINE_DONE, or OUTLINE_POLYGON_LIMIT when it
// would start a new polygon.
int switchToTraceEntry(bool fromLineEntry, bool fromTraceEntry);

// Mouse move in line entry: moves the rubber band to client point (x, y).
void moveRubberBand(int x, int y);

// Mouse move in trace entry: adds the vertex of client point (x, y).
void traceStep(int x, int y);

// Right press while a polygon is entered: closes, measures and records it
// (in line entry with the click as its last vertex). Returns the index of
// the recorded polygon, or OUTLINE_POLYGON_LIMIT.
int closePolygon(int x, int y, bool lineEntry);

// Backspace in line entry (k = 1) or trace entry: takes back k vertices and
// moves the pointer onto the new last vertex. Returns the number of vertices
// left; 0 ends the entry.
int removeLastVertices(int k, bool traced);

// Discards every polygon and its drawn outline.
void clearPolygons();
