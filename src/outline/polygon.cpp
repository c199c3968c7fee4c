/*
 * Holds the shared outline tables and edits the polygon in progress: vertices are appended to or
 * taken off the end of outlineVertices, and recordPolygon measures the run from
 * polygonStart[polygonCount], stores its area and perimeter divided by PolygonScale and opens the
 * next polygon empty.
 */
#include "outline/polygon.h"

#include "outline/outline_measure.h"

int PolygonScale = 16;
VertexPoint outlineVertices[MAX_VERTICES];
int vertexCount = 0;
int polygonStart[MAX_POLYGONS + 1];
int polygonCount = 0;
double polygonArea[MAX_POLYGONS];
double polygonPerimeter[MAX_POLYGONS];

void clearOutlineTables()
{
    polygonCount = 0;
    vertexCount = 0;
    polygonStart[0] = 0;
}

void resetOutlines()
{
    clearOutlineTables();
    PolygonScale = 16;
}

int polygonInProgressCount()
{
    return vertexCount - polygonStart[polygonCount];
}

int appendVertex(VertexPoint v)
{
    if (vertexCount >= MAX_VERTICES)
        return -1;
    outlineVertices[vertexCount] = v;
    ++vertexCount;
    return 0;
}

int takeBackVertices(int k)
{
    vertexCount -= k;
    return polygonInProgressCount();
}

int recordPolygon()
{
    int s = polygonStart[polygonCount];
    PolygonMeasure m = measurePolygon(&outlineVertices[s], vertexCount - s);
    double scale = PolygonScale;
    int p = polygonCount;
    // Area scales by the square: at scale 16, 2560 square units give 2560 / 256 = 10 square
    // pixels.
    polygonArea[p] = m.area / (scale * scale);
    polygonPerimeter[p] = m.perimeter / scale;
    ++polygonCount;
    polygonStart[polygonCount] = vertexCount;
    return p;
}
