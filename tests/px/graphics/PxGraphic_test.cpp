// Bitmap cache entries: factory keys, use counting, shared bitmaps, reloading, collections by kind.
#include "px/graphics/PxGraphic.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "GraphicsTestFixture.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/assets/Assets.h"
#include "px/graphics/frames/PxFrame.h"
#include "px/graphics/frames/PxFramesCollection.h"
#include "px/graphics/frames/PxTileFrames.h"
#include "runtime/Path.h"

namespace px::test {
namespace {

using PxGraphicTest = GraphicsTest;

// Follows a graphic from its factory call to its destruction, with the shared cache as the state
// that links the steps. A factory derives a key, returns the cached graphic if that key is taken,
// and otherwise makes a new one; asking for a unique graphic adds a number to the key instead. Use
// counts and flags decide when a graphic leaves the cache, and a count of holders per bitmap
// decides when its pixels are freed. Further tests cover the frame collections filed with a
// graphic and the reloading of asset pixels from disk.
TEST_F(PxGraphicTest, RectangleKeysAreSizeAndSignedColour) {
    struct Case {
        int w, h;
        uint32_t color;
        // The colour is written as a signed 32-bit number: 0xFFFFFFFF reads as -1, while
        // 0x7FFFFFFF has its top bit clear and stays positive.
        std::string key;
    } cases[] = {
        {10, 20, 0xFFFFFFFF, "10x20:-1"},
        {1, 1, 0xFF000000, "1x1:-16777216"},
        {3, 4, 0x00000000, "3x4:0"},
        {5, 6, 0x7FFFFFFF, "5x6:2147483647"},
    };
    for (auto& c : cases) {
        auto g = PxGraphic::fromRectangle(c.w, c.h, c.color);
        EXPECT_EQ(g->key, std::optional<std::string>(c.key));
        EXPECT_EQ(PxGraphic::fromRectangle(c.w, c.h, c.color), g);
        EXPECT_EQ(g->bitmap->getPixel32(c.w - 1, c.h - 1), c.color);
        // Making or finding a graphic does not count as using it; users have to raise the count
        // themselves.
        EXPECT_EQ(g->useCount, 0);
    }
    // The unique flag only makes the key unique.
    auto u = PxGraphic::fromRectangle(10, 20, 0xFFFFFFFF, true);
    // The key 10x20:-1 is in use from the loop above, so a 1 is appended. The ending -11 is the
    // colour -1 followed by that number, not another colour.
    EXPECT_EQ(u->key, std::optional<std::string>("10x20:-11"));
    EXPECT_FALSE(u->unique);
}

TEST_F(PxGraphicTest, BitmapKeysFollowTheCachedHolder) {
    auto b = rt::make<gfx::BitmapData>(4, 4);
    auto g = PxGraphic::fromBitmapData(b);
    EXPECT_EQ(g->key, std::optional<std::string>("pixels"));
    EXPECT_EQ(PxGraphic::fromBitmapData(b), g);

    auto named = PxGraphic::fromBitmapData(b, false, std::string("named"));
    EXPECT_NE(named, g);
    EXPECT_EQ(named->bitmap, b);  // a second key for the same pixels

    // Unique: a free variant of the first key (in text order) holding the bitmap.
    auto own = PxGraphic::fromBitmapData(b, true);
    // Both "named" and "pixels" hold this bitmap. "named" sorts first, so it is the one that
    // receives the number.
    EXPECT_EQ(own->key, std::optional<std::string>("named1"));
    EXPECT_NE(own->bitmap, b);
    EXPECT_TRUE(own->unique);

    // The last argument keeps the graphic out of the cache. It then has no key at all, even though
    // one was passed.
    auto loose = PxGraphic::fromBitmapData(b, false, std::string("ignored"), false);
    EXPECT_EQ(loose->key, std::nullopt);
    EXPECT_FALSE(cache().checkCache("ignored"));
}

TEST_F(PxGraphicTest, FrameKeysUseTheNameOrTheRectangleDebugText) {
    auto g = PxGraphic::createGraphic(coordBitmap(64, 64), std::string("g"));
    auto unnamed = rt::make<PxFrame>(g.get());
    unnamed->set_frame(PxRect::get(0, 0, 32, 32));
    unnamed->sourceSize->set(32, 32);
    // Frames that go through a collection get their matrices when pushed. This one is built by
    // hand, so it has to be done here, after the rectangle and size are set.
    unnamed->cacheFrameMatrix();
    auto fromUnnamed = PxGraphic::fromFrame(unnamed);
    EXPECT_EQ(fromUnnamed->key, std::optional<std::string>("g:(x: 0 | y: 0 | w: 32 | h: 32)"));
    EXPECT_EQ(PxGraphic::fromFrame(unnamed, false, std::nullopt, false), fromUnnamed);  // looked up even so

    auto named = rt::make<PxFrame>(g.get());
    named->name = "walk0001";
    named->set_frame(PxRect::get(16, 8, 8, 4));
    named->sourceSize->set(8, 4);
    named->cacheFrameMatrix();
    auto copy = PxGraphic::fromFrame(named);
    EXPECT_EQ(copy->key, std::optional<std::string>("g:walk0001"));
    ASSERT_EQ(copy->width, 8);
    // The pixels of the sheet encode their own position, so the copy's first pixel must be the one
    // from (16, 8) and its last, at (7, 3), the one from (16 + 7, 8 + 3).
    EXPECT_EQ(copy->bitmap->getPixel32(0, 0), coord(16, 8));
    EXPECT_EQ(copy->bitmap->getPixel32(7, 3), coord(23, 11));
    auto image = copy->get_imageFrame();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->frames[0]->name, std::optional<std::string>("walk0001"));
    // The image frame is made on first request and kept, so a second request gives the same
    // collection.
    EXPECT_EQ(copy->get_imageFrame(), image);
}

TEST_F(PxGraphicTest, FromGraphicIsTheSameGraphicUnlessUnique) {
    auto g = PxGraphic::createGraphic(coordBitmap(4, 4), std::string("src"));
    g->assetsKey = "images/src.png";
    // Without the unique flag the given key is ignored, since the graphic passed in is itself the
    // answer.
    EXPECT_EQ(PxGraphic::fromGraphic(g, false, std::string("other")), g);
    auto u = PxGraphic::fromGraphic(g, true);
    EXPECT_EQ(u->key, std::optional<std::string>("src1"));
    EXPECT_TRUE(u->unique);
    EXPECT_EQ(u->assetsKey, g->assetsKey);
    // The unique graphic owns a copy of the pixels, so drawing on one leaves the other unchanged.
    EXPECT_NE(u->bitmap, g->bitmap);
    EXPECT_EQ(u->bitmap->getPixel32(3, 2), coord(3, 2));
    EXPECT_EQ(cache().get("src1"), u);
}

TEST_F(PxGraphicTest, LastUserLeavingRemovesUnlessPersistentOrKept) {
    struct Case {
        bool persist, destroyOnNoUse, removed;
    } cases[] = {{false, true, true}, {true, true, false}, {false, false, false}};
    for (auto& c : cases) {
        auto g = PxGraphic::createGraphic(rt::make<gfx::BitmapData>(2, 2), std::string("k"));
        // Both flags are set before the count moves, because the decision to remove is taken when
        // the count drops back to 0.
        g->persist = c.persist;
        g->destroyOnNoUse = c.destroyOnNoUse;
        g->incrementUseCount();
        g->decrementUseCount();
        EXPECT_EQ(g->isDestroyed(), c.removed);
        EXPECT_EQ(cache().checkCache("k"), !c.removed);
        EXPECT_EQ(g->useCount, 0);
        // Two of the three cases leave their graphic cached, and the next round needs the key "k"
        // to be free.
        cache().reset();
    }
    auto g = PxGraphic::createGraphic(rt::make<gfx::BitmapData>(2, 2), std::string("k"));
    g->destroyOnNoUse = false;
    rt::Value v(g);
    // Writing the field by name changes the number without asking whether the graphic is still
    // needed, so it stays cached with a count of 0.
    rt::setField(v, "_useCount", rt::Value(0), rt::NullMode::Strict);  // no check
    EXPECT_TRUE(cache().checkCache("k"));
    // The count is already 0, so switching this flag on is enough to remove the graphic at once,
    // without any user leaving.
    rt::setField(v, "_destroyOnNoUse", rt::Value(true), rt::NullMode::Strict);  // the check runs
    EXPECT_FALSE(cache().checkCache("k"));
    EXPECT_TRUE(g->isDestroyed());
}

TEST_F(PxGraphicTest, GraphicsSharingABitmapNeverFreeEachOthersPixels) {
    auto b = coordBitmap(4, 4);
    auto first = PxGraphic::fromBitmapData(b);
    auto second = PxGraphic::fromBitmapData(b, false, std::string("second"));
    EXPECT_EQ(PxGraphic::bitmapHolders(b.get()), 2);

    // Removing the first graphic lowers the number of holders from 2 to 1, so the bitmap must stay
    // usable for the second.
    cache().remove(first);
    EXPECT_TRUE(first->isDestroyed());
    EXPECT_FALSE(b->isDisposed());
    EXPECT_EQ(second->bitmap->getPixel32(1, 2), coord(1, 2));

    cache().remove(second);
    EXPECT_TRUE(b->isDisposed());
    // The test's own reference keeps the bitmap object alive after its pixels are gone, so its
    // pointer can still be used for the lookup.
    EXPECT_EQ(PxGraphic::bitmapHolders(b.get()), 0);

    // Destroying twice changes nothing more.
    second->destroy();
    EXPECT_EQ(second->frameCollections, nullptr);
}

TEST_F(PxGraphicTest, SetBitmapIgnoresNullAndDestroyReleasesEverything) {
    auto g = PxGraphic::createGraphic(rt::make<gfx::BitmapData>(6, 3), std::string("k"));
    g->set_bitmap(nullptr);
    EXPECT_EQ(g->width, 6);
    EXPECT_EQ(g->height, 3);
    EXPECT_TRUE(g->get_isLoaded());
    // The graphic was made from a plain bitmap and has no asset to load from again, so its pixels
    // may not be dropped.
    EXPECT_FALSE(g->get_canBeDumped());

    auto tiles = PxTileFrames::fromGraphic(g.get(), PxPoint::get(3, 3));
    auto atlas = rt::make<PxFramesCollection>(g.get(), PxFrameCollectionType::ATLAS());
    atlas->addSpriteSheetFrame(PxRect::get(0, 0, 2, 2));
    auto image = g->get_imageFrame();
    // The tile is taken out before the graphic is destroyed, because the collection's list is
    // empty afterwards and the frame could no longer be reached.
    rt::Ref<PxFrame> tile = tiles->frames[0];

    g->destroy();
    EXPECT_TRUE(g->bitmap->isDisposed());
    EXPECT_EQ(g->width, 6);  // kept as they were
    EXPECT_EQ(g->key, std::nullopt);
    EXPECT_EQ(g->frameCollections, nullptr);
    EXPECT_EQ(tiles->get_numFrames(), 0);
    EXPECT_EQ(tiles->get_parent(), nullptr);
    EXPECT_EQ(atlas->border, nullptr);
    EXPECT_EQ(image->type, nullptr);
    EXPECT_EQ(tile->frame, nullptr);
}

TEST_F(PxGraphicTest, CollectionsAreFiledByKindInKindOrder) {
    auto g = PxGraphic::createGraphic(rt::make<gfx::BitmapData>(8, 8), std::string("k"));
    auto atlas = rt::make<PxFramesCollection>(g.get(), PxFrameCollectionType::ATLAS());
    auto image = rt::make<PxFramesCollection>(g.get(), PxFrameCollectionType::IMAGE());
    auto tiles = rt::make<PxFramesCollection>(g.get(), PxFrameCollectionType::TILES());
    // A collection without a type is not filed under any kind, so the seven collections made here
    // give only what the six typed ones produce.
    auto untyped = rt::make<PxFramesCollection>(g.get());
    auto user1 = rt::make<PxFramesCollection>(g.get(), PxFrameCollectionType::USER("fonts"));
    // USER kinds are compared by their text, not by object: the two "fonts" collections share one
    // list and "other" gets its own, which makes five kinds in total.
    auto user2 = rt::make<PxFramesCollection>(g.get(), PxFrameCollectionType::USER("fonts"));
    auto user3 = rt::make<PxFramesCollection>(g.get(), PxFrameCollectionType::USER("other"));

    std::vector<std::string> order;
    // Walking the map follows the order of the kinds, whatever was created first; the separate
    // list of types keeps the order of creation.
    for (auto& [kind, list] : *g->frameCollections) order.push_back(kind->constructorName());
    EXPECT_EQ(order, (std::vector<std::string>{"IMAGE", "TILES", "ATLAS", "USER", "USER"}));
    ASSERT_EQ(g->frameCollectionTypes.size(), 5u);
    EXPECT_EQ(g->frameCollectionTypes[0], PxFrameCollectionType::ATLAS());  // order of creation
    EXPECT_EQ(g->getFramesCollections(PxFrameCollectionType::USER("fonts")).size(), 2u);
    EXPECT_EQ(g->getFramesCollections(PxFrameCollectionType::USER("other")).size(), 1u);
    EXPECT_EQ(g->getFramesCollections(PxFrameCollectionType::ATLAS()).front(), atlas);

    // The enum is reachable by name; USER takes its text.
    const rt::EnumInfo* info = rt::EnumInfo::find("px.graphics.frames.PxFrameCollectionType");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->create("ATLAS").enumValue(), PxFrameCollectionType::ATLAS().get());
}

