#pragma once

// Results of joinImages.
constexpr int JOIN_BELOW = 1;
constexpr int JOIN_RIGHT = 2;
constexpr int JOIN_SIZES_DIFFER = 0;
constexpr int JOIN_NO_MATCHING_ROW = -1;
constexpr int JOIN_NO_MATCHING_COLUMN = -2;

// Appends the new image (BackupPlane, BackupInfo) to the old one (WorkImage,
// current descriptor) below it when the widths agree, else to its right when
// the heights agree, overlapping at the last old row (column) equal to the
// new image's first. Returns JOIN_BELOW or JOIN_RIGHT with the joined size
// set (capped to the stores), or a failure code with nothing changed.
int joinImages();
