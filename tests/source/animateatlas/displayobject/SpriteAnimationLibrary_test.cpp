/*
 * Loads small generated exports into a library and checks what loading does to the data, what
 * lookups return and which exports are refused. The constructor does the heavy work: it validates
 * the parsed JSON, rewrites the timelines in place and indexes symbols and sprites by name. After
 * that, getSymbol hands out symbols and putSymbol returns them to per-name pools, state that lives
 * in the library and outlasts a single call. Faulty input must fail during construction, with a
 * message that gives the path to the faulty value.
 */
#include "source/animateatlas/displayobject/SpriteAnimationLibrary.h"

#include <gtest/gtest.h>

#include "runtime/Exception.h"
#include "source/animateatlas/AtlasTestExports.h"
#include "source/animateatlas/displayobject/SpriteMovieClip.h"
#include "source/animateatlas/displayobject/SpriteSymbol.h"

using namespace atlas_test;
using game::SpriteAnimationLibrary;

namespace {

// The value must hold a record, since the pointer is dereferenced without a check. The reference
// owns nothing, so the tree it was taken from has to outlive it.
const rt::Record& rec(const rt::Value& v) {
    return *v.record();
}

}  // namespace

// A rate that is absent, zero or negative falls back to 24, while a fraction such as 29.97 is kept
// unrounded.
TEST(SpriteAnimationLibrary, FrameRateFromMetadata) {
    struct Case {
        std::string metadata;
        double rate;
    } cases[] = {{"", 24},
                 {R"({})", 24},
                 {R"({"framerate": 0})", 24},
                 {R"({"framerate": -5})", 24},
                 {R"({"framerate": 30})", 30},
                 {R"({"framerate": 29.97})", 29.97}};
    for (auto& c : cases) {
        auto lib = library(animation(plainTimeline("Main", 1), {}, c.metadata));
        EXPECT_DOUBLE_EQ(lib->frameRate, c.rate) << c.metadata;
    }
}

TEST(SpriteAnimationLibrary, SymbolsByNameWithTheBitmapSymbolAndTheMainTimelineLast) {
    // A dictionary symbol named like the main timeline is replaced by it, and a later entry of the
    // same name replaces an earlier one.
    auto lib = library(animation(plainTimeline("Main", 3),
                                 {plainTimeline("Main", 7), plainTimeline("Other", 1), plainTimeline("Other", 2)}));
    EXPECT_EQ(lib->_defaultSymbolName, "Main");
    EXPECT_EQ(lib->getSymbol("Main")->get_numFrames(), 3);
    EXPECT_EQ(lib->getSymbol("Other")->get_numFrames(), 2);
    for (auto* name : {SpriteAnimationLibrary::BITMAP_SYMBOL_NAME}) {
        EXPECT_TRUE(lib->hasSymbol(name));
        EXPECT_TRUE(lib->hasAnimation(name));
        // The bitmap symbol comes from the library, not from the export, and its timeline has an
        // empty layer list. It can therefore be looked up and instantiated like a dictionary
        // symbol.
        EXPECT_EQ(rec(rec(lib->getSymbolData(name)).get("TIMELINE")).get("LAYERS").array()->length(), 0);
    }
    EXPECT_FALSE(lib->hasSymbol("Missing"));
    // An unknown name gives a null value here instead of an exception, unlike createAnimation.
    EXPECT_TRUE(lib->getSymbolData("Missing").isNull());
}

TEST(SpriteAnimationLibrary, AnimationNamesIgnoreCaseAndSkipTheBitmapSymbol) {
    auto lib = library(animation(plainTimeline("b", 1), {plainTimeline("A", 1), plainTimeline("C", 1)}));
    // Plain byte order would put "C" before "b", because capitals sort first; the comparison has
    // to fold case to give A, b, C.
    EXPECT_EQ(lib->getAnimationNames(), (std::vector<std::string>{"A", "b", "C"}));
    EXPECT_EQ(lib->getAnimationNames("b"), (std::vector<std::string>{"b"}));
    // Only the sorting ignores case. The filter is compared exactly, so "B" does not find "b".
    EXPECT_EQ(lib->getAnimationNames("B"), (std::vector<std::string>{}));
}

