#pragma once
#include "image/jpeg_intake.h"

// Largest PNG side decoded; larger headers are refused before decoding.
constexpr int MAX_PNG_SIDE = 16384;

// Refusals of the PNG decoder.
constexpr int PNG_CANNOT_OPEN = -1;
constexpr int PNG_TOO_LARGE = -2;
// libpng reported an error, or a warning not known to be harmless.
constexpr int PNG_UNDECODABLE = -3;

// Decodes the PNG file source without gamma or colour correction: 16-bit
// samples rounded to 8 bits, low-depth grey scaled, palettes looked up, grey
// copied to all three channels, alpha and transparency left out (and noted).
// Returns 0 or one of the refusals above, with picture unchanged.
int decodePngFile(const char* source, DecodedPicture& picture);
