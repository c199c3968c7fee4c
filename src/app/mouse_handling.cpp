#include "app/mouse_handling.h"

#include "display/view_geometry.h"

void handleMouseMove(int x, int y)
{
    gViewGeometry.mouseX = x;
    gViewGeometry.mouseY = y;
}
