#include "image/tiff_intake.h"

#include <sys/stat.h>
#include <tiffio.h>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <vector>

#include "image/bmp_writer.h"

namespace {

// Warnings libtiff gives about files whose pixels it still decodes as they
// were meant: tags the intake never uses, tags out of order, a chain of
// pages that loops back (libtiff ends the chain there, every page before it
// intact), and the notices every old-style JPEG or old-style LZW file gets.
// Matched on the start of the format text; every other warning refuses the
// file, as every error does.
const char* const HARMLESS_TIFF_WARNINGS[] = {
    "Unknown field with tag",
    "Invalid TIFF directory; tags are not sorted in ascending order",
    "TIFF directory %d has IFD looping to directory %u",
    "Deprecated and troublesome old-style JPEG compression mode",
    "Old-style LZW codes, convert file",
};

// The file being read; libtiff's messages have no other way back to it.
bool* currentFailure = nullptr;

bool harmlessWarning(const char* format)
{
    for (const char* known : HARMLESS_TIFF_WARNINGS)
        if (std::strncmp(format, known, std::strlen(known)) == 0)
            return true;
    return false;
}

void onTiffError(thandle_t, const char*, const char*, va_list)
{
    if (currentFailure)
        *currentFailure = true;
}

void onTiffWarning(thandle_t, const char*, const char* format, va_list)
{
    if (currentFailure && !harmlessWarning(format))
        *currentFailure = true;
}

// libtiff prints to standard error unless told otherwise; its messages come
// here instead, process-wide, from the first file on.
void routeTiffMessages()
{
    static bool routed = false;
    if (routed)
        return;
    routed = true;
    TIFFSetErrorHandler(nullptr);
    TIFFSetWarningHandler(nullptr);
    TIFFSetErrorHandlerExt(onTiffError);
    TIFFSetWarningHandlerExt(onTiffWarning);
}

// An open file whose messages count against it while it is read.
class TiffFile {
public:
    explicit TiffFile(const char* path)
    {
        routeTiffMessages();
        currentFailure = &failed;
        tif = TIFFOpen(path, "rm");
    }
    ~TiffFile()
    {
        if (tif)
            TIFFClose(tif);
        currentFailure = nullptr;
    }
    TiffFile(const TiffFile&) = delete;
    TiffFile& operator=(const TiffFile&) = delete;

    TIFF* tif = nullptr;
    bool failed = false;
};

struct PageChoice {
    int count = 0;
    int taken = 0;
};

// Walks the main chain of pages (SubIFDs are not pages) and makes the
// largest full-resolution one current; false when none could be.
bool choosePage(TIFF* tif, PageChoice& choice)
{
    bool found = false;
    uint64_t bestArea = 0;
    int index = 0;
    do {
        uint32_t width = 0, height = 0, subfileType = 0;
        TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width);
        TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height);
        TIFFGetField(tif, TIFFTAG_SUBFILETYPE, &subfileType);
        uint64_t area = static_cast<uint64_t>(width) * height;
        if (!(subfileType & FILETYPE_REDUCEDIMAGE) && (!found || area > bestArea)) {
            found = true;
            bestArea = area;
            choice.taken = index;
        }
        ++index;
    } while (TIFFReadDirectory(tif));
    choice.count = index;
    return found && TIFFSetDirectory(tif, static_cast<tdir_t>(choice.taken));
}

// The current page as the decoder sees it.
struct TiffPage {
    uint32_t width = 0;
    uint32_t height = 0;
    uint16_t bits = 0;
    uint16_t samples = 0;
    uint16_t photometric = 0;
    uint16_t compression = COMPRESSION_NONE;
    bool separatePlanes = false;
    // CMYK, YCbCr and old-style JPEG pages are decoded by libtiff's own RGBA
    // reader; the others sample by sample here.
    bool throughRgba = false;
    // Colour channels of a page decoded here: 1 grey or palette, 3 RGB.
    int channels = 0;
    bool alpha = false;
};

// Samples of a pixel decoded here, the colour channels and the extra
// samples after them (alpha or other), which are dropped.
constexpr int MAX_TIFF_SAMPLES = 4;