TEST_F(PxGraphicTest, EmptyFramesHaveASizeButNoPixels) {
    auto g = PxGraphic::createGraphic(rt::make<gfx::BitmapData>(8, 8), std::string("k"));
    // The size is 12x7 although the bitmap is 8x8, as an empty frame is not limited by the bitmap.
    auto f = g->getEmptyFrame(PxPoint::weak(12, 7));
    EXPECT_EQ(f->type, PxFrame::EMPTY);
    EXPECT_EQ(f->frame->width, 0);
    EXPECT_EQ(f->sourceSize->x, 12);
    EXPECT_EQ(f->sourceSize->y, 7);
    // Asking the graphic for an empty frame does not file a collection with it.
    EXPECT_TRUE(g->frameCollectionTypes.empty());
    auto painted = f->paint();
    EXPECT_EQ(painted->get_width(), 12);
    // Painting gives a clear bitmap of the source size, and (11, 6) is its last pixel.
    EXPECT_EQ(painted->getPixel32(11, 6), 0u);
}

// An asset library over a temporary folder holding generated images.
class PxGraphicAssetsTest : public GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        // The process id in the name keeps test processes that run at the same time out of each
        // other's folder.
        dir = std::filesystem::temp_directory_path() / ("px_graphic_assets_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir / "images");
        writeImage(0xFF112233);
        // The stream is a temporary that closes at the end of this statement, so the manifest is
        // complete on disk before it is read below.
        std::ofstream(dir / "manifest.json")
            << R"({"name": "gtest", "rootPath": ".", "assets": [{"id": "pic", "path": "images/pic.png", "type": "IMAGE"}]})";
        assets::Assets::registerLibrary(
            "gtest", assets::AssetLibrary::fromManifestFile((dir / "manifest.json").string(), dir.string()));
    }
    void TearDown() override {
        GraphicsTest::TearDown();
        // The library is unloaded before its folder is deleted, and the name gtest is free again
        // when the next test registers it.
        assets::Assets::unloadLibrary("gtest");
        std::filesystem::remove_all(dir);
    }
    void writeImage(uint32_t color) {
        auto png = rt::make<gfx::BitmapData>(3, 2, true, color)->encodePNG();
        // The stream closes when the method returns, so a load that follows sees the whole image.
        // Calling this again overwrites the same file.
        std::ofstream out(dir / "images" / "pic.png", std::ios::binary);
        out.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    }
    std::filesystem::path dir;
};

