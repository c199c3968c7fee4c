#pragma once
#include "platform/view_surface.h"

// Result codes of toggleHidePaint.
constexpr int PAINT_NOW_HIDDEN = 1;
constexpr int PAINT_NOW_SHOWN = 0;

// Clears the labels under the brush at the cursor (in EraseFreshPaint only
// the current region's), recomposes what changed and moves the brush frame
// there with the pair of the mode.
void removeAt(ViewSurface& dc);

// 'E' in ColourSearch, ColourSampled or Painting: enters EraseFreshPaint
// (from Painting or with the colour locked) or EraseAnyPaint, and removes
// once at the cursor's last image position. Returns the new EditMode.
int startRemoval(ViewSurface& dc);

// Applies a confirmed 'D': every label of the image cleared, numbering from
// 1 again, paint shown at level 0 in the regions' own colours.
void eraseAllPaint();

// 'V': hides all paint, keeping the level to restore, or shows it again.
// Returns PAINT_NOW_HIDDEN or PAINT_NOW_SHOWN.
int toggleHidePaint();
