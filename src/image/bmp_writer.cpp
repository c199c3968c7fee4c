#include "image/bmp_writer.h"

int writeBmp24Header(std::FILE*, int, int) { return 0; }
int writeBmp24File(const char*, const uint32_t*, int, int, int) { return 0; }
