#include "image/bmp_reader.h"

#include <sys/stat.h>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include <algorithm>
#include <bit>
#include <climits>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>

#include "image/bmp_writer.h"
#include "image/jpeg_intake.h"
#include "image/pixel_block.h"
#include "image/png_intake.h"
#include "image/tiff_intake.h"
#include "platform/platform.h"

namespace {

constexpr int FILE_HEADER_BYTES = 14;
constexpr int INFO_HEADER_BYTES = 40;
constexpr int HEADER_BYTES = FILE_HEADER_BYTES + INFO_HEADER_BYTES;

struct BmpLayout {
    int32_t width;
    int32_t height;
    int64_t pixelOffset;
    int64_t rowLength;
};

uint32_t get16(const uint8_t* p)
{
    return p[0] | (p[1] << 8);
}

uint32_t get32(const uint8_t* p)
{
    return get16(p) | (get16(p + 2) << 16);
}

bool readHeaders(std::FILE* f, uint8_t* h)
{
    return std::fread(h, 1, HEADER_BYTES, f) == HEADER_BYTES;
}

int64_t clampToInt(int64_t v)
{
    return v > INT_MAX ? INT_MAX : (v < INT_MIN ? INT_MIN : v);
}

// Checks the headers against each other and against the real file length
// before any size from them is trusted.
int inspectLayout(std::FILE* f, const uint8_t* h, BmpLayout& layout)
{
    uint32_t infoSize = get32(h + 14);
    if (h[0] != 'B' || h[1] != 'M' || infoSize < INFO_HEADER_BYTES || get16(h + 28) != 24 || get32(h + 30) != 0)
        return BMP_UNSUPPORTED;
    struct stat st;
    if (fstat(fileno(f), &st) != 0)
        return BMP_SHORT_READ;
    int64_t fileSize = get32(h + 2);
    int64_t offset = get32(h + 10);
    int64_t width = static_cast<int32_t>(get32(h + 18));
    int64_t height = static_cast<int32_t>(get32(h + 22));
    if (width < 1 || height < 1 || offset < FILE_HEADER_BYTES + static_cast<int64_t>(infoSize)
        || fileSize > st.st_size || fileSize <= offset)
        return BMP_BAD_LAYOUT;
    int64_t dataSize = fileSize - offset;
    int64_t padded = (3 * width + 3) / 4 * 4;
    // Data longer than the padded rows carries something after the pixels
    // (a colour profile); shorter data comes from writers that pack rows.
    int64_t rowLength = dataSize / height >= padded ? padded : dataSize / height;
    if (rowLength < 3 * width)
        return BMP_BAD_LAYOUT;
    layout.width = static_cast<int32_t>(width);
    layout.height = static_cast<int32_t>(height);
    layout.pixelOffset = offset;
    layout.rowLength = rowLength;
    return 0;
}

int inspectFile(const char* path, BmpLayout& layout)
{
    std::FILE* f = std::fopen(path, "rb");
    if (!f)
        return BMP_CANNOT_OPEN;
    uint8_t h[HEADER_BYTES];
    int rc = readHeaders(f, h) ? inspectLayout(f, h, layout) : BMP_SHORT_READ;
    std::fclose(f);
    return rc;
}

static_assert(std::endian::native == std::endian::little && sizeof(PixelCell) == 6
        && offsetof(PixelCell, label) == 4,
    "storeRows writes cells as little-endian words");

// The cell, as the low six bytes of a word, of the three bytes blue, green,
// red at the low end of bgr: brightness their integer average, label 0.
uint64_t cellWord(uint64_t bgr)
{
    bgr &= 0xFFFFFF;
    uint64_t sum = (bgr & 0xFF) + ((bgr >> 8) & 0xFF) + (bgr >> 16);
    return bgr | (sum / 3) << 24;
}

#if defined(__x86_64__)
// Eight pixels (24 source bytes, read exactly) become eight cells (48 bytes,
// three aligned 16-byte stores streamed past the cache).
__attribute__((target("ssse3"))) void storeEightCells(const uint8_t* src, uint8_t* dst)
{
    __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
    __m128i hi = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(src + 16));
    __m128i halves[2] = {lo, _mm_alignr_epi8(hi, lo, 12)};
    __m128i quads[2];
    for (int h = 0; h < 2; ++h) {
        __m128i spread = _mm_shuffle_epi8(halves[h], _mm_setr_epi8(0, 1, 2, -128, 3, 4, 5, -128, 6, 7, 8, -128, 9, 10, 11, -128));
        __m128i pairs = _mm_maddubs_epi16(spread, _mm_set1_epi32(0x00010101));
        __m128i sums = _mm_madd_epi16(pairs, _mm_set1_epi32(0x00010001));
        // sum * 43691 >> 17 is sum / 3 for every sum up to 765.
        __m128i brightness = _mm_srli_epi32(_mm_mulhi_epu16(sums, _mm_set1_epi32(0xAAAB)), 1);
        quads[h] = _mm_or_si128(spread, _mm_slli_epi32(brightness, 24));
    }
    __m128i out0 = _mm_shuffle_epi8(quads[0], _mm_setr_epi8(0, 1, 2, 3, -128, -128, 4, 5, 6, 7, -128, -128, 8, 9, 10, 11));
    __m128i out1 = _mm_or_si128(
        _mm_shuffle_epi8(quads[0], _mm_setr_epi8(-128, -128, 12, 13, 14, 15, -128, -128, -128, -128, -128, -128, -128, -128, -128, -128)),
        _mm_shuffle_epi8(quads[1], _mm_setr_epi8(-128, -128, -128, -128, -128, -128, -128, -128, 0, 1, 2, 3, -128, -128, 4, 5)));
    __m128i out2 = _mm_shuffle_epi8(quads[1], _mm_setr_epi8(6, 7, -128, -128, 8, 9, 10, 11, -128, -128, 12, 13, 14, 15, -128, -128));
    _mm_stream_si128(reinterpret_cast<__m128i*>(dst), out0);
    _mm_stream_si128(reinterpret_cast<__m128i*>(dst + 16), out1);
    _mm_stream_si128(reinterpret_cast<__m128i*>(dst + 32), out2);
}

