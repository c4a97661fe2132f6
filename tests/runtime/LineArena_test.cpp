#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <iterator>
#include <set>
#include <vector>

#include "runtime/Containers.h"
#include "runtime/LineArena.h"
#include "runtime/LineHeap.h"

#if defined(__linux__)

namespace {

uintptr_t address(const void* p) {
    return reinterpret_cast<uintptr_t>(p);
}

TEST(LineArena, BlocksAreWholeAlignedLinesInCreationOrderAndNeverOverlap) {
    rt::LineArena arena;
    struct Case {
        size_t size, lines;
    };
    const Case cases[] = {{1, 1}, {64, 1}, {65, 2}, {1472, 23}, {1536, 24}, {rt::LineArena::kLargestBlock, 256}};
    std::vector<std::pair<char*, size_t>> blocks;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        auto* p = static_cast<char*>(arena.allocate(c.size));
        EXPECT_EQ(address(p) % rt::LineArena::kAlignment, 0u);
        // Made one after another, blocks follow each other: the next starts whole lines later.
        if (!blocks.empty()) {
            EXPECT_EQ(address(p) - address(blocks.back().first), blocks.back().second * rt::LineArena::kAlignment);
        }
        std::memset(p, int(c.lines), c.size);
        blocks.emplace_back(p, c.lines);
    }
    // Nothing written to one block reached another.
    for (size_t i = 0; i < blocks.size(); ++i) EXPECT_EQ(blocks[i].first[0], char(cases[i].lines));
    for (size_t i = 0; i < blocks.size(); ++i) arena.release(blocks[i].first, cases[i].size);
    EXPECT_EQ(arena.mappedBytes(), rt::LineArena::kRegionBytes);
}

TEST(LineArena, ReleasedBlocksAreReusedForTheirSizeOnly) {
    rt::LineArena arena;
    void* a = arena.allocate(100);  // two lines
    void* b = arena.allocate(300);  // five lines
    arena.release(a, 100);
    void* other = arena.allocate(300);
    EXPECT_NE(other, a);                // another size does not take the freed block
    EXPECT_EQ(arena.allocate(128), a);  // the same size class does
    arena.release(b, 300);
    arena.release(other, 300);
    std::set<void*> again{arena.allocate(257), arena.allocate(320)};
    EXPECT_EQ(again, (std::set<void*>{b, other}));
}

TEST(LineArena, BuffersArePowersOfTwoFromRegionsOfTheirOwn) {
    rt::LineArena arena;
    struct Case {
        size_t size, bytes;
    };
    const Case cases[] = {{rt::LineArena::kLargestBlock + 1, 32768},
                          {32768, 32768},
                          {100000, 131072},
                          {rt::LineArena::kLargestBuffer, rt::LineArena::kLargestBuffer},
                          {rt::LineArena::kLargestBuffer + 1, rt::LineArena::kLargestBuffer + 1}};
    for (const Case& c : cases) EXPECT_EQ(rt::LineArena::blockBytes(c.size), c.bytes) << c.size;

    void* line = arena.allocate(64);
    char* a = static_cast<char*>(arena.allocate(40000));
    char* b = static_cast<char*>(arena.allocate(65536));
    // A buffer does not end the line region early: the next line block follows the first.
    EXPECT_EQ(address(arena.allocate(64)), address(line) + 64);
    EXPECT_EQ(address(b), address(a) + 65536);
    EXPECT_EQ(arena.mappedBytes(), 2 * rt::LineArena::kRegionBytes);
    std::memset(a, 1, 65536);
    std::memset(b, 2, 65536);
    EXPECT_EQ(a[65535], 1);
    // A freed buffer serves any size of its power of two, and no other.
    arena.release(a, 40000);
    EXPECT_NE(arena.allocate(32768), a);
    EXPECT_EQ(arena.allocate(65000), a);
    // Two largest buffers fill a region: four after the small ones take three more regions, as
    // the rest of the first is too small for the second.
    for (int i = 0; i < 4; ++i) arena.allocate(rt::LineArena::kLargestBuffer);
    EXPECT_EQ(arena.mappedBytes(), 4 * rt::LineArena::kRegionBytes);
}

TEST(LineArena, GrowsByRegionsAndSendsLargeBlocksElsewhere) {
    rt::LineArena arena;
    const size_t size = 4096;
    const size_t perRegion = rt::LineArena::kRegionBytes / size;
    std::vector<void*> blocks;
    for (size_t i = 0; i < perRegion + 1; ++i) blocks.push_back(arena.allocate(size));
    EXPECT_EQ(arena.mappedBytes(), 2 * rt::LineArena::kRegionBytes);
    std::set<void*> distinct(blocks.begin(), blocks.end());
    EXPECT_EQ(distinct.size(), blocks.size());
    for (void* p : blocks) arena.release(p, size);

    void* large = arena.allocate(rt::LineArena::kLargestBuffer + 1);
    EXPECT_EQ(address(large) % rt::LineArena::kAlignment, 0u);
    EXPECT_EQ(arena.mappedBytes(), 2 * rt::LineArena::kRegionBytes);
    arena.release(large, rt::LineArena::kLargestBuffer + 1);
}

TEST(LineHeap, HandsOutAlignedBlocksOfEverySize) {
    for (size_t size : {size_t(1), size_t(1536), rt::LineArena::kLargestBlock * 2, rt::LineArena::kLargestBuffer * 2}) {
        void* p = rt::LineHeap::allocate(size);
        void* list = rt::LineHeap::allocateList(size);
        EXPECT_EQ(address(p) % rt::LineArena::kAlignment, 0u);
        EXPECT_EQ(address(list) % rt::LineArena::kAlignment, 0u);
        std::memset(p, 7, size);
        std::memset(list, 8, size);
        EXPECT_EQ(static_cast<char*>(p)[size - 1], 7);
        rt::LineHeap::release(p, size);
        rt::LineHeap::releaseList(list, size);
    }
}

// Arrays grow one push at a time through line blocks and power-of-two buffers, each growth
// handing the old block back: a block returned to the wrong size class would later be handed
// out to two arrays at once and one would overwrite the other.
TEST(LineHeap, ArraysGrowingTogetherKeepTheirValues) {
    std::vector<rt::Ref<rt::Array>> arrays;
    const int32_t lengths[] = {3, 40, 1100, 5000, 17};
    for (size_t a = 0; a < std::size(lengths); ++a) arrays.push_back(rt::make<rt::Array>());
    for (int32_t i = 0; i < 5000; ++i)
        for (size_t a = 0; a < arrays.size(); ++a)
            if (i < lengths[a]) arrays[a]->push(rt::Value(int32_t(a) * 100000 + i));
    rt::Ref<rt::Array> copy = arrays[3]->copy();
    arrays[2] = nullptr;  // its storage goes back and is taken again below
    rt::Ref<rt::Array> again = rt::make<rt::Array>();
    for (int32_t i = 0; i < 1100; ++i) again->push(rt::Value(-i));
    for (size_t a = 0; a < arrays.size(); ++a) {
        if (!arrays[a]) continue;
        ASSERT_EQ(arrays[a]->length(), lengths[a]);
        for (int32_t i = 0; i < lengths[a]; ++i)
            ASSERT_EQ(arrays[a]->items[size_t(i)].intValue(), int32_t(a) * 100000 + i);
    }
    for (int32_t i = 0; i < 5000; ++i) ASSERT_EQ(copy->items[size_t(i)].intValue(), 300000 + i);
    for (int32_t i = 0; i < 1100; ++i) ASSERT_EQ(again->items[size_t(i)].intValue(), -i);
}

}  // namespace

#endif
