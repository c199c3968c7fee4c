#include "results/annotated_bmp.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "image/bmp_writer.h"
#include "image/image_store.h"
#include "measure/region_table.h"
#include "results/atomic_file.h"
#include "results/result_files.h"

namespace {

// One stored row, reused for every row of every file; each pixel is copied
// as four bytes, the fourth overwritten by the next pixel or the padding.
uint8_t RowBuffer[3 * MAX_IMAGE_WIDTH + 4];
// Whether the pattern of each level covers column x; the same for every row,
// so worked out once a file instead of once a pixel.
uint8_t ColumnCovered[LEVEL_COUNT][MAX_IMAGE_WIDTH];

} // namespace

int writeAnnotatedBitmap(const char* name, int width, int height)
{
    std::string path;
    int named = resultPath(name, ANNOTATED_BMP_SUFFIX, path);
    if (named < 0)
        return named;
    if (width < 0 || height < 0 || width > MAX_IMAGE_WIDTH || height > MAX_IMAGE_HEIGHT)
        return RESULT_CANNOT_CREATE;
    AtomicFile file;
    int created = file.open(path);
    if (created < 0)
        return created;

    const RegionTable& t = gRegionTable;
    int levels = t.levelCount < LEVEL_COUNT ? t.levelCount : LEVEL_COUNT;
    bool hidden = paintHidden(t);
    const LabelShowing showing = labelShowing(t);
    for (int level = 0; level < levels; ++level) {
        const DensityLevel& l = t.densityLevels[level];
        for (int x = 0; x < width; ++x)
            ColumnCovered[level][x] = patternValid(l) && x % l.period < l.painted;
    }

    int rowBytes = bmpRowBytes(width);
    bool ok = writeBmp24Header(file.stream(), width, height) == 0;
    for (int k = 0; ok && k < height; ++k) {
        bool rowCovered[LEVEL_COUNT] = {};
        for (int level = 0; level < levels; ++level) {
            const DensityLevel& l = t.densityLevels[level];
            rowCovered[level] = patternValid(l) && k % l.period < l.painted;
        }
        const PixelCell* row = WorkImage[height - 1 - k];
        uint8_t* out = RowBuffer;
        for (int x = 0; x < width; ++x, out += 3) {
            const PixelCell& c = row[x];
            int lab = c.label;
            if (lab > 0 && !hidden) {
                int level = showing.level(lab);
                if (level >= 0 && rowCovered[level] && ColumnCovered[level][x]) {
                    uint32_t paint = showing.colour(lab);
                    std::memcpy(out, &paint, 4);
                    continue;
                }
            }
            std::memcpy(out, &c, 4);
        }
        std::memset(out, 0, static_cast<size_t>(rowBytes - 3 * width));
        ok = std::fwrite(RowBuffer, 1, static_cast<size_t>(rowBytes), file.stream()) == static_cast<size_t>(rowBytes);
    }
    if (!ok)
        return RESULT_WRITE_FAILED;
    return file.commit();
}
