// What a sprite's animations hold, in the account of mods' memory: a script's definitions (by name,
// from expression code or a Lua script) and the animations of a mod's sheet are charged until the
// animation goes; past the account a script's definition raises with what it asked for and the
// game's code keeps nothing with a warning; the game's own animations are never charged. An
// animation shares the list it is given, and whatever its giver or a script writes into that list
// later is held to its bounds where the animation plays.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "PxAnimation_support.h"
#include "platform/gfx/BitmapData.h"
#include "px/graphics/frames/PxModInput.h"
#include "runtime/Exception.h"
#include "runtime/ModMemory.h"
#include "runtime/Path.h"
#include "tests/support/HeapBytes.h"

using px::PxAnimation;
using px::PxAnimationController;
using pxtest::FakeSprite;
using pxtest::warningOf;
using rt::ModMemory;

namespace {

// "name = x 0 1 1" lines: `count` frames named prefix0000, prefix0001, ...
std::string packerList(const std::string& prefix, int count) {
    std::string text;
    char number[16];
    for (int i = 0; i < count; ++i) {
        std::snprintf(number, sizeof number, "%04d", i);
        text += prefix + number + " = " + std::to_string(i % 64) + " 0 1 1\n";
    }
    return text;
}

struct AnimationMemoryTest : ::testing::Test {
    rt::Ref<FakeSprite> sprite = rt::make<FakeSprite>();

