// Writes the seed corpora of the intake fuzzers:
//   make_fuzz_seeds BMP_DIR JPEG_DIR TIFF_DIR PNG_DIR
// Valid, truncated and lying files of each kind, and bitmaps and JPEGs under
// each other's name; TIFFs in the layouts and codecs libtiff reads, PNGs of
// every colour type.
#include <png.h>
#include <tiffio.h>
#include <turbojpeg.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Writes little-endian: 0x1234 becomes the bytes 34 12.
void put16(Bytes& b, uint32_t v)
{
    b.push_back(v & 0xFF);
    b.push_back((v >> 8) & 0xFF);
}

void put32(Bytes& b, uint32_t v)
{
    // Two 16-bit halves, low half first, give four little-endian bytes.
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}

// The defaults describe a valid 5 x 3, 24-bit, uncompressed bitmap: a 40-byte info header with
// pixels at 14 + 40 = 54. Each seed copies these and changes one or two fields.
struct BmpFields {
    int32_t width = 5;
    int32_t height = 3;
    uint16_t bits = 24;
    uint32_t compression = 0;
    uint32_t headerSize = 40;
    // Added to the true size in the file-size field, so any nonzero value makes that field false.
    int32_t fileSizeDelta = 0;
    uint32_t offset = 54;
    uint32_t imageSize = 0;
    uint32_t colours = 0;
};

// A bitmap whose header says what f says and whose body holds the pixels of
// a small picture, whatever the header claims.
Bytes bitmap(const BmpFields& f, int bodyWidth, int bodyHeight, int bodyBits)
{
    // Rows are padded to 4 bytes: 5 pixels at 24 bits is 120 bits, rounded up to 16 bytes, so 3
    // rows give 48 bytes of body.
    int rowBytes = ((bodyWidth * bodyBits + 31) / 32) * 4;
    uint32_t data = static_cast<uint32_t>(rowBytes) * bodyHeight;
    Bytes b;
    b.push_back('B');
    b.push_back('M');
    put32(b, f.offset + data + f.fileSizeDelta);
    put32(b, 0);
    put32(b, f.offset);
    // The fields follow the 40-byte info-header layout whatever headerSize claims, so a longer
    // header is only ever announced.
    put32(b, f.headerSize);
    put32(b, static_cast<uint32_t>(f.width));
    put32(b, static_cast<uint32_t>(f.height));
    put16(b, 1);
    put16(b, f.bits);
    put32(b, f.compression);
    put32(b, f.imageSize);
    put32(b, 2835);
    put32(b, 2835);
    put32(b, f.colours);
    put32(b, 0);
    // An offset past any sensible header is left to point beyond the file.
    while (b.size() < f.offset && f.offset < 4096)
        b.push_back(static_cast<uint8_t>(b.size()));
    // The body always holds bodyWidth x bodyHeight pixels of a byte pattern. The header may claim
    // 0x7FFFFFFF x 0x7FFFFFFF while the file carries 48 bytes.
    for (uint32_t i = 0; i < data; ++i)
        b.push_back(static_cast<uint8_t>(i * 37 + 11));
    return b;
}

Bytes jpeg(int width, int height, int subsampling, int flags, int pixelFormat)
{
    // tjPixelSize gives the bytes per pixel of the format. The pitch of 0 passed below tells
    // TurboJPEG the rows are packed with no gap.
    int channels = tjPixelSize[pixelFormat];
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * channels);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<uint8_t>((i * 7) ^ (i >> 5));
    tjhandle c = tjInitCompress();
    unsigned char* out = nullptr;
    unsigned long size = 0;
    tjCompress2(c, pixels.data(), width, 0, height, pixelFormat, &out, &size, subsampling, 85, flags);
    Bytes b(out, out + size);
    tjFree(out);
    tjDestroy(c);
    return b;
}

bool write(const std::string& dir, const std::string& name, const Bytes& b)
{
    std::FILE* f = std::fopen((dir + "/" + name).c_str(), "wb");
    if (!f)
        return false;
    // The fclose result is counted too, so a write that fails only when flushed still reports
    // false.
    bool ok = std::fwrite(b.data(), 1, b.size(), f) == b.size();
    return std::fclose(f) == 0 && ok;
}

