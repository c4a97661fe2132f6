// LineArena: one line heap's regions and free lists (see LineHeap, which keeps one for the
// process's objects and one for its lists).
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <mutex>
#include <vector>

namespace rt {

// One heap's regions and free lists. Thread-safe.
class LineArena {
public:
    static constexpr size_t kAlignment = 64;
    // Blocks up to this size are whole lines, in classes a line apart.
    static constexpr size_t kLargestBlock = 16384;
    // Larger ones up to this size (long lists) are powers of two, carved from regions of their
    // own; larger still come from the global operator new.
    static constexpr size_t kLargestBuffer = size_t(4) << 20;
    static constexpr size_t kRegionBytes = size_t(8) << 20;

    LineArena() = default;
    // Unmaps the regions: every block must have been released or be no longer used.
    ~LineArena();
    LineArena(const LineArena&) = delete;
    LineArena& operator=(const LineArena&) = delete;

    // A 64-byte aligned block of at least `size` bytes; throws std::bad_alloc when out of memory.
    void* allocate(size_t size);
    // Gives back a block from allocate with the same size.
    void release(void* block, size_t size) noexcept;
    // Bytes of the regions mapped so far.
    size_t mappedBytes() const noexcept;

    // The bytes a block of `size` takes: whole lines, or the power of two of a buffer.
    static size_t blockBytes(size_t size) noexcept;

private:
    // One stream of regions blocks are carved from in order.
    struct Carver {
        char* next = nullptr;
        char* end = nullptr;
    };
    static constexpr size_t kLineClasses = kLargestBlock / kAlignment + 1;
    static constexpr size_t kClasses =
        kLineClasses + 1 + size_t(std::bit_width(kLargestBuffer - 1) - std::bit_width(kLargestBlock - 1));
    static size_t classOf(size_t size) noexcept;
    void* carve(Carver& from, size_t bytes);

    mutable std::mutex lock_;
    std::array<void*, kClasses> free_{};
    Carver lines_, buffers_;
    std::vector<char*> regions_;
};

}  // namespace rt
