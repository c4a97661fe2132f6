// The image and sound caches of Paths across screens: what a repeated request returns, and what
// clearStoredMemory and clearUnusedMemory free or keep.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "px/system/frontEnds/BitmapFrontEnd.h"
#include "runtime/ModMemory.h"
#include "source/ModTree_support.h"
#include "source/data/Paths.h"
#include "tests/source/data/DecodeCount_support.h"

namespace game {
namespace {

using testing::ModTreeTest;

class PathsCacheTest : public ModTreeTest {};

TEST_F(PathsCacheTest, RepeatedRequestsShareOneGraphicAndAreAllRecorded) {
    Paths::pushGlobalMods();
    auto first = Paths::image("logo");
    auto second = Paths::image("logo");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(Paths::localTrackedAssets,
              (std::vector<std::string>{"mods/modA/images/logo.png", "mods/modA/images/logo.png"}));
    // The library copy of the same key stays tracked under its own key.
    Paths::globalMods = rt::make<rt::Array>();
    auto library = Paths::image("logo");
    EXPECT_NE(library, first);
    EXPECT_EQ(Paths::currentTrackedAssets.size(), 2u);
    EXPECT_EQ(px::BitmapFrontEnd::instance().get(std::string("assets/images/logo.png")), library);
}

TEST_F(PathsCacheTest, ClearingFreesOnlyGraphicsNothingElseKeeps) {
    auto& cache = px::BitmapFrontEnd::instance();
    Paths::pushGlobalMods();
    auto unused = Paths::image("onlyD");
    auto drawn = Paths::image("both");
    drawn->incrementUseCount();  // a sprite of the old screen still shows it
    auto library = Paths::image("plain");
    // An engine graphic kept by its owner, one still drawn, and one nobody holds.
    auto persistent = cache.create(4, 4, 0xFFFF0000u, false, std::string("kept"));
    persistent->persist = true;
    auto inUse = cache.create(4, 4, 0xFF00FF00u, false, std::string("inUse"));
    inUse->incrementUseCount();
    auto loose = cache.create(4, 4, 0xFF0000FFu, false, std::string("loose"));

    Paths::clearStoredMemory();
    EXPECT_FALSE(persistent->isDestroyed());
    EXPECT_FALSE(inUse->isDestroyed());
    EXPECT_TRUE(loose->isDestroyed());
    EXPECT_EQ(cache.get(std::string("loose")), nullptr);
    EXPECT_TRUE(Paths::localTrackedAssets.empty());
    EXPECT_EQ(Paths::currentTrackedAssets.size(), 3u);  // tracked graphics wait for clearUnusedMemory

    Paths::image("plain");  // the new screen asks for this one again
    Paths::clearUnusedMemory();
    EXPECT_TRUE(unused->isDestroyed());
    EXPECT_EQ(unused->bitmap->get_width(), 0);  // pixels freed
    EXPECT_EQ(cache.get(std::string("mods/modD/images/onlyD.png")), nullptr);
    // Still drawn: untracked, handed back to the engine's cache, pixels kept.
    EXPECT_FALSE(drawn->isDestroyed());
    EXPECT_FALSE(drawn->persist);
    EXPECT_EQ(Paths::currentTrackedAssets.count("mods/modA/images/both.png"), 0u);
    EXPECT_EQ(cache.get(std::string("mods/modA/images/both.png")), drawn);
    drawn->decrementUseCount();  // its last user goes: the engine frees it
    EXPECT_TRUE(drawn->isDestroyed());
    EXPECT_FALSE(library->isDestroyed());
    EXPECT_EQ(Paths::currentTrackedAssets.size(), 1u);
    EXPECT_FALSE(persistent->isDestroyed());
}

TEST_F(PathsCacheTest, AGraphicSomeoneElseMadePersistentIsOnlyForgotten) {
    auto& cache = px::BitmapFrontEnd::instance();
    auto own = cache.add(rt::Value("assets/images/plain.png"), false, std::string("assets/images/plain.png"));
    own->persist = true;
    EXPECT_EQ(Paths::image("plain"), own);
    Paths::clearStoredMemory();
    Paths::clearUnusedMemory();
    EXPECT_TRUE(Paths::currentTrackedAssets.empty());
    EXPECT_FALSE(own->isDestroyed());
    EXPECT_EQ(cache.get(std::string("assets/images/plain.png")), own);
}

TEST_F(PathsCacheTest, StoredAndUnusedClearingAtTheStartOfAMenuEmptiesTheGraphics) {
    Paths::pushGlobalMods();
    Paths::image("logo");
    Paths::image("plain");
    Paths::music("freakyMenu");
    Paths::sound("beep");
    Paths::clearStoredMemory();
    Paths::clearUnusedMemory();
    EXPECT_TRUE(Paths::currentTrackedAssets.empty());
    // Asked for during the previous screen: survives this clearing, not the next one.
    EXPECT_EQ(Paths::currentTrackedSounds.count("mods/modA/sounds/beep.ogg"), 1u);
    EXPECT_EQ(Paths::currentTrackedSounds.count("assets/music/freakyMenu.ogg"), 1u);
    Paths::clearStoredMemory();
    EXPECT_EQ(Paths::currentTrackedSounds.count("mods/modA/sounds/beep.ogg"), 0u);
    EXPECT_EQ(Paths::currentTrackedSounds.count("assets/music/freakyMenu.ogg"), 1u);  // excluded
}

// At a switch the leaving state's graphics wait while the next state is made: what it asks for
// again is the same graphic, not a new decode; the rest is let go once it is made, and a load the
// account refuses meanwhile lets go of them first.
TEST_F(PathsCacheTest, AtASwitchWhatTheNextStateAsksForAgainIsKeptAndTheRestLetGo) {
    Paths::pushGlobalMods();
    const auto logo = Paths::image("logo");
    const auto onlyD = Paths::image("onlyD");
    const auto library = Paths::image("plain");
    ASSERT_TRUE(logo && onlyD && library);
    Paths::letGoOfLeavingState();
    EXPECT_EQ(Paths::image("logo"), logo);
    EXPECT_EQ(Paths::image("plain"), library);
    EXPECT_FALSE(onlyD->isDestroyed());
    Paths::letGoOfUnclaimed();
    EXPECT_TRUE(onlyD->isDestroyed());
    EXPECT_FALSE(logo->isDestroyed());
    EXPECT_FALSE(library->isDestroyed());
    EXPECT_EQ(Paths::currentTrackedAssets.size(), 2u);

    // No room for a new image but what the leaving graphics hold: they give way, and it loads.
    const auto both = Paths::image("both");
    ASSERT_TRUE(both);
    const int64_t bothBytes = int64_t(both->bitmap->get_width()) * both->bitmap->get_height() * 4;
    Paths::clearStoredMemory();
    Paths::clearUnusedMemory();
    ASSERT_TRUE(both->isDestroyed());
    const auto again = Paths::image("onlyD");
    ASSERT_TRUE(again);
    Paths::letGoOfLeavingState();
    rt::ModMemory::LimitScope bound(rt::ModMemory::used() + bothBytes - 1);
    const auto loaded = Paths::image("both");
    ASSERT_TRUE(loaded);
    EXPECT_EQ(*loaded->key, "mods/modA/images/both.png");
    EXPECT_TRUE(again->isDestroyed());
}

// A retry on the same stage: the leaving state's graphics it asks for again are claimed, not read
// from their files and decoded once more (a mod's image as well as the game's own).
TEST_F(PathsCacheTest, ARetryClaimsTheLeavingGraphicsInsteadOfDecodingThemAgain) {
    Paths::pushGlobalMods();
    const struct Case {
        const char* what;
        const char* key;
        const char* tracked;
    } cases[] = {{"a mod's image", "logo", "mods/modA/images/logo.png"},
                 {"the game's own image", "plain", "assets/images/plain.png"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto first = Paths::image(c.key);
        ASSERT_TRUE(first);
        ASSERT_EQ(*first->key, c.tracked);
        Paths::letGoOfLeavingState();
        testing::DecodeCount count;
        EXPECT_EQ(Paths::image(c.key), first);
        Paths::letGoOfUnclaimed();
        EXPECT_EQ(count.decodes, 0);
        EXPECT_FALSE(first->isDestroyed());
        EXPECT_EQ(Paths::currentTrackedAssets.count(c.tracked), 1u);
    }
}

// The first picture the next state must decode anew finds the leaving graphics it has not asked
// for let go, here all of them as it is no smaller (so two stages' pictures are never held at
// once), and those it asked for before kept.
TEST_F(PathsCacheTest, APictureDecodedAnewLetsGoOfTheUnclaimedLeavingGraphicsFirst) {
    Paths::pushGlobalMods();
    const struct Case {
        const char* what;
        const char* key;
    } cases[] = {{"a mod's image", "both"}, {"the game's own image", "grid"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto claimed = Paths::image("logo");
        const auto unclaimed = Paths::image("onlyD");
        ASSERT_TRUE(claimed && unclaimed);
        Paths::letGoOfLeavingState();
        EXPECT_EQ(Paths::image("logo"), claimed);
        // Asking for the missing changes nothing.
        EXPECT_EQ(Paths::image("nowhere"), nullptr);
        EXPECT_FALSE(unclaimed->isDestroyed());
        testing::DecodeCount count;
        bool unclaimedHeld = true, claimedHeld = false;
        count.onDecode = [&] {
            unclaimedHeld = !unclaimed->isDestroyed();
            claimedHeld = !claimed->isDestroyed();
        };
        const auto fresh = Paths::image(c.key);
        ASSERT_TRUE(fresh);
        EXPECT_EQ(count.decodes, 1);
        EXPECT_FALSE(unclaimedHeld);
        EXPECT_EQ(unclaimed->bitmap->get_width(), 0);  // pixels freed
        EXPECT_TRUE(claimedHeld);
        Paths::letGoOfUnclaimed();
        EXPECT_FALSE(claimed->isDestroyed());
        EXPECT_FALSE(fresh->isDestroyed());
        // Nothing of this case is left for the next.
        Paths::clearStoredMemory();
        Paths::clearUnusedMemory();
        ASSERT_TRUE(Paths::currentTrackedAssets.empty());
    }
}

// A picture decoded anew takes the room of the leaving graphics the state that left asked for
// first, only as much as its size needs: the rest waits to be claimed (the same graphic, not a new
// decode) until the next state is made, unless the account refuses the picture: then they give way
// too and it loads.
TEST_F(PathsCacheTest, APictureDecodedAnewTakesOnlyTheRoomItNeedsFirstAskedFirst) {
    Paths::pushGlobalMods();
    const struct Case {
        const char* what;
        bool tightAccount;  // no room for the new picture until every leaving graphic is let go
    } cases[] = {{"room in the account", false}, {"the account refuses it", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto first = Paths::image("onlyD");  // 2 x 2, as large as the new picture
        const auto later = Paths::image("logo");   // 8 x 8
        ASSERT_TRUE(first && later);
        Paths::letGoOfLeavingState();
        std::optional<rt::ModMemory::LimitScope> bound;
        if (c.tightAccount) bound.emplace(rt::ModMemory::used() - 1);
        std::vector<std::string> shown;
        const auto savedDebugText = Paths::debugText;
        Paths::debugText = [&shown](const std::string& text) { shown.push_back(text); };
        const auto fresh = Paths::image("both");  // 2 x 2
        Paths::debugText = savedDebugText;
        ASSERT_TRUE(fresh);
        EXPECT_TRUE(shown.empty()) << shown.front();
        EXPECT_TRUE(first->isDestroyed());
        EXPECT_EQ(later->isDestroyed(), c.tightAccount);
        if (!c.tightAccount) {
            testing::DecodeCount count;
            EXPECT_EQ(Paths::image("logo"), later);
            EXPECT_EQ(count.decodes, 0);
        }
        bound.reset();
        Paths::letGoOfUnclaimed();
        EXPECT_FALSE(fresh->isDestroyed());
        EXPECT_EQ(later->isDestroyed(), c.tightAccount);
        Paths::clearStoredMemory();
        Paths::clearUnusedMemory();
        ASSERT_TRUE(Paths::currentTrackedAssets.empty());
    }
}

// A mod's sound that the account refuses while the leaving graphics wait lets go of them and is
// loaded again, so the next state's sounds load into the whole account.
TEST_F(PathsCacheTest, ASoundRefusedForRoomLetsGoOfTheLeavingGraphicsAndLoads) {
    Paths::pushGlobalMods();
    int64_t soundBytes = 0;
    {
        const auto probe = Paths::sound("onlyA");
        ASSERT_TRUE(probe);
        soundBytes = probe->modCharge();
    }
    ASSERT_GT(soundBytes, 0);
    Paths::clearStoredMemory();
    Paths::clearStoredMemory();
    ASSERT_EQ(Paths::currentTrackedSounds.count("mods/modA/sounds/onlyA.ogg"), 0u);
    const auto image = Paths::image("both");
    ASSERT_TRUE(image);
    Paths::letGoOfLeavingState();
    rt::ModMemory::LimitScope bound(rt::ModMemory::used() + soundBytes - 1);
    std::vector<std::string> shown;
    const auto savedDebugText = Paths::debugText;
    Paths::debugText = [&shown](const std::string& text) { shown.push_back(text); };
    const auto loaded = Paths::sound("onlyA");
    Paths::debugText = savedDebugText;
    EXPECT_TRUE(loaded);
    EXPECT_TRUE(image->isDestroyed());
    EXPECT_TRUE(shown.empty()) << shown.front();
}

TEST_F(PathsCacheTest, ATrackedSoundIsNotLoadedTwiceAndExclusionsDoNotRepeat) {
    auto first = Paths::sound("beep");
    auto second = Paths::sound("beep");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    size_t before = Paths::dumpExclusions.size();
    Paths::excludeAsset("assets/music/freakyMenu.ogg");
    EXPECT_EQ(Paths::dumpExclusions.size(), before);
    Paths::excludeAsset("assets/sounds/beep.ogg");
    Paths::excludeAsset("assets/sounds/beep.ogg");
    EXPECT_EQ(Paths::dumpExclusions.size(), before + 1);
    Paths::clearStoredMemory();
    Paths::clearStoredMemory();
    EXPECT_EQ(Paths::currentTrackedSounds.count("assets/sounds/beep.ogg"), 1u);
}

}  // namespace
}  // namespace game