TEST(SpriteAnimationLibrary, PoolsHandBackTheSymbolPutThereAtFrameZero) {
    auto lib = library(animation(plainTimeline("Main", 4)));
    auto first = lib->getSymbol("Main");
    auto second = lib->getSymbol("Main");
    // The pool is still empty at this point, so both calls have to build a new symbol.
    EXPECT_NE(first.get(), second.get());
    // Frame and alpha are changed so that the checks after reuse can tell a reset symbol from one
    // that carries its last user's state.
    first->set_currentFrame(3);
    first->set_alpha(0.5);
    lib->putSymbol(first);
    // The same pool object must come back on every call; a copy would lose whatever putSymbol
    // stores.
    EXPECT_EQ(&lib->getSymbolPool("Main"), &lib->getSymbolPool("Main"));
    EXPECT_EQ(lib->getSymbolPool("Main").size(), 1u);
    auto again = lib->getSymbol("Main");
    EXPECT_EQ(again.get(), first.get());
    EXPECT_EQ(again->get_currentFrame(), 0);
    EXPECT_EQ(again->get_alpha(), 1);
    // Asking for the pool of a name that was never used gives an empty pool, not an error.
    EXPECT_TRUE(lib->getSymbolPool("Nothing").empty());
}

// A missing ATLAS or SPRITES entry counts as an empty sprite map. When two sprites share a name
// the later one wins, so "red" has width 5, not 3.
TEST(SpriteAnimationLibrary, SpriteMapReading) {
    struct Case {
        const char* text;
        const char* name;
        double expectedW;  // -1: no such sprite
    } cases[] = {
        {R"({"meta": {}})", "red", -1},
        {R"({"ATLAS": {}})", "red", -1},
        {R"({"ATLAS": {"SPRITES": [{"SPRITE": {"name": "red", "w": 3, "h": 1}},
                                   {"SPRITE": {"name": "red", "w": 5, "h": 1}}]}})",
         "red", 5},
    };
    for (auto& c : cases) {
        // Main has no layers on purpose: a keyframe naming a sprite that these maps lack would
        // make the load fail before the lookup is reached.
        auto lib = library(animation(symbol("Main", {})), c.text);
        rt::Value s = lib->getSpriteData(c.name);
        if (c.expectedW < 0)
            EXPECT_TRUE(s.isNull()) << c.text;
        else
            EXPECT_EQ(rec(s).get("w").asFloat(), c.expectedW);
    }
}

TEST(SpriteAnimationLibrary, PreprocessingReversesLayersOnceAndTurnsSpritesIntoInstances) {
    rt::Value data = rt::Json::parse(
        animation(symbol("Main", {layer("top", {key(0, 1, {sprite("green", 3, 4)})}), layer("bottom", {})})));
    rt::Value main = rec(data).get("ANIMATION");
    // This handle has to be taken before the library is built, because loading removes the
    // ATLAS_SPRITE_instance key from the element. At this point layer 0 is still "top", the file's
    // order.
    rt::Value placement =
        rec(rec(rec(rec(rec(main).get("TIMELINE")).get("LAYERS").array()->get(0)).get("Frames").array()->get(0))
                .get("elements")
                .array()
                ->get(0))
            .get("ATLAS_SPRITE_instance");
    // The constructor edits the tree behind `data`, so the records reached through `main` show the
    // result.
    auto lib = rt::make<SpriteAnimationLibrary>(data, rt::Json::parse(kSpritemap), sheet());
    const rt::Record& timeline = rec(rec(main).get("TIMELINE"));
    const rt::Array& layers = *timeline.get("LAYERS").array();
    // This flag marks a timeline as already reversed. Without it, a second pass would flip the
    // layers back and draw "bottom" over "top".
    EXPECT_TRUE(timeline.get("sortedForRender").asBool());
    EXPECT_EQ(rec(layers.get(0)).get("Layer_name").asString(), "bottom");
    // A second pass keeps the drawing order.
    SpriteAnimationLibrary::preprocessSymbolData(main);
    EXPECT_EQ(rec(layers.get(0)).get("Layer_name").asString(), "bottom");

    // "top" has moved from layer 0 to layer 1, so its keyframe is now found there.
    rt::Value element = rec(rec(layers.get(1)).get("Frames").array()->get(0)).get("elements").array()->get(0);
    EXPECT_FALSE(rec(element).has("ATLAS_SPRITE_instance"));
    const rt::Record& inst = rec(rec(element).get("SYMBOL_Instance"));
    // The sprite becomes an ordinary instance of the bitmap symbol, with the old placement kept
    // under "bitmap". Composition can then treat sprites and nested symbols alike.
    EXPECT_EQ(inst.get("SYMBOL_name").asString(), "___atlas_sprite___");
    EXPECT_EQ(inst.get("Instance_Name").asString(), "InstName");
    EXPECT_EQ(inst.get("symbolType").asString(), "graphic");
    EXPECT_EQ(inst.get("loop").asString(), "loop");
    EXPECT_EQ(inst.get("firstFrame").asInt(), 0);
    EXPECT_TRUE(inst.get("bitmap") == placement);
    EXPECT_TRUE(inst.get("Matrix3D") == SpriteAnimationLibrary::STD_MATRIX3D_DATA());
    const rt::Record& identity = rec(SpriteAnimationLibrary::STD_MATRIX3D_DATA());
    // All 16 entries must be present. The four on the diagonal add up to 4, and m30, the
    // horizontal shift, is 0.
    EXPECT_EQ(identity.size(), 16u);
    EXPECT_EQ(identity.get("m00").asFloat() + identity.get("m11").asFloat() + identity.get("m22").asFloat() +
                  identity.get("m33").asFloat(),
              4);
    EXPECT_EQ(identity.get("m30").asFloat(), 0);
    // The placement itself is untouched.
    EXPECT_EQ(rec(placement).get("name").asString(), "green");
    EXPECT_EQ(rec(placement).size(), 2u);
}

