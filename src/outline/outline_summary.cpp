/*
 * Writes "<base>_OutlineSum.txt" from the polygon tables. The text starts with a sum line dividing
 * the total polygon area by the image area. A fixed-width table of each polygon's vertex count,
 * area and perimeter follows, then each polygon again with its vertices divided by PolygonScale.
 * writeCp932TextFile's result codes are mapped to OUTLINE_SUMMARY_ codes.
 */
#include "outline/outline_summary.h"

#include <string>

#include "image/cp932_text.h"
#include "image/image_store.h"
#include "measure/paint_summary.h"
#include "outline/number_format.h"
#include "outline/polygon.h"

namespace {

// Vertex count of polygon p, as far as the vertex table holds it.
int verticesOf(int p)
{
    int start = polygonStart[p];
    int end = polygonStart[p + 1];
    // A range that is negative, reversed or past MAX_VERTICES counts as zero vertices, so the
    // vertex loop below reads nothing. For example, polygonStart {0, 5, 9} gives 5 and 4 vertices.
    if (start < 0 || end < start || end > MAX_VERTICES)
        return 0;
    return end - start;
}

} // namespace

int writeOutlineSummary(const char* name, double imageArea)
{
    std::string base;
    if (!resultBaseName(name, base))
        return OUTLINE_SUMMARY_NO_BASE;
    std::string path = base + "_OutlineSum.txt";
    // A path that would not fit PATH_CAPACITY is reported as not openable before any file is
    // touched.
    if (path.size() >= static_cast<size_t>(PATH_CAPACITY))
        return OUTLINE_SUMMARY_CANNOT_OPEN;

    // polygonCount is clamped to 0..MAX_POLYGONS so the per-polygon arrays are read only within
    // bounds.
    int count = polygonCount < 0 ? 0 : polygonCount > MAX_POLYGONS ? MAX_POLYGONS : polygonCount;
    double total = 0.0;
    for (int p = 0; p < count; ++p)
        total += polygonArea[p];
    // When the image area is near zero the divisor becomes 1, so the ratio equals the total.
    double denominator = imageArea >= 1e-30 ? imageArea : 1.0;
    std::string text = formatPrintf("Sum(%d) %g / %g = %g\n", count, total, denominator, total / denominator);
    for (int p = 0; p < count; ++p)
        text += formatPrintf("%8d , %8d , %12.1f , %12.1f\n", p + 1, verticesOf(p), polygonArea[p],
                             polygonPerimeter[p]);
    for (int p = 0; p < count; ++p) {
        int vertices = verticesOf(p);
        text += formatPrintf("%d , %d , %g , %g\n", p + 1, vertices, polygonArea[p], polygonPerimeter[p]);
        const VertexPoint* v = outlineVertices + polygonStart[p];
        for (int j = 0; j < vertices; ++j)
            text += formatPrintf("%8d ,%8.1f ,%8.1f\n", j, double(v[j].x) / PolygonScale,
                                 double(v[j].y) / PolygonScale);
    }
    int written = writeCp932TextFile(path, text);
    if (written == RESULT_FILE_CANNOT_CREATE)
        return OUTLINE_SUMMARY_CANNOT_OPEN;
    if (written == RESULT_FILE_WRITE_FAILED)
        return OUTLINE_SUMMARY_WRITE_FAILED;
    return OUTLINE_SUMMARY_WRITTEN;
}