int inspectPage(TIFF* tif, TiffPage& page)
{
    if (!TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &page.width) || !TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &page.height)
        || page.width < 1 || page.height < 1)
        return TIFF_BAD_DIRECTORY;
    if (page.width > static_cast<uint32_t>(MAX_TIFF_SIDE) || page.height > static_cast<uint32_t>(MAX_TIFF_SIDE))
        return TIFF_TOO_LARGE;
    if (TIFFIsTiled(tif)) {
        uint32_t tileWidth = 0, tileHeight = 0;
        TIFFGetField(tif, TIFFTAG_TILEWIDTH, &tileWidth);
        TIFFGetField(tif, TIFFTAG_TILELENGTH, &tileHeight);
        if (tileWidth < 1 || tileHeight < 1)
            return TIFF_BAD_DIRECTORY;
        if (tileWidth > static_cast<uint32_t>(MAX_TIFF_SIDE) || tileHeight > static_cast<uint32_t>(MAX_TIFF_SIDE))
            return TIFF_TOO_LARGE;
    }
    uint16_t planar = PLANARCONFIG_CONTIG, format = SAMPLEFORMAT_UINT;
    uint16_t extraCount = 0;
    uint16_t* extraKinds = nullptr;
    if (!TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &page.photometric))
        return TIFF_UNSUPPORTED;
    TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &page.compression);
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &page.bits);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &page.samples);
    TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLEFORMAT, &format);
    TIFFGetFieldDefaulted(tif, TIFFTAG_EXTRASAMPLES, &extraCount, &extraKinds);
    if (!TIFFIsCODECConfigured(page.compression))
        return TIFF_UNSUPPORTED;
    page.separatePlanes = planar == PLANARCONFIG_SEPARATE;
    for (int i = 0; i < extraCount; ++i)
        if (extraKinds[i] == EXTRASAMPLE_ASSOCALPHA || extraKinds[i] == EXTRASAMPLE_UNASSALPHA)
            page.alpha = true;
    if (page.photometric == PHOTOMETRIC_SEPARATED || page.photometric == PHOTOMETRIC_YCBCR
        || page.compression == COMPRESSION_OJPEG) {
        char why[1024];
        page.throughRgba = true;
        return TIFFRGBAImageOK(tif, why) ? 0 : TIFF_UNSUPPORTED;
    }
    switch (page.photometric) {
    case PHOTOMETRIC_MINISWHITE:
    case PHOTOMETRIC_MINISBLACK:
    case PHOTOMETRIC_PALETTE:
        page.channels = 1;
        break;
    case PHOTOMETRIC_RGB:
        page.channels = 3;
        break;
    default:
        return TIFF_UNSUPPORTED;
    }
    bool depthTaken = page.bits == 1 || page.bits == 2 || page.bits == 4 || page.bits == 8 || page.bits == 16;
    if (!depthTaken || (format != SAMPLEFORMAT_UINT && format != SAMPLEFORMAT_VOID) || page.samples < page.channels
        || page.samples > MAX_TIFF_SAMPLES || (page.photometric == PHOTOMETRIC_PALETTE && page.samples != 1))
        return TIFF_UNSUPPORTED;
    return 0;
}

// Rows of strip number strip: strips of each plane count from the top.
uint32_t rowsOfStrip(TIFF* tif, const TiffPage& page, uint32_t strip)
{
    uint32_t perStrip = page.height;
    TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &perStrip);
    perStrip = std::clamp(perStrip, 1u, page.height);
    uint32_t stripsPerPlane = (page.height + perStrip - 1) / perStrip;
    uint32_t first = strip % stripsPerPlane * perStrip;
    return std::min(perStrip, page.height - first);
}

// Every strip or tile is checked before any is read: a byte count more than
// twice the data it decodes to (plus room for a codec's headers), a strip
// past the end of the file, or uncompressed data shorter than its rows (which
// libtiff would make up from the bytes after it) means a table that lies.
int checkStripTable(TIFF* tif, const TiffPage& page)
{
    struct stat st;
    if (fstat(TIFFFileno(tif), &st) != 0)
        return TIFF_CANNOT_OPEN;
    uint64_t fileSize = static_cast<uint64_t>(st.st_size);
    bool tiled = TIFFIsTiled(tif);
    uint32_t count = tiled ? TIFFNumberOfTiles(tif) : TIFFNumberOfStrips(tif);
    if (count == 0)
        return TIFF_BAD_STRIP_TABLE;
    uint64_t tileSize = tiled ? TIFFTileSize64(tif) : 0;
    for (uint32_t i = 0; i < count; ++i) {
        uint64_t size = tiled ? tileSize : TIFFVStripSize64(tif, rowsOfStrip(tif, page, i));
        uint64_t bytes = TIFFGetStrileByteCount(tif, i);
        uint64_t offset = TIFFGetStrileOffset(tif, i);
        if (size == 0 || bytes > 2 * size + 1024 || offset > fileSize || bytes > fileSize - offset
            || (page.compression == COMPRESSION_NONE && bytes < size))
            return TIFF_BAD_STRIP_TABLE;
    }
    return 0;
}