bool hasSsse3()
{
    static const bool has = (__builtin_cpu_init(), __builtin_cpu_supports("ssse3"));
    return has;
}
#endif

// Converts one stored row. Cells are written in whole aligned words and
// streamed past the cache where the platform can: an 8192 x 5120 image is
// 240 MB of cells that the cache could not hold anyway, and writing around
// it saves reading every line before it is overwritten. Four cells make
// three 8-byte words; their 12 source bytes are taken as two overlapping
// 8-byte words, never past the group's end.
void storeRow(const uint8_t* src, uint8_t* dst, int columns)
{
    int x = 0;
#if defined(__x86_64__)
    if (hasSsse3() && reinterpret_cast<uintptr_t>(dst) % 16 == 0) {
        for (; x + 8 <= columns; x += 8, src += 24, dst += 48)
            storeEightCells(src, dst);
    }
    if (reinterpret_cast<uintptr_t>(dst) % 8 == 0) {
        for (; x + 4 <= columns; x += 4, src += 12, dst += 24) {
            uint64_t lo, hi;
            std::memcpy(&lo, src, 8);
            std::memcpy(&hi, src + 4, 8);
            uint64_t c0 = cellWord(lo), c1 = cellWord(lo >> 24), c2 = cellWord(hi >> 16), c3 = cellWord(hi >> 40);
            _mm_stream_si64(reinterpret_cast<long long*>(dst), static_cast<long long>(c0 | c1 << 48));
            _mm_stream_si64(reinterpret_cast<long long*>(dst + 8), static_cast<long long>(c1 >> 16 | c2 << 32));
            _mm_stream_si64(reinterpret_cast<long long*>(dst + 16), static_cast<long long>(c2 >> 32 | c3 << 16));
        }
    }
#endif
    for (; x < columns; ++x, src += 3, dst += sizeof(PixelCell)) {
        uint64_t cell = cellWord(src[0] | src[1] << 8 | src[2] << 16);
        std::memcpy(dst, &cell, sizeof(PixelCell));
    }
}