    void SetUp() override {
        px::BitmapFrontEnd::instance().reset();
        base = ModMemory::used();
    }
    void TearDown() override {
        sprite->animation->destroy();
        sprite->frames = nullptr;
        px::BitmapFrontEnd::instance().reset();
        EXPECT_EQ(ModMemory::used(), base) << "mods' memory not given back";
    }
    // A sheet of `count` frames named walk0000...: the game's own (its list read as the game
    // reads its own files), or a mod's (a mod's picture and list).
    static rt::Ref<px::PxAtlasFrames> sheet(const std::string& key, int count, bool mods) {
        rt::Ref<gfx::BitmapData> bitmap;
        std::optional<ModMemory::GameOwn> own;
        if (mods) {
            gfx::BitmapData::ModCharge charge(key);
            bitmap = rt::make<gfx::BitmapData>(64, 1, true, 0);
        } else {
            own.emplace();
            bitmap = rt::make<gfx::BitmapData>(64, 1, true, 0);
        }
        auto g = px::BitmapFrontEnd::instance().addBitmap(bitmap, false, key);
        return px::PxAtlasFrames::fromSpriteSheetPacker(g, packerList("walk", count));
    }
    rt::Value call(const char* method, std::vector<rt::Value> args) {
        return rt::callMethod(rt::Value(sprite->animation), method, args);
    }
    static rt::Ref<rt::Array> ints(int count, int value = 0) {
        auto list = rt::make<rt::Array>();
        for (int i = 0; i < count; ++i) list->push(rt::Value(value));
        return list;
    }
    static rt::Ref<rt::Array> texts(std::vector<std::string> values) {
        auto list = rt::make<rt::Array>();
        for (auto& v : values) list->push(rt::Value(v));
        return list;
    }
    // Bytes charged since the test began, the sheet's own included.
    int64_t charged() const { return ModMemory::used() - base; }
    int64_t base = 0;
};

// Every way a script defines or lengthens an animation by name charges it, on the game's own sheet
// too (the script holds it), and every way the animation goes gives the charge back.
TEST_F(AnimationMemoryTest, AScriptsDefinitionsAreChargedUntilTheAnimationGoes) {
    struct Route {
        const char* what;
        const char* method;
        std::vector<rt::Value> args;
    };
    const Route routes[] = {
        {"add", "add", {rt::Value("a"), rt::Value(ints(300, 1))}},
        {"addByNames", "addByNames", {rt::Value("a"), rt::Value(texts({"walk0001", "walk0002", "walk0003"}))}},
        {"addByIndices", "addByIndices", {rt::Value("a"), rt::Value("walk"), rt::Value(ints(300, 2)), rt::Value("")}},
        {"addByStringIndices",
         "addByStringIndices",
         {rt::Value("a"), rt::Value("walk"), rt::Value(texts({"0001", "0005"})), rt::Value("")}},
        {"addByPrefix", "addByPrefix", {rt::Value("a"), rt::Value("walk")}},
    };
    const struct Ending {
        const char* what;
        std::function<void(PxAnimationController&)> end;
    } endings[] = {
        {"removed", [](PxAnimationController& c) { c.remove("a"); }},
        {"cleared", [](PxAnimationController& c) { c.clearAnimations(); }},
        {"replaced by the game", [](PxAnimationController& c) { c.add("a", {0}); }},
        {"destroyed with its controller", [](PxAnimationController& c) { c.destroy(); }},
    };
    for (const Route& route : routes) {
        for (const Ending& ending : endings) {
            SCOPED_TRACE(std::string(route.what) + ", " + ending.what);
            sprite = rt::make<FakeSprite>();
            sprite->frames = sheet("game/sheet", 40, false);
            ASSERT_EQ(charged(), 0);
            // Lists of its own for each case: an animation keeps the list it is given, and the
            // append below lengthens it.
            std::vector<rt::Value> args = route.args;
            for (rt::Value& arg : args)
                if (rt::Array* list = arg.array()) arg = rt::Value(list->copy());
            call(route.method, args);
            ASSERT_TRUE(sprite->animation->exists("a"));
            const int64_t defined = charged();
            EXPECT_GT(defined, 0);
            call("append", {rt::Value("a"), rt::Value(ints(200))});
            EXPECT_GT(charged(), defined);
            ending.end(*sprite->animation);
            EXPECT_EQ(charged(), 0);
        }
    }
}

// Past the account a script's definition or append by name raises with what it asked for and
// keeps nothing: no animation, no frame, no charge.
TEST_F(AnimationMemoryTest, PastTheAccountAScriptsDefinitionRaisesAndKeepsNothing) {
    sprite->frames = sheet("game/sheet", 40, false);
    call("add", {rt::Value("kept"), rt::Value(ints(10))});
    const int64_t before = charged();
    ModMemory::LimitScope full(ModMemory::used() + 64);
    const struct Case {
        const char* method;
        std::vector<rt::Value> args;
        const char* message;
    } cases[] = {
        {"add",
         {rt::Value("big"), rt::Value(ints(5000))},
         "animation.add: Animation \"big\" (5000 frames) refused: mods' data would hold more than"},
        {"addByPrefix",
         {rt::Value("big"), rt::Value("walk")},
         "animation.addByPrefix: Animation \"big\" (40 frames) refused: mods' data would hold more than"},
        {"append",
         {rt::Value("kept"), rt::Value(ints(5000))},
         "animation.append: Animation \"kept\" (5010 frames) refused: mods' data would hold more than"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        try {
            call(c.method, c.args);
            ADD_FAILURE() << "kept";
        } catch (const rt::Exception& e) {
            EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
        }
        EXPECT_FALSE(sprite->animation->exists("big"));
        EXPECT_EQ(sprite->animation->getByName("kept")->get_numFrames(), 10);
        EXPECT_EQ(charged(), before);
    }
}

// The animations the game's code defines on a mod's sheet are the mod's: charged, and past the
// account left out with a warning (the game goes on without them). The game's own animations of
// its own sheets are never charged, however full the account.
TEST_F(AnimationMemoryTest, TheGamesCodeIsNeverRaisedAtAndItsOwnAnimationsAreNeverCharged) {
    struct Case {
        const char* what;
        bool modsSheet;
    };
    for (const Case& c : {Case{"a mod's sheet", true}, Case{"the game's own sheet", false}}) {
        SCOPED_TRACE(c.what);
        sprite = rt::make<FakeSprite>();
        sprite->frames = sheet(c.modsSheet ? "mods/images/sheet.png" : "game/sheet", 40, c.modsSheet);
        const int64_t sheetOnly = charged();
        sprite->animation->addByPrefix("walk", "walk");
        EXPECT_EQ(charged() > sheetOnly, c.modsSheet);
        ModMemory::LimitScope full(ModMemory::used());
        const std::string warning = warningOf([&] { sprite->animation->addByPrefix("again", "walk"); });
        EXPECT_EQ(sprite->animation->exists("again"), !c.modsSheet);
        EXPECT_EQ(warning, c.modsSheet ? "[WARNING] Could not create animation: Animation \"again\" (40 frames) "
                                         "refused: mods' data would hold more than " +
                                             ModMemory::describe(ModMemory::limit())
                                       : "");
        sprite->animation->destroy();
    }
}

// The charge is what an animation really takes of the heap: the object, its name and its list.
TEST_F(AnimationMemoryTest, TheChargeIsWhatTheAnimationHolds) {
    sprite->frames = sheet("game/sheet", 40, false);
    const std::string name(40, 'n');
    // A first definition by name builds what every later one shares (the lookups of the call and
    // of the controller's map): made before the count, whichever tests ran before.
    call("add", {rt::Value(std::string("warm")), rt::Value(ints(1, 0))});
    sprite->animation->remove("warm");
    const size_t heapBefore = testsupport::heapBytes();
    const int64_t before = charged();
    // The list given is the animation's: once its giver lets go, the animation alone holds it.
    call("add", {rt::Value(name), rt::Value(ints(PxAnimationController::kMaxFrames, 3))});
    const double held = double(testsupport::heapBytes() - heapBefore);
    const double charge = double(charged() - before);
    // Within what the allocator rounds and the map's first buckets take.
    EXPECT_GE(charge, 0.99 * held);
    EXPECT_LE(charge, 1.05 * held);
}

// A list handed to a definition is the animation's: lengthened after, it is cut back to the bound
// of frames where the animation plays, with a warning, and so is a list written into the
// animation or written into after; a longer list written by name is refused.
TEST_F(AnimationMemoryTest, WhateverALaterWriteDoesTheAnimationKeepsItsBound) {
    sprite->frames = sheet("mods/images/sheet.png", 40, true);
    const rt::Ref<rt::Array> given = ints(10000, 1);
    call("add", {rt::Value("a"), rt::Value(given)});
    rt::Ref<PxAnimation> a = sprite->animation->getByName("a");
    EXPECT_EQ(a->frames, given);
    const int64_t defined = a->modCharge();
    for (int i = 0; i < 40001; ++i) given->push(rt::Value(2));
    const std::string cut = warningOf([&] { sprite->animation->play("a"); });
    EXPECT_EQ(cut,
              "[WARNING] Animation \"a\" keeps its first 10000 frames of 50001: an animation may hold at most 10000 "
              "frames");
    EXPECT_EQ(a->get_numFrames(), 10000);
    EXPECT_EQ(given->length(), 10000);
    EXPECT_EQ(a->frameIndexAt(9999), 1);
    EXPECT_LE(given->items.capacity(), size_t(10000));
    EXPECT_LE(a->modCharge(), defined);

    // Written by name: a longer list is refused; one within the bound is played as it is, and
    // what its writer adds later is played too.
    const rt::Value animation(a);
    EXPECT_THROW(rt::setField(animation, "frames", rt::Value(ints(10001))), rt::Exception);
    EXPECT_EQ(a->get_numFrames(), 10000);
    const rt::Ref<rt::Array> written = ints(3, 4);
    rt::setField(animation, "frames", rt::Value(written));
    written->push(rt::Value(5));
    EXPECT_EQ(a->get_numFrames(), 4);

    // Written into while it plays: cut back to the bound before its next step, with a warning.
    rt::Ref<rt::Array> own(rt::getField(animation, "frames").array());
    sprite->animation->play("a");
    for (int i = 0; i < 20000; ++i) own->push(rt::Value(6));
    const std::string warning = warningOf([&] { sprite->animation->update(0.01); });
    EXPECT_EQ(a->get_numFrames(), int32_t(PxAnimationController::kMaxFrames));
    EXPECT_EQ(
        warning,
        "[WARNING] Animation \"a\" keeps its first 10000 frames of 20004: an animation may hold at most 10000 frames");
    EXPECT_GT(a->modCharge(), int64_t(PxAnimationController::kMaxFrames * sizeof(rt::Value)));  // charged again
}

// The heaviest ordinary content: a character sheet of 3,000 frames and a stage of 40 animated
// sprites from 4 sheets, all mods', load and play within a small part of the account.
TEST_F(AnimationMemoryTest, TheHeaviestOrdinarySheetsLoadAndPlay) {
    sprite->frames = sheet("mods/images/character.png", 3000, true);
    for (int pose = 0; pose < 30; ++pose) {
        std::vector<int32_t> indices;
        for (int i = 0; i < 100; ++i) indices.push_back(pose * 100 + i);
        sprite->animation->add("pose" + std::to_string(pose), indices, 24);
    }
    sprite->animation->addByPrefix("all", "walk", 24);
    std::vector<rt::Ref<px::PxAtlasFrames>> stage;
    for (int s = 0; s < 4; ++s) stage.push_back(sheet("mods/images/stage" + std::to_string(s) + ".png", 200, true));
    std::vector<rt::Ref<FakeSprite>> props;
    for (int p = 0; p < 40; ++p) {
        auto prop = rt::make<FakeSprite>();
        prop->frames = stage[size_t(p % 4)];
        prop->animation->addByPrefix("idle", "walk", 24);
        prop->animation->addByIndices("danceLeft", "walk", {0, 1, 2, 3, 4, 5, 6, 7}, "", 24, false);
        prop->animation->play("idle");
        props.push_back(prop);
    }
    sprite->animation->play("all");
    for (int frame = 0; frame < 601; ++frame) {
        sprite->animation->update(1.0 / 60);
        for (auto& prop : props) prop->animation->update(1.0 / 60);
    }
    EXPECT_EQ(sprite->animation->getNameList().size(), 31u);
    EXPECT_EQ(sprite->animation->get_curAnim()->curFrame, 240);
    for (auto& prop : props) EXPECT_EQ(prop->animation->getNameList().size(), 2u);
    EXPECT_GT(charged(), 0);
    EXPECT_LT(charged(), int64_t(16) << 20);
    for (auto& prop : props) prop->animation->destroy();
}

}  // namespace
