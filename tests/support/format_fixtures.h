#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Small TIFF and PNG files written with libtiff and libpng, for the tests of
// the intake. Samples are given pixel by pixel, row by row from the top, all
// the samples of a pixel together, whatever layout the file gets.

struct TiffFixturePage {
    uint32_t width = 1;
    uint32_t height = 1;
    uint16_t bits = 8;
    uint16_t samplesPerPixel = 3;
    uint16_t photometric = 2; // RGB
    uint16_t compression = 1; // none
    uint16_t sampleFormat = 1; // unsigned integer
    bool separatePlanes = false;
    // Rows per strip; 0 puts every row in one strip.
    uint32_t rowsPerStrip = 0;
    // Tiled when both are set (multiples of 16).
    uint32_t tileWidth = 0;
    uint32_t tileHeight = 0;
    std::vector<uint16_t> extraSamples;
    uint32_t subfileType = 0;
    // Written only when set.
    uint16_t orientation = 0;
    // Red entries, then green, then blue: 3 x 2^bits values.
    std::vector<uint16_t> colourMap;
    std::vector<uint32_t> samples;
};

// Writes the pages in order; false when libtiff refused.
bool writeTiff(const std::string& path, const std::vector<TiffFixturePage>& pages);

struct PngFixture {
    uint32_t width = 1;
    uint32_t height = 1;
    int bitDepth = 8;
    // PNG colour type: 0 grey, 2 RGB, 3 palette, 4 grey and alpha, 6 RGBA.
    int colourType = 2;
    bool interlaced = false;
    std::vector<uint32_t> samples;
    // Palette entries as 0x00RRGGBB, and their alpha (a tRNS chunk) if any.
    std::vector<uint32_t> palette;
    std::vector<uint8_t> paletteAlpha;
    // A tRNS chunk naming the first pixel's grey or RGB colour transparent.
    bool transparentColour = false;
};

// Writes the PNG; false when libpng refused.
bool writePng(const std::string& path, const PngFixture& png);
