/*
 * Writes TIFF and PNG files from the sample values held in TiffFixturePage and PngFixture, so
 * tests can build images of any depth, layout and colour type. Both formats go through packRow,
 * which turns a row of samples into bytes. For TIFF, rowSamples first picks one plane or all
 * interleaved samples and pads past the picture's edge. writeTiffPage then writes the tags, the
 * strips or tiles and the directory, once per page. PNG rows are packed big-endian beforehand and
 * passed to writePngRows, which runs under libpng's setjmp error handling.
 */
#include "support/format_fixtures.h"

#include <png.h>
#include <tiffio.h>

#include <algorithm>
#include <bit>
#include <cstdio>

namespace {

// Packs samples at the given depth: 16- and 32-bit ones whole, in the byte
// order asked for (libtiff takes them in the machine's order, PNG holds them
// big-endian), narrower ones MSB first, the row padded to a whole byte.
void packRow(std::vector<uint8_t>& out, const std::vector<uint32_t>& samples, int bits, bool bigEndian)
{
    // Whole samples of 16 or 32 bits: 0x1234 at 16 bits gives 12 34 big-endian and 34 12
    // otherwise.
    if (bits == 16 || bits == 32) {
        int bytes = bits / 8;
        for (uint32_t v : samples)
            for (int b = 0; b < bytes; ++b)
                out.push_back(static_cast<uint8_t>(v >> (8 * (bigEndian ? bytes - 1 - b : b))));
        return;
    }
    // Narrow samples are shifted into an accumulator, and a byte is emitted whenever eight bits
    // are waiting; older bits may shift out of the top. Three 1-bit samples 1, 0, 1 leave 101 with
    // used 3, which pads to 0xA0.
    uint64_t acc = 0;
    int used = 0;
    for (uint32_t v : samples) {
        // The mask cuts a sample to its depth: at 4 bits, 0x1F is stored as 0xF.
        acc = acc << bits | (v & ((1u << bits) - 1));
        used += bits;
        for (; used >= 8; used -= 8)
            out.push_back(static_cast<uint8_t>(acc >> (used - 8)));
    }
    if (used > 0)
        out.push_back(static_cast<uint8_t>(acc << (8 - used)));
}

// Samples of one plane (or of whole pixels when plane < 0) of the columns
// [left, left + count) of row y; columns past the picture give 0.
std::vector<uint32_t> rowSamples(const TiffFixturePage& p, uint32_t y, uint32_t left, uint32_t count, int plane)
{
    std::vector<uint32_t> out;
    // With plane < 0, every sample of each pixel is taken in order, as a contiguous layout needs;
    // otherwise only sample number plane is taken.
    for (uint32_t x = left; x < left + count; ++x)
        for (int s = 0; s < p.samplesPerPixel; ++s)
            if (plane < 0 || s == plane)
                out.push_back(x < p.width && y < p.height
                        ? p.samples[(static_cast<size_t>(y) * p.width + x) * p.samplesPerPixel + s]
                        : 0);
    return out;
}

bool writeTiffPage(TIFF* tif, const TiffFixturePage& p)
{
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, p.width);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, p.height);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, p.bits);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, p.samplesPerPixel);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, p.photometric);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, p.compression);
    TIFFSetField(tif, TIFFTAG_SAMPLEFORMAT, p.sampleFormat);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, p.separatePlanes ? PLANARCONFIG_SEPARATE : PLANARCONFIG_CONTIG);
    if (!p.extraSamples.empty())
        TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, static_cast<uint16_t>(p.extraSamples.size()), p.extraSamples.data());
    // A zero subfile type or orientation leaves that tag unset.
    if (p.subfileType)
        TIFFSetField(tif, TIFFTAG_SUBFILETYPE, p.subfileType);
    if (p.orientation)
        TIFFSetField(tif, TIFFTAG_ORIENTATION, p.orientation);
    if (!p.colourMap.empty()) {
        // colourMap holds all reds, then all greens, then all blues; libtiff takes them as three
        // arrays, so it is split into equal thirds.
        size_t n = p.colourMap.size() / 3;
        TIFFSetField(tif, TIFFTAG_COLORMAP, p.colourMap.data(), p.colourMap.data() + n, p.colourMap.data() + 2 * n);
    }
    // Tiles are used only when both tile sides are nonzero; otherwise strips are written, with
    // rowsPerStrip 0 meaning one strip for the whole picture.
    bool tiled = p.tileWidth && p.tileHeight;
    if (tiled) {
        TIFFSetField(tif, TIFFTAG_TILEWIDTH, p.tileWidth);
        TIFFSetField(tif, TIFFTAG_TILELENGTH, p.tileHeight);
    } else {
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, p.rowsPerStrip ? p.rowsPerStrip : p.height);
    }
    // libtiff takes 16- and 32-bit samples in the machine's order and handles the file's byte
    // order itself.
    constexpr bool bigEndian = std::endian::native == std::endian::big;
    int planes = p.separatePlanes ? p.samplesPerPixel : 1;
    for (int plane = 0; plane < planes; ++plane) {
        int asked = p.separatePlanes ? plane : -1;
        if (tiled) {
            for (uint32_t top = 0; top < p.height; top += p.tileHeight)
                for (uint32_t left = 0; left < p.width; left += p.tileWidth) {
                    std::vector<uint8_t> tile;
                    // Every tile is written at full size, and rows and columns past the picture
                    // come out as zeros.
                    for (uint32_t y = top; y < top + p.tileHeight; ++y)
                        packRow(tile, rowSamples(p, y, left, p.tileWidth, asked), p.bits, bigEndian);
                    // The index comes from the tile's top-left pixel and its plane.
                    uint32_t index = TIFFComputeTile(tif, left, top, 0, static_cast<uint16_t>(plane));
                    if (TIFFWriteEncodedTile(tif, index, tile.data(), static_cast<tmsize_t>(tile.size())) < 0)
                        return false;
                }
        } else {
            uint32_t perStrip = p.rowsPerStrip ? p.rowsPerStrip : p.height;
            for (uint32_t top = 0; top < p.height; top += perStrip) {
                std::vector<uint8_t> strip;
                // The last strip holds only the rows that are left: height 10 with 4 rows per
                // strip gives strips of 4, 4 and 2.
                for (uint32_t y = top; y < std::min(top + perStrip, p.height); ++y)
                    packRow(strip, rowSamples(p, y, 0, p.width, asked), p.bits, bigEndian);
                uint32_t index = TIFFComputeStrip(tif, top, static_cast<uint16_t>(plane));
                if (TIFFWriteEncodedStrip(tif, index, strip.data(), static_cast<tmsize_t>(strip.size())) < 0)
                    return false;
            }
        }
    }
    // Writing the directory finishes this page, so the next page's tags start a new one.
    return TIFFWriteDirectory(tif) != 0;
}

