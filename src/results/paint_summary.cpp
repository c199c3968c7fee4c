/*
 * Counts the pixels of each label in the work image. It then writes one row for each label below
 * finishedRegionEnd: label 0 as unpainted, the others with their colour, count, share, density d/n
 * from their level, and density-weighted share. The painted and weighted totals head the table.
 * Text is built in UTF-8 and converted to code page 932 when written.
 */
#include "results/paint_summary.h"

#include <cstdint>
#include <cstring>

#include "base/format.h"
#include "image/image_store.h"
#include "measure/region_table.h"
#include "results/cp932_text.h"
#include "results/result_files.h"

namespace {

// These UTF-8 literals are converted by writeCp932TextFile.
const char* const AREA_LINE = "原画面積 ＝ %d（ %d * %d ）\n";
const char* const PAINTED_LINE = "塗装面積 ＝ %d\n";
const char* const SHARE_LINES = "塗装比率 ＝ %.1f ％　　塗装密度を考慮した場合 ＝ %.1f ％\n\n";
const char* const TABLE_HEADER = "    №　R   G   B　　　 面積   占有率(%%)   密度　 占有率-2(%%)\n";
const char* const UNPAINTED_COLOUR = "  -   -   - ";
const char* const UNPAINTED_TAIL = "     -         -";

// Pixel counts per label, indexed by the label's 16 bits so that a label
// outside 0..32767 lands in a slot no report reads.
int64_t LabelCounts[65536];

// Counts the labels of the W x H image in one pass. Painted areas are long
// runs of one label, so eight cells are checked against the run's label at a
// time and the table is touched only where a run ends.
void countLabels(int width, int height)
{
    // The counts are cleared on every call.
    std::memset(LabelCounts, 0, sizeof LabelCounts);
    for (int y = 0; y < height; ++y) {
        const PixelCell* row = WorkImage[y];
        // Only the low 16 bits are kept, matching both the index into LabelCounts and the masked
        // test below.
        uint16_t runLabel = static_cast<uint16_t>(row[0].label);
        int runStart = 0;
        int x = 0;
        while (x < width) {
            // The eight-cell test runs only while eight cells remain; the tail is checked one cell
            // at a time.
            if (x + 8 <= width) {
                int differ = (row[x].label ^ runLabel) | (row[x + 1].label ^ runLabel) |
                             (row[x + 2].label ^ runLabel) | (row[x + 3].label ^ runLabel) |
                             (row[x + 4].label ^ runLabel) | (row[x + 5].label ^ runLabel) |
                             (row[x + 6].label ^ runLabel) | (row[x + 7].label ^ runLabel);
                if ((differ & 0xFFFF) == 0) {
                    x += 8;
                    continue;
                }
            }
            uint16_t label = static_cast<uint16_t>(row[x].label);
            if (label != runLabel) {
                // A run ends. With row labels 0,0,3,3,3, x=2 adds 2 to label 0, and the line after
                // the loop adds 3 to label 3.
                LabelCounts[runLabel] += x - runStart;
                runLabel = label;
                runStart = x;
            }
            ++x;
        }
        LabelCounts[runLabel] += width - runStart;
    }
}

} // namespace

int writePaintSummary()
{
    std::string path;
    int named = resultPath(gImageInfo.name, PAINT_SUMMARY_SUFFIX, path);
    if (named < 0)
        return named;

    const RegionTable& t = gRegionTable;
    int width = gImageInfo.width;
    int height = gImageInfo.height;
    // area is an int, so very large images would overflow it.
    int area = width * height;
    std::string text;
    // Otherwise text stays empty and an empty file is written.
    if (width >= 1 && height >= 1 && width <= MAX_IMAGE_WIDTH && height <= MAX_IMAGE_HEIGHT) {
        countLabels(width, height);
        int end = finishedRegionEnd();
        std::string rows;
        int64_t painted = 0;
        int64_t weighted = 0;
        for (int r = 0; r < end; ++r) {
            int count = static_cast<int>(LabelCounts[r]);
            rows += formatPrintf("%5d ", r);
            if (r == 0) {
                rows += UNPAINTED_COLOUR;
                rows += formatPrintf("%10d  %7.1f  %s\n", count, 100.0 * count / area, UNPAINTED_TAIL);
                continue;
            }
            const RegionEntry& e = t.entries[r];
            int n = 1;
            int d = 1;
            // A level out of range, or a period of 0, counts as density 1/1.
            if (e.level < LEVEL_COUNT && t.densityLevels[e.level].period > 0) {
                n = t.densityLevels[e.level].period;
                d = t.densityLevels[e.level].painted;
            }
            // The weighted count is computed in 64 bits and truncated: count 1000 at density 1/3
            // gives 333.
            int weightedCount = static_cast<int>(int64_t(d) * count / n);
            painted += count;
            weighted += weightedCount;
            rows += formatPrintf("%3d %3d %3d ", e.red, e.green, e.blue);
            std::string tail = formatPrintf(" %7.2f  %7.1f", double(d) / n, 100.0 * weightedCount / area);
            rows += formatPrintf("%10d  %7.1f  %s\n", count, 100.0 * count / area, tail.c_str());
        }
        text = formatPrintf(AREA_LINE, area, width, height);
        text += formatPrintf(PAINTED_LINE, static_cast<int>(painted));
        text += formatPrintf(SHARE_LINES, 100.0 * painted / area, 100.0 * weighted / area);
        // The header's %% become single % signs through formatPrintf.
        text += formatPrintf(TABLE_HEADER);
        text += rows;
    }
    return writeCp932TextFile(path, text);
}