Bytes cut(Bytes b, size_t n)
{
    // Takes the bytes by value and keeps the first n, or all of them if there are fewer.
    b.resize(n < b.size() ? n : b.size());
    return b;
}

Bytes readBack(const std::string& path)
{
    Bytes b;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    // An unopenable file gives an empty result, the same as an empty file; writePngSeeds treats
    // empty as failure.
    if (!f)
        return b;
    for (int c; (c = std::fgetc(f)) != EOF;)
        b.push_back(static_cast<uint8_t>(c));
    std::fclose(f);
    return b;
}

struct TiffSeed {
    const char* name;
    uint16_t photometric;
    uint16_t bits;
    uint16_t samples;
    uint16_t compression;
    bool separate;
    bool tiled;
    int pages;
};

// A 24 x 20 page (or several) whose samples are a simple pattern.
bool writeTiffSeed(const std::string& path, const TiffSeed& t, bool bigTiff)
{
    // "w8" writes BigTIFF and "w" classic TIFF.
    TIFF* tif = TIFFOpen(path.c_str(), bigTiff ? "w8" : "w");
    if (!tif)
        return false;
    bool ok = true;
    for (int page = 0; page < t.pages && ok; ++page) {
        // Each page is 8 pixels wider than the last (24, 32, then 40 for three pages), so the
        // pages of a multi-page file differ.
        uint32_t width = 24 + 8 * page, height = 20;
        TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, width);
        TIFFSetField(tif, TIFFTAG_IMAGELENGTH, height);
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, t.bits);
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, t.samples);
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, t.photometric);
        TIFFSetField(tif, TIFFTAG_COMPRESSION, t.compression);
        TIFFSetField(tif, TIFFTAG_PLANARCONFIG, t.separate ? PLANARCONFIG_SEPARATE : PLANARCONFIG_CONTIG);
        // Lets libtiff's JPEG codec take the chunk bytes as RGB and do the YCbCr conversion
        // itself.
        if (t.compression == COMPRESSION_JPEG && t.photometric == PHOTOMETRIC_YCBCR)
            TIFFSetField(tif, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
        // Grey plus a second sample, and RGB plus a fourth, mark the last sample as unassociated
        // alpha; the four CMYK samples are all colour.
        if ((t.samples == 2 && t.photometric != PHOTOMETRIC_SEPARATED) || (t.samples == 4 && t.photometric == PHOTOMETRIC_RGB)) {
            uint16_t alpha = EXTRASAMPLE_UNASSALPHA;
            TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, &alpha);
        }
        // Sized for 2^bits entries per channel, three channels in a row. It is filled and passed
        // only for palette pages, as the red, green and blue arrays of n entries each.
        std::vector<uint16_t> map(3 * (size_t{1} << t.bits));
        if (t.photometric == PHOTOMETRIC_PALETTE) {
            for (size_t i = 0; i < map.size(); ++i)
                map[i] = static_cast<uint16_t>(i * 4099);
            size_t n = map.size() / 3;
            TIFFSetField(tif, TIFFTAG_COLORMAP, map.data(), map.data() + n, map.data() + 2 * n);
        }
        if (t.tiled) {
            TIFFSetField(tif, TIFFTAG_TILEWIDTH, 16);
            TIFFSetField(tif, TIFFTAG_TILELENGTH, 16);
        } else {
            // JPEG strips take 16 rows, a multiple of the codec's block height. Otherwise 7 rows
            // split the 20 into strips of 7, 7 and 6.
            TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, t.compression == COMPRESSION_JPEG ? 16 : 7);
        }
        // One full strip or tile of pattern bytes, written unchanged as every strip or tile of the
        // page.
        std::vector<uint8_t> chunk(t.tiled ? TIFFTileSize(tif) : TIFFStripSize(tif));
        for (size_t i = 0; i < chunk.size(); ++i)
            chunk[i] = static_cast<uint8_t>((i * 7) ^ (i >> 4));
        uint32_t count = t.tiled ? TIFFNumberOfTiles(tif) : TIFFNumberOfStrips(tif);
        // Stops at the first write that returns a negative count.
        for (uint32_t i = 0; i < count && ok; ++i)
            ok = (t.tiled ? TIFFWriteEncodedTile(tif, i, chunk.data(), static_cast<tmsize_t>(chunk.size()))
                          : TIFFWriteEncodedStrip(tif, i, chunk.data(), static_cast<tmsize_t>(chunk.size())))
                >= 0;
        // Closes this page's directory so the next page starts a new one.
        ok = ok && TIFFWriteDirectory(tif);
    }
    TIFFClose(tif);
    return ok;
}

