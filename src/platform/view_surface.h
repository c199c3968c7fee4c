#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

struct Rect {
    int left;
    int top;
    int right;
    int bottom;
};

// Returns whether a rectangle has at least one column and one row.
inline bool rectShown(Rect r)
{
    return r.right > r.left && r.bottom > r.top;
}

struct Point {
    int x;
    int y;
};

constexpr uint32_t CLR_INVALID = 0xFFFFFFFF;

// The view's retained window content: one 32-bit pixel per client point, held
// as 0x00RRGGBB. Every drawing operation of the view acts here, so GetPixel
// returns exactly what is shown; the backend presents the dirty rectangle.
class ViewSurface {
public:
    // Changes the client size, keeping the overlapping top-left content and
    // clearing the rest to black.
    void resize(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }

    // Shows a packed block of w x h pixels (0x00RRGGBB, top byte ignored) with
    // its top-left at client (x, y), clipped to the client area.
    void bitBlt(int x, int y, int w, int h, const uint32_t* block);

    // Returns the colour shown at (x, y) as 0x00BBGGRR, CLR_INVALID outside.
    uint32_t getPixel(int x, int y) const;

    // Shows colour 0x00BBGGRR at (x, y); nothing outside the client area.
    void setPixel(int x, int y, uint32_t colour);

    // Rectangle with the view's solid black pen and brush: [left, right) x
    // [top, bottom) becomes black, clipped to the client area.
    void blackRectangle(int left, int top, int right, int bottom);

    // Returns the pixel at (x, y) as 0x00RRGGBB; (x, y) must lie inside.
    uint32_t at(int x, int y) const { return pixels_[static_cast<std::size_t>(y) * width_ + x]; }
    const uint32_t* pixels() const { return pixels_.data(); }

    // Direct access for drawing many scattered pixels at once; the caller
    // reports the area it changed with markDirty.
    uint32_t* mutablePixels() { return pixels_.data(); }
    void markDirty(const Rect& r) { addDirty(r.left, r.top, r.right, r.bottom); }

    // Returns the area changed since the last call and forgets it.
    Rect takeDirty();

private:
    void addDirty(int left, int top, int right, int bottom);

    int width_ = 0;
    int height_ = 0;
    std::vector<uint32_t> pixels_;
    Rect dirty_{0, 0, 0, 0};
};
