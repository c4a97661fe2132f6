// What frames made for mods hold, in the account of mods' memory: a mod's frame list in every
// format read into frames of any picture, frames cut from a mod's picture, frames a script makes.
// The charge is what the frames really take of the heap, it lasts as long as they do, past the
// account the list is refused whole with its picture's name and leaves nothing cached, and the
// game's own frames are never charged.
#include "px/graphics/frames/PxModInput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "platform/gfx/BitmapData.h"
#include "px/graphics/PxGraphic.h"
#include "px/graphics/frames/PxAtlasFrames.h"
#include "px/graphics/frames/PxTileFrames.h"
#include "px/math/PxBasePoint.h"
#include "px/system/frontEnds/BitmapFrontEnd.h"
#include "runtime/Json.h"
#include "runtime/ModMemory.h"
#include "runtime/ScriptMemory.h"
#include "runtime/Xml.h"
#include "tests/support/HeapBytes.h"

namespace {

using px::BitmapFrontEnd;
using px::PxAtlasFrames;
using px::PxFrameCollectionType;
using px::PxGraphic;
using px::PxTileFrames;
using rt::ModMemory;

// The same frames of one-pixel regions, named `prefix` and a number, in each format: the
// description a reader is given (JSON already parsed, so that only the frames are charged).
struct Format {
    const char* what;
    std::function<rt::Value(int count, const std::string& prefix)> description;
    std::function<PxAtlasFrames::Ref(const PxGraphic::Ref&, const rt::Value&)> read;
};

std::string sparrow(int count, const std::string& prefix) {
    std::string xml = "<TextureAtlas imagePath=\"x.png\">";
    for (int i = 0; i < count; ++i)
        xml += "<SubTexture name=\"" + prefix + std::to_string(i) + "\" x=\"0\" y=\"0\" width=\"1\" height=\"1\"/>";
    return xml + "</TextureAtlas>";
}

const Format kFormats[] = {
    {"sparrow XML", [](int count, const std::string& prefix) { return rt::Value(sparrow(count, prefix)); },
     [](const PxGraphic::Ref& g, const rt::Value& d) { return PxAtlasFrames::fromSparrow(g, d); }},
    {"packer text",
     [](int count, const std::string& prefix) {
         std::string text;
         for (int i = 0; i < count; ++i) text += prefix + std::to_string(i) + " = 0 0 1 1\n";
         return rt::Value(text);
     },
     [](const PxGraphic::Ref& g, const rt::Value& d) { return PxAtlasFrames::fromSpriteSheetPacker(g, d); }},
    {"packer JSON",
     [](int count, const std::string& prefix) {
         std::string json = "{\"frames\": {";
         for (int i = 0; i < count; ++i)
             json += std::string(i ? "," : "") + "\"" + prefix + std::to_string(i) +
                     "\": {\"frame\": {\"x\": 0, \"y\": 0, \"w\": 1, \"h\": 1}, \"rotated\": false, "
                     "\"sourceSize\": {\"w\": 1, \"h\": 1}, \"spriteSourceSize\": {\"x\": 0, \"y\": 0}}";
         return rt::Json::parse(json + "}}");
     },
     [](const PxGraphic::Ref& g, const rt::Value& d) { return PxAtlasFrames::fromTexturePackerJson(g, d); }},
};

class ModFramesTest : public ::testing::Test {
protected:
    void SetUp() override {
        BitmapFrontEnd::instance().reset();
        base_ = ModMemory::used();
    }
    void TearDown() override {
        BitmapFrontEnd::instance().reset();
        EXPECT_EQ(ModMemory::used(), base_) << "mods' memory not given back";
    }
    // A 2 x 2 picture of the game's own (not charged) or of a mod's (charged as its pixels are).
    static PxGraphic::Ref picture(const std::string& key, bool mods) {
        rt::Ref<gfx::BitmapData> bitmap;
        if (mods) {
            gfx::BitmapData::ModCharge charge(key);
            bitmap = rt::make<gfx::BitmapData>(2, 2, true, 0);
        } else {
            bitmap = rt::make<gfx::BitmapData>(2, 2, true, 0);
        }
        return BitmapFrontEnd::instance().addBitmap(bitmap, false, key);
    }
    static size_t atlases(const PxGraphic::Ref& g) {
        return g->getFramesCollections(PxFrameCollectionType::ATLAS()).size();
    }
    // Bytes charged since the test began.
    int64_t charged() const { return ModMemory::used() - base_; }
    int64_t base_ = 0;
};

// A frame list given as text (a mod's file, a script's) is charged for every frame it makes, in
// every format, for as long as the frames live: destroying the collection gives it all back.
TEST_F(ModFramesTest, AModsListIsChargedWhileItsFramesLive) {
    for (const Format& f : kFormats) {
        SCOPED_TRACE(f.what);
        PxGraphic::Ref g = picture(std::string("game/") + f.what, false);
        PxAtlasFrames::Ref atlas = f.read(g, f.description(500, "walk"));
        ASSERT_TRUE(atlas);
        ASSERT_EQ(atlas->get_numFrames(), 500);
        // At least each frame's object and its four helpers.
        EXPECT_GE(charged(), 500 * int64_t(sizeof(px::PxFrame) + 2 * sizeof(px::PxRect) + 2 * sizeof(px::PxPoint)));
        atlas->destroy();
        EXPECT_EQ(charged(), 0);
    }
}

// The charge is what the frames and the collection's entries take of the heap (within what the
// allocator rounds), for short names and names long enough to be kept outside the text.
TEST_F(ModFramesTest, TheChargeIsWhatTheFramesHold) {
    // Helpers the pools hold would stand in for the frames' own and hide what they take.
    px::PxRect::get_pool().clearStorage();
    px::PxBasePoint::pool().clearStorage();
    const int kCount = 20000;
    for (const char* prefix : {"f", "a frame name of thirty chars "}) {
        SCOPED_TRACE(prefix);
        PxGraphic::Ref g = picture(std::string("mods/") + prefix, true);
        const std::string text = sparrow(kCount, prefix);
        const int64_t before = charged();
        const size_t heapBefore = testsupport::heapBytes();
        PxAtlasFrames::Ref atlas = PxAtlasFrames::fromSparrow(g, text);
        ASSERT_TRUE(atlas);
        atlas->getFrameIndex(atlas->frames[1].get());  // the position index, which animations build
        const double held = double(testsupport::heapBytes() - heapBefore);
        const double charge = double(charged() - before);
        // Within 1% below: what the read itself leaves (a map's buckets, a release build's allocator
        // caches) lands in the same span; a part of each frame left out would be a fifth or more.
        EXPECT_GE(charge, 0.99 * held) << "per frame: charged " << charge / kCount << ", held " << held / kCount;
        EXPECT_LE(charge, 1.35 * held) << "per frame: charged " << charge / kCount << ", held " << held / kCount;
        atlas->destroy();
    }
}

// Past the account a list is refused before any frame is made, naming the picture and how many
// frames it asked for; nothing stays cached, the account is as it was, and the same list loads
// once there is room.
TEST_F(ModFramesTest, PastTheAccountAListIsRefusedWholeAndLeavesNothing) {
    for (const Format& f : kFormats) {
        SCOPED_TRACE(f.what);
        PxGraphic::Ref g = picture(std::string("mods/images/") + f.what + ".png", true);
        const rt::Value description = f.description(2000, "pose");
        // Room for half the frames (and for the parse of a document, which is let go before).
        const int64_t frames = 2000 * (px::PxFrame::kHeldBytes + px::PxFramesCollection::entryBytes("pose1000"));
        int64_t room = frames / 2;
        if (description.isString()) room = std::max(room, rt::Xml::treeBytes(description.asString()) + 1);
        ASSERT_LT(room, frames);
        const int64_t before = charged();  // the picture's pixels
        {
            ModMemory::LimitScope tight(ModMemory::used() + room);
            try {
                f.read(g, description);
                ADD_FAILURE() << "the list was kept";
            } catch (const ModMemory::Refused& refused) {
                EXPECT_EQ(std::string(refused.what())
                              .rfind(std::string("Frames of mods/images/") + f.what +
                                         ".png (2000 frames) refused: mods' data would hold more than",
                                     0),
                          0u)
                    << refused.what();
            }
            EXPECT_EQ(atlases(g), 0u);
            EXPECT_EQ(charged(), before);
        }
        PxAtlasFrames::Ref again = f.read(g, description);
        ASSERT_TRUE(again);
        EXPECT_EQ(again->get_numFrames(), 2000);
        again->destroy();
    }
}

// Frames a script makes are its own to pay for, and a collection refused halfway (tiles cut while
// expression code runs) is taken out of its picture, so nothing half-made stays cached.
TEST_F(ModFramesTest, AScriptsFramesAreRefusedPastTheAccountAndLeaveNothingHalfMade) {
    PxGraphic::Ref g = BitmapFrontEnd::instance().addBitmap(rt::make<gfx::BitmapData>(8, 8, true, 0), false, "board");
    auto budget = rt::make<rt::MemoryBudget>();
    rt::MemoryBudget::Scope script(budget.get());
    {
        ModMemory::LimitScope tight(ModMemory::used() + 10 * px::PxFrame::kHeldBytes);
        EXPECT_THROW(PxTileFrames::fromGraphic(g.get(), px::PxPoint::get(1, 1)), ModMemory::Refused);
        EXPECT_TRUE(g->getFramesCollections(PxFrameCollectionType::TILES()).empty());
        EXPECT_EQ(charged(), 0);
        ModMemory::LimitScope full(ModMemory::used());
        EXPECT_THROW(rt::make<px::PxFrame>(g.get()), ModMemory::Refused);
    }
    PxTileFrames::Ref tiles = PxTileFrames::fromGraphic(g.get(), px::PxPoint::get(1, 1));
    ASSERT_TRUE(tiles);
    EXPECT_EQ(tiles->get_numFrames(), 64);
    EXPECT_GT(tiles->modCharge(), 0);
    tiles->destroy();
}

// Frames the game cuts from a mod's picture are charged but never refused (the game's code goes
// on); the game's own frames are never charged, however full the account.
TEST_F(ModFramesTest, TheGameCuttingPicturesIsNeverRefused) {
    const struct Case {
        const char* what;
        bool modsPicture;
        bool charged;
    } cases[] = {{"a mod's picture", true, true}, {"the game's own picture", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PxGraphic::Ref g = picture(c.what, c.modsPicture);
        ModMemory::LimitScope full(ModMemory::used());
        PxTileFrames::Ref tiles = PxTileFrames::fromGraphic(g.get(), px::PxPoint::get(1, 1));
        ASSERT_TRUE(tiles);
        EXPECT_EQ(tiles->get_numFrames(), 4);
        EXPECT_EQ(charged() > 16, c.charged);  // beyond the picture's own 16 bytes
        tiles->destroy();
    }
    // The game's own list, read under the game's scope, costs mods nothing.
    PxGraphic::Ref g = picture("game/list", false);
    const int64_t before = charged();
    ModMemory::LimitScope full(ModMemory::used());
    ModMemory::GameOwn own;
    PxAtlasFrames::Ref atlas = PxAtlasFrames::fromSparrow(g, sparrow(300, "idle"));
    ASSERT_TRUE(atlas);
    EXPECT_EQ(atlas->get_numFrames(), 300);
    EXPECT_EQ(charged(), before);
}

// A mod's frame, once destroyed, lets its helpers go rather than leave them in the pools, where
// they would stay after the charge was given back; the game's frames still feed the pools.
TEST_F(ModFramesTest, ADestroyedModsFrameLeavesNothingInThePools) {
    for (bool mods : {true, false}) {
        SCOPED_TRACE(mods ? "a mod's frames" : "the game's frames");
        PxGraphic::Ref g = picture(mods ? "mods/pool" : "game/pool", mods);
        PxAtlasFrames::Ref atlas;
        {
            // A list given as text is a mod's; the game's own is read under its scope.
            std::optional<ModMemory::GameOwn> own;
            if (!mods) own.emplace();
            atlas = PxAtlasFrames::fromSparrow(g, sparrow(100, "p"));
        }
        const int32_t points = px::PxBasePoint::pool().get_length();
        const int32_t rects = px::PxRect::get_pool().get_length();
        atlas->destroy();
        // The collection's border point goes back either way.
        EXPECT_EQ(px::PxBasePoint::pool().get_length() - points, mods ? 1 : 201);
        EXPECT_EQ(px::PxRect::get_pool().get_length() - rects, mods ? 0 : 200);
    }
}

}  // namespace