uint8_t roundedLevel(uint32_t v16)
{
    return static_cast<uint8_t>((v16 * 255 + 32767) / 65535);
}

// How the decoded samples of a page become blue, green and red.
struct SampleMapping {
    int channels = 0;
    // Samples from one pixel to the next in a decoded row.
    int step = 0;
    bool palette = false;
    // 8-bit level of each sample value: d-bit samples scaled by
    // 255 / (2^d - 1), 16-bit ones rounded, MinIsWhite turned over.
    std::vector<uint8_t> levels;
    // Blue, green, red of each palette index.
    std::vector<uint8_t> paletteColours;
};

bool mapSamples(TIFF* tif, const TiffPage& page, SampleMapping& m)
{
    m.channels = page.channels;
    m.step = page.separatePlanes ? 1 : page.samples;
    uint32_t top = (1u << page.bits) - 1;
    if (page.photometric == PHOTOMETRIC_PALETTE) {
        uint16_t *red = nullptr, *green = nullptr, *blue = nullptr;
        if (!TIFFGetField(tif, TIFFTAG_COLORMAP, &red, &green, &blue))
            return false;
        m.palette = true;
        m.paletteColours.resize(3 * (static_cast<size_t>(top) + 1));
        for (uint32_t i = 0; i <= top; ++i) {
            m.paletteColours[3 * i] = roundedLevel(blue[i]);
            m.paletteColours[3 * i + 1] = roundedLevel(green[i]);
            m.paletteColours[3 * i + 2] = roundedLevel(red[i]);
        }
        return true;
    }
    bool turnedOver = page.photometric == PHOTOMETRIC_MINISWHITE;
    m.levels.resize(static_cast<size_t>(top) + 1);
    for (uint32_t v = 0; v <= top; ++v) {
        uint32_t s = turnedOver ? top - v : v;
        m.levels[v] = page.bits == 16 ? roundedLevel(s) : static_cast<uint8_t>(s * 255 / top);
    }
    return true;
}

#if defined(__x86_64__)
bool hasSsse3()
{
    static const bool has = (__builtin_cpu_init(), __builtin_cpu_supports("ssse3"));
    return has;
}

// Swaps red and blue of 8-bit pixels packed three bytes apart, five a step:
// 16 bytes read and written, the last of them written again by the next
// step. A step is taken only while six pixels remain, so nothing past the
// row is touched. Returns how many pixels it did.
__attribute__((target("ssse3"))) uint32_t swapRedBlue(const uint8_t* in, uint8_t* out, uint32_t count)
{
    const __m128i order = _mm_setr_epi8(2, 1, 0, 5, 4, 3, 8, 7, 6, 11, 10, 9, 14, 13, 12, 15);
    uint32_t x = 0;
    for (; x + 6 <= count; x += 5, in += 15, out += 15)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out),
            _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in)), order));
    return x;
}
#else
uint32_t swapRedBlue(const uint8_t*, uint8_t*, uint32_t)
{
    return 0;
}

bool hasSsse3()
{
    return false;
}
#endif

template <int BITS>
uint32_t sampleAt(const uint8_t* row, size_t k)
{
    if constexpr (BITS == 8) {
        return row[k];
    } else if constexpr (BITS == 16) {
        uint16_t v;
        std::memcpy(&v, row + 2 * k, 2);
        return v;
    } else {
        size_t bit = k * BITS;
        return (row[bit / 8] >> (8 - BITS - bit % 8)) & ((1u << BITS) - 1);
    }
}

// Writes count pixels of one decoded row as blue, green, red at out. plane
// is the colour channel the row holds when planes are separate (0 red, 1
// green, 2 blue), or -1 when the row holds whole pixels.
using SpanConverter = void (*)(const SampleMapping& m, const uint8_t* row, uint32_t count, int plane, uint8_t* out);

