// The run-time atlas packer: placement and growth of the tree, the pixels drawn into the atlas,
// refusals that leave the atlas as it was, the queue, the exports and the atlas's lifetime.
#include "px/graphics/atlas/PxAtlas.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <string>
#include <vector>

#include "../GraphicsTestFixture.h"
#include "px/PxSwitchUpkeep.h"
#include "px/graphics/frames/PxAtlasFrames.h"
#include "runtime/Containers.h"
#include "runtime/Exception.h"
#include "runtime/Files.h"
#include "runtime/Path.h"

using px::PxAtlas;
using px::PxNode;
using px::PxPoint;
using px::test::GraphicsTest;

namespace {

struct Box {
    int x, y, w, h;
    bool operator==(const Box&) const = default;
};

Box boxOf(const PxNode& n) {
    return {n.get_x(), n.get_y(), n.get_width(), n.get_height()};
}

rt::Ref<gfx::BitmapData> solid(int w, int h, uint32_t color) {
    return rt::make<gfx::BitmapData>(w, h, true, color);
}

class PxAtlasTest : public GraphicsTest {
protected:
    void TearDown() override {
        for (auto& a : made_) a->destroy();
        GraphicsTest::TearDown();
    }
    PxAtlas::Ref atlas(const std::string& name = "atlas", bool powerOfTwo = false, int border = 1, bool rotate = false,
                       PxPoint::Ref minSize = nullptr, PxPoint::Ref maxSize = nullptr) {
        auto a = rt::make<PxAtlas>(name, powerOfTwo, border, rotate, minSize, maxSize);
        made_.push_back(a);
        return a;
    }
    static PxNode::Ref add(PxAtlas& a, const rt::Ref<gfx::BitmapData>& image, const std::string& key) {
        return a.addNode(rt::Value(image), key);
    }
    static std::vector<std::string> keys(const PxAtlas& a) {
        std::vector<std::string> out;
        for (const auto& [k, n] : a.nodes) out.push_back(k);
        return out;
    }

