#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "runtime/ModMemory.h"

using rt::ModMemory;

namespace {

TEST(ModMemory, HoldsChargeGrowthAndGiveBackWhatTheyKeep) {
    ModMemory::LimitScope bound(ModMemory::used() + 1000);
    const int64_t base = ModMemory::used();
    {
        ModMemory::Hold a;
        a.set(600, "a.png");
        EXPECT_EQ(ModMemory::used(), base + 600);
        ModMemory::Hold b;
        // Past the bound: refused, naming what asked, and nothing charged.
        try {
            b.set(500, "songs/x/Inst.ogg");
            FAIL() << "not refused";
        } catch (const ModMemory::Refused& e) {
            EXPECT_EQ(e.bytes(), 500);
            EXPECT_NE(std::string(e.what()).find("songs/x/Inst.ogg refused"), std::string::npos) << e.what();
        }
        EXPECT_EQ(b.bytes(), 0);
        EXPECT_EQ(ModMemory::used(), base + 600);
        // Shrinking gives back; the room is then there for another.
        a.set(100, "a.png");
        EXPECT_TRUE(b.trySet(900));
        EXPECT_FALSE(b.trySet(901));
        EXPECT_EQ(b.bytes(), 900);
        ModMemory::Hold moved = std::move(b);
        EXPECT_EQ(moved.bytes(), 900);
        EXPECT_EQ(b.bytes(), 0);
        EXPECT_EQ(ModMemory::used(), base + 1000);
    }
    EXPECT_EQ(ModMemory::used(), base);
}

TEST(ModMemory, ThreadsNeverTakeMoreThanTheBound) {
    ModMemory::LimitScope bound(ModMemory::used() + 10'000);
    const int64_t base = ModMemory::used();
    std::atomic<int> taken{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 1000; ++i)
                if (ModMemory::tryCharge(7)) taken.fetch_add(1);
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(taken.load(), 10'000 / 7);
    EXPECT_EQ(ModMemory::used(), base + int64_t(taken.load()) * 7);
    ModMemory::release(int64_t(taken.load()) * 7);
    EXPECT_EQ(ModMemory::used(), base);
}

}  // namespace
