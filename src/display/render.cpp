#include "display/render.h"

void renderView(ViewSurface&, int, int, ImageInfo, Rect) {}
