#pragma once

constexpr int IMAGE_KIND_BMP = 0;
constexpr int IMAGE_KIND_JPG = 1;
constexpr int IMAGE_KIND_JPEG = 2;

// Returns 0 BMP, 1 JPG, 2 JPEG or -1, by the first of ".bmp", ".BMP", ".jpg",
// ".JPG", ".jpeg", ".JPEG" found anywhere in the blank-trimmed path.
int imageKindOf(const char* path);

// Decodes the JPEG source and writes it as dir + "work.bmp"; pathOut receives
// that path. Returns 0 after a conversion, -1 when dir is too long (pathOut
// unchanged), -2 when the JPEG could not be decoded cleanly or was too large
// (nothing written), -3 when work.bmp could not be written.
int convertJpegToWorkBmp(char* pathOut, const char* source, const char* dir);

// Length of the directory part of path (up to and including its last '/' or
// '\'), copied into out; -1 when it would not fit in PATH_CAPACITY.
int directoryOf(const char* path, char* out);
