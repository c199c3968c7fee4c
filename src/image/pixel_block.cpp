/*
 * Gives PixelBlock its pixel memory as anonymous mappings whose data starts on a 2 MiB boundary
 * and is advised for huge pages. One released kept block is held in file-level state, shared by
 * all blocks, and handed to the next allocateKept that fits. Moves transfer the mapping and leave
 * the source empty.
 */
#include "image/pixel_block.h"

#include <sys/mman.h>

#include <utility>

namespace {

constexpr size_t HUGE_PAGE = size_t{2} << 20;

// The block kept between conversions, if any: its mapping and its size.
void* keptMapping = nullptr;
size_t keptMappingSize = 0;

uint8_t* hugePageStart(void* mapping)
{
    // Rounds up to the next 2 MiB boundary, so an address of 0x7f0000201000 becomes
    // 0x7f0000400000.
    return reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(mapping) + HUGE_PAGE - 1) / HUGE_PAGE * HUGE_PAGE);
}

} // namespace

PixelBlock::PixelBlock(PixelBlock&& other) noexcept
    : data_(std::exchange(other.data_, nullptr))
    , mapping_(std::exchange(other.mapping_, nullptr))
    , mappingSize_(std::exchange(other.mappingSize_, 0))
    , kept_(std::exchange(other.kept_, false))
{
}

PixelBlock& PixelBlock::operator=(PixelBlock&& other) noexcept
{
    // Without this check, release would unmap the very block about to be taken.
    if (this != &other) {
        release();
        data_ = std::exchange(other.data_, nullptr);
        mapping_ = std::exchange(other.mapping_, nullptr);
        mappingSize_ = std::exchange(other.mappingSize_, 0);
        kept_ = std::exchange(other.kept_, false);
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
    // This bound keeps the rounding and the extra page below from overflowing.
    if (size == 0 || size > SIZE_MAX - 2 * HUGE_PAGE)
        return false;
    // One huge page more than asked, so that the block can start on a huge
    // page boundary.
    size_t mapped = (size + HUGE_PAGE - 1) / HUGE_PAGE * HUGE_PAGE + HUGE_PAGE;
    // For example, 3 MiB rounds to 4 MiB plus 2 MiB, giving 6 MiB mapped. The aligned start lies
    // under 2 MiB in, leaving at least 4 MiB.
    void* m = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (m == MAP_FAILED)
        return false;
    uint8_t* start = hugePageStart(m);
    // Advice only, so its result is ignored. It covers the mapping from the aligned start to its
    // end.
    madvise(start, mapped - (start - static_cast<uint8_t*>(m)), MADV_HUGEPAGE);
    mapping_ = m;
    mappingSize_ = mapped;
    data_ = start;
    return true;
}

bool PixelBlock::allocateKept(size_t size)
{
    release();
    // The kept block is reused only when the bytes past its aligned start hold size. Its contents
    // are left as they were.
    if (keptMapping && size <= keptMappingSize - (hugePageStart(keptMapping) - static_cast<uint8_t*>(keptMapping))) {
        mapping_ = std::exchange(keptMapping, nullptr);
        mappingSize_ = std::exchange(keptMappingSize, 0);
        data_ = hugePageStart(mapping_);
    } else if (!allocate(size)) {
        return false;
    }
    kept_ = true;
    return true;
}

void PixelBlock::release()
{
    // The KEPT_BLOCK_LIMIT of 125,829,120 bytes is exactly 60 huge pages, so its mapping of 61
    // pages just passes.
    if (mapping_ && kept_ && mappingSize_ <= KEPT_BLOCK_LIMIT + HUGE_PAGE) {
        if (keptMapping)
            munmap(keptMapping, keptMappingSize);
        keptMapping = mapping_;
        keptMappingSize = mappingSize_;
    } else if (mapping_) {
        munmap(mapping_, mappingSize_);
    }
    data_ = nullptr;
    mapping_ = nullptr;
    mappingSize_ = 0;
    kept_ = false;
}
