#pragma once
#include "outline/polygon.h"

struct MeasurePoint {
    double x;
    double y;
};

struct PolygonMeasure {
    double area;
    double perimeter;
};

// Returns -1, 0 or +1: the turn from a to b as seen from p0; 0 when a or b
// lies on p0 or the two directions agree.
int turnSign(MeasurePoint p0, MeasurePoint a, MeasurePoint b);

// Returns the enclosed area (square units) and the perimeter with its closing
// edge (units) of count vertices; both are 0 below three vertices.
PolygonMeasure measurePolygon(const VertexPoint* points, int count);