    // The test no longer holds the atlas of that name.
    void forget(const std::string& name) {
        std::erase_if(made_, [&](const PxAtlas::Ref& a) { return a->name == name; });
    }

private:
    std::vector<PxAtlas::Ref> made_;
};

TEST_F(PxAtlasTest, FirstAndSecondImagesSplitAndGrowTheTree) {
    auto a = atlas();
    EXPECT_EQ(boxOf(*a->root), (Box{0, 0, 128, 128}));
    EXPECT_FALSE(a->bitmapData);
    EXPECT_TRUE(a->nodes.empty());

    auto first = add(*a, coordBitmap(50, 30), "first");
    ASSERT_TRUE(first);
    EXPECT_EQ(boxOf(*first), (Box{0, 0, 51, 31}));
    EXPECT_TRUE(first->filled);
    // Vertical division: 97 rows would be left below, 77 columns to the right.
    EXPECT_EQ(boxOf(*a->root->left), (Box{0, 0, 128, 31}));
    EXPECT_EQ(a->root->left->left.get(), first.get());
    EXPECT_EQ(boxOf(*a->root->left->right), (Box{51, 0, 77, 31}));
    EXPECT_EQ(boxOf(*a->root->right), (Box{0, 31, 128, 97}));
    ASSERT_TRUE(a->bitmapData);
    EXPECT_EQ(a->bitmapData->get_width(), 128);
    EXPECT_EQ(a->bitmapData->get_height(), 128);
    EXPECT_EQ(a->bitmapData->getPixel32(49, 29), coord(49, 29));
    EXPECT_EQ(a->bitmapData->getPixel32(50, 0), 0u);
    EXPECT_EQ(a->bitmapData->getPixel32(0, 30), 0u);

    // 101 x 101 fits no free leaf; growing right or down gives equal areas, so it grows right.
    auto second = add(*a, solid(100, 100, 0xFF00FF00), "second");
    ASSERT_TRUE(second);
    EXPECT_EQ(boxOf(*second), (Box{128, 0, 101, 101}));
    EXPECT_EQ(a->get_width(), 229);
    EXPECT_EQ(a->get_height(), 128);
    EXPECT_EQ(a->bitmapData->get_width(), 229);
    EXPECT_EQ(a->bitmapData->get_height(), 128);
    EXPECT_EQ(a->bitmapData->getPixel32(49, 29), coord(49, 29));
    EXPECT_EQ(a->bitmapData->getPixel32(128, 0), 0xFF00FF00u);
    EXPECT_EQ(a->bitmapData->getPixel32(227, 99), 0xFF00FF00u);
    EXPECT_EQ(a->bitmapData->getPixel32(228, 100), 0u);
    auto spare = a->findNodeToInsert(101, 27);
    ASSERT_TRUE(spare);
    EXPECT_EQ(boxOf(*spare), (Box{128, 101, 101, 27}));

    // A known key gives its leaf back and draws nothing.
    EXPECT_EQ(add(*a, solid(5, 5, 0xFFFF0000), "first").get(), first.get());
    EXPECT_EQ(a->bitmapData->getPixel32(0, 0), coord(0, 0));
    // A bare bitmap has no key.
    EXPECT_FALSE(a->addNode(rt::Value(solid(5, 5, 0xFFFF0000))));
}

TEST_F(PxAtlasTest, PowerOfTwoRoundsTheRootAfterDrawing) {
    auto a = atlas("pot", true);
    add(*a, solid(50, 30, 0xFF0000FF), "first");
    add(*a, solid(100, 100, 0xFF00FF00), "second");
    // The image went into a 229-wide bitmap; the root then grew to the next power of two.
    EXPECT_EQ(a->get_width(), 256);
    EXPECT_EQ(a->get_height(), 128);
    EXPECT_EQ(a->bitmapData->get_width(), 229);
    add(*a, solid(4, 4, 0xFFFF0000), "third");
    EXPECT_EQ(a->bitmapData->get_width(), 256);
}

// Every image is placed, inside the atlas, without overlapping another, and its pixels survive
// every later growth of the bitmap.
TEST_F(PxAtlasTest, ManyImagesArePlacedWithoutOverlap) {
    struct Case {
        const char* what;
        bool powerOfTwo;
        int border;
        bool rotate;
    };
    const Case cases[] = {
        {"plain", false, 1, false},
        {"power of two", true, 1, false},
        {"no border", false, 0, false},
        {"rotation", false, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto a = atlas(c.what, c.powerOfTwo, c.border, c.rotate, nullptr, rt::make<PxPoint>(2048, 2048));
        struct Placed {
            PxNode::Ref node;
            int w, h;
            uint32_t color;
        };
        std::vector<Placed> placed;
        uint32_t seed = 12345;
        auto next = [&seed](int lo, int hi) {
            seed = seed * 1103515245u + 12345u;
            return lo + int((seed >> 16) % uint32_t(hi - lo + 1));
        };
        for (int i = 0; i < 120; ++i) {
            int w = next(1, 60), h = next(1, 60);
            uint32_t color = 0xFF000000u | uint32_t(i + 1) * 0x010203u;
            auto node = add(*a, solid(w, h, color), "img" + std::to_string(i));
            ASSERT_TRUE(node) << "image " << i;
            placed.push_back({node, w, h, color});
        }
        ASSERT_EQ(a->nodes.size(), placed.size());
        const gfx::BitmapData& bmp = *a->bitmapData;
        for (size_t i = 0; i < placed.size(); ++i) {
            Box b = boxOf(*placed[i].node);
            EXPECT_GE(b.x, 0);
            EXPECT_GE(b.y, 0);
            EXPECT_LE(b.x + b.w, bmp.get_width());
            EXPECT_LE(b.y + b.h, bmp.get_height());
            int drawnW = placed[i].node->rotated ? placed[i].h : placed[i].w;
            int drawnH = placed[i].node->rotated ? placed[i].w : placed[i].h;
            EXPECT_EQ(b.w, drawnW + c.border);
            EXPECT_EQ(b.h, drawnH + c.border);
            for (size_t j = i + 1; j < placed.size(); ++j) {
                Box o = boxOf(*placed[j].node);
                bool apart = b.x + b.w <= o.x || o.x + o.w <= b.x || b.y + b.h <= o.y || o.y + o.h <= b.y;
                EXPECT_TRUE(apart) << "images " << i << " and " << j;
            }
            // Corners of the drawn image still hold its colour.
            for (auto [px, py] : {std::pair{b.x, b.y}, std::pair{b.x + drawnW - 1, b.y + drawnH - 1}}) {
                EXPECT_EQ(bmp.getPixel32(px, py), placed[i].color) << "image " << i;
            }
        }
    }
}

TEST_F(PxAtlasTest, ImagesThatDoNotFitAreRefusedAndLeaveTheAtlasAsItWas) {
    // A first image wider than the maximum.
    auto a = atlas();
    EXPECT_FALSE(add(*a, solid(1100, 10, 0xFFFFFFFF), "wide"));
    EXPECT_EQ(boxOf(*a->root), (Box{0, 0, 128, 128}));
    EXPECT_FALSE(a->root->left);
    EXPECT_FALSE(a->bitmapData);
    EXPECT_TRUE(a->nodes.empty());

    // An atlas that has reached its maximum with free leaves left.
    auto full = atlas("full", false, 1, false, nullptr, rt::make<PxPoint>(256, 256));
    ASSERT_TRUE(add(*full, solid(199, 99, 0xFF0000FF), "a"));
    // Grows down to 200 x 228, keeping a free (0, 100, 200, 28) in the first tree.
    ASSERT_TRUE(add(*full, solid(199, 99, 0xFF00FF00), "b"));
    const int w = full->get_width(), h = full->get_height();
    auto before = full->bitmapData->clone();
    EXPECT_FALSE(add(*full, solid(250, 250, 0xFFFFFFFF), "huge"));
    EXPECT_FALSE(full->hasNodeWithName("huge"));
    EXPECT_EQ(full->get_width(), w);
    EXPECT_EQ(full->get_height(), h);
    EXPECT_EQ(keys(*full), (std::vector<std::string>{"a", "b"}));
    ASSERT_EQ(full->bitmapData->get_width(), before->get_width());
    ASSERT_EQ(full->bitmapData->get_height(), before->get_height());
    for (int y = 0; y < h; y += 7)
        for (int x = 0; x < w; x += 7) ASSERT_EQ(full->bitmapData->getPixel32(x, y), before->getPixel32(x, y));
    // The refusal did not hide the free space: a small image still goes into a free leaf.
    auto small = add(*full, solid(20, 20, 0xFFFFFF00), "small");
    ASSERT_TRUE(small);
    EXPECT_EQ(boxOf(*small), (Box{0, 100, 21, 21}));
    EXPECT_EQ(full->get_width(), w);
    EXPECT_EQ(full->get_height(), h);

    // Sizes a bitmap cannot hold are refused even without maxima.
    auto open = atlas("open", false, 1, false, rt::make<PxPoint>(0, 0), rt::make<PxPoint>(0, 0));
    ASSERT_TRUE(add(*open, solid(16000, 1, 0xFFFFFFFF), "long"));
    EXPECT_FALSE(add(*open, solid(1, 16384, 0xFFFFFFFF), "tall"));
    EXPECT_EQ(open->get_width(), 16001);
}

TEST_F(PxAtlasTest, TurnedImagesAreDrawnAQuarterTurnClockwise) {
    auto a = atlas("turn", false, 1, true);
    // The first image is never turned, also with rotation allowed.
    auto first = add(*a, solid(100, 20, 0xFF0000FF), "first");
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->rotated);
    // 11 x 27 fits only the big remainder upright, but the small leaf (101, 0, 27, 21) turned.
    auto image = coordBitmap(10, 26);
    auto turned = add(*a, image, "turned");
    ASSERT_TRUE(turned);
    EXPECT_TRUE(turned->rotated);
    EXPECT_EQ(boxOf(*turned), (Box{101, 0, 27, 11}));
    for (int sy = 0; sy < 26; ++sy)
        for (int sx = 0; sx < 10; ++sx)
            ASSERT_EQ(a->bitmapData->getPixel32(101 + 25 - sy, sx), coord(sx, sy)) << sx << "," << sy;

    auto frames = a->getAtlasFrames();
    auto frame = frames->getByName("turned");
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->angle, -90);
    EXPECT_EQ(frame->frame->x, 101);
    EXPECT_EQ(frame->frame->width, 26);
    EXPECT_EQ(frame->frame->height, 10);
    EXPECT_EQ(frame->sourceSize->x, 10);
    EXPECT_EQ(frame->sourceSize->y, 26);
}

