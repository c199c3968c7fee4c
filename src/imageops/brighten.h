#pragma once

// Result of raiseMinimumBrightness when the image has no channel below 255.
constexpr int BRIGHTEN_NOTHING_TO_DO = -1;

// Lifts the darkest channel value of the current image by a tenth of its
// distance to 255 and stretches the blue, green and red bytes between it and
// 255 (brightness bytes and labels untouched). Returns old minimum × 256 +
// new minimum, or BRIGHTEN_NOTHING_TO_DO.
int raiseMinimumBrightness();
