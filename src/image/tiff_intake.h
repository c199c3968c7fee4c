#pragma once
#include "image/jpeg_intake.h"

// Largest TIFF side decoded; larger pages, and tiles wider or taller than
// this, are refused before decoding.
constexpr int MAX_TIFF_SIDE = 16384;

// Refusals of the TIFF decoder.
constexpr int TIFF_CANNOT_OPEN = -1;
// The chain of pages could not be read without a complaint from libtiff,
// or holds no full-resolution page.
constexpr int TIFF_BAD_DIRECTORY = -2;
// A kind of picture the intake does not take: floating-point or 12-bit
// samples, CIE Lab, LogLuv, more than four samples a pixel, or a compression
// libtiff was built without.
constexpr int TIFF_UNSUPPORTED = -3;
// A side or a tile side above MAX_TIFF_SIDE.
constexpr int TIFF_TOO_LARGE = -4;
// A strip or tile whose byte count exceeds twice its uncompressed size plus
// 1 KiB, or that lies past the end of the file.
constexpr int TIFF_BAD_STRIP_TABLE = -5;
// libtiff reported an error, or a warning not known to be harmless, or gave
// fewer bytes than the picture needs.
constexpr int TIFF_DECODE_FAILED = -6;

// Decodes the largest full-resolution page of the TIFF file source (the
// first of equals; reduced-resolution pages skipped) in stored order, noting
// an alpha channel left out and the page taken. Returns 0 or one of the
// refusals above, with picture unchanged.
int decodeTiffFile(const char* source, DecodedPicture& picture);
