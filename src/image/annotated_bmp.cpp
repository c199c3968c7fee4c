/*
 * Writes a 24-bit BMP copy of the working image in which labelled pixels that fall on their
 * level's density pattern take a marker or region colour. Column coverage is worked out once per
 * level and row coverage once per stored row, and a pixel is painted only when both hold. Each row
 * is assembled in RowBuffer and written bottom row first.
 */
#include "image/annotated_bmp.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "image/bmp_writer.h"
#include "image/cp932_text.h"
#include "image/image_store.h"
#include "measure/paint_summary.h"
#include "measure/region_table.h"

namespace {

// One stored row, reused for every row of every file; each pixel is copied
// as four bytes, the fourth overwritten by the next pixel or the padding.
uint8_t RowBuffer[3 * MAX_IMAGE_WIDTH + 4];
// Whether the pattern of each level covers column x; the same for every row,
// so worked out once a file instead of once a pixel.
uint8_t ColumnCovered[LEVEL_COUNT][MAX_IMAGE_WIDTH];

// Marker colours (blue, green, red, zero) of paintColourMode 1 to 5.
constexpr uint8_t MARKER_COLOURS[6][4] = {
    {0, 0, 0, 0}, {0, 0, 255, 0}, {0, 255, 0, 0}, {255, 0, 0, 0}, {0, 0, 0, 0}, {255, 255, 255, 0}};

bool patternValid(const DensityLevel& l)
{
    // Keeps the modulo below away from a zero period; an invalid pattern covers no pixel.
    return l.period >= 1 && l.painted >= 1 && l.painted <= l.period;
}

} // namespace

int writeAnnotatedBitmap(const char* name, int width, int height)
{
    std::string base;
    if (!resultBaseName(name, base))
        return ANNOTATED_BMP_NO_FILE;
    if (width < 0 || height < 0 || width > MAX_IMAGE_WIDTH || height > MAX_IMAGE_HEIGHT)
        return ANNOTATED_BMP_NO_FILE;
    std::string path = base + "_A.bmp";
    if (path.size() >= static_cast<size_t>(PATH_CAPACITY))
        return ANNOTATED_BMP_NO_FILE;
    ResultFile file;
    if (beginResultFile(file, path) != RESULT_FILE_OK)
        return ANNOTATED_BMP_NO_FILE;

    const RegionTable& t = gRegionTable;
    int levels = t.levelCount < LEVEL_COUNT ? t.levelCount : LEVEL_COUNT;
    // With the current level out of range nothing is annotated, and the file is a plain copy of
    // the image.
    bool hidden = t.currentLevel < 0 || t.currentLevel >= t.levelCount;
    for (int level = 0; level < levels; ++level) {
        const DensityLevel& l = t.densityLevels[level];
        for (int x = 0; x < width; ++x)
            ColumnCovered[level][x] = patternValid(l) && x % l.period < l.painted;
    }
    bool fixedColour = t.paintColourMode >= 1 && t.paintColourMode <= 5;
    const uint8_t* marker = MARKER_COLOURS[fixedColour ? t.paintColourMode : 0];

    int rowBytes = bmpRowBytes(width);
    bool ok = writeBmp24Header(file.stream, width, height) == 1;
    // Writing stops at the first short row, and ok passes the failure to finishResultFile.
    for (int k = 0; ok && k < height; ++k) {
        bool rowCovered[LEVEL_COUNT] = {};
        for (int level = 0; level < levels; ++level) {
            const DensityLevel& l = t.densityLevels[level];
            // k counts file rows, which BMP stores bottom first, so the pattern starts at image
            // row height - 1.
            rowCovered[level] = patternValid(l) && k % l.period < l.painted;
        }
        const PixelCell* row = WorkImage[height - 1 - k];
        uint8_t* out = RowBuffer;
        for (int x = 0; x < width; ++x, out += 3) {
            const PixelCell& c = row[x];
            const void* colour = &c;
            int lab = c.label;
            if (lab > 0 && !hidden) {
                // In preview one level applies to every labelled pixel; otherwise the current
                // region uses the level being edited rather than its stored one.
                int level = t.previewOn == 1         ? t.previewLevel
                            : lab == t.currentRegion ? t.currentLevel
                                                     : t.entries[lab].level;
                if (level >= 0 && level < levels && rowCovered[level] && ColumnCovered[level][x])
                    colour = fixedColour ? static_cast<const void*>(marker) : &t.entries[lab];
            }
            std::memcpy(out, colour, 4);
        }
        std::memset(out, 0, static_cast<size_t>(rowBytes - 3 * width));
        ok = std::fwrite(RowBuffer, 1, static_cast<size_t>(rowBytes), file.stream) == static_cast<size_t>(rowBytes);
    }
    return finishResultFile(file, ok) == RESULT_FILE_OK ? ANNOTATED_BMP_WRITTEN : ANNOTATED_BMP_WRITE_FAILED;
}