TEST_F(PxAtlasTest, SettersKeepTheirLimits) {
    auto a = atlas();
    EXPECT_EQ(a->set_width(300), 300);
    EXPECT_EQ(boxOf(*a->root), (Box{0, 0, 300, 128}));
    EXPECT_EQ(boxOf(*a->root->left->right), (Box{128, 0, 172, 128}));
    EXPECT_FALSE(a->bitmapData);
    EXPECT_EQ(a->set_width(2000), 2000);
    EXPECT_EQ(a->get_width(), 300);
    EXPECT_EQ(a->set_maxWidth(200), 1024);
    EXPECT_EQ(a->set_minHeight(2000), 128);

    // Minima above the default maxima are refused, and the maxima fall back to the minima.
    auto big = atlas("big", false, 1, false, rt::make<PxPoint>(2048, 2048));
    EXPECT_EQ(big->minWidth, 128);
    EXPECT_EQ(big->maxWidth, 128);
    EXPECT_EQ(big->maxHeight, 128);

    auto pot = atlas("pot");
    add(*pot, solid(50, 30, 0xFF0000FF), "first");
    add(*pot, solid(100, 100, 0xFF00FF00), "second");
    ASSERT_EQ(pot->get_width(), 229);
    EXPECT_TRUE(pot->set_powerOfTwo(true));
    EXPECT_EQ(pot->get_width(), 256);
    EXPECT_EQ(pot->getNode("second")->get_x(), 128);

    auto capped = atlas("capped", false, 1, false, nullptr, rt::make<PxPoint>(240, 1024));
    add(*capped, solid(50, 30, 0xFF0000FF), "first");
    add(*capped, solid(100, 100, 0xFF00FF00), "second");
    EXPECT_FALSE(capped->set_powerOfTwo(true));
    EXPECT_FALSE(capped->powerOfTwo);
    EXPECT_EQ(capped->get_width(), 229);
}

