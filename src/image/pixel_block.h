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
    uint8_t* data() const { return data_; }

private:
    void release();

    uint8_t* data_ = nullptr;
    void* mapping_ = nullptr;
    size_t mappingSize_ = 0;
};
