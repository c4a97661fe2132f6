// The animations a mod's Lua script defines, in the account of mods' memory, through the real
// scripts of a running song: charged while the sprite keeps them, refused past the account with a
// red line naming the call and what it asked for (the sprite keeps nothing of it and the song goes
// on), and given back when the sprite goes.
#include <gtest/gtest.h>

#include <string>

#include "px/animation/PxAnimation.h"
#include "px/animation/PxAnimationController.h"
#include "runtime/ModMemory.h"
#include "source/play/PlayState.h"
#include "source/scripting/ModchartSprite.h"
#include "tests/source/scripting/LuaPlay_support.h"

namespace {

using game::testing::redLinesOf;
using rt::ModMemory;

class SpriteCallbacksTest : public game::testing::LuaPlayTest {
protected:
    game::ModchartSprite* sprite(const char* tag) { return state->getLuaObject(tag).as<game::ModchartSprite>(); }
};

// Each defining callback, and expression code the script runs, past the account: a red line and
// nothing kept, while a definition that fits is kept as before.
TEST_F(SpriteCallbacksTest, PastTheAccountADefinitionIsRefusedWithARedLine) {
    start();
    lua("luaDebugMode = true makeAnimatedLuaSprite('spr', 'noteSplashes', 0, 0)");
    game::ModchartSprite* spr = sprite("spr");
    ASSERT_NE(spr, nullptr);
    const struct Case {
        const char* what;
        const char* code;
        const char* line;
    } cases[] = {
        {"addAnimation", "local t = {} for i = 1, 5000 do t[i] = 0 end addAnimation('spr', 'big', t)",
         "addAnimation: Animation \"big\" (5000 frames) refused: mods' data would hold more than"},
        {"addAnimationByIndices",
         "addAnimationByIndices('spr', 'big', 'note splash purple 1', string.rep('0,', 4999) .. '0', 24)",
         "addAnimationByIndices: Animation \"big\" (5000 frames) refused: mods' data would hold more than"},
        {"addAnimationByPrefix", "addAnimationByPrefix('spr', 'big', 'note splash', 24)",
         "addAnimationByPrefix: Animation \"big\" ("},
        {"expression code",
         "runScriptCode('game.getLuaObject(\"spr\").animation.add(\"big\", [for (i in 0...5000) 0]);')",
         "animation.add: Animation \"big\" (5000 frames) refused: mods' data would hold more than"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            ModMemory::LimitScope full(ModMemory::used() + 256);
            EXPECT_EQ(lua(std::string(c.code) + " return 'going on'"), "going on");
            EXPECT_EQ(redLinesOf(state.get(), c.line), 1);
            EXPECT_FALSE(spr->animation->exists("big"));
        }
        // With room the same call keeps its animation, charged until it goes.
        EXPECT_EQ(lua(std::string(c.code) + " return 'going on'"), "going on");
        ASSERT_TRUE(spr->animation->exists("big"));
        const int64_t charge = spr->animation->getByName("big")->modCharge();
        EXPECT_GT(charge, 16 * 30);
        const int64_t held = ModMemory::used();
        spr->animation->remove("big");
        EXPECT_EQ(ModMemory::used(), held - charge);
    }
    stop();
}

// A script filling a sprite with the largest animations it may define stops at the account: what
// fits is kept, the rest refused with red lines, the song plays on, and everything the sprite held
// is given back when the script removes it.
TEST_F(SpriteCallbacksTest, AScriptDefiningAnimationsWithoutEndStopsAtTheAccount) {
    start();
    lua("makeAnimatedLuaSprite('spr', 'noteSplashes', 0, 0) addLuaSprite('spr')");
    {
        ModMemory::LimitScope tight(ModMemory::used() + (int64_t(4) << 20));
        EXPECT_EQ(lua("local all = string.rep('0,', 9999) .. '0'\n"
                      "for i = 1, 60 do addAnimationByIndices('spr', 'a' .. i, 'note splash purple 1', all, 24) end\n"
                      "return 'going on'"),
                  "going on");
        const size_t kept = sprite("spr")->animation->getNameList().size();
        EXPECT_GT(kept, 10u);
        EXPECT_LT(kept, 60u);
        EXPECT_EQ(redLinesOf(state.get(), "addAnimationByIndices: Animation \"a60\" (10000 frames) refused"), 1);
        frames(30);
    }
    // What the kept animations hold fits the room the script had (the red lines, the game's own
    // texts, are charged past it).
    int64_t animations = 0;
    for (const auto& anim : sprite("spr")->animation->getAnimationList()) animations += anim->modCharge();
    EXPECT_GT(animations, int64_t(10) * 10000 * 16);
    EXPECT_LE(animations, int64_t(4) << 20);
    const int64_t held = ModMemory::used();
    lua("removeLuaSprite('spr')");
    EXPECT_LE(ModMemory::used(), held - animations);
    stop();
}

}  // namespace