TEST_F(PxAtlasTest, NextPowerOfTwo) {
    const std::pair<double, int32_t> cases[] = {
        {0, 1},
        {1, 1},
        {1.9, 1},
        {3, 4},
        {64, 64},
        {65, 128},
        {-5, 1},
        {1073741824.0, 1073741824},
        // Past the last 32-bit power the result wraps like every 32-bit number (and the loop ends).
        {1073741825.0, INT32_MIN},
    };
    for (auto [in, out] : cases) EXPECT_EQ(PxAtlas::getNextPowerOfTwo(in), out) << in;
}

TEST_F(PxAtlasTest, QueuePlacesLargestFirstAndKeepsTheOrderOfEquals) {
    struct Case {
        const char* what;
        bool rotate;
        std::vector<std::pair<int, int>> sizes;
        std::vector<std::string> placed;
    };
    const Case cases[] = {
        {"wider then taller", false, {{10, 50}, {30, 20}, {30, 40}}, {"q2", "q1", "q0"}},
        {"larger area", true, {{10, 50}, {30, 20}, {30, 40}}, {"q2", "q1", "q0"}},
        {"equal areas", true, {{10, 50}, {25, 20}}, {"q0", "q1"}},
        {"equal sizes", false, {{8, 8}, {8, 8}, {8, 8}}, {"q0", "q1", "q2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto a = atlas(c.what, false, 1, c.rotate);
        a->createQueue();
        for (size_t i = 0; i < c.sizes.size(); ++i) {
            a->addToQueue(solid(c.sizes[i].first, c.sizes[i].second, 0xFF808080), "q" + std::to_string(i));
        }
        EXPECT_TRUE(a->nodes.empty());
        EXPECT_EQ(a->generateFromQueue(), a.get());
        EXPECT_EQ(keys(*a), c.placed);
        EXPECT_FALSE(a->_tempStorage);
    }

    auto a = atlas("queue");
    a->addToQueue(solid(4, 4, 0xFF0000FF), "kept");
    // Lists of different lengths change nothing, not even the queue.
    EXPECT_FALSE(a->addNodes({solid(1, 1, 0), solid(1, 1, 0), solid(1, 1, 0)}, {"a", "b"}));
    ASSERT_TRUE(a->_tempStorage);
    EXPECT_EQ(a->_tempStorage->size(), 1u);
    EXPECT_TRUE(a->nodes.empty());
    a->generateFromQueue();
    // A queued key already placed keeps its first image; a record without a bitmap is skipped.
    a->createQueue()->addToQueue(solid(9, 9, 0xFFFF0000), "kept")->addToQueue(nullptr, "none")->generateFromQueue();
    EXPECT_EQ(keys(*a), (std::vector<std::string>{"kept"}));
    EXPECT_EQ(a->bitmapData->getPixel32(0, 0), 0xFF0000FFu);
    EXPECT_EQ(a->getNode("kept")->get_width(), 5);
    // An empty queue places nothing and ends; no queue does nothing.
    a->createQueue()->generateFromQueue();
    EXPECT_FALSE(a->_tempStorage);
    a->generateFromQueue();
    EXPECT_EQ(a->nodes.size(), 1u);
}

TEST_F(PxAtlasTest, LibGdxTextListsEveryImage) {
    struct Case {
        bool rotate;
        const char* size;
    };
    for (const Case& c : {Case{false, "51, 31"}, Case{true, "31, 51"}}) {
        auto a = atlas("ui", false, 1, c.rotate);
        EXPECT_EQ(a->getLibGdxData(), "\nui\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n");
        add(*a, solid(50, 30, 0xFF0000FF), "btn");
        std::string size = c.size;
        EXPECT_EQ(a->getLibGdxData(),
                  "\nui\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\nbtn\n"
                  "  rotate: false\n  xy: 0, 0\nsize: " +
                      size + "\norig: " + size + "\n  offset: 0, 0\n  index: -1\n");
    }
}

TEST_F(PxAtlasTest, AtlasFramesFollowThePlacedImages) {
    auto a = atlas("frames");
    add(*a, solid(50, 30, 0xFF0000FF), "one");
    add(*a, solid(10, 10, 0xFF00FF00), "two");
    auto frames = a->getAtlasFrames();
    ASSERT_TRUE(frames);
    EXPECT_EQ(frames->frames.size(), 2u);
    EXPECT_EQ(a->getAtlasFrames().get(), frames.get());
    EXPECT_EQ(frames->frames.size(), 2u);
    // The bitmap is in the cache under the atlas name.
    EXPECT_EQ(cache().get("frames").get(), a->get_graphic().get());
    auto one = frames->getByName("one");
    EXPECT_EQ(one->frame->width, 50);
    EXPECT_EQ(one->frame->height, 30);
    // Later images add their frames as they are placed, also when the bitmap grows.
    add(*a, solid(200, 20, 0xFFFF0000), "three");
    ASSERT_TRUE(frames->getByName("three"));
    EXPECT_EQ(frames->getByName("three")->frame->width, 200);
    EXPECT_EQ(a->get_graphic()->bitmap.get(), a->bitmapData.get());

    // An atlas without images still has a cache entry, of its root size.
    auto empty = atlas("empty");
    ASSERT_TRUE(empty->getAtlasFrames());
    EXPECT_EQ(empty->get_graphic()->width, 128);
    EXPECT_TRUE(empty->getAtlasFrames()->frames.empty());
}

TEST_F(PxAtlasTest, TileSheetsGetSpacingAndBorders) {
    auto a = atlas("tiles");
    // Two 16 x 16 tiles side by side.
    auto sheet = coordBitmap(32, 16);
    auto tileSize = rt::make<PxPoint>(16, 16);
    auto border = rt::make<PxPoint>(1, 1);
    auto tiles = a->addNodeWithSpacesAndBorders(rt::Value(sheet), "sheet", tileSize, nullptr, border);
    ASSERT_TRUE(tiles);
    EXPECT_EQ(tileSize->x, 18);
    EXPECT_EQ(tileSize->y, 18);
    ASSERT_EQ(tiles->frames.size(), 2u);
    // The bordered tiles are the original 16 x 16 tiles again.
    const auto& second = *tiles->frames[1];
    EXPECT_EQ(second.frame->width, 16);
    EXPECT_EQ(second.frame->height, 16);
    EXPECT_EQ(a->bitmapData->getPixel32(int(second.frame->x), int(second.frame->y)), coord(16, 0));
    EXPECT_EQ(a->nodes.size(), 1u);

    // The same sheet again is found, cut the same way, and the caller's point is left alone.
    auto again = rt::make<PxPoint>(16, 16);
    auto found = a->addNodeWithSpacesAndBorders(rt::Value(sheet), "sheet", again, nullptr, rt::make<PxPoint>(1, 1));
    ASSERT_TRUE(found);
    EXPECT_EQ(again->x, 16);
    EXPECT_EQ(a->nodes.size(), 1u);
    ASSERT_EQ(found->frames.size(), 2u);
    EXPECT_EQ(found->frames[1]->frame->x, second.frame->x);

    EXPECT_FALSE(a->addNodeWithSpacesAndBorders(rt::Value(sheet), "noSize", nullptr, nullptr, border));
    EXPECT_FALSE(a->addNodeWithSpacesAndBorders(rt::Value(sheet), std::nullopt, tileSize));
}

// The game's own upkeep at a switch ends a run-time atlas that does not persist (tests/px/core
// drives it through a game's switch, whatever became of the public signals).
TEST_F(PxAtlasTest, LifetimeFollowsStateSwitchesAndClear) {
    auto temporary = atlas("temporary");
    auto kept = atlas("kept");
    kept->set_persist(true);
    add(*temporary, solid(8, 8, 0xFF0000FF), "a");
    add(*kept, solid(8, 8, 0xFF0000FF), "a");
    temporary->get_graphic();
    kept->get_graphic()->incrementUseCount();
    EXPECT_TRUE(kept->get_graphic()->persist);

    px::PxSwitchUpkeep::run();
    EXPECT_FALSE(temporary->root);
    EXPECT_FALSE(cache().get("temporary"));
    ASSERT_TRUE(kept->root);
    EXPECT_TRUE(kept->hasNodeWithName("a"));

    // Once nobody uses its graphic a persistent atlas goes too.
    kept->get_graphic()->decrementUseCount();
    px::PxSwitchUpkeep::run();
    EXPECT_FALSE(kept->root);
    // Destroyed, nothing holds them any more.
    rt::WeakRef<PxAtlas> gone(temporary.get());
    temporary = nullptr;
    forget("temporary");
    EXPECT_FALSE(gone.lock());

    auto cleared = atlas("cleared");
    add(*cleared, solid(300, 8, 0xFF0000FF), "a");
    cleared->get_graphic();
    cleared->clear();
    EXPECT_EQ(boxOf(*cleared->root), (Box{0, 0, 128, 128}));
    EXPECT_FALSE(cleared->bitmapData);
    EXPECT_TRUE(cleared->nodes.empty());
    EXPECT_FALSE(cache().get("cleared"));
    EXPECT_TRUE(add(*cleared, solid(8, 8, 0xFF0000FF), "b"));

    cleared->destroy();
}

TEST_F(PxAtlasTest, ScriptsMakeAndFillAnAtlasByName) {
    const rt::ClassInfo* cls = rt::ClassInfo::find("px.graphics.atlas.PxAtlas");
    ASSERT_TRUE(cls);
    rt::Value args[] = {rt::Value("scripted"), rt::Value(true), rt::Value(2), rt::Value(false)};
    rt::Value a(cls->construct(args));
    auto* atlas = a.as<PxAtlas>();
    ASSERT_TRUE(atlas);
    EXPECT_EQ(atlas->border, 2);
    EXPECT_TRUE(rt::getField(a, "powerOfTwo").asBool());

    rt::Value first[] = {rt::Value(solid(10, 10, 0xFF0000FF)), rt::Value("a")};
    rt::Value node = rt::callMethod(a, "addNode", first);
    EXPECT_EQ(rt::getField(node, "width").asInt(), 12);
    // Queue calls chain and take the records in the order of their sizes.
    rt::Value records = rt::Value(rt::newArray(
        {rt::Value(rt::newRecord({{"bmd", rt::Value(solid(5, 5, 0xFF00FF00))}, {"keyStr", rt::Value("small")}})),
         rt::Value(rt::newRecord({{"bmd", rt::Value(solid(20, 5, 0xFF00FF00))}, {"keyStr", rt::Value("wide")}}))}));
    rt::Value list[] = {records};
    rt::callMethod(a, "addFromAtlasObjects", list);
    EXPECT_EQ(keys(*atlas), (std::vector<std::string>{"a", "wide", "small"}));
    EXPECT_EQ(rt::getField(rt::getIndex(records, rt::Value(0)), "keyStr").asString(), "wide");
    // A property write by name runs the setter and its limits.
    rt::setField(a, "maxWidth", rt::Value(1));
    EXPECT_EQ(atlas->maxWidth, 1024);
    EXPECT_TRUE(rt::getField(a, "nodes").isMap());
    rt::callMethod(a, "destroy", {});
    EXPECT_FALSE(atlas->root);

    rt::Ref<rt::Object> empty = cls->constructEmpty();
    EXPECT_FALSE(static_cast<PxAtlas*>(empty.get())->root);
    rt::Value none[] = {rt::Value(solid(4, 4, 0xFF0000FF)), rt::Value("x")};
    EXPECT_TRUE(rt::callMethod(rt::Value(empty), "addNode", none).isNull());
}

TEST_F(PxAtlasTest, LibGdxTextReadsBackAsTheSameFrames) {
    auto a = atlas("hud");
    add(*a, coordBitmap(50, 30), "btn");
    add(*a, coordBitmap(20, 70), "bar");
    std::string text = a->getLibGdxData();
    EXPECT_EQ(text.rfind("\nhud\n", 0), 0u);

    auto image = a->bitmapData;
    auto graphic = cache().addBitmap(image, false, "loaded");
    auto frames = px::PxAtlasFrames::fromLibGdx(rt::Value(graphic), text);
    ASSERT_TRUE(frames);
    ASSERT_EQ(frames->frames.size(), 2u);
    for (const char* key : {"btn", "bar"}) {
        SCOPED_TRACE(key);
        auto node = a->getNode(key);
        auto frame = frames->getByName(key);
        ASSERT_TRUE(frame);
        // The text gives each leaf with its border.
        EXPECT_EQ(boxOf(*node), (Box{int(frame->frame->x), int(frame->frame->y), int(frame->frame->width),
                                     int(frame->frame->height)}));
        for (int y = 0; y < node->get_height() - 1; ++y)
            for (int x = 0; x < node->get_width() - 1; ++x)
                ASSERT_EQ(image->getPixel32(node->get_x() + x, node->get_y() + y), coord(x, y));
    }
}

}  // namespace
