#pragma once
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "image/image_store.h"
#include "platform/platform.h"
#include "support/null_platform.h"
#include "support/test_support.h"

// The cell a freshly read pixel 0x00RRGGBB becomes.
inline PixelCell cellOf(uint32_t rgb)
{
    uint8_t b = rgb & 0xFF, g = (rgb >> 8) & 0xFF, r = (rgb >> 16) & 0xFF;
    return PixelCell{b, g, r, static_cast<uint8_t>((b + g + r) / 3), 0};
}

// The cell's colour as 0x00RRGGBB.
inline uint32_t rgbOf(const PixelCell& c)
{
    return static_cast<uint32_t>(c.red) << 16 | c.green << 8 | c.blue;
}

inline bool sameCell(const PixelCell& a, const PixelCell& b)
{
    return a.blue == b.blue && a.green == b.green && a.red == b.red && a.brightness == b.brightness
        && a.label == b.label;
}

inline std::string failureBox(const std::string& name)
{
    return "box ok サンプル画像（" + name + "）の読み込みに失敗しました。";
}

// What the process wrote to standard error while run ran.
inline std::string standardErrorDuring(const std::function<void()>& run)
{
    std::string path = makeTempDir() + "/stderr";
    std::fflush(stderr);
    int saved = dup(2);
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(fd, 2);
    close(fd);
    run();
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    std::vector<uint8_t> bytes = readFile(path);
    std::filesystem::remove_all(std::filesystem::path(path).parent_path());
    return std::string(bytes.begin(), bytes.end());
}

inline const char* const SIZE_BOX = "box ok 画像サイズが入力限界［8192×5120］を超えています。\n一部を読み込みます。";

// Every test starts from a 5 x 4 "previous" image whose cells are distinct
// and painted (label 7), in a fresh program directory, so that a refusal can
// be seen to leave the descriptor and the pixels alone.
class IntakeTest : public ::testing::Test {
protected:
    RecordingBackend backend;
    NullView view;
    std::string dir;

    static constexpr int PREVIOUS_WIDTH = 5;
    static constexpr int PREVIOUS_HEIGHT = 4;

    static PixelCell previousCell(int x, int y)
    {
        return PixelCell{static_cast<uint8_t>(200 + x), static_cast<uint8_t>(100 + y), 55, 99, 7};
    }

    void SetUp() override
    {
        installPlatform(&backend, &view);
        dir = makeTempDir() + "/";
        copyName(gImageInfo.dir, dir.c_str());
        presetPrevious();
    }

    // Puts the previous image back and forgets the recorded lines.
    void presetPrevious()
    {
        backend.lines.clear();
        copyName(gImageInfo.name, "previous.bmp");
        gImageInfo.width = PREVIOUS_WIDTH;
        gImageInfo.height = PREVIOUS_HEIGHT;
        gImageInfo.bitCount = 24;
        for (int y = 0; y < PREVIOUS_HEIGHT + 1; ++y)
            for (int x = 0; x < PREVIOUS_WIDTH + 1; ++x)
                WorkImage[y][x] = previousCell(x, y);
    }

    void TearDown() override
    {
        std::filesystem::remove_all(dir);
    }

    std::string path(const std::string& name) const
    {
        return dir + name;
    }

    std::string writeInDir(const std::string& name, const std::vector<uint8_t>& bytes) const
    {
        writeFile(path(name), bytes);
        return path(name);
    }

    void expectPreviousKept() const
    {
        EXPECT_EQ(gImageInfo.width, PREVIOUS_WIDTH);
        EXPECT_EQ(gImageInfo.height, PREVIOUS_HEIGHT);
        EXPECT_EQ(gImageInfo.bitCount, 24);
        EXPECT_STREQ(gImageInfo.name, "previous.bmp");
        for (int y = 0; y < PREVIOUS_HEIGHT + 1; ++y)
            for (int x = 0; x < PREVIOUS_WIDTH + 1; ++x)
                ASSERT_TRUE(sameCell(WorkImage[y][x], previousCell(x, y))) << "cell " << x << "," << y;
    }

    // Only the status lines, in order.
    std::vector<std::string> statuses() const
    {
        std::vector<std::string> out;
        for (const std::string& l : backend.lines)
            if (l.rfind("status ", 0) == 0)
                out.push_back(l.substr(7));
        return out;
    }

    // Only the boxes, in order.
    std::vector<std::string> boxes() const
    {
        std::vector<std::string> out;
        for (const std::string& l : backend.lines)
            if (l.rfind("box ", 0) == 0)
                out.push_back(l);
        return out;
    }
};