TEST(SpriteAnimationLibrary, BrokenExportsAreRefusedWithTheFaultNamed) {
    const std::string ok = plainTimeline("Main", 1);
    struct Case {
        std::string animation;
        std::string spritemap;
        // Compared as a substring, so a case may give just the end of the path, such as
        // "Frames[0].index must be a number".
        std::string message;
    } cases[] = {
        {"[]", kSpritemap, "Animation.json: the root must be an object"},
        {R"({"SYMBOL_DICTIONARY": {"Symbols": []}})", kSpritemap, "Animation.json: ANIMATION is missing"},
        {R"({"ANIMATION": )" + ok + "}", kSpritemap, "Animation.json: SYMBOL_DICTIONARY is missing"},
        {R"({"ANIMATION": )" + ok + R"(, "SYMBOL_DICTIONARY": {"Symbols": {}}})", kSpritemap,
         "SYMBOL_DICTIONARY.Symbols must be an array"},
        {R"({"ANIMATION": )" + ok + R"(, "SYMBOL_DICTIONARY": {"Symbols": [null]}})", kSpritemap,
         "SYMBOL_DICTIONARY.Symbols[0] is missing"},
        {animation(R"({"SYMBOL_name": 3, "TIMELINE": {"LAYERS": []}})"), kSpritemap,
         "ANIMATION.SYMBOL_name must be a string"},
        {animation(symbol("Main", {layer("L", {key(0, 1, {"null"})})})), kSpritemap,
         "ANIMATION.TIMELINE.LAYERS[0].Frames[0].elements[0] is missing"},
        {animation(symbol("Main", {layer("L", {R"({"index": "one", "elements": []})"})})), kSpritemap,
         "Frames[0].index must be a number"},
        {animation(symbol("Main", {layer("L", {key(0, 1, {sprite("purple")})})})), kSpritemap,
         "names the sprite \"purple\", which spritemap.json lacks"},
        {animation(symbol("Main", {layer("L", {key(0, 1, {R"({"SYMBOL_Instance": {"SYMBOL_name": "X"}})"})})})),
         kSpritemap, "SYMBOL_Instance.Matrix3D is missing"},
        {animation(symbol("Main", {layer("L", {key(0, 1, {inst("X", R"(, "color": {"redOffset": "9"})")})})})),
         kSpritemap, "color.redOffset must be a number"},
        {animation(symbol("Main", {layer("L", {key(0, 2000000, {})})})), kSpritemap,
         "duration is beyond the longest timeline allowed"},
        {animation(symbol("Main", {layer("L", {key(0, 60000, {}), key(60000, 60000, {})})})), kSpritemap,
         "LAYERS[0] is longer than the longest timeline allowed"},
        {animation(plainTimeline("Main", 1),
                   std::vector<std::string>(25, symbol("Long", {layer("a", {key(0, 90000, {})})}))),
         kSpritemap, "makes the timelines longer than allowed in all"},
        {animation(ok), "[]", "spritemap.json: the root must be an object"},
        {animation(ok), R"({"ATLAS": {"SPRITES": [{"SPRITE": {"name": "a", "w": 16000, "h": 16000}}]}})",
         "ATLAS.SPRITES[0].SPRITE is larger than a bitmap can be"},
        {animation(ok), R"({"ATLAS": {"SPRITES": [{"SPRITE": null}]}})", "ATLAS.SPRITES[0].SPRITE is missing"},
        {animation(ok), R"({"ATLAS": {"SPRITES": [{"SPRITE": {"name": "a", "w": -1, "h": 2}}]}})",
         "ATLAS.SPRITES[0].SPRITE.w is not a usable size"},
    };
    // The length limits are tested one by one. A duration of 60000 passes alone, but two in a row
    // make a layer of 120000, which is refused. 90000 passes for one layer, yet 25 such symbols
    // add up to 2250000 and break the limit on the total, even though they share one name.
    for (auto& c : cases) {
        std::string error = errorOf([&] { library(c.animation, c.spritemap); });
        EXPECT_NE(error.find(c.message), std::string::npos) << "\"" << error << "\" lacks " << c.message;
    }
    // Both JSON texts are good here, so the null sheet alone causes the exception.
    EXPECT_THROW(rt::make<SpriteAnimationLibrary>(rt::Json::parse(animation(ok)), rt::Json::parse(kSpritemap), nullptr),
                 rt::Exception);
}