template <int BITS>
void convertSpan(const SampleMapping& m, const uint8_t* row, uint32_t count, int plane, uint8_t* out)
{
    const size_t step = m.step;
    const uint8_t* levels = m.levels.data();
    if (m.palette) {
        for (uint32_t x = 0; x < count; ++x, out += 3)
            std::memcpy(out, &m.paletteColours[3 * sampleAt<BITS>(row, x * step)], 3);
    } else if (m.channels == 1) {
        for (uint32_t x = 0; x < count; ++x, out += 3)
            out[0] = out[1] = out[2] = levels[sampleAt<BITS>(row, x * step)];
    } else if (plane >= 0) {
        for (uint32_t x = 0; x < count; ++x, out += 3)
            out[2 - plane] = levels[sampleAt<BITS>(row, x)];
    } else if (BITS == 8) {
        // 8-bit levels are the samples themselves.
        uint32_t x = 0;
        if (step == 3 && hasSsse3()) {
            x = swapRedBlue(row, out, count);
            row += 3 * x;
            out += 3 * x;
        }
        for (; x < count; ++x, out += 3, row += step) {
            out[0] = row[2];
            out[1] = row[1];
            out[2] = row[0];
        }
    } else {
        for (uint32_t x = 0; x < count; ++x, out += 3) {
            size_t k = x * step;
            out[0] = levels[sampleAt<BITS>(row, k + 2)];
            out[1] = levels[sampleAt<BITS>(row, k + 1)];
            out[2] = levels[sampleAt<BITS>(row, k)];
        }
    }
}

SpanConverter converterFor(int bits)
{
    switch (bits) {
    case 1:
        return convertSpan<1>;
    case 2:
        return convertSpan<2>;
    case 4:
        return convertSpan<4>;
    case 8:
        return convertSpan<8>;
    default:
        return convertSpan<16>;
    }
}

// Where image row y (counted from the top) and column x go in the picture.
uint8_t* pictureAt(DecodedPicture& picture, uint32_t x, uint32_t y)
{
    return picture.pixels.data() + static_cast<size_t>(picture.height - 1 - y) * bmpRowBytes(picture.width) + 3 * x;
}

int decodeStrips(TiffFile& file, const TiffPage& page, const SampleMapping& m, DecodedPicture& picture)
{
    TIFF* tif = file.tif;
    SpanConverter convert = converterFor(page.bits);
    tmsize_t rowSize = TIFFScanlineSize(tif);
    uint32_t perStrip = rowsOfStrip(tif, page, 0);
    PixelBlock strip;
    if (rowSize <= 0 || !strip.allocate(static_cast<size_t>(rowSize) * perStrip))
        return TIFF_DECODE_FAILED;
    int planes = page.separatePlanes ? page.channels : 1;
    for (int plane = 0; plane < planes; ++plane) {
        for (uint32_t top = 0; top < page.height; top += perStrip) {
            uint32_t rows = std::min(perStrip, page.height - top);
            tmsize_t want = rowSize * rows;
            uint32_t index = TIFFComputeStrip(tif, top, static_cast<uint16_t>(plane));
            if (TIFFReadEncodedStrip(tif, index, strip.data(), want) != want || file.failed)
                return TIFF_DECODE_FAILED;
            for (uint32_t r = 0; r < rows; ++r)
                convert(m, strip.data() + r * rowSize, page.width, page.separatePlanes ? plane : -1,
                    pictureAt(picture, 0, top + r));
            if (!page.separatePlanes)
                finishRows(picture, static_cast<int>(top + rows));
        }
    }
    return 0;
}

