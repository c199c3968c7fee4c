#pragma once
#include <cstdint>

#include "image/pixel_block.h"

constexpr int IMAGE_KIND_BMP = 0;
constexpr int IMAGE_KIND_JPG = 1;
constexpr int IMAGE_KIND_JPEG = 2;
constexpr int IMAGE_KIND_TIFF = 3;
constexpr int IMAGE_KIND_PNG = 4;

// Largest JPEG side decoded; larger headers are refused before decoding.
constexpr int MAX_JPEG_SIDE = 16384;

constexpr int JPEG_DIR_TOO_LONG = -1;
constexpr int JPEG_UNDECODABLE = -2;
constexpr int JPEG_WORK_BMP_UNWRITABLE = -3;

struct WorkBmpFile;

// A decoded picture laid out as a bitmap's pixel data: bottom row first,
// blue-green-red, each row padded to bmpRowBytes(width). A file may hold
// more than the picture keeps: an alpha channel left out, or several pages
// of which one was taken (pageTaken counts from 1).
struct DecodedPicture {
    int width = 0;
    int height = 0;
    PixelBlock pixels;
    bool alphaDropped = false;
    int pageCount = 1;
    int pageTaken = 1;
    // work.bmp while it is being written, for decoders that finish rows
    // from the top down; null otherwise.
    WorkBmpFile* workBmp = nullptr;
};

// Sizes the picture and gives it rows (from the block kept between
// conversions), at least minimumBytes in all, each row's padding cleared.
// Returns false, the picture unchanged, when no block could be had.
bool allocatePicture(DecodedPicture& picture, int width, int height, size_t minimumBytes = 0);

// Tells the conversion that the picture's top rows, down to row rows - 1,
// are final: they go to work.bmp while they are still in the cache.
void finishRows(DecodedPicture& picture, int rows);

// Decodes a file into a picture; returns 0, or a negative refusal with the
// picture unchanged.
using PictureDecoder = int (*)(const char* source, DecodedPicture& picture);

// Returns 3 TIFF or 4 PNG for a path ending (white space aside) in ".tif",
// ".TIF", ".tiff", ".TIFF", ".png" or ".PNG"; otherwise 0 BMP, 1 JPG, 2 JPEG
// or -1, by the first of ".bmp", ".BMP", ".jpg", ".JPG", ".jpeg", ".JPEG"
// found anywhere in the path.
int imageKindOf(const char* path);

// Decodes the JPEG source; refuses, returning -2, a file that does not decode
// without warnings or whose side exceeds MAX_JPEG_SIDE.
int decodeJpegFile(const char* source, DecodedPicture& picture);

// Decodes source with decode and writes the picture as dir + "work.bmp"
// (over the old one, as rows are finished), or, where that cannot be
// written, as work.bmp in the user's cache directory;
// pathOut receives dir + "work.bmp" before decoding and the cache path when
// that was used. Returns 0 after a conversion, -1 when dir is too long
// (pathOut unchanged), -2 when decode refused the file (any work.bmp it had
// begun to overwrite removed, an untouched one left), -3 when no work.bmp
// could be written.
int decodeToWorkBmp(char* pathOut, const char* source, const char* dir, PictureDecoder decode,
    DecodedPicture& picture);

// Decodes the JPEG source into picture and writes it as dir + "work.bmp", or,
// where that cannot be written, as work.bmp in the user's cache directory;
// pathOut receives dir + "work.bmp" before decoding and the cache path when
// that was used. Returns 0 after a conversion, -1 when dir is too long
// (pathOut unchanged), -2 when the JPEG could not be decoded without warnings
// or a side exceeds MAX_JPEG_SIDE (nothing written), -3 when no work.bmp
// could be written.
int decodeJpegToWorkBmp(char* pathOut, const char* source, const char* dir, DecodedPicture& picture);

// Sets width and height from a JPEG's header. Returns 0, or
// JPEG_UNDECODABLE with both unchanged.
int jpegSizeOf(const char* path, int& width, int& height);

// decodeJpegToWorkBmp without keeping the decoded picture; same results.
int convertJpegToWorkBmp(char* pathOut, const char* source, const char* dir);

// Length of the directory part of path (up to and including its last '/' or
// '\'), copied into out; -1 when it would not fit in PATH_CAPACITY (out
// unchanged).
int directoryOf(const char* path, char* out);
