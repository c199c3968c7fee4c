#include "outline/polygon_edit.h"

void moveRubberBand(int, int)
{
}

void traceStep(int, int)
{
}
