#include <gtest/gtest.h>

#include <optional>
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

// What is made under the two scopes, on a full account: the game's own is not charged at all (and
// gives nothing back when let go), the game's write into what a script changed is charged past the
// bound; outside them, and on another thread, the account refuses as before.
TEST(ModMemory, TheGameOwnIsNeverRefusedAndOnlyModsInputIsCharged) {
    struct Case {
        const char* what;
        int scope;  // 0 none, 1 GameOwn, 2 NeverRefused, 3 NeverRefused inside GameOwn
        bool granted;
        int64_t charged;
    } cases[] = {
        {"a mod's, past the bound", 0, false, 0},
        {"the game's own", 1, true, 0},
        {"the game's write into a script's change", 2, true, 500},
        {"the game's own inside it stays uncharged", 3, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ModMemory::LimitScope full(ModMemory::used());
        const int64_t base = ModMemory::used();
        std::optional<ModMemory::GameOwn> own;
        std::optional<ModMemory::NeverRefused> write;
        if (c.scope == 1 || c.scope == 3) own.emplace();
        if (c.scope >= 2) write.emplace();
        {
            ModMemory::Hold hold;
            EXPECT_EQ(hold.trySet(500), c.granted);
            EXPECT_EQ(hold.bytes(), c.charged);
            EXPECT_EQ(ModMemory::used(), base + c.charged);
            if (c.granted) {
                EXPECT_EQ(ModMemory::charge(300, "doc"), c.charged ? 300 : 0);
                ModMemory::release(c.charged ? 300 : 0);
            } else {
                EXPECT_THROW(ModMemory::charge(300, "doc"), ModMemory::Refused);
            }
            // Another thread is in no scope: refused there.
            bool elsewhere = true;
            std::thread([&] { elsewhere = ModMemory::Hold().trySet(1); }).join();
            EXPECT_FALSE(elsewhere);
        }
        EXPECT_EQ(ModMemory::used(), base);
    }
    EXPECT_FALSE(ModMemory::GameOwn::open());
    EXPECT_FALSE(ModMemory::NeverRefused::open());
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