TEST_F(PxGraphicAssetsTest, AssetGraphicsAreCachedUnderTheirIdAndUniqueOnesCountUp) {
    auto g = PxGraphic::fromAssetKey("gtest:pic");
    ASSERT_TRUE(g);
    EXPECT_EQ(g->key, std::optional<std::string>("gtest:pic"));
    EXPECT_EQ(g->assetsKey, std::optional<std::string>("gtest:pic"));
    EXPECT_TRUE(g->get_canBeDumped());
    EXPECT_EQ(PxGraphic::fromAssetKey("gtest:pic"), g);
    EXPECT_EQ(g->useCount, 0);
    // The asset system keeps no copy of its own, which leaves the graphic in charge of the pixels.
    EXPECT_FALSE(assets::Assets::hasCachedBitmapData("gtest:pic"));

    // The plain key is taken, so unique requests count up from 1, and each loads its own bitmap.
    auto u1 = PxGraphic::fromAssetKey("gtest:pic", true);
    auto u2 = PxGraphic::fromAssetKey("gtest:pic", true);
    EXPECT_EQ(u1->key, std::optional<std::string>("gtest:pic1"));
    EXPECT_EQ(u2->key, std::optional<std::string>("gtest:pic2"));
    EXPECT_TRUE(u1->unique);
    EXPECT_NE(u1->bitmap, u2->bitmap);

    auto loose = PxGraphic::fromAssetKey("gtest:pic", false, std::nullopt, false);
    EXPECT_EQ(loose->key, std::nullopt);
    EXPECT_EQ(loose->assetsKey, std::nullopt);
    // Outside the cache the asset key is dropped as well, and without it the pixels could not be
    // brought back.
    EXPECT_FALSE(loose->get_canBeDumped());

    EXPECT_EQ(PxGraphic::fromAssetKey("gtest:missing"), nullptr);
    // A failed load returns null and must not leave an entry behind under that key.
    EXPECT_FALSE(cache().checkCache("gtest:missing"));
}

TEST_F(PxGraphicAssetsTest, AReloadBringsFreshPixelsAndFreesTheOldOnes) {
    auto g = PxGraphic::fromAssetKey("gtest:pic");
    // This reference lets the test look at the old bitmap after the graphic has replaced it.
    rt::Ref<gfx::BitmapData> old = g->bitmap;
    auto plain = PxGraphic::createGraphic(rt::make<gfx::BitmapData>(1, 1), std::string("plain"));
    rt::Ref<gfx::BitmapData> plainBitmap = plain->bitmap;

    // Changing the file has no effect on the loaded graphic by itself; only the reload below reads
    // it again.
    writeImage(0xFF445566);
    g->onContext();  // never dumped: nothing
    EXPECT_EQ(g->bitmap, old);
    cache().onAssetsReload();
    EXPECT_NE(g->bitmap, old);
    EXPECT_EQ(g->bitmap->getPixel32(0, 0), 0xFF445566u);
    EXPECT_FALSE(g->isDumped);
    EXPECT_TRUE(old->isDisposed());
    // The plain graphic has no asset behind it, so a reload leaves its bitmap alone.
    EXPECT_EQ(plain->bitmap, plainBitmap);
}

}  // namespace
}  // namespace px::test
