#pragma once

// Results of cropToFrame.
constexpr int CROP_DONE = 0;
constexpr int CROP_TOO_SMALL = -1;
constexpr int CROP_ALL_ROWS_MARGIN = -2;
constexpr int CROP_ALL_COLUMNS_MARGIN = -3;

// Cuts the plain margin off each side of the current image, moving the rest to
// the top-left corner and setting the new size. Returns CROP_DONE (also when
// no margin was found) or a refusal code, in which case nothing changed.
int cropToFrame();