int channelsOf(int colourType)
{
    switch (colourType) {
    case PNG_COLOR_TYPE_RGB:
        return 3;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        return 2;
    case PNG_COLOR_TYPE_RGB_ALPHA:
        return 4;
    default:
        // Grey and palette images have one sample per pixel.
        return 1;
    }
}

[[noreturn]] void onPngWriteError(png_structp png, png_const_charp)
{
    // Jumps back to the setjmp in writePngRows; libpng requires that an error handler not return.
    png_longjmp(png, 1);
}

// Warnings are dropped without output.
void onPngWriteWarning(png_structp, png_const_charp) {}

// Runs under libpng's error jump: everything it needs is made beforehand.
bool writePngRows(std::FILE* f, const PngFixture& p, png_colorp palette, png_bytep alpha, png_color_16p colour,
    png_bytepp rows)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, onPngWriteError, onPngWriteWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // A failed struct creation leaves info null and ends here; after an error jump, setjmp returns
    // nonzero and both structs are freed the same way.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, p.width, p.height, p.bitDepth, p.colourType,
        p.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!p.palette.empty())
        png_set_PLTE(png, info, palette, static_cast<int>(p.palette.size()));
    if (!p.paletteAlpha.empty())
        png_set_tRNS(png, info, alpha, static_cast<int>(p.paletteAlpha.size()), nullptr);
    // A transparent colour is written as a tRNS chunk without a palette alpha list.
    if (p.transparentColour)
        png_set_tRNS(png, info, nullptr, 0, colour);
    png_write_info(png, info);
    // rows holds one packed row per image row; png_write_image writes every pass itself when the
    // image is interlaced.
    png_write_image(png, rows);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

bool writeTiff(const std::string& path, const std::vector<TiffFixturePage>& pages)
{
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    if (!tif)
        return false;
    bool ok = true;
    // After a page fails, ok stays false and later pages are not written; the file is closed
    // either way.
    for (const TiffFixturePage& p : pages)
        ok = ok && writeTiffPage(tif, p);
    TIFFClose(tif);
    return ok;
}

bool writePng(const std::string& path, const PngFixture& p)
{
    int channels = channelsOf(p.colourType);
    // The row buffers must outlive writePngRows, since rows holds pointers into them.
    std::vector<std::vector<uint8_t>> rowBytes(p.height);
    std::vector<png_bytep> rows(p.height);
    for (uint32_t y = 0; y < p.height; ++y) {
        // samples must hold width × channels values for each row; each row is packed big-endian,
        // as PNG stores 16-bit samples that way.
        auto first = p.samples.begin() + static_cast<std::ptrdiff_t>(y) * p.width * channels;
        packRow(rowBytes[y], std::vector<uint32_t>(first, first + static_cast<std::ptrdiff_t>(p.width) * channels),
            p.bitDepth, true);
        rows[y] = rowBytes[y].data();
    }
    std::vector<png_color> palette;
    for (uint32_t c : p.palette)
        palette.push_back(png_color{static_cast<png_byte>(c >> 16), static_cast<png_byte>(c >> 8), static_cast<png_byte>(c)});
    std::vector<png_byte> alpha(p.paletteAlpha.begin(), p.paletteAlpha.end());
    png_color_16 colour{};
    // The transparent colour is the first pixel's value: grey and red take its first sample, and
    // green and blue its next two when the type has three or more channels.
    if (p.transparentColour) {
        colour.gray = static_cast<png_uint_16>(p.samples[0]);
        colour.red = static_cast<png_uint_16>(p.samples[0]);
        if (channels >= 3) {
            colour.green = static_cast<png_uint_16>(p.samples[1]);
            colour.blue = static_cast<png_uint_16>(p.samples[2]);
        }
    }
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    bool ok = writePngRows(f, p, palette.data(), alpha.data(), &colour, rows.data());
    // A failed close, such as data that could not be flushed, fails the write too.
    return std::fclose(f) == 0 && ok;
}
