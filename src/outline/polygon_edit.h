#pragma once

// Mouse move in PolygonLine: moves the rubber band to client point (x, y).
void moveRubberBand(int x, int y);

// Mouse move in PolygonTrace: adds the vertex of client point (x, y).
void traceStep(int x, int y);
