#pragma once

// Returns the level a pixel labelled k (k >= 1) is shown at, or -1 when it
// shows no paint (all paint hidden).
int levelForPixel(int k);

// '9' (+1) and '0' (-1): in DensityEdit the level of the region under the
// mouse, else the preview level while the preview is on, else the current
// level while painting. Returns 1 when a level was in reach, else 0.
int stepLevel(int delta, int editMode);

// 'T' (on != 0) and 'Y': every region shown at the preview level, or each at
// its own.
void setPreview(int on);

// 'U': Idle to DensityEdit and back. Returns the new EditMode.
int toggleDensityCorrection();
