#pragma once

// Result codes of toggleHidePaint.
constexpr int PAINT_NOW_HIDDEN = 1;
constexpr int PAINT_NOW_SHOWN = 0;

// Applies a confirmed 'D': every label of the image cleared, numbering from
// 1 again, paint shown at level 0 in the regions' own colours.
void eraseAllPaint();

// 'V': hides all paint, keeping the level to restore, or shows it again.
// Returns PAINT_NOW_HIDDEN or PAINT_NOW_SHOWN.
int toggleHidePaint();
