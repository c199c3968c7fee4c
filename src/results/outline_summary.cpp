/*
 * Builds the report as UTF-8 text in three parts: a sum line over all polygons, one table row per
 * polygon, then each polygon again with its vertices divided by PolygonScale. The result is
 * written as code page 932.
 */
#include "results/outline_summary.h"

#include <string>

#include "base/format.h"
#include "outline/polygon.h"
#include "results/cp932_text.h"
#include "results/result_files.h"

namespace {

// Vertex count of polygon p, as far as the vertex table holds it.
int verticesOf(int p)
{
    int start = polygonStart[p];
    int end = polygonStart[p + 1];
    // Inconsistent start entries yield 0 vertices, so the vertex loop below is skipped for that
    // polygon.
    if (start < 0 || end < start || end > MAX_VERTICES)
        return 0;
    return end - start;
}

} // namespace

int writeOutlineSummary(const char* name, double imageArea)
{
    std::string path;
    int named = resultPath(name, OUTLINE_SUMMARY_SUFFIX, path);
    if (named < 0)
        return named;

    // The count is clamped to 0..MAX_POLYGONS.
    int count = polygonCount < 0 ? 0 : polygonCount > MAX_POLYGONS ? MAX_POLYGONS : polygonCount;
    double total = 0.0;
    for (int p = 0; p < count; ++p)
        total += polygonArea[p];
    // A zero or tiny area is replaced by 1, so the line reads "Sum(n) T / 1 = T".
    double denominator = imageArea >= 1e-30 ? imageArea : 1.0;
    std::string text = formatPrintf("Sum(%d) %g / %g = %g\n", count, total, denominator, total / denominator);
    for (int p = 0; p < count; ++p)
        text += formatPrintf("%8d , %8d , %12.1f , %12.1f\n", p + 1, verticesOf(p), polygonArea[p],
                             polygonPerimeter[p]);
    for (int p = 0; p < count; ++p) {
        int vertices = verticesOf(p);
        text += formatPrintf("%d , %d , %g , %g\n", p + 1, vertices, polygonArea[p], polygonPerimeter[p]);
        // This pointer is formed even when verticesOf returns 0, but it is then never read.
        const VertexPoint* v = outlineVertices + polygonStart[p];
        for (int j = 0; j < vertices; ++j)
            text += formatPrintf("%8d ,%8.1f ,%8.1f\n", j, double(v[j].x) / PolygonScale,
                                 double(v[j].y) / PolygonScale);
    }
    return writeCp932TextFile(path, text);
}
