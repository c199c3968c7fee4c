#include "measure/painting.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "image/image_store.h"
#include "measure/region_table.h"

Rect stampPaint(Rect window, bool& changed)
{
    if (!rectShown(window))
        return {0, 0, 0, 0};
    const int16_t label = static_cast<int16_t>(gRegionTable.currentRegion);
    int differ = 0;
    for (int y = window.top; y < window.bottom; ++y) {
        PixelCell* cell = &WorkImage[y][window.left];
        for (int n = window.right - window.left; n > 0; --n, ++cell) {
            differ |= cell->label ^ label;
            cell->label = label;
        }
    }
    changed |= differ != 0;
    return window;
}

Rect stampRemoval(Rect window, bool freshOnly, bool& changed)
{
    const int16_t fresh = static_cast<int16_t>(gRegionTable.currentRegion);
    int cleared = 0;
    for (int y = window.top; y < window.bottom; ++y) {
        PixelCell* cell = &WorkImage[y][window.left];
        for (int n = window.right - window.left; n > 0; --n, ++cell) {
            if (!freshOnly || cell->label == fresh) {
                cleared |= cell->label;
                cell->label = 0;
            }
        }
    }
    changed |= cleared != 0;
    return window;
}

namespace {

// The squares along a segment cover, in each image row, one unbroken run of
// columns: the rows' first and last covered column, for the rows of clip.
int trailFirst[MAX_IMAGE_HEIGHT];
int trailLast[MAX_IMAGE_HEIGHT];

// Widens the runs of rows y - h .. y + h by the squares of segment pixels
// x0 .. x1 of row y.
void coverRun(int y, int x0, int x1, int h, Rect clip)
{
    long long top = std::max<long long>(static_cast<long long>(y) - h, clip.top);
    long long bottom = std::min<long long>(static_cast<long long>(y) + h + 1, clip.bottom);
    for (long long r = top; r < bottom; ++r) {
        int i = static_cast<int>(r - clip.top);
        trailFirst[i] = std::min(trailFirst[i], x0 - h);
        trailLast[i] = std::max(trailLast[i], x1 + h);
    }
}

// Works out the covered run of every row of clip. Consecutive segment
// pixels of one row are taken together, so the work grows with the rows the
// segment crosses, not with its length.
void coverSegment(Point from, Point to, int h, Rect clip)
{
    std::fill(trailFirst, trailFirst + (clip.bottom - clip.top), INT_MAX);
    std::fill(trailLast, trailLast + (clip.bottom - clip.top), INT_MIN);
    long long dx = static_cast<long long>(to.x) - from.x;
    long long dy = static_cast<long long>(to.y) - from.y;
    bool xMajor = std::llabs(dx) > std::llabs(dy);
    long long n = xMajor ? std::llabs(dx) : std::llabs(dy);
    long long minor = xMajor ? std::llabs(dy) : std::llabs(dx);
    int stepX = dx > 0 ? 1 : -1;
    int stepY = dy > 0 ? 1 : -1;
    int x = from.x, y = from.y;
    int runFirst = x, runLast = x;
    long long e = -n;
    for (long long i = 1; i <= n; ++i) {
        int lastY = y;
        e += 2 * minor;
        bool minorStep = e > 0;
        if (minorStep)
            e -= 2 * n;
        if (xMajor) {
            x += stepX;
            if (minorStep)
                y += stepY;
        } else {
            y += stepY;
            if (minorStep)
                x += stepX;
        }
        if (y != lastY) {
            coverRun(lastY, runFirst, runLast, h, clip);
            runFirst = runLast = x;
        } else {
            runFirst = std::min(runFirst, x);
            runLast = std::max(runLast, x);
        }
    }
    coverRun(y, runFirst, runLast, h, clip);
}

// Runs act(row, first, end) on each covered run of clip's rows, clipped to
// clip's columns; returns the rectangle of them all.
template <typename Act>
Rect forEachCoveredRun(Point from, Point to, int h, Rect clip, Act act)
{
    clip = {std::max(clip.left, 0), std::max(clip.top, 0), std::min(clip.right, MAX_IMAGE_WIDTH),
            std::min(clip.bottom, MAX_IMAGE_HEIGHT)};
    if (!rectShown(clip) || h < 0)
        return {0, 0, 0, 0};
    coverSegment(from, to, h, clip);
    Rect changed{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    for (int y = clip.top; y < clip.bottom; ++y) {
        int i = y - clip.top;
        if (trailFirst[i] > trailLast[i])
            continue;
        int first = std::max(trailFirst[i], clip.left);
        int end = static_cast<int>(std::min<long long>(static_cast<long long>(trailLast[i]) + 1, clip.right));
        if (first >= end)
            continue;
        act(y, first, end);
        changed = {std::min(changed.left, first), std::min(changed.top, y), std::max(changed.right, end),
                   std::max(changed.bottom, y + 1)};
    }
    return rectShown(changed) ? changed : Rect{0, 0, 0, 0};
}

} // namespace

Rect stampPaintAlong(Point from, Point to, int h, Rect clip, bool& changed)
{
    return forEachCoveredRun(from, to, h, clip, [&changed](int y, int first, int end) {
        stampPaint({first, y, end, y + 1}, changed);
    });
}

Rect stampRemovalAlong(Point from, Point to, int h, Rect clip, bool freshOnly, bool& changed)
{
    return forEachCoveredRun(from, to, h, clip, [freshOnly, &changed](int y, int first, int end) {
        stampRemoval({first, y, end, y + 1}, freshOnly, changed);
    });
}
