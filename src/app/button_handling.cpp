#include "app/mouse_handling.h"

void handleLeftButtonDown(int, int)
{
}

void handleRightButtonDown(int, int)
{
}

void handleLeftDoubleClick(int, int)
{
}

void handleMiddleDoubleClick(int, int)
{
}