// Copies rows stored bottom-up from block into the top rows of WorkImage:
// stored row r becomes image row rows - 1 - r.
void storeRows(const uint8_t* block, int64_t rowLength, int rows, int columns)
{
    for (int r = 0; r < rows; ++r)
        storeRow(block + r * rowLength, reinterpret_cast<uint8_t*>(WorkImage[rows - 1 - r]), columns);
#if defined(__x86_64__)
    _mm_sfence();
#endif
}

void showFailure(const char* name)
{
    messageBox(std::string("サンプル画像（") + name + "）の読み込みに失敗しました。", MB_OK);
}

// Clips the size to the store and shows the notice once when it had to.
void clipToStore(int& width, int& height)
{
    int flag = 0;
    LastIntakeClipped = width > MAX_IMAGE_WIDTH || height > MAX_IMAGE_HEIGHT;
    if (width > MAX_IMAGE_WIDTH) {
        width = MAX_IMAGE_WIDTH;
        flag = 1;
    }
    if (height > MAX_IMAGE_HEIGHT) {
        height = MAX_IMAGE_HEIGHT;
        flag += 2;
    }
    if (flag != 0) {
        char text[160];
        std::snprintf(text, sizeof text, "画像サイズが入力限界［%d×%d］を超えています。\n一部を読み込みます。",
            MAX_IMAGE_WIDTH, MAX_IMAGE_HEIGHT);
        messageBox(text, MB_OK);
    }
}

void acceptSize(int width, int height)
{
    gImageInfo.width = width;
    gImageInfo.height = height;
    gImageInfo.bitCount = 24;
}

// Tells the operator what of the file the picture leaves out: the other
// pages, and the alpha channel.
void showPictureNotes(const DecodedPicture& picture)
{
    std::string text;
    if (picture.pageCount > 1) {
        char pages[96];
        std::snprintf(pages, sizeof pages, "%d ページ中 %d ページ目を読み込みました。", picture.pageCount,
            picture.pageTaken);
        text = pages;
    }
    if (picture.alphaDropped)
        text += "透明度の情報は使用しません。";
    if (!text.empty())
        setStatusText(text);
}

PictureDecoder decoderFor(int kind)
{
    switch (kind) {
    case IMAGE_KIND_JPG:
    case IMAGE_KIND_JPEG:
        return decodeJpegFile;
    case IMAGE_KIND_TIFF:
        return decodeTiffFile;
    case IMAGE_KIND_PNG:
        return decodePngFile;
    default:
        return nullptr;
    }
}

// The decoded rows go straight into WorkImage: they are the bytes work.bmp
// holds, so reading that file back would give the same cells.
int intakeConverted(const char* path, const char* failureText, PictureDecoder decode, IntakeHook beforeStore)
{
    char workPath[PATH_CAPACITY];
    copyName(workPath, path);
    DecodedPicture picture;
    if (decodeToWorkBmp(workPath, path, gImageInfo.dir, decode, picture) != 0) {
        showFailure(failureText ? failureText : workPath);
        return INTAKE_REFUSED;
    }
    int width = picture.width;
    int height = picture.height;
    clipToStore(width, height);
    if (beforeStore)
        beforeStore();
    storeRows(picture.pixels.data(), bmpRowBytes(picture.width), height, width);
    acceptSize(width, height);
    showPictureNotes(picture);
    return 1;
}

} // namespace