TEST(SpriteAnimationLibrary, SymbolTreesThatCannotEndAreRefused) {
    // Every symbol is walked, also those the main timeline never shows.
    std::vector<std::string> chain;
    // S0 leads to S1 and so on up to S69, a chain of 70 without a cycle, so it is the depth limit
    // of 64 that stops it.
    for (int i = 0; i < 70; ++i)
        chain.push_back(
            symbol("S" + std::to_string(i), {layer("L", {key(0, 1, {inst("S" + std::to_string(i + 1))})})}));
    std::vector<std::string> wide;
    // Each of the five levels places 20 instances of the next, so W0 alone would need 20^5 =
    // 3200000 at the bottom. There is no cycle and the nesting is shallow, which leaves the limit
    // on the instance count to catch it.
    for (int i = 0; i < 5; ++i) {
        std::vector<std::string> children(20, inst("W" + std::to_string(i + 1)));
        wide.push_back(symbol("W" + std::to_string(i), {layer("L", {key(0, 1, children)})}));
    }
    struct Case {
        std::string animation;
        std::string message;
    } cases[] = {
        {animation(plainTimeline("Main", 1), {symbol("A", {layer("L", {key(0, 1, {inst("A")})})})}),
         "contains itself: A > A"},
        {animation(plainTimeline("Main", 1), {symbol("A", {layer("L", {key(0, 1, {inst("B")})})}),
                                              symbol("B", {layer("L", {key(0, 1, {inst("A")})})})}),
         "contains itself"},
        {animation(plainTimeline("Main", 1), chain), "is nested deeper than 64 levels"},
        {animation(plainTimeline("Main", 1), wide), "needs too many nested instances"},
    };
    for (auto& c : cases) {
        std::string error = errorOf([&] { library(c.animation); });
        EXPECT_NE(error.find(c.message), std::string::npos) << "\"" << error << "\" lacks " << c.message;
    }
    // A symbol used twice side by side is no cycle.
    auto lib =
        library(animation(symbol("Main", {layer("L", {key(0, 1, {inst("A"), inst("A")})})}), {plainTimeline("A", 1)}));
    // The walk must look for repeats along the current path only; remembering each symbol seen
    // anywhere would refuse this export.
    EXPECT_TRUE(lib->hasSymbol("A"));
}

TEST(SpriteAnimationLibrary, CreateAnimationSetsSmoothingAndNamesAMissingSymbol) {
    auto lib =
        library(animation(symbol("Main", {layer("L", {key(0, 1, {inst("Child")})})}), {plainTimeline("Child", 1)}));
    // The argument turns smoothing off, and the setting is stored on the library, where it applies
    // to symbols built later.
    auto clip = lib->createAnimation(true);
    EXPECT_EQ(clip->get_symbolName(), "Main");
    EXPECT_FALSE(lib->smoothing);
    // Symbols made after it have smoothing off.
    EXPECT_FALSE(lib->getSymbol("Child")->smoothing);
    EXPECT_EQ(errorOf([&] { lib->createAnimation(false, std::string("Ghost")); }), "Symbol not found: Ghost");
    // Smoothing is set before the symbol is looked up, so the failed call above has still switched
    // it back on.
    EXPECT_TRUE(lib->smoothing);
}
