#include "image/jpeg_intake.h"

#include <sys/stat.h>
#include <turbojpeg.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "image/bmp_writer.h"
#include "image/image_store.h"

namespace {

const char* const IMAGE_EXTENSIONS[] = {".bmp", ".BMP", ".jpg", ".JPG", ".jpeg", ".JPEG"};

struct NameEnding {
    const char* ending;
    int kind;
};

const NameEnding CONVERTED_ENDINGS[] = {
    {".tif", IMAGE_KIND_TIFF},
    {".TIF", IMAGE_KIND_TIFF},
    {".tiff", IMAGE_KIND_TIFF},
    {".TIFF", IMAGE_KIND_TIFF},
    {".png", IMAGE_KIND_PNG},
    {".PNG", IMAGE_KIND_PNG},
};

constexpr char WORK_BMP_NAME[] = "work.bmp";
// A JPEG of two 16384-pixel sides stays below this even at top quality.
constexpr long MAX_JPEG_FILE_BYTES = 1L << 30;

bool readWholeFile(const char* path, std::unique_ptr<uint8_t[]>& data, long& size)
{
    std::FILE* f = std::fopen(path, "rb");
    if (!f)
        return false;
    struct stat st;
    bool ok = fstat(fileno(f), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 && st.st_size <= MAX_JPEG_FILE_BYTES;
    if (ok) {
        size = static_cast<long>(st.st_size);
        data.reset(new (std::nothrow) uint8_t[size]);
        ok = data && std::fread(data.get(), 1, size, f) == static_cast<size_t>(size);
    }
    std::fclose(f);
    return ok;
}

} // namespace

int decodeJpegFile(const char* source, DecodedPicture& picture)
{
    std::unique_ptr<uint8_t[]> jpeg;
    long size = 0;
    if (!readWholeFile(source, jpeg, size))
        return JPEG_UNDECODABLE;
    tjhandle tj = tjInitDecompress();
    if (!tj)
        return JPEG_UNDECODABLE;
    int width = 0, height = 0, subsamp = 0, colourspace = 0;
    int rc = JPEG_UNDECODABLE;
    if (tjDecompressHeader3(tj, jpeg.get(), size, &width, &height, &subsamp, &colourspace) == 0 && width >= 1
        && height >= 1 && width <= MAX_JPEG_SIDE && height <= MAX_JPEG_SIDE) {
        int rowBytes = bmpRowBytes(width);
        PixelBlock pixels;
        bool allocated = pixels.allocate(static_cast<size_t>(rowBytes) * height);
        // Any warning means missing or corrupt data that the decoder would
        // have filled with grey: such a picture is refused, not shown.
        if (allocated
            && tjDecompress2(tj, jpeg.get(), size, pixels.data(), width, rowBytes, height, TJPF_BGR,
                   TJFLAG_BOTTOMUP | TJFLAG_STOPONWARNING | TJFLAG_LIMITSCANS)
                == 0) {
            int pad = rowBytes - 3 * width;
            for (int r = 0; pad > 0 && r < height; ++r)
                std::memset(pixels.data() + static_cast<size_t>(r) * rowBytes + 3 * width, 0, pad);
            picture.width = width;
            picture.height = height;
            picture.pixels = std::move(pixels);
            rc = 0;
        }
    }
    tjDestroy(tj);
    return rc;
}

int jpegSizeOf(const char* path, int& width, int& height)
{
    std::unique_ptr<uint8_t[]> jpeg;
    long size = 0;
    if (!readWholeFile(path, jpeg, size))
        return JPEG_UNDECODABLE;
    tjhandle tj = tjInitDecompress();
    if (!tj)
        return JPEG_UNDECODABLE;
    int w = 0, h = 0, subsamp = 0, colourspace = 0;
    int rc = tjDecompressHeader3(tj, jpeg.get(), size, &w, &h, &subsamp, &colourspace) == 0 && w >= 1 && h >= 1
        ? 0
        : JPEG_UNDECODABLE;
    tjDestroy(tj);
    if (rc == 0) {
        width = w;
        height = h;
    }
    return rc;
}

// Finished rows are written in pieces of about this size: few enough calls,
// and the rows still in the cache.
constexpr size_t WORK_BMP_WRITE_BYTES = 512 * 1024;

// work.bmp while a picture is converted. It is written over in place, not
// emptied first: the system then reuses the pages of the old one instead of
// freeing and clearing them.
struct WorkBmpFile {
    std::FILE* file = nullptr;
    bool created = false;
    bool failed = false;
    // Rows from the top already written.
    int rowsWritten = 0;
};

namespace {

void openWorkBmp(WorkBmpFile& w, const char* path)
{
    w.file = std::fopen(path, "r+b");
    if (!w.file) {
        w.file = std::fopen(path, "wb");
        w.created = w.file != nullptr;
    }
}

// Rows rowsWritten to rows - 1 from the top lie together, bottom row first,
// in the picture and in the file.
bool writeRowsFromTop(WorkBmpFile& w, const DecodedPicture& picture, int rows)
{
    size_t rowBytes = bmpRowBytes(picture.width);
    size_t first = static_cast<size_t>(picture.height - rows) * rowBytes;
    size_t bytes = static_cast<size_t>(rows - w.rowsWritten) * rowBytes;
    if (fseeko(w.file, static_cast<off_t>(54 + first), SEEK_SET) != 0
        || std::fwrite(picture.pixels.data() + first, 1, bytes, w.file) != bytes)
        return false;
    w.rowsWritten = rows;
    return true;
}

// The header, the rows not yet written, and the end of the file cut to the
// new length. Closes the file either way.
bool completeWorkBmp(WorkBmpFile& w, const DecodedPicture& picture)
{
    bool ok = !w.failed && writeRowsFromTop(w, picture, picture.height) && fseeko(w.file, 0, SEEK_SET) == 0
        && writeBmp24Header(w.file, picture.width, picture.height) == 0 && std::fflush(w.file) == 0
        && ftruncate(fileno(w.file), 54 + static_cast<off_t>(bmpRowBytes(picture.width)) * picture.height) == 0;
    if (std::fclose(w.file) != 0)
        ok = false;
    w.file = nullptr;
    return ok;
}

bool writeWorkBmp(const char* path, const DecodedPicture& picture)
{
    std::FILE* f = std::fopen(path, "wb");
    if (!f)
        return false;
    size_t bytes = static_cast<size_t>(bmpRowBytes(picture.width)) * picture.height;
    bool ok = writeBmp24Header(f, picture.width, picture.height) == 0
        && std::fwrite(picture.pixels.data(), 1, bytes, f) == bytes;
    if (std::fclose(f) != 0)
        ok = false;
    // A half-written work.bmp would be read as a picture by a later intake.
    if (!ok)
        std::remove(path);
    return ok;
}

bool makeDirectory(const std::string& path)
{
    return mkdir(path.c_str(), 0700) == 0 || errno == EEXIST;
}

// work.bmp in the user's cache directory, for an installed, read-only
// program directory; the folders are created on the way.
bool cacheWorkPath(std::string& path)
{
    const char* xdg = std::getenv("XDG_CACHE_HOME");
    std::string base;
    if (xdg && xdg[0] == '/') {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || home[0] != '/')
            return false;
        base = std::string(home) + "/.cache";
    }
    std::string dir = base + "/ochrelab";
    if (!makeDirectory(base) || !makeDirectory(dir))
        return false;
    path = dir + "/" + WORK_BMP_NAME;
    return path.size() < static_cast<size_t>(PATH_CAPACITY);
}

// Length of path without the white space at its end (ASCII blanks and the
// ideographic space).
size_t trimmedLength(const char* path)
{
    size_t n = std::strlen(path);
    for (;;) {
        if (n >= 1 && std::strchr(" \t\r\n\v\f", path[n - 1]))
            n -= 1;
        else if (n >= 3 && std::memcmp(path + n - 3, "\xE3\x80\x80", 3) == 0)
            n -= 3;
        else
            return n;
    }
}

} // namespace

