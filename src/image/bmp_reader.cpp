#include "image/bmp_reader.h"

#include <sys/stat.h>

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>
#include <climits>
#include <cstdio>
#include <string>

#include "image/bmp_writer.h"
#include "image/jpeg_intake.h"
#include "image/pixel_block.h"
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

// The cell of the three bytes blue, green, red at the low end of bgr.
uint64_t cellWord(uint32_t bgr)
{
    uint32_t sum = (bgr & 0xFF) + ((bgr >> 8) & 0xFF) + ((bgr >> 16) & 0xFF);
    return (bgr & 0xFFFFFF) | static_cast<uint64_t>(sum / 3) << 24;
}

// Copies rows stored bottom-up from block into the top rows of WorkImage:
// stored row r becomes image row rows - 1 - r. Each cell but a row's last
// is written as one 8-byte word whose top two bytes the next cell
// overwrites, and read as one 4-byte word whose top byte belongs to the next
// pixel: this pass is most of the time of a read.
void storeRows(const uint8_t* block, int64_t rowLength, int rows, int columns)
{
    for (int r = 0; r < rows; ++r) {
        const uint8_t* src = block + r * rowLength;
        uint8_t* dst = reinterpret_cast<uint8_t*>(WorkImage[rows - 1 - r]);
        for (int x = 0; x < columns - 1; ++x, src += 3, dst += sizeof(PixelCell)) {
            uint32_t bgr;
            std::memcpy(&bgr, src, 4);
            uint64_t cell = cellWord(bgr);
            std::memcpy(dst, &cell, 8);
        }
        uint32_t bgr = src[0] | src[1] << 8 | src[2] << 16;
        uint64_t cell = cellWord(bgr);
        std::memcpy(dst, &cell, sizeof(PixelCell));
    }
}

void showFailure(const char* name)
{
    messageBox(std::string("サンプル画像（") + name + "）の読み込みに失敗しました。", MB_OK);
}

// Clips the size to the store and shows the notice once when it had to.
void clipToStore(int& width, int& height)
{
    int flag = 0;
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

// The decoded rows go straight into WorkImage: they are the bytes work.bmp
// holds, so reading that file back would give the same cells.
int intakeJpeg(const char* path, const char* failureText)
{
    char workPath[PATH_CAPACITY];
    copyName(workPath, path);
    DecodedPicture picture;
    if (decodeJpegToWorkBmp(workPath, path, gImageInfo.dir, picture) != 0) {
        showFailure(failureText ? failureText : workPath);
        return 0;
    }
    int width = picture.width;
    int height = picture.height;
    clipToStore(width, height);
    storeRows(picture.pixels.data(), bmpRowBytes(picture.width), height, width);
    acceptSize(width, height);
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

int readBmpPixels(const char* path, ImageInfo info)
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
    if (rc == 1)
        storeRows(block.data(), layout.rowLength, rows, columns);
    return rc;
}

int intakeImage(const char* path, const char* failureText)
{
    int kind = imageKindOf(path);
    if (kind == IMAGE_KIND_JPG || kind == IMAGE_KIND_JPEG)
        return intakeJpeg(path, failureText);
    const char* shownName = failureText ? failureText : path;
    ImageInfo info = gImageInfo;
    BmpLayout layout;
    int n = readBmpHeader(path, info);
    if (n < 1 || info.bitCount != 24 || inspectFile(path, layout) != 0) {
        showFailure(shownName);
        return 0;
    }
    clipToStore(info.width, info.height);
    if (readBmpPixels(path, info) != 1) {
        showFailure(shownName);
        return 0;
    }
    acceptSize(info.width, info.height);
    return 1;
}