[[noreturn]] void onPngError(png_structp png, png_const_charp)
{
    // libpng's error handler must not return, so it jumps back to the setjmp in writePngRows,
    // which frees the structures and returns false.
    png_longjmp(png, 1);
}

// Runs under libpng's error jump: everything it needs is made beforehand.
bool writePngRows(std::FILE* f, int colourType, int depth, bool interlaced, png_colorp palette, png_bytep alpha,
    png_bytepp rows)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, onPngError, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, f);
    // Every PNG seed is 13 x 9 and takes the given depth and colour type.
    png_set_IHDR(png, info, 13, 9, depth, colourType, interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
        PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (colourType == PNG_COLOR_TYPE_PALETTE) {
        // A 16-entry palette, with transparency given for its first four entries.
        png_set_PLTE(png, info, palette, 16);
        png_set_tRNS(png, info, alpha, 4, nullptr);
    }
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

// A 13 x 9 picture of the colour type and depth, its bytes a pattern.
Bytes pngSeed(const std::string& scratch, int colourType, int depth, bool interlaced)
{
    // Palette and grey images use one sample per pixel.
    int channels = colourType == PNG_COLOR_TYPE_RGB ? 3
        : colourType == PNG_COLOR_TYPE_RGB_ALPHA    ? 4
        : colourType == PNG_COLOR_TYPE_GRAY_ALPHA   ? 2
                                                    : 1;
    // Bits are rounded up to whole bytes. Grey at 2 bits gives 26 bits, so 4 bytes; RGBA at 16
    // bits gives 832 bits, so 104 bytes.
    size_t rowBytes = (13 * channels * depth + 7) / 8;
    std::vector<uint8_t> pixels(rowBytes * 9);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<uint8_t>((i * 13) ^ (i >> 3));
    // At depth 8 the indexes are masked to 0..15 so each one falls within the 16-entry palette. At
    // depth 4 every nibble already does, so 0xFF leaves the bytes unchanged.
    if (colourType == PNG_COLOR_TYPE_PALETTE)
        for (uint8_t& b : pixels)
            b &= depth == 8 ? 0x0F : 0xFF;
    std::vector<png_bytep> rows(9);
    for (int y = 0; y < 9; ++y)
        rows[y] = &pixels[y * rowBytes];
    std::vector<png_color> palette(16);
    for (int i = 0; i < 16; ++i)
        palette[i] = png_color{static_cast<png_byte>(i * 16), static_cast<png_byte>(255 - i * 8), static_cast<png_byte>(i * 3)};
    png_byte alpha[4] = {0, 80, 160, 255};
    std::FILE* f = std::fopen(scratch.c_str(), "wb");
    if (!f)
        return Bytes();
    // writePngRows gets every buffer ready-made, since nothing may need freeing after a jump.
    bool ok = writePngRows(f, colourType, depth, interlaced, palette.data(), alpha, rows.data());
    ok = std::fclose(f) == 0 && ok;
    // Success requires both the write and the close; the file is then read back as bytes.
    return ok ? readBack(scratch) : Bytes();
}

bool writeTiffSeeds(const std::string& dir)
{
    const TiffSeed seeds[] = {
        {"rgb.tif", PHOTOMETRIC_RGB, 8, 3, COMPRESSION_NONE, false, false, 1},
        {"rgb-lzw.tif", PHOTOMETRIC_RGB, 8, 3, COMPRESSION_LZW, false, false, 1},
        {"rgb-deflate-tiled.tif", PHOTOMETRIC_RGB, 8, 3, COMPRESSION_ADOBE_DEFLATE, false, true, 1},
        {"rgb-planes-packbits.tif", PHOTOMETRIC_RGB, 8, 3, COMPRESSION_PACKBITS, true, false, 1},
        {"rgba-16.tif", PHOTOMETRIC_RGB, 16, 4, COMPRESSION_NONE, false, false, 1},
        {"grey-16-lzw.tif", PHOTOMETRIC_MINISBLACK, 16, 1, COMPRESSION_LZW, false, false, 1},
        {"grey-alpha-planes.tif", PHOTOMETRIC_MINISBLACK, 8, 2, COMPRESSION_NONE, true, true, 1},
        {"bilevel-g4.tif", PHOTOMETRIC_MINISWHITE, 1, 1, COMPRESSION_CCITTFAX4, false, false, 1},
        {"bilevel-g3.tif", PHOTOMETRIC_MINISWHITE, 1, 1, COMPRESSION_CCITTFAX3, false, false, 1},
        {"grey-2.tif", PHOTOMETRIC_MINISBLACK, 2, 1, COMPRESSION_NONE, false, false, 1},
        {"palette-4.tif", PHOTOMETRIC_PALETTE, 4, 1, COMPRESSION_NONE, false, false, 1},
        {"palette-8-pages.tif", PHOTOMETRIC_PALETTE, 8, 1, COMPRESSION_LZW, false, false, 3},
        {"cmyk.tif", PHOTOMETRIC_SEPARATED, 8, 4, COMPRESSION_NONE, false, false, 1},
        {"ycbcr-jpeg.tif", PHOTOMETRIC_YCBCR, 8, 3, COMPRESSION_JPEG, false, false, 1},
        {"rgb-jpeg-tiled.tif", PHOTOMETRIC_RGB, 8, 3, COMPRESSION_JPEG, false, true, 1},
    };
    for (const TiffSeed& t : seeds)
        if (!writeTiffSeed(dir + "/" + t.name, t, false))
            return false;
    // The LZW RGB layout written again as BigTIFF.
    if (!writeTiffSeed(dir + "/bigtiff.tif", seeds[1], true))
        return false;
    Bytes rgb = readBack(dir + "/rgb.tif");
    // Cut copies of rgb.tif: half the file, the 8-byte TIFF header alone, and an empty file.
    return write(dir, "truncated.tif", cut(rgb, rgb.size() / 2)) && write(dir, "header-only.tif", cut(rgb, 8))
        && write(dir, "empty.tif", Bytes());
}

bool writePngSeeds(const std::string& dir)
{
    struct Seed {
        const char* name;
        int colourType;
        int depth;
        bool interlaced;
    };
    const Seed seeds[] = {
        {"rgb.png", PNG_COLOR_TYPE_RGB, 8, false},
        {"rgba-16.png", PNG_COLOR_TYPE_RGB_ALPHA, 16, false},
        {"grey-2-adam7.png", PNG_COLOR_TYPE_GRAY, 2, true},
        {"grey-alpha.png", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false},
        {"palette-4.png", PNG_COLOR_TYPE_PALETTE, 4, false},
        {"palette-8-adam7.png", PNG_COLOR_TYPE_PALETTE, 8, true},
        {"grey-16.png", PNG_COLOR_TYPE_GRAY, 16, false},
    };
    // libpng writes through a FILE*, so each PNG goes to a hidden scratch file, is read back, and
    // the scratch file is removed once all are written.
    std::string scratch = dir + "/.scratch";
    Bytes first;
    for (const Seed& s : seeds) {
        Bytes b = pngSeed(scratch, s.colourType, s.depth, s.interlaced);
        if (b.empty() || !write(dir, s.name, b))
            return false;
        // The first seed, rgb.png, is kept for the cut copies below. Its 33 bytes are the 8-byte
        // signature plus the 25-byte IHDR chunk.
        if (first.empty())
            first = b;
    }
    std::remove(scratch.c_str());
    return write(dir, "truncated.png", cut(first, first.size() / 2)) && write(dir, "header-only.png", cut(first, 33))
        && write(dir, "empty.png", Bytes());
}

} // namespace

