#pragma once

// '9' (+1) and '0' (-1) in density correction: the level of the region
// labelled at image pixel (x, y). Returns 1 when a region's level changed,
// else 0.
int stepRegionLevelAt(int x, int y, int delta);

// '9' and '0' elsewhere: the preview level while the preview is on, else the
// current level while painting. Returns 1 when that level changed, else 0.
int stepShownLevel(int delta, bool painting);

// 'T' (on != 0) and 'Y': every region shown at the preview level, or each at
// its own.
void setPreview(int on);
