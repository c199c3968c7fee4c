#include "display/view_geometry.h"

ViewGeometry gViewGeometry;
int ZoomLevel = 0;
int PendingViewKey = VIEW_FIRST_PAINT;
Rect ClientRect;
int ClientOrigin[2];
