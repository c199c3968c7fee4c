#include <gtest/gtest.h>

#include <filesystem>

#include "image/bmp_writer.h"
#include "support/test_support.h"

namespace {

TEST(BmpWriter, ThreeByTwoFileByteForByte)
{
    // Two rows of three pixels, stride 4 (the fourth pixel must not appear).
    const uint32_t pixels[] = {
        0x010203, 0x040506, 0x070809, 0xFFFFFF,
        0x111213, 0x141516, 0x171819, 0xFFFFFF,
    };
    std::string dir = makeTempDir();
    std::string p = dir + "/w.bmp";
    ASSERT_EQ(writeBmp24File(p.c_str(), pixels, 3, 2, 4), 0);
    Bytes expected;
    expected.u8('B').u8('M').u32(78).u16(0).u16(0).u32(54);
    expected.u32(40).u32(3).u32(2).u16(1).u16(24).u32(0).u32(24).u32(0).u32(0).u32(0).u32(0);
    // Bottom row first, blue-green-red, each row padded to 12 bytes.
    expected.u8(0x13).u8(0x12).u8(0x11).u8(0x16).u8(0x15).u8(0x14).u8(0x19).u8(0x18).u8(0x17).fill(3, 0);
    expected.u8(0x03).u8(0x02).u8(0x01).u8(0x06).u8(0x05).u8(0x04).u8(0x09).u8(0x08).u8(0x07).fill(3, 0);
    EXPECT_EQ(readFile(p), expected.data);
    std::filesystem::remove_all(dir);
}

TEST(BmpWriter, RefusesWhatItCannotWrite)
{
    const uint32_t pixel = 0;
    std::string dir = makeTempDir();
    EXPECT_EQ(writeBmp24File((dir + "/no/such/dir.bmp").c_str(), &pixel, 1, 1, 1), BMP_WRITE_FAILED);
    EXPECT_EQ(writeBmp24File((dir + "/neg.bmp").c_str(), &pixel, -1, 1, 1), BMP_WRITE_FAILED);
    // 40000 x 40000 needs more than the 32-bit size fields can hold.
    EXPECT_EQ(writeBmp24File((dir + "/huge.bmp").c_str(), &pixel, 40000, 40000, 40000), BMP_WRITE_FAILED);
    EXPECT_FALSE(std::filesystem::exists(dir + "/huge.bmp"));
    std::filesystem::remove_all(dir);
}

} // namespace
