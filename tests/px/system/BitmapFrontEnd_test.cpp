// The bitmap cache: unique keys, keys of padded sheets, removal rules and the white pixel.
#include "px/system/frontEnds/BitmapFrontEnd.h"

#include <gtest/gtest.h>

#include "../graphics/GraphicsTestFixture.h"
#include "px/graphics/frames/PxFrame.h"
#include "runtime/ClassInfo.h"
#include "runtime/Path.h"

namespace px::test {
namespace {

using BitmapFrontEndTest = GraphicsTest;

// Builds a new 2 x 2 bitmap on each call, so two calls with one key give two distinct graphics.
// Callers may drop the result, because the cache entry keeps the graphic alive.
PxGraphic::Ref cacheUnder(const std::string& key) {
    return PxGraphic::createGraphic(rt::make<gfx::BitmapData>(2, 2), key);
}

TEST_F(BitmapFrontEndTest, UniqueKeysShareOneCounterThatNeverGoesBack) {
    BitmapFrontEnd& c = cache();
    EXPECT_EQ(c.getUniqueKey("free"), "free");
    EXPECT_EQ(c.getUniqueKey(std::nullopt), "pixels");
    // Neither call had to number its key, since "free" and "pixels" were both unused, so the
    // counter stays at 0.
    EXPECT_EQ(c._lastUniqueKeyIndex, 0);

    cacheUnder("a");
    EXPECT_EQ(c.getUniqueKey("a"), "a1");
    EXPECT_EQ(c._lastUniqueKeyIndex, 1);
    cacheUnder("b");
    // "b1" would be free, but the counter already stands at 1 from "a1" and moves on to 2. One
    // counter serves all base names.
    EXPECT_EQ(c.getUniqueKey("b"), "b2");

    cacheUnder("pixels");
    cacheUnder("pixels3");
    cacheUnder("pixels4");
    // The counter stands at 2, so the search tries "pixels3" and "pixels4", finds both taken and
    // stops at "pixels5".
    EXPECT_EQ(c.getUniqueKey(std::nullopt), "pixels5");
    EXPECT_EQ(c._lastUniqueKeyIndex, 5);
    // reset keeps the counter.
    c.reset();
    cacheUnder("a");
    // The reset emptied the cache, so "a" had to be cached again to be taken. The number then goes
    // on from 5 to 6 instead of starting at 1.
    EXPECT_EQ(c.getUniqueKey("a"), "a6");
}

TEST_F(BitmapFrontEndTest, GenerateKeyPrefersTheCallersKey) {
    BitmapFrontEnd& c = cache();
    cacheUnder("mine");
    struct Case {
        std::optional<std::string> system, user;
        bool unique;
        std::string expected;
    } cases[] = {
        {"sys", "mine", false, "mine"},  // an existing key comes back as it is
        {"sys", std::nullopt, false, "sys"},
        {std::nullopt, std::nullopt, false, "pixels"},
        {"sys", "mine", true, "mine1"},
    };
    // The user key wins over the system key, and "pixels" stands in when both are absent. With the
    // unique flag the taken key "mine" gets the first number, giving "mine1".
    for (auto& k : cases) EXPECT_EQ(c.generateKey(k.system, k.user, k.unique), k.expected);
}

TEST_F(BitmapFrontEndTest, KeysOfPaddedSheetsNameEveryGivenPartInFixedOrder) {
    struct Case {
        PxPoint::Ref size, spacing, border;
        PxRect::Ref region;
        std::string expected;
    } cases[] = {
        {nullptr, nullptr, nullptr, nullptr, "tiles"},
        {nullptr, nullptr, nullptr, PxRect::get(0, 0, 32.5, 8), "tiles_Region:0_0_32.5_8"},
        {PxPoint::get(16, 16), PxPoint::get(2, 2), PxPoint::get(1, 1), nullptr,
         "tiles_FrameSize:16_16_Spaces:2_2_Border:1_1"},
        {PxPoint::get(1e21, 0.5), nullptr, PxPoint::get(-1, 0), PxRect::get(1, 2, 3, 4),
         "tiles_Region:1_2_3_4_FrameSize:1e+21_0.5_Border:-1_0"},
    };
    // The region is the last argument but the first part of the key. A null part is left out
    // altogether, whole numbers carry no decimals, and 1e21 is written as "1e+21".
    for (auto& k : cases) {
        EXPECT_EQ(BitmapFrontEnd::getKeyWithSpacesAndBorders("tiles", k.size, k.spacing, k.border, k.region),
                  k.expected);
    }
}

TEST_F(BitmapFrontEndTest, ClearingKeepsWhatIsUsedOrPersistentAndClearUnusedKeepsWhatMustStay) {
    BitmapFrontEnd& c = cache();
    auto used = cacheUnder("used");
    // One use is enough to keep this graphic through both clearUnused and clearCache.
    used->incrementUseCount();
    auto persistent = cacheUnder("persistent");
    persistent->persist = true;
    auto kept = cacheUnder("kept");
    kept->destroyOnNoUse = false;  // a plain write: no check runs
    auto negative = cacheUnder("negative");
    // Written straight into the field, so the graphic stays cached with a count below zero.
    negative->useCount = -1;
    auto idle = cacheUnder("idle");

    c.removeIfNoUse(negative);  // only an exact zero counts here
    EXPECT_TRUE(c.checkCache("negative"));

    // This pass does drop the count of -1 that removeIfNoUse left alone. "kept" also has no users
    // but stays, because its destroyOnNoUse is false.
    c.clearUnused();
    EXPECT_TRUE(c.checkCache("kept"));
    EXPECT_FALSE(c.checkCache("idle"));
    EXPECT_TRUE(idle->isDestroyed());
    EXPECT_FALSE(c.checkCache("negative"));

    // Here destroyOnNoUse gives no protection: "kept" has no users and is not persistent, so it
    // goes.
    c.clearCache();
    EXPECT_TRUE(c.checkCache("used"));
    EXPECT_TRUE(c.checkCache("persistent"));
    EXPECT_FALSE(c.checkCache("kept"));
    EXPECT_TRUE(kept->isDestroyed());

    // A reset spares neither used nor persistent graphics, so references held from outside now
    // point at destroyed ones.
    c.reset();
    EXPECT_TRUE(c._cache.empty());
    EXPECT_TRUE(used->isDestroyed());
    EXPECT_TRUE(persistent->isDestroyed());
}

TEST_F(BitmapFrontEndTest, RemovingAnOlderGraphicNeverEvictsTheOneThatReplacedIt) {
    BitmapFrontEnd& c = cache();
    auto older = cacheUnder("shared");
    auto newer = cacheUnder("shared");  // replaces the entry, destroys nothing
    EXPECT_EQ(c.get("shared"), newer);
    EXPECT_FALSE(older->isDestroyed());

    // The older one's users let go: it goes, the live entry stays.
    older->incrementUseCount();
    // The count falls from 1 to 0, which destroys the older graphic. Its key now names the newer
    // one, so removal has to compare the graphic itself; going by key alone would evict the live
    // entry.
    older->decrementUseCount();
    EXPECT_TRUE(older->isDestroyed());
    EXPECT_EQ(c.get("shared"), newer);
    EXPECT_FALSE(newer->isDestroyed());
    EXPECT_FALSE(newer->bitmap->isDisposed());

    c.remove(older);  // twice is harmless too
    EXPECT_EQ(c.get("shared"), newer);

    c.removeByKey("shared");
    EXPECT_FALSE(c.checkCache("shared"));
    EXPECT_TRUE(newer->isDestroyed());
    // A null graphic and an absent key are both accepted and do nothing.
    c.remove(nullptr);
    c.removeByKey(std::nullopt);
}

TEST_F(BitmapFrontEndTest, FindsTheKeyOfTheVeryBitmapOnly) {
    BitmapFrontEnd& c = cache();
    auto g = cacheUnder("k");
    EXPECT_EQ(c.findKeyForBitmap(g->bitmap.get()), std::optional<std::string>("k"));
    // The clone has the same size and pixels but is another object, so the search must go by
    // identity and not by content.
    auto lookalike = g->bitmap->clone();
    EXPECT_EQ(c.findKeyForBitmap(lookalike.get()), std::nullopt);
}

TEST_F(BitmapFrontEndTest, AddTakesGraphicsBitmapsAndAssetIds) {
    BitmapFrontEnd& c = cache();
    auto g = cacheUnder("g");
    EXPECT_EQ(c.add(rt::Value(g)), g);
    // The graphic is already cached and no unique copy is asked for, so the new key "other" is
    // ignored.
    EXPECT_EQ(c.add(rt::Value(g), false, std::string("other")), g);
    // Asking for a unique entry makes a second graphic. Its key is numbered from the source's own
    // key, "g" to "g1".
    auto copy = c.add(rt::Value(g), true);
    EXPECT_NE(copy, g);
    EXPECT_EQ(copy->key, std::optional<std::string>("g1"));

    auto b = rt::make<gfx::BitmapData>(3, 3);
    auto fromBitmap = c.add(rt::Value(b));
    EXPECT_EQ(fromBitmap->key, std::optional<std::string>("pixels"));
    // The second add finds the bitmap already cached and returns the same graphic instead of
    // making one under "pixels1".
    EXPECT_EQ(c.add(rt::Value(b)), fromBitmap);

    EXPECT_EQ(c.add(rt::Value("no/such/image.png")), nullptr);

    auto rect = c.create(10, 10, 0xFFFFFFFF);
    // The key is made of the size and the colour, with the colour printed as a signed 32-bit
    // number: 0xFFFFFFFF reads as -1.
    EXPECT_EQ(rect->key, std::optional<std::string>("10x10:-1"));
}

TEST_F(BitmapFrontEndTest, WhitePixelIsPersistentAndMadeAgainAfterAReset) {
    BitmapFrontEnd& c = cache();
    auto white = c.get_whitePixel();
    ASSERT_TRUE(white);
    EXPECT_EQ(white, c.get_whitePixel());
    PxGraphic* owner = white->get_parent();
    ASSERT_NE(owner, nullptr);
    EXPECT_EQ(owner->key, std::optional<std::string>("whitePixels"));
    EXPECT_TRUE(owner->persist);
    EXPECT_EQ(owner->bitmap->getPixel32(9, 9), 0xFFFFFFFFu);
    // The owner has no recorded user here; its persist flag is what carries it through this call.
    c.clearCache();
    EXPECT_EQ(c.get_whitePixel(), white);

    c.reset();
    auto again = c.get_whitePixel();
    ASSERT_TRUE(again);
    // The test still holds the old frame, so the new one cannot share its address and the
    // comparison is meaningful. A frame remembered across the reset would belong to a destroyed
    // graphic.
    EXPECT_NE(again, white);
    EXPECT_FALSE(again->get_parent()->isDestroyed());
}

TEST_F(BitmapFrontEndTest, InstalledAsTheGlobalBitmapFrontEnd) {
    // With the global empty, instance() has to create a front end and install it there.
    PxG::bitmap = nullptr;
    BitmapFrontEnd& made = BitmapFrontEnd::instance();
    EXPECT_EQ(PxG::bitmap.get(), &made);
    EXPECT_EQ(made.get_maxTextureSize(), 0);  // no GL context in these tests

    // Scripts reach it by name.
    rt::Value front(PxG::bitmap);
    rt::Value key = rt::callMethod(front, "getUniqueKey", {}, rt::NullMode::Strict);
    EXPECT_EQ(key.asString(), "pixels");
}

}  // namespace
}  // namespace px::test
