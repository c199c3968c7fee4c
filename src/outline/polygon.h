#pragma once
#include <cstdint>

constexpr int MAX_VERTICES = 1000000;
constexpr int MAX_POLYGONS = 1000;

struct VertexPoint {
    int32_t x;
    int32_t y;
};

// The outlined polygons of the work: vertices in units of 1/PolygonScale
// image pixel; polygon p owns vertices polygonStart[p] up to
// polygonStart[p + 1], and the polygon in progress those from
// polygonStart[polygonCount] up to vertexCount.
extern int PolygonScale;
extern VertexPoint outlineVertices[MAX_VERTICES];
extern int vertexCount;
extern int polygonStart[MAX_POLYGONS + 1];
extern int polygonCount;
extern double polygonArea[MAX_POLYGONS];
extern double polygonPerimeter[MAX_POLYGONS];

// Discards every polygon, as at the first draw and when an image is opened.
void resetOutlines();

// Discards every polygon, keeping PolygonScale (erasing all polygons, an
// accepted crop or join).
void clearOutlineTables();

// Returns the number of vertices of the polygon in progress.
int polygonInProgressCount();

// Appends a vertex to the polygon in progress. Returns 0, or -1 when the
// vertex table is full.
int appendVertex(VertexPoint v);

// Takes back the last k vertices of the polygon in progress (k at most its
// count). Returns the count left.
int takeBackVertices(int k);

// Measures the polygon in progress, records it with its area and perimeter
// in image pixels and starts the next one empty. Returns its index.
int recordPolygon();