int readBmpHeader(const char* path, ImageInfo& info)
{
    std::FILE* f = std::fopen(path, "rb");
    if (!f)
        return -1;
    uint8_t h[HEADER_BYTES];
    bool complete = readHeaders(f, h);
    std::fclose(f);
    if (!complete)
        return 0;
    info.width = static_cast<int32_t>(get32(h + 18));
    info.height = static_cast<int32_t>(get32(h + 22));
    info.bitCount = static_cast<int32_t>(get16(h + 28));
    int64_t imageSize = get32(h + 34);
    if (imageSize >= 1)
        return static_cast<int>(clampToInt(imageSize));
    return static_cast<int>(clampToInt(static_cast<int64_t>(get32(h + 2)) - get32(h + 10)));
}

int readBmpPixels(const char* path, ImageInfo info, IntakeHook beforeStore)
{
    std::FILE* f = std::fopen(path, "rb");
    if (!f)
        return BMP_CANNOT_OPEN;
    uint8_t h[HEADER_BYTES];
    BmpLayout layout;
    int rc = readHeaders(f, h) ? inspectLayout(f, h, layout) : BMP_SHORT_READ;
    if (rc != 0) {
        std::fclose(f);
        return rc;
    }
    int rows = std::min({layout.height, info.height, MAX_IMAGE_HEIGHT});
    int columns = std::min({layout.width, info.width, MAX_IMAGE_WIDTH});
    if (rows < 1 || columns < 1) {
        std::fclose(f);
        if (beforeStore)
            beforeStore();
        return 1;
    }
    // Only the bytes up to the last pixel used are read: the rows of a
    // clipped picture above the kept ones, and anything after the pixels,
    // stay in the file.
    int64_t need = (rows - 1) * layout.rowLength + 3 * columns;
    PixelBlock block;
    rc = block.allocate(need) && fseeko(f, layout.pixelOffset, SEEK_SET) == 0
            && std::fread(block.data(), 1, need, f) == static_cast<size_t>(need)
        ? 1
        : BMP_SHORT_READ;
    std::fclose(f);
    if (rc == 1) {
        if (beforeStore)
            beforeStore();
        storeRows(block.data(), layout.rowLength, rows, columns);
    }
    return rc;
}

int LastIntakeClipped = 0;

int imageSizeOf(const char* path, int& width, int& height)
{
    int kind = imageKindOf(path);
    int w = 0, h = 0;
    if (kind == IMAGE_KIND_JPG || kind == IMAGE_KIND_JPEG) {
        if (jpegSizeOf(path, w, h) != 0)
            return -1;
    } else if (kind == IMAGE_KIND_TIFF || kind == IMAGE_KIND_PNG) {
        // Asked only when an image is changed or chosen anew: the whole
        // decoding, which also settles the page a TIFF gives.
        DecodedPicture picture;
        if ((kind == IMAGE_KIND_TIFF ? decodeTiffFile(path, picture) : decodePngFile(path, picture)) != 0)
            return -1;
        w = picture.width;
        h = picture.height;
    } else {
        ImageInfo info = gImageInfo;
        if (readBmpHeader(path, info) < 1 || info.bitCount != 24 || info.width < 1 || info.height < 1)
            return -1;
        w = info.width;
        h = info.height;
    }
    width = std::min(w, MAX_IMAGE_WIDTH);
    height = std::min(h, MAX_IMAGE_HEIGHT);
    return 0;
}

int intakeImage(const char* path, const char* failureText, IntakeHook beforeStore)
{
    if (PictureDecoder decode = decoderFor(imageKindOf(path)))
        return intakeConverted(path, failureText, decode, beforeStore);
    const char* shownName = failureText ? failureText : path;
    ImageInfo info = gImageInfo;
    BmpLayout layout;
    int n = readBmpHeader(path, info);
    if (n < 1 || info.bitCount != 24 || inspectFile(path, layout) != 0) {
        showFailure(shownName);
        return INTAKE_REFUSED;
    }
    clipToStore(info.width, info.height);
    if (readBmpPixels(path, info, beforeStore) != 1) {
        showFailure(shownName);
        return INTAKE_REFUSED;
    }
    acceptSize(info.width, info.height);
    return 1;
}
