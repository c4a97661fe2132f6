// The bitmap pool: which kept bitmap get hands out, fills, eviction of the oldest at the limit,
// duplicate puts, a pool with no room, shrinking the limit and clearing.
#include <gtest/gtest.h>

#include <vector>

#include "platform/gfx/BitmapData.h"
#include "px/util/PxBitmapDataPool.h"

using px::PxBitmapDataPool;

namespace {

class PxBitmapDataPoolTest : public ::testing::Test {
protected:
    void SetUp() override { PxBitmapDataPool::clear(); }
    void TearDown() override {
        PxBitmapDataPool::clear();
        PxBitmapDataPool::set_maxLength(8);
    }
    static rt::Ref<gfx::BitmapData> bmp(int w, int h, bool transparent = true) {
        return rt::make<gfx::BitmapData>(w, h, transparent, 0x12345678u);
    }
};

TEST_F(PxBitmapDataPoolTest, GetReusesTheNewestSuitableBitmap) {
    auto fresh = PxBitmapDataPool::get(10, 10);
    EXPECT_EQ(fresh->get_width(), 10);
    EXPECT_EQ(fresh->getPixel32(5, 5), 0xFFFFFFFFu);
    EXPECT_EQ(PxBitmapDataPool::get(10, 10, true, 0)->getPixel32(5, 5), 0u);

    auto big = bmp(20, 20);
    PxBitmapDataPool::put(big);
    // Exact size passes it over and makes a new one; the big one stays kept.
    auto exact = PxBitmapDataPool::get(10, 10, true, std::nullopt, true);
    EXPECT_NE(exact, big);
    EXPECT_EQ(PxBitmapDataPool::length, 1);
    // Transparency must match.
    EXPECT_NE(PxBitmapDataPool::get(10, 10, false), big);
    auto reused = PxBitmapDataPool::get(10, 10, true, int32_t(0xFF0000FF));
    EXPECT_EQ(reused, big);
    EXPECT_EQ(PxBitmapDataPool::length, 0);
    EXPECT_EQ(reused->getPixel32(9, 9), 0xFF0000FFu);
    EXPECT_EQ(reused->getPixel32(10, 10), 0x12345678u);  // only the asked area is filled

    auto a = bmp(8, 8), b = bmp(8, 8);
    PxBitmapDataPool::put(a);
    PxBitmapDataPool::put(b);
    EXPECT_EQ(PxBitmapDataPool::get(4, 4), b);
    EXPECT_EQ(PxBitmapDataPool::get(4, 4), a);
    EXPECT_EQ(PxBitmapDataPool::_head, nullptr);
    EXPECT_EQ(PxBitmapDataPool::_tail, nullptr);
}

TEST_F(PxBitmapDataPoolTest, LimitsEvictTheOldest) {
    std::vector<rt::Ref<gfx::BitmapData>> kept;
    for (int i = 0; i < 9; ++i) {
        kept.push_back(bmp(4, 4));
        PxBitmapDataPool::put(kept.back());
    }
    EXPECT_EQ(PxBitmapDataPool::length, 8);
    EXPECT_TRUE(kept[0]->isDisposed());
    EXPECT_FALSE(kept[1]->isDisposed());

    // A duplicate put is ignored: one node, nothing evicted.
    PxBitmapDataPool::put(kept[8]);
    EXPECT_EQ(PxBitmapDataPool::length, 8);
    EXPECT_FALSE(kept[1]->isDisposed());

    PxBitmapDataPool::set_maxLength(2);
    EXPECT_EQ(PxBitmapDataPool::length, 2);
    for (int i = 1; i < 7; ++i) EXPECT_TRUE(kept[size_t(i)]->isDisposed()) << i;
    EXPECT_FALSE(kept[7]->isDisposed());
    EXPECT_FALSE(kept[8]->isDisposed());
    PxBitmapDataPool::set_maxLength(2);
    EXPECT_EQ(PxBitmapDataPool::length, 2);

    PxBitmapDataPool::set_maxLength(1);
    auto a = bmp(4, 4), b = bmp(4, 4);
    PxBitmapDataPool::put(a);
    PxBitmapDataPool::put(b);
    EXPECT_TRUE(a->isDisposed());
    EXPECT_EQ(PxBitmapDataPool::get(2, 2), b);

    // No room at all: the incoming bitmap is disposed, nothing kept.
    PxBitmapDataPool::set_maxLength(0);
    auto c = bmp(4, 4);
    PxBitmapDataPool::put(c);
    EXPECT_TRUE(c->isDisposed());
    EXPECT_EQ(PxBitmapDataPool::length, 0);
}

TEST_F(PxBitmapDataPoolTest, ClearDisposesEverything) {
    auto a = bmp(4, 4), b = bmp(4, 4);
    PxBitmapDataPool::put(a);
    PxBitmapDataPool::put(b);
    PxBitmapDataPool::clear();
    EXPECT_TRUE(a->isDisposed());
    EXPECT_TRUE(b->isDisposed());
    EXPECT_EQ(PxBitmapDataPool::length, 0);
    EXPECT_EQ(PxBitmapDataPool::_head, nullptr);
}

}  // namespace
