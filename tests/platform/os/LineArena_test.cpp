/*
 * Checks on Linux that the arena rounds requests up to whole aligned lines, reuses released blocks
 * by size class and grows by regions, and that the heap's static calls return aligned blocks too.
 * Release is told the size again, so a block goes back with the size it was requested with. Every
 * arena test builds its own arena, so mapped bytes and free blocks start afresh.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

#include "platform/os/LineArena.h"
#include "platform/os/LineHeap.h"

#if defined(__linux__)

namespace {

uintptr_t address(const void* p) {
    return reinterpret_cast<uintptr_t>(p);
}

TEST(LineArena, BlocksAreWholeAlignedLinesInCreationOrderAndNeverOverlap) {
    os::LineArena arena;
    struct Case {
        size_t size, lines;
    };
    const Case cases[] = {{1, 1}, {64, 1}, {65, 2}, {1472, 23}, {1536, 24}, {os::LineArena::kLargestBlock, 256}};
    std::vector<std::pair<char*, size_t>> blocks;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        auto* p = static_cast<char*>(arena.allocate(c.size));
        EXPECT_EQ(address(p) % os::LineArena::kAlignment, 0u);
        // Made one after another, blocks follow each other: the next starts whole lines later.
        if (!blocks.empty()) {
            EXPECT_EQ(address(p) - address(blocks.back().first), blocks.back().second * os::LineArena::kAlignment);
        }
        // The line count doubles as the fill byte. For the largest block 256 is cut to 0 here and
        // in the char cast of the later check, so the two still agree.
        std::memset(p, int(c.lines), c.size);
        blocks.emplace_back(p, c.lines);
    }
    // Nothing written to one block reached another.
    for (size_t i = 0; i < blocks.size(); ++i) EXPECT_EQ(blocks[i].first[0], char(cases[i].lines));
    for (size_t i = 0; i < blocks.size(); ++i) arena.release(blocks[i].first, cases[i].size);
    // All 307 lines fit in one region, and releasing them does not unmap it.
    EXPECT_EQ(arena.mappedBytes(), os::LineArena::kRegionBytes);
}

TEST(LineArena, ReleasedBlocksAreReusedForTheirSizeOnly) {
    os::LineArena arena;
    void* a = arena.allocate(100);  // two lines
    void* b = arena.allocate(300);  // five lines
    arena.release(a, 100);
    void* other = arena.allocate(300);
    EXPECT_NE(other, a);                // another size does not take the freed block
    EXPECT_EQ(arena.allocate(128), a);  // the same size class does
    arena.release(b, 300);
    arena.release(other, 300);
    // 257 and 320 bytes both round up to five lines, so they take the two freed blocks; comparing
    // sets leaves the order of reuse open.
    std::set<void*> again{arena.allocate(257), arena.allocate(320)};
    EXPECT_EQ(again, (std::set<void*>{b, other}));
}

TEST(LineArena, GrowsByRegionsAndSendsLargeBlocksElsewhere) {
    os::LineArena arena;
    const size_t size = 4096;
    const size_t perRegion = os::LineArena::kRegionBytes / size;
    std::vector<void*> blocks;
    for (size_t i = 0; i < perRegion + 1; ++i) blocks.push_back(arena.allocate(size));
    EXPECT_EQ(arena.mappedBytes(), 2 * os::LineArena::kRegionBytes);
    std::set<void*> distinct(blocks.begin(), blocks.end());
    EXPECT_EQ(distinct.size(), blocks.size());
    for (void* p : blocks) arena.release(p, size);

    void* large = arena.allocate(os::LineArena::kLargestBlock + 1);
    EXPECT_EQ(address(large) % os::LineArena::kAlignment, 0u);
    // The oversized block is not counted here, so the total stays at two regions.
    EXPECT_EQ(arena.mappedBytes(), 2 * os::LineArena::kRegionBytes);
    arena.release(large, os::LineArena::kLargestBlock + 1);
}

TEST(LineHeap, HandsOutAlignedBlocksOfEverySize) {
    for (size_t size : {size_t(1), size_t(1536), os::LineArena::kLargestBlock * 2}) {
        void* p = os::LineHeap::allocate(size);
        EXPECT_EQ(address(p) % os::LineArena::kAlignment, 0u);
        std::memset(p, 7, size);
        os::LineHeap::release(p, size);
    }
}

}  // namespace

#endif
