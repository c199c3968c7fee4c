#pragma once
#include "image/image_store.h"

// Refusals of the pixel pass.
constexpr int BMP_CANNOT_OPEN = -1;
// Not a "BM" file with a full 40-byte info header, 24 bits and no compression.
constexpr int BMP_UNSUPPORTED = -2;
// Sizes that do not fit the file: width or height 0 or below (top-down rows
// are refused too), pixel offset inside the headers, a file size field past
// the real end, or rows that cannot hold their pixels.
constexpr int BMP_BAD_LAYOUT = -3;
// The pixel data could not be allocated or read completely.
constexpr int BMP_SHORT_READ = -4;

// Header pass: fills width, height and bitCount of info. Returns -1 when the
// file cannot be opened, 0 when a header is short (info unchanged in both
// cases), otherwise the image size field when it is at least 1, else file
// size - pixel offset, both held to the int range.
int readBmpHeader(const char* path, ImageInfo& info);

// Called once a file has been read in full and accepted, just before its
// pixels overwrite WorkImage.
using IntakeHook = void (*)();

// Pixel pass: copies the pixels, read from the header's pixel offset, into
// WorkImage, never more than info's width and height, calling beforeStore
// (when not null) first. Returns 1 when the pixels were read, else one of the
// refusals above with WorkImage unchanged and beforeStore not called.
int readBmpPixels(const char* path, ImageInfo info, IntakeHook beforeStore = nullptr);

// Sets width and height to the size an image file would have in the
// stores (clipped to them), from its header alone. Returns 0, or -1 when the
// file cannot be read as an image of a kind the intake takes.
int imageSizeOf(const char* path, int& width, int& height);

// 1 when the last image the intake read was clipped to the stores.
extern int LastIntakeClipped;

// Result of intakeImage for a refused file.
constexpr int INTAKE_REFUSED = -1;

// The shared load sequence: JPEG, TIFF or PNG conversion, header pass,
// acceptance, clipping with its notice, pixel pass, and for a converted file
// a status line naming the pages and the alpha channel it leaves out.
// failureText is shown in the failure message instead of the path when it is
// not null. Returns 1 when an image was read, INTAKE_REFUSED when it was
// refused (the failure message has been shown and gImageInfo and WorkImage
// are unchanged). beforeStore, when not null, is called once the file has
// been accepted, before WorkImage and gImageInfo change.
int intakeImage(const char* path, const char* failureText, IntakeHook beforeStore = nullptr);
