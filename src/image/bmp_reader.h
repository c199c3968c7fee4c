#pragma once
#include "image/image_store.h"

// Header pass: fills width, height and bitCount of info. Returns -1 when the
// file cannot be opened, 0 when a header is short or the file is refused
// before its sizes are trusted (info unchanged in both cases), otherwise the
// image size field when it is at least 1, else file size - pixel offset.
int readBmpHeader(const char* path, ImageInfo& info);

// Pixel pass: copies the pixels into WorkImage, never more than info's width
// and height. Returns 1 when the pixels were read, a negative code when the
// file could not be opened, was compressed, or its data was short or outside
// the file (WorkImage unchanged then).
int readBmpPixels(const char* path, ImageInfo info);

// The shared load sequence: JPEG conversion, header pass, acceptance, clipping
// with its notice, pixel pass. failureText is shown in the failure message
// instead of the path when it is not null. Returns 1 when an image was read,
// 0 when it was refused (the failure message has been shown).
int intakeImage(const char* path, const char* failureText);
