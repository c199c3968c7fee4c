#pragma once
#include <cstdint>

constexpr int MAX_VERTICES = 1000000;
constexpr int MAX_TRACE_PIXELS = 1000000;
constexpr int MAX_POLYGONS = 1000;
// Colour reference of the outline: red in the low byte.
constexpr uint32_t OUTLINE_COLOUR = 0x0000FF;

struct VertexPoint {
    int32_t x;
    int32_t y;
};

struct TracePixel {
    int32_t x;
    int32_t y;
    uint32_t colour;
};

extern int PolygonScale;
extern VertexPoint outlineVertices[MAX_VERTICES];
extern int vertexCount;
extern int polygonStart[MAX_POLYGONS + 1];
extern int polygonCount;
extern double polygonArea[MAX_POLYGONS];
extern double polygonPerimeter[MAX_POLYGONS];
extern TracePixel tracePixels[MAX_TRACE_PIXELS + 1];
extern int vertexTraceIndex[MAX_VERTICES + 1];
extern int traceEnd;
extern int rubberBandLength;
extern int rubberBandEnd[2];

// Discards every polygon and the screen trace, as at the first draw and when
// an image is opened.
void resetOutlines();

// Draws every outline anew from the vertices under the current placement and
// records the drawn pixels. Returns the index of the anchor record of the
// polygon in progress, or 0 when nothing was drawn.
int redrawOutlines();
