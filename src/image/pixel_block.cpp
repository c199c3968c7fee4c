#include "image/pixel_block.h"

#include <sys/mman.h>

#include <utility>

namespace {

constexpr size_t HUGE_PAGE = size_t{2} << 20;

} // namespace

PixelBlock::PixelBlock(PixelBlock&& other) noexcept
    : data_(std::exchange(other.data_, nullptr))
    , mapping_(std::exchange(other.mapping_, nullptr))
    , mappingSize_(std::exchange(other.mappingSize_, 0))
{
}

PixelBlock& PixelBlock::operator=(PixelBlock&& other) noexcept
{
    if (this != &other) {
        release();
        data_ = std::exchange(other.data_, nullptr);
        mapping_ = std::exchange(other.mapping_, nullptr);
        mappingSize_ = std::exchange(other.mappingSize_, 0);
    }
    return *this;
}

PixelBlock::~PixelBlock()
{
    release();
}

bool PixelBlock::allocate(size_t size)
{
    release();
    if (size == 0 || size > SIZE_MAX - 2 * HUGE_PAGE)
        return false;
    // One huge page more than asked, so that the block can start on a huge
    // page boundary.
    size_t mapped = (size + HUGE_PAGE - 1) / HUGE_PAGE * HUGE_PAGE + HUGE_PAGE;
    void* m = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (m == MAP_FAILED)
        return false;
    uintptr_t start = (reinterpret_cast<uintptr_t>(m) + HUGE_PAGE - 1) / HUGE_PAGE * HUGE_PAGE;
    madvise(reinterpret_cast<void*>(start), mapped - (start - reinterpret_cast<uintptr_t>(m)), MADV_HUGEPAGE);
    mapping_ = m;
    mappingSize_ = mapped;
    data_ = reinterpret_cast<uint8_t*>(start);
    return true;
}

void PixelBlock::release()
{
    if (mapping_)
        munmap(mapping_, mappingSize_);
    data_ = nullptr;
    mapping_ = nullptr;
    mappingSize_ = 0;
}
