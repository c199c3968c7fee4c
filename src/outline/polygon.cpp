#include "outline/polygon.h"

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

void resetOutlines()
{
    polygonCount = 0;
    vertexCount = 0;
    traceEnd = 0;
    polygonStart[0] = 0;
    vertexTraceIndex[0] = 0;
    rubberBandLength = 0;
    PolygonScale = 16;
}

int redrawOutlines()
{
    return 0;
}
