#pragma once
#include <cstddef>
#include <cstdint>

// One temporary block for the pixel data of a file, freed when the block
// goes. Large blocks are asked to be backed by huge pages: a 120 MB block
// then costs some sixty page faults instead of thirty thousand, which is
// most of the time of a read from the page cache.
class PixelBlock {
public:
    PixelBlock() = default;
    PixelBlock(const PixelBlock&) = delete;
    PixelBlock& operator=(const PixelBlock&) = delete;
    PixelBlock(PixelBlock&& other) noexcept;
    PixelBlock& operator=(PixelBlock&& other) noexcept;
    ~PixelBlock();

    // Returns false, holding nothing, when the block cannot be obtained.
    bool allocate(size_t size);
    // As allocate, but the block may be the one kept from an earlier
    // allocateKept, its bytes left as they were: converting picture after
    // picture then neither maps nor clears pages. Released, such a block of
    // at most KEPT_BLOCK_LIMIT bytes is kept in place of any kept before.
    bool allocateKept(size_t size);
    uint8_t* data() const { return data_; }

private:
    void release();

    uint8_t* data_ = nullptr;
    void* mapping_ = nullptr;
    size_t mappingSize_ = 0;
    bool kept_ = false;
};

// The largest block kept: a converted picture the size of the image store.
constexpr size_t KEPT_BLOCK_LIMIT = size_t{8192} * 3 * 5120;
