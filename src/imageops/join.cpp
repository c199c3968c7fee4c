/*
 * Appends the image held in BackupPlane and BackupInfo to the working image. It goes below when
 * the widths agree, or to the right when the heights agree. Each direction scans the old image
 * from its last row or column backwards for one whose colours equal the new image's first. From
 * that seam on, it overwrites with the new colours, so the shared line appears once. The joined
 * size goes into gImageInfo, capped at the store limits, and a failure code leaves everything
 * unchanged.
 */
#include "imageops/join.h"

#include <algorithm>

#include "image/image_store.h"

namespace {

bool rowMatchesFirstNewRow(int y, int width)
{
    const PixelCell* oldRow = WorkImage[y];
    const uint32_t* newRow = BackupPlane[0];
    for (int x = 0; x < width; ++x)
        if (colourQuadOf(oldRow[x]) != newRow[x])
            return false;
    return true;
}

bool columnMatchesFirstNewColumn(int x, int height)
{
    for (int y = 0; y < height; ++y)
        if (colourQuadOf(WorkImage[y][x]) != BackupPlane[y][0])
            return false;
    return true;
}

int joinBelow(int oldHeight, int newWidth, int newHeight)
{
    // Scanning from the last row upward takes the lowest matching row. For example, old height 100
    // with row 99 differing but row 98 matching gives seam 98, and new height 50 then gives 148
    // rows, where rows 98..147 come from new rows 0..49.
    int seam = oldHeight - 1;
    while (seam >= 0 && !rowMatchesFirstNewRow(seam, newWidth))
        --seam;
    if (seam < 0)
        return JOIN_NO_MATCHING_ROW;
    // When seam plus newHeight passes MAX_IMAGE_HEIGHT, the trailing new rows are dropped rather
    // than written outside the store.
    const int joined = std::min(newHeight + seam, MAX_IMAGE_HEIGHT);
    gImageInfo.height = joined;
    for (int r = seam; r < joined; ++r) {
        PixelCell* dst = WorkImage[r];
        const uint32_t* src = BackupPlane[r - seam];
        for (int x = 0; x < newWidth; ++x)
            setColourQuad(dst[x], src[x]);
    }
    return JOIN_BELOW;
}

int joinRight(int oldWidth, int newWidth, int newHeight)
{
    int seam = oldWidth - 1;
    while (seam >= 0 && !columnMatchesFirstNewColumn(seam, newHeight))
        --seam;
    if (seam < 0)
        return JOIN_NO_MATCHING_COLUMN;
    // The same cap applies to columns, so each row copies joined - seam columns, at most newWidth.
    const int joined = std::min(newWidth + seam, MAX_IMAGE_WIDTH);
    gImageInfo.width = joined;
    // Only newHeight rows are copied, which here equals the old height.
    for (int y = 0; y < newHeight; ++y) {
        PixelCell* dst = WorkImage[y] + seam;
        const uint32_t* src = BackupPlane[y];
        for (int c = 0; c < joined - seam; ++c)
            setColourQuad(dst[c], src[c]);
    }
    return JOIN_RIGHT;
}

} // namespace

int joinImages()
{
    const int oldW = gImageInfo.width, oldH = gImageInfo.height;
    const int newW = BackupInfo.width, newH = BackupInfo.height;
    // Widths are tested first, so two images of equal size are always joined below.
    if (oldW == newW)
        return joinBelow(oldH, newW, newH);
    if (oldH == newH)
        return joinRight(oldW, newW, newH);
    return JOIN_SIZES_DIFFER;
}
