// Writes the seed corpora of the intake fuzzers:
//   make_fuzz_seeds BMP_DIR JPEG_DIR
// Valid, truncated and lying files of both kinds, and each kind under the
// other's name.
#include <turbojpeg.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

void put16(Bytes& b, uint32_t v)
{
    b.push_back(v & 0xFF);
    b.push_back((v >> 8) & 0xFF);
}

void put32(Bytes& b, uint32_t v)
{
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}

struct BmpFields {
    int32_t width = 5;
    int32_t height = 3;
    uint16_t bits = 24;
    uint32_t compression = 0;
    uint32_t headerSize = 40;
    int32_t fileSizeDelta = 0;
    uint32_t offset = 54;
    uint32_t imageSize = 0;
    uint32_t colours = 0;
};

// A bitmap whose header says what f says and whose body holds the pixels of
// a small picture, whatever the header claims.
Bytes bitmap(const BmpFields& f, int bodyWidth, int bodyHeight, int bodyBits)
{
    int rowBytes = ((bodyWidth * bodyBits + 31) / 32) * 4;
    uint32_t data = static_cast<uint32_t>(rowBytes) * bodyHeight;
    Bytes b;
    b.push_back('B');
    b.push_back('M');
    put32(b, f.offset + data + f.fileSizeDelta);
    put32(b, 0);
    put32(b, f.offset);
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
    for (uint32_t i = 0; i < data; ++i)
        b.push_back(static_cast<uint8_t>(i * 37 + 11));
    return b;
}

Bytes jpeg(int width, int height, int subsampling, int flags, int pixelFormat)
{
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
    bool ok = std::fwrite(b.data(), 1, b.size(), f) == b.size();
    return std::fclose(f) == 0 && ok;
}

Bytes cut(Bytes b, size_t n)
{
    b.resize(n < b.size() ? n : b.size());
    return b;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_fuzz_seeds BMP_DIR JPEG_DIR\n");
        return 2;
    }
    std::string bmpDir = argv[1], jpegDir = argv[2];
    BmpFields plain;
    Bytes valid = bitmap(plain, 5, 3, 24);
    BmpFields zero = plain, negative = plain, huge = plain, wide = plain;
    zero.width = 0;
    negative.height = -3;
    huge.width = 0x7FFFFFFF;
    huge.height = 0x7FFFFFFF;
    wide.width = 9000;
    wide.height = 2;
    BmpFields lyingSize = plain, lyingImage = plain, longHeader = plain, rle = plain;
    lyingSize.fileSizeDelta = 100000;
    lyingImage.imageSize = 0xFFFFFFF0;
    longHeader.headerSize = 124;
    longHeader.offset = 138;
    rle.compression = 1;
    BmpFields pal8 = plain, bits16 = plain, bits32 = plain;
    pal8.bits = 8;
    pal8.colours = 256;
    pal8.offset = 54 + 1024;
    bits16.bits = 16;
    bits32.bits = 32;
    BmpFields farAway = plain;
    farAway.offset = 0xFFFFFF00;

    Bytes photo = jpeg(16, 16, TJSAMP_420, 0, TJPF_RGB);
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
    if (!ok) {
        std::fprintf(stderr, "cannot write the seeds\n");
        return 1;
    }
    return 0;
}