int main(int argc, char** argv)
{
    // Exactly four directories are expected. A wrong argument count exits with 2 and a failed
    // write with 1.
    if (argc != 5) {
        std::fprintf(stderr, "usage: make_fuzz_seeds BMP_DIR JPEG_DIR TIFF_DIR PNG_DIR\n");
        return 2;
    }
    std::string bmpDir = argv[1], jpegDir = argv[2], tiffDir = argv[3], pngDir = argv[4];
    BmpFields plain;
    Bytes valid = bitmap(plain, 5, 3, 24);
    // Each variant copies plain and changes only the fields that follow.
    BmpFields zero = plain, negative = plain, huge = plain, wide = plain;
    zero.width = 0;
    negative.height = -3;
    // The largest int32 value in both dimensions.
    huge.width = 0x7FFFFFFF;
    huge.height = 0x7FFFFFFF;
    // The header claims 9000 x 2 while the body keeps the 5 x 3 pixels.
    wide.width = 9000;
    wide.height = 2;
    BmpFields lyingSize = plain, lyingImage = plain, longHeader = plain, rle = plain;
    lyingSize.fileSizeDelta = 100000;
    lyingImage.imageSize = 0xFFFFFFF0;
    // Announces a 124-byte info header with pixels at 14 + 124 = 138, but only 40 header bytes are
    // written and the rest up to 138 is filler.
    longHeader.headerSize = 124;
    longHeader.offset = 138;
    // Compression 1 in the header, with 8-bit body rows.
    rle.compression = 1;
    BmpFields pal8 = plain, bits16 = plain, bits32 = plain;
    pal8.bits = 8;
    pal8.colours = 256;
    // Leaves 256 x 4 = 1024 bytes before the pixels where a palette would sit; the filler loop in
    // bitmap fills them.
    pal8.offset = 54 + 1024;
    bits16.bits = 16;
    bits32.bits = 32;
    BmpFields farAway = plain;
    // At or above 4096, so no filler is added and the offset points past the end of the file.
    farAway.offset = 0xFFFFFF00;

    // One 16 x 16 JPEG serves as the baseline, the source of the cut copies and the JPEG saved
    // under a .bmp name. The valid bitmap likewise goes under a .jpg name.
    Bytes photo = jpeg(16, 16, TJSAMP_420, 0, TJPF_RGB);
    // The && chain stops at the first failed write, so ok reports whether every file was written.
    bool ok = write(bmpDir, "valid.bmp", valid) && write(bmpDir, "truncated.bmp", cut(valid, 60))
        && write(bmpDir, "headers-only.bmp", cut(valid, 54)) && write(bmpDir, "short-header.bmp", cut(valid, 20))
        && write(bmpDir, "zero-width.bmp", bitmap(zero, 5, 3, 24))
        && write(bmpDir, "negative-height.bmp", bitmap(negative, 5, 3, 24))
        && write(bmpDir, "huge.bmp", bitmap(huge, 5, 3, 24)) && write(bmpDir, "wide.bmp", bitmap(wide, 5, 3, 24))
        && write(bmpDir, "lying-file-size.bmp", bitmap(lyingSize, 5, 3, 24))
        && write(bmpDir, "lying-image-size.bmp", bitmap(lyingImage, 5, 3, 24))
        && write(bmpDir, "offset-beyond-file.bmp", bitmap(farAway, 5, 3, 24))
        && write(bmpDir, "long-header.bmp", bitmap(longHeader, 5, 3, 24))
        && write(bmpDir, "rle8.bmp", bitmap(rle, 5, 3, 8)) && write(bmpDir, "pal8.bmp", bitmap(pal8, 5, 3, 8))
        && write(bmpDir, "rgb16.bmp", bitmap(bits16, 5, 3, 16)) && write(bmpDir, "rgb32.bmp", bitmap(bits32, 5, 3, 32))
        && write(bmpDir, "jpeg-named-bmp.bmp", photo) && write(bmpDir, "empty.bmp", Bytes());

    ok = ok && write(jpegDir, "baseline.jpg", photo)
        && write(jpegDir, "progressive.jpg", jpeg(24, 8, TJSAMP_444, TJFLAG_PROGRESSIVE, TJPF_RGB))
        && write(jpegDir, "grey.jpg", jpeg(8, 8, TJSAMP_GRAY, 0, TJPF_GRAY))
        && write(jpegDir, "odd-size.jpg", jpeg(13, 7, TJSAMP_422, 0, TJPF_RGB))
        && write(jpegDir, "truncated.jpg", cut(photo, photo.size() / 2))
        && write(jpegDir, "header-only.jpg", cut(photo, 20)) && write(jpegDir, "bmp-named-jpg.jpg", valid)
        && write(jpegDir, "empty.jpg", Bytes());
    ok = ok && writeTiffSeeds(tiffDir) && writePngSeeds(pngDir);
    if (!ok) {
        std::fprintf(stderr, "cannot write the seeds\n");
        return 1;
    }
    return 0;
}