int decodeTiles(TiffFile& file, const TiffPage& page, const SampleMapping& m, DecodedPicture& picture)
{
    TIFF* tif = file.tif;
    SpanConverter convert = converterFor(page.bits);
    uint32_t tileWidth = 0, tileHeight = 0;
    TIFFGetField(tif, TIFFTAG_TILEWIDTH, &tileWidth);
    TIFFGetField(tif, TIFFTAG_TILELENGTH, &tileHeight);
    tmsize_t tileSize = TIFFTileSize(tif);
    tmsize_t rowSize = TIFFTileRowSize(tif);
    PixelBlock tile;
    if (tileSize <= 0 || rowSize <= 0 || !tile.allocate(static_cast<size_t>(tileSize)))
        return TIFF_DECODE_FAILED;
    int planes = page.separatePlanes ? page.channels : 1;
    for (int plane = 0; plane < planes; ++plane) {
        for (uint32_t top = 0; top < page.height; top += tileHeight) {
            for (uint32_t left = 0; left < page.width; left += tileWidth) {
                uint32_t index = TIFFComputeTile(tif, left, top, 0, static_cast<uint16_t>(plane));
                if (TIFFReadEncodedTile(tif, index, tile.data(), tileSize) != tileSize || file.failed)
                    return TIFF_DECODE_FAILED;
                uint32_t rows = std::min(tileHeight, page.height - top);
                uint32_t columns = std::min(tileWidth, page.width - left);
                for (uint32_t r = 0; r < rows; ++r)
                    convert(m, tile.data() + r * rowSize, columns, page.separatePlanes ? plane : -1,
                        pictureAt(picture, left, top + r));
            }
            if (!page.separatePlanes)
                finishRows(picture, static_cast<int>(std::min(top + tileHeight, page.height)));
        }
    }
    return 0;
}

// libtiff's RGBA reader fills 4 bytes a pixel (red, green, blue, alpha), the
// bottom row first when asked; the picture is then packed into the same
// block, each pixel landing at or before where it was read.
int decodeThroughRgba(TiffFile& file, const TiffPage& page, DecodedPicture& picture)
{
    size_t rasterBytes = static_cast<size_t>(page.width) * page.height * 4;
    size_t rowBytes = bmpRowBytes(static_cast<int>(page.width));
    if (!allocatePicture(picture, static_cast<int>(page.width), static_cast<int>(page.height), rasterBytes))
        return TIFF_DECODE_FAILED;
    TIFFRGBAImage image;
    char why[1024];
    if (!TIFFRGBAImageBegin(&image, file.tif, 1, why))
        return TIFF_UNSUPPORTED;
    // Stored order: the Orientation tag is not applied.
    image.orientation = ORIENTATION_TOPLEFT;
    image.req_orientation = ORIENTATION_BOTLEFT;
    uint8_t* block = picture.pixels.data();
    int done = TIFFRGBAImageGet(&image, reinterpret_cast<uint32_t*>(block), page.width, page.height);
    TIFFRGBAImageEnd(&image);
    if (!done || file.failed)
        return TIFF_DECODE_FAILED;
    const uint8_t* in = block;
    for (uint32_t y = 0; y < page.height; ++y) {
        uint8_t* out = block + y * rowBytes;
        for (uint32_t x = 0; x < page.width; ++x, in += 4, out += 3) {
            uint8_t red = in[0], green = in[1], blue = in[2];
            out[0] = blue;
            out[1] = green;
            out[2] = red;
        }
        std::memset(out, 0, rowBytes - 3 * page.width);
    }
    return 0;
}

int decodePage(TiffFile& file, const TiffPage& page, DecodedPicture& picture)
{
    if (page.throughRgba)
        return decodeThroughRgba(file, page, picture);
    SampleMapping m;
    if (!mapSamples(file.tif, page, m))
        return TIFF_BAD_DIRECTORY;
    if (!allocatePicture(picture, static_cast<int>(page.width), static_cast<int>(page.height)))
        return TIFF_DECODE_FAILED;
    return TIFFIsTiled(file.tif) ? decodeTiles(file, page, m, picture) : decodeStrips(file, page, m, picture);
}

} // namespace

int decodeTiffFile(const char* source, DecodedPicture& picture)
{
    TiffFile file(source);
    if (!file.tif)
        return TIFF_CANNOT_OPEN;
    PageChoice choice;
    if (!choosePage(file.tif, choice) || file.failed)
        return TIFF_BAD_DIRECTORY;
    TiffPage page;
    int rc = inspectPage(file.tif, page);
    if (rc == 0)
        rc = checkStripTable(file.tif, page);
    DecodedPicture decoded;
    decoded.workBmp = picture.workBmp;
    if (rc == 0)
        rc = decodePage(file, page, decoded);
    if (rc == 0 && file.failed)
        rc = TIFF_DECODE_FAILED;
    if (rc != 0)
        return rc;
    decoded.alphaDropped = page.alpha;
    decoded.pageCount = choice.count;
    decoded.pageTaken = choice.taken + 1;
    picture = std::move(decoded);
    return 0;
}