// Blanks around the path cannot be part of an extension, so searching the
// path as it stands finds what searching it trimmed would. TIFF and PNG go
// by the ending alone: a scan named "quad.jpg.tiff", or kept in a folder
// named "scans.bmp", is still a TIFF.
int imageKindOf(const char* path)
{
    size_t length = trimmedLength(path);
    for (const NameEnding& e : CONVERTED_ENDINGS) {
        size_t n = std::strlen(e.ending);
        if (length >= n && std::memcmp(path + length - n, e.ending, n) == 0)
            return e.kind;
    }
    for (int i = 0; i < 6; ++i) {
        if (std::strstr(path, IMAGE_EXTENSIONS[i]))
            return i / 2;
    }
    return -1;
}

int decodeToWorkBmp(char* pathOut, const char* source, const char* dir, PictureDecoder decode,
    DecodedPicture& picture)
{
    size_t dirLength = std::strlen(dir);
    if (dirLength + sizeof WORK_BMP_NAME > static_cast<size_t>(PATH_CAPACITY))
        return JPEG_DIR_TOO_LONG;
    std::memcpy(pathOut, dir, dirLength);
    std::memcpy(pathOut + dirLength, WORK_BMP_NAME, sizeof WORK_BMP_NAME);
    WorkBmpFile w;
    openWorkBmp(w, pathOut);
    picture.workBmp = &w;
    int rc = decode(source, picture);
    picture.workBmp = nullptr;
    if (rc != 0) {
        if (w.file) {
            std::fclose(w.file);
            // A half-written work.bmp would be read as a picture by a later intake.
            if (w.created || w.rowsWritten > 0)
                std::remove(pathOut);
        }
        return JPEG_UNDECODABLE;
    }
    if (w.file) {
        if (completeWorkBmp(w, picture))
            return 0;
        std::remove(pathOut);
    }
    std::string cached;
    if (!cacheWorkPath(cached) || !writeWorkBmp(cached.c_str(), picture))
        return JPEG_WORK_BMP_UNWRITABLE;
    copyName(pathOut, cached.c_str());
    return 0;
}

