#include "image/bmp_reader.h"

int readBmpHeader(const char*, ImageInfo&) { return -1; }
int readBmpPixels(const char*, ImageInfo) { return -1; }
int intakeImage(const char*, const char*) { return 0; }
