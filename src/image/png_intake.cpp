#include "image/png_intake.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "image/bmp_writer.h"

namespace {

// What libpng said about one file.
struct PngMessages {
    bool refused = false;
};

// libpng names the chunk a warning is about ("tEXt: ..."); a lower-case
// first letter marks an ancillary chunk, which the picture never uses, so
// warnings about those (a bad CRC, an incorrect profile, text that does not
// decode) are harmless. Every other warning refuses the file.
bool harmlessWarning(const char* message)
{
    return std::strlen(message) > 5 && message[0] >= 'a' && message[0] <= 'z' && message[4] == ':';
}

// libpng would print the error and jump; the jump alone is wanted.
[[noreturn]] void onPngError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void onPngWarning(png_structp png, png_const_charp message)
{
    if (!harmlessWarning(message))
        static_cast<PngMessages*>(png_get_error_ptr(png))->refused = true;
}

struct PngHeader {
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    bool transparency = false;
};

// The three steps below run under libpng's error jump, so nothing in them
// may own memory; each returns false when libpng gave up.

bool readHeader(png_structp png, png_infop info, std::FILE* f, PngHeader& header)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_init_io(png, f);
    png_read_info(png, info);
    header.width = png_get_image_width(png, info);
    header.height = png_get_image_height(png, info);
    header.transparency = (png_get_color_type(png, info) & PNG_COLOR_MASK_ALPHA) != 0
        || png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    return true;
}

// Asks libpng for 8-bit blue, green, red whatever the file holds.
bool convertToBgr(png_structp png, png_infop info)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_palette_to_rgb(png);
    png_set_expand_gray_1_2_4_to_8(png);
    png_set_scale_16(png);
    png_set_strip_alpha(png);
    png_set_gray_to_rgb(png);
    png_set_bgr(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    return png_get_rowbytes(png, info) == 3 * static_cast<size_t>(png_get_image_width(png, info));
}

bool readRows(png_structp png, png_bytepp rows)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_read_image(png, rows);
    png_read_end(png, nullptr);
    return true;
}

int decodeOpened(png_structp png, png_infop info, std::FILE* f, const PngMessages& messages, DecodedPicture& picture)
{
    PngHeader header;
    if (!readHeader(png, info, f, header) || messages.refused)
        return PNG_UNDECODABLE;
    if (header.width > static_cast<png_uint_32>(MAX_PNG_SIDE) || header.height > static_cast<png_uint_32>(MAX_PNG_SIDE))
        return PNG_TOO_LARGE;
    if (!convertToBgr(png, info))
        return PNG_UNDECODABLE;
    if (!allocatePicture(picture, static_cast<int>(header.width), static_cast<int>(header.height)))
        return PNG_UNDECODABLE;
    size_t rowBytes = bmpRowBytes(picture.width);
    std::vector<png_bytep> rows(picture.height);
    for (int y = 0; y < picture.height; ++y)
        rows[y] = picture.pixels.data() + static_cast<size_t>(picture.height - 1 - y) * rowBytes;
    if (!readRows(png, rows.data()) || messages.refused)
        return PNG_UNDECODABLE;
    picture.alphaDropped = header.transparency;
    return 0;
}

} // namespace

int decodePngFile(const char* source, DecodedPicture& picture)
{
    std::FILE* f = std::fopen(source, "rb");
    if (!f)
        return PNG_CANNOT_OPEN;
    PngMessages messages;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &messages, onPngError, onPngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    DecodedPicture decoded;
    int rc = info ? decodeOpened(png, info, f, messages, decoded) : PNG_UNDECODABLE;
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    if (rc == 0)
        picture = std::move(decoded);
    return rc;
}