bool allocatePicture(DecodedPicture& picture, int width, int height, size_t minimumBytes)
{
    size_t rowBytes = bmpRowBytes(width);
    if (!picture.pixels.allocateKept(std::max(rowBytes * height, minimumBytes)))
        return false;
    picture.width = width;
    picture.height = height;
    size_t pad = rowBytes - 3 * static_cast<size_t>(width);
    for (int r = 0; pad > 0 && r < height; ++r)
        std::memset(picture.pixels.data() + r * rowBytes + 3 * static_cast<size_t>(width), 0, pad);
    return true;
}

void finishRows(DecodedPicture& picture, int rows)
{
    WorkBmpFile* w = picture.workBmp;
    size_t waiting = static_cast<size_t>(rows - (w ? w->rowsWritten : rows)) * bmpRowBytes(picture.width);
    if (w && w->file && !w->failed && waiting >= WORK_BMP_WRITE_BYTES && !writeRowsFromTop(*w, picture, rows))
        w->failed = true;
}

int decodeJpegToWorkBmp(char* pathOut, const char* source, const char* dir, DecodedPicture& picture)
{
    return decodeToWorkBmp(pathOut, source, dir, decodeJpegFile, picture);
}

int convertJpegToWorkBmp(char* pathOut, const char* source, const char* dir)
{
    DecodedPicture picture;
    return decodeJpegToWorkBmp(pathOut, source, dir, picture);
}

int directoryOf(const char* path, char* out)
{
    int len = 0;
    for (int i = static_cast<int>(std::strlen(path)) - 1; i >= 0; --i) {
        if (path[i] == '/' || path[i] == '\\') {
            len = i + 1;
            break;
        }
    }
    if (len >= PATH_CAPACITY)
        return -1;
    std::memcpy(out, path, len);
    out[len] = '\0';
    return len;
}
