// Bars: range, value and percent arithmetic, callbacks, the shown part of the filled picture for
// every fill direction in both render modes, parent tracking, the shared pictures in the bitmap
// cache, what a tile-mode draw puts on a camera, and that a value change which keeps the filled
// length writes no pixels.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "../FreshBitmapCache.h"
#include "../camera/CameraFixture.h"
#include "platform/gfx/BitmapData.h"
#include "px/PxG.h"
#include "px/graphics/tile/PxDrawQuadsItem.h"
#include "px/math/PxPoint.h"
#include "px/system/frontEnds/BitmapFrontEnd.h"
#include "px/ui/PxBar.h"
#include "runtime/Bind.h"
#include "runtime/Containers.h"
#include "runtime/Exception.h"
#include "runtime/Path.h"

using px::PxBar;
using Dir = px::PxBarFillDirection;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr uint32_t kEmpty = 0xFF005100u;
constexpr uint32_t kFilled = 0xFF00F400u;

class PxBarTest : public ::testing::Test {
protected:
    pxtest::FreshBitmapCache bitmaps_;
    void SetUp() override { tile(); }
    void TearDown() override {
        px::PxG::renderTile = false;
        px::PxG::renderBlit = false;
    }
    static void tile() {
        px::PxG::renderTile = true;
        px::PxG::renderBlit = false;
    }
    static void blit() {
        px::PxG::renderTile = false;
        px::PxG::renderBlit = true;
    }
    static rt::Ref<PxBar> bar(Dir dir = Dir::LEFT_TO_RIGHT, int w = 100, int h = 10, double min = 0, double max = 100) {
        return rt::make<PxBar>(0, 0, dir, w, h, rt::Value(), "", min, max);
    }
    static px::PxGraphic::Ref cached(const std::string& key) { return px::BitmapFrontEnd::instance().get(key); }
};

std::string thrownText(const std::function<void()>& fn) {
    try {
        fn();
    } catch (const rt::Exception& e) {
        return e.value().toString();
    }
    return "";
}

TEST_F(PxBarTest, DefaultsAndSharedPicturesInTheCache) {
    auto b = rt::make<PxBar>();
    EXPECT_EQ(b->barWidth, 100);
    EXPECT_EQ(b->barHeight, 10);
    EXPECT_EQ(b->fillDirection, Dir::LEFT_TO_RIGHT);
    EXPECT_EQ(b->min, 0);
    EXPECT_EQ(b->max, 100);
    EXPECT_EQ(b->value, 0);
    EXPECT_EQ(b->get_percent(), 0);
    EXPECT_EQ(b->pct, 1);
    EXPECT_EQ(b->pxPerPercent, 1);
    auto empty = cached("empty: 100x10:0xFF005100");
    auto filled = cached("filled: 100x10:0xFF00F400");
    ASSERT_TRUE(empty && filled);
    EXPECT_EQ(b->graphic, empty);
    EXPECT_EQ(b->frontFrames->get_parent(), filled.get());
    EXPECT_EQ(empty->bitmap->getPixel32(0, 0), kEmpty);

    // A second bar of the same size and colours shares both graphics.
    auto second = rt::make<PxBar>();
    EXPECT_EQ(second->graphic, empty);
    EXPECT_EQ(filled->useCount, 2);
    b->destroy();
    EXPECT_EQ(filled->useCount, 1);
    EXPECT_EQ(cached("filled: 100x10:0xFF00F400"), filled);

    auto bordered = rt::make<PxBar>(0, 0, std::nullopt, 100, 10, rt::Value(), "", 0, 100, true);
    auto borderedEmpty = cached("empty: 100x10:0xFF005100,border: 0xFFFFFFFF");
    ASSERT_TRUE(borderedEmpty);
    ASSERT_TRUE(cached("filled: 100x10:0xFF00F400,border: 0xFFFFFFFF"));
    EXPECT_EQ(borderedEmpty->bitmap->getPixel32(0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(borderedEmpty->bitmap->getPixel32(99, 9), 0xFFFFFFFFu);
    EXPECT_EQ(borderedEmpty->bitmap->getPixel32(1, 1), kEmpty);
    EXPECT_EQ(borderedEmpty->bitmap->getPixel32(98, 8), kEmpty);
}

TEST_F(PxBarTest, GradientPicturesShareOneKey) {
    auto b = bar();
    b->createGradientBar({int32_t(0xFF000000), int32_t(0xFFFFFFFF)}, {int32_t(0xFF000000), int32_t(0xFFFFFFFF)});
    auto g = cached("Gradient:100x10,colors:[0xFF000000,0xFFFFFFFF,],chunkSize: 1,rotation: 180");
    ASSERT_TRUE(g);
    EXPECT_EQ(b->graphic, g);
    EXPECT_EQ(b->frontFrames->get_parent(), g.get());
    // Rotation 180 puts the first colour at the right.
    EXPECT_LT(g->bitmap->getPixel32(99, 5) & 0xFF, 4u);
    EXPECT_GT(g->bitmap->getPixel32(0, 5) & 0xFF, 251u);
    b->createGradientEmptyBar({});
    EXPECT_TRUE(cached("Gradient:100x10,colors:[],chunkSize: 1,rotation: 180"));
}

TEST_F(PxBarTest, RangeClampsTheStartValueAndRejectsEmptyRanges) {
    struct Case {
        double min, max, value;
    };
    for (Case c : {Case{10, 20, 10}, Case{-5, 5, 0}, Case{0, 1, 0}}) {
        EXPECT_EQ(bar(Dir::LEFT_TO_RIGHT, 100, 10, c.min, c.max)->value, c.value) << c.min << ".." << c.max;
    }
    auto b = bar(Dir::LEFT_TO_RIGHT, 100, 10, 0, 50);
    b->set_value(20);
    for (auto [min, max] : {std::pair{5.0, 5.0}, std::pair{6.0, 5.0}}) {
        EXPECT_EQ(thrownText([&] { b->setRange(min, max); }), "PxBar: max cannot be less than or equal to min");
        EXPECT_EQ(b->min, 0);
        EXPECT_EQ(b->max, 50);
        EXPECT_EQ(b->value, 20);
    }
}

TEST_F(PxBarTest, PercentFloorsTheFraction) {
    struct Case {
        double min, max, value, percent;
    };
    const Case cases[] = {
        {0, 2, 1, 50},    {0, 2, 1.999, 99}, {0, 2, 2, 100},    {0, 1, 0.29, 28},  // 0.29 * 100 is just below 29
        {10, 30, 15, 25}, {-5, 5, -5, 0},    {0, 100, kNaN, 0},
    };
    for (const Case& c : cases) {
        auto b = bar(Dir::LEFT_TO_RIGHT, 100, 10, c.min, c.max);
        b->set_value(c.value);
        EXPECT_EQ(b->get_percent(), c.percent) << c.min << ".." << c.max << " at " << c.value;
    }
    auto b = bar(Dir::LEFT_TO_RIGHT, 100, 10, 10, 30);
    b->set_value(12);
    EXPECT_EQ(b->set_percent(150), 150);
    EXPECT_EQ(b->set_percent(-1), -1);
    EXPECT_EQ(b->value, 12);
    b->set_percent(25);
    EXPECT_EQ(b->value, 15);
}

TEST_F(PxBarTest, ValueSetterClampsCallsBackAndKills) {
    auto b = bar();
    std::vector<std::string> calls;
    b->setCallbacks([&] { calls.push_back("empty"); }, [&] { calls.push_back("filled"); });
    EXPECT_EQ(b->set_value(250), 250);
    EXPECT_EQ(b->value, 100);
    b->set_value(100);  // every set that lands on an end calls back
    b->set_value(50);
    EXPECT_EQ(calls, (std::vector<std::string>{"filled", "filled"}));

    // A null callback keeps the stored one.
    b->setCallbacks(
        nullptr, [&] { calls.push_back("filled2"); }, true);
    calls.clear();
    b->set_value(100);
    EXPECT_TRUE(b->alive);
    b->set_value(-3);
    EXPECT_EQ(calls, (std::vector<std::string>{"filled2", "empty"}));
    EXPECT_FALSE(b->alive);
    EXPECT_FALSE(b->exists);

    // NaN is stored, calls nothing and shows nothing; the next range replaces it by min.
    auto n = bar(Dir::LEFT_TO_RIGHT, 100, 10, 10, 20);
    int count = 0;
    n->setCallbacks([&] { ++count; }, [&] { ++count; });
    n->set_value(kNaN);
    EXPECT_TRUE(std::isnan(n->value));
    EXPECT_EQ(count, 0);
    EXPECT_EQ(n->_filledBarRect->width, 0);
    EXPECT_EQ(n->get_percent(), 0);
    n->setRange(10, 40);
    EXPECT_EQ(n->value, 10);
}

// The shown part of a 200 x 100 bar over 0..100 at the value 25, 100 divisions.
struct DirectionCase {
    Dir dir;
    double rx, ry, rw, rh, px, py;
};
const DirectionCase kDirections[] = {
    {Dir::LEFT_TO_RIGHT, 0, 0, 50, 100, 0, 0},           {Dir::RIGHT_TO_LEFT, 150, 0, 50, 100, 150, 0},
    {Dir::TOP_TO_BOTTOM, 0, 0, 200, 25, 0, 0},           {Dir::BOTTOM_TO_TOP, 0, 75, 200, 25, 0, 75},
    {Dir::HORIZONTAL_INSIDE_OUT, 75, 0, 50, 100, 75, 0}, {Dir::HORIZONTAL_OUTSIDE_IN, 0, 0, 150, 100, 25, 0},
    {Dir::VERTICAL_INSIDE_OUT, 0, 37, 200, 25, 0, 37},   {Dir::VERTICAL_OUTSIDE_IN, 0, 0, 200, 75, 0, 12},
};

TEST_F(PxBarTest, ShownPartForEveryDirectionInTileMode) {
    for (const DirectionCase& c : kDirections) {
        SCOPED_TRACE(int(c.dir));
        auto b = bar(c.dir, 200, 100);
        b->set_value(25);
        const gfx::Rectangle& r = *b->_filledBarRect;
        EXPECT_EQ(r.x, c.rx);
        EXPECT_EQ(r.y, c.ry);
        EXPECT_EQ(r.width, c.rw);
        EXPECT_EQ(r.height, c.rh);
        EXPECT_EQ(b->_filledBarPoint->x, c.px);
        EXPECT_EQ(b->_filledBarPoint->y, c.py);
        // The cut frame lies where R lies in the filled picture.
        const px::PxRect& f = *b->_frontFrame->frame;
        EXPECT_EQ(f.x, c.rx);
        EXPECT_EQ(f.y, c.ry);
        EXPECT_EQ(f.width, c.rw);
        EXPECT_EQ(f.height, c.rh);
    }
}

TEST_F(PxBarTest, ShownPartForEveryDirectionInBlitMode) {
    blit();
    for (const DirectionCase& c : kDirections) {
        SCOPED_TRACE(int(c.dir));
        auto b = bar(c.dir, 200, 100);
        b->set_value(25);
        const gfx::BitmapData& pixels = *b->graphic->bitmap;
        // Blit mode copies R's size to P.
        auto inside = [&](int x, int y) { return x >= c.px && x < c.px + c.rw && y >= c.py && y < c.py + c.rh; };
        for (int y = 0; y < 100; y += 3) {
            for (int x = 0; x < 200; x += 3) {
                ASSERT_EQ(pixels.getPixel32(x, y), inside(x, y) ? kFilled : kEmpty) << x << "," << y;
            }
        }
    }
}

TEST_F(PxBarTest, DivisionsSnapTheFilledLength) {
    auto b = bar(Dir::LEFT_TO_RIGHT, 100, 10);
    b->set_numDivisions(4);
    const std::pair<double, double> cases[] = {{0, 0},   {24.99, 0}, {25, 25},  {49.99, 25},
                                               {50, 50}, {99, 75},   {100, 100}};
    for (auto [value, width] : cases) {
        b->set_value(value);
        EXPECT_EQ(b->_filledBarRect->width, width) << value;
    }
    for (int n : {0, -3}) {
        EXPECT_EQ(b->set_numDivisions(n), n);
        EXPECT_EQ(b->numDivisions, 100);
    }
}

TEST_F(PxBarTest, FollowsAParentFieldAndPosition) {
    auto parent = rt::make<rt::Record>();
    parent->set("health", rt::Value(1.0));
    parent->set("x", rt::Value(100));
    parent->set("y", rt::Value(50));
    auto b = rt::make<PxBar>(0, 0, Dir::RIGHT_TO_LEFT, 100, 10, rt::Value(parent), "health", 0, 2);
    EXPECT_EQ(b->value, 0);  // not read during construction
    b->update(0);
    EXPECT_EQ(b->get_percent(), 50);

    b->trackParent(0, -10);
    b->update(0);
    EXPECT_EQ(b->x, 100);
    EXPECT_EQ(b->y, 40);
    parent->set("x", rt::Value(130));
    b->update(0);
    EXPECT_EQ(b->x, 130);

    // A second trackParent gives the first offset back to the pool.
    px::PxPoint::get()->put();
    int32_t pooled = px::PxPoint::pool().get_length();
    b->trackParent(5, 5);
    EXPECT_EQ(px::PxPoint::pool().get_length(), pooled);
    EXPECT_EQ(b->positionOffset->x, 5);

    b->stopTrackingParent(30, 40);
    parent->set("x", rt::Value(0));
    b->update(0);
    EXPECT_EQ(b->x, 30);
    EXPECT_EQ(b->y, 40);

    // Cleared by hand, without an offset: follows the parent's position itself.
    auto plain = rt::make<PxBar>(0, 0, Dir::LEFT_TO_RIGHT, 100, 10, rt::Value(parent), "health", 0, 2);
    plain->fixedPosition = false;
    plain->update(0);
    EXPECT_EQ(plain->x, 0);
    EXPECT_EQ(plain->y, 50);

    // Out of range: the clamped value keeps differing, so the end's callback fires on every update.
    int filled = 0;
    b->setCallbacks(nullptr, [&] { ++filled; });
    parent->set("health", rt::Value(5));
    b->update(0);
    b->update(0);
    EXPECT_EQ(filled, 2);
    // A missing field reads 0.
    b->setParent(rt::Value(parent), "nothing");
    EXPECT_EQ(b->value, 0);
    b->destroy();
}

TEST_F(PxBarTest, AValueChangeKeepingTheLengthWritesNoPixels) {
    // Tile mode: a value change only cuts a frame.
    auto t = bar(Dir::LEFT_TO_RIGHT, 800, 10, 0, 1);
    t->set_numDivisions(800);
    auto emptyVersion = t->graphic->bitmap->version();
    auto filledVersion = t->frontFrames->get_parent()->bitmap->version();
    for (int i = 0; i < 100; ++i) t->set_value(i / 100.0);
    EXPECT_EQ(t->graphic->bitmap->version(), emptyVersion);
    EXPECT_EQ(t->frontFrames->get_parent()->bitmap->version(), filledVersion);

    // Blit mode: the bar's own bitmap changes only when the filled length does.
    blit();
    auto b = bar(Dir::LEFT_TO_RIGHT, 100, 10, 0, 1);
    b->set_numDivisions(10);
    b->set_value(0.31);
    auto before = b->graphic->bitmap->version();
    for (double v : {0.32, 0.35, 0.39}) b->set_value(v);
    EXPECT_EQ(b->graphic->bitmap->version(), before);
    b->set_value(0.41);
    EXPECT_NE(b->graphic->bitmap->version(), before);
    EXPECT_EQ(b->graphic->bitmap->getPixel32(39, 5), kFilled);
    EXPECT_EQ(b->graphic->bitmap->getPixel32(40, 5), kEmpty);
    b->set_value(0);
    EXPECT_EQ(b->graphic->bitmap->getPixel32(0, 5), kEmpty);
    // Fewer divisions blend a part over the old picture; the next value change draws it whole.
    b->set_value(0.95);
    b->set_numDivisions(2);
    EXPECT_EQ(b->graphic->bitmap->getPixel32(60, 5), kFilled);
    b->set_value(0.96);
    EXPECT_EQ(b->graphic->bitmap->getPixel32(60, 5), kEmpty);
}

TEST_F(PxBarTest, ImagePicturesAndNullFrames) {
    auto emptyImage = rt::make<gfx::BitmapData>(50, 5, true, 0xFF111111u);
    auto fillImage = rt::make<gfx::BitmapData>(50, 5, true, 0xFF222222u);
    auto b = bar();
    b->createImageBar(rt::Value(emptyImage), rt::Value(fillImage));
    EXPECT_EQ(b->graphic->bitmap, emptyImage);
    EXPECT_EQ(b->frontFrames->get_parent()->bitmap, fillImage);
    EXPECT_EQ(b->barWidth, 100);  // tile mode keeps the bar's size
    // No image: a solid picture of the background colour.
    b->createImageBar();
    EXPECT_TRUE(cached("empty: 100x10:0xFF000000"));
    EXPECT_TRUE(cached("filled: 100x10:0xFF00FF00"));
    // Null front frames give the graphic's use back and draw no filled part.
    auto filled = cached("filled: 100x10:0xFF00FF00");
    b->set_frontFrames(nullptr);
    EXPECT_EQ(b->_frontFrame, nullptr);
    EXPECT_FALSE(cached("filled: 100x10:0xFF00FF00"));
    b->set_value(50);
    b->draw();

    // Blit mode: the bar takes the empty image's size and keeps copies. (The cache disposed the
    // first images with their graphics.)
    blit();
    emptyImage = rt::make<gfx::BitmapData>(50, 5, true, 0xFF111111u);
    fillImage = rt::make<gfx::BitmapData>(50, 5, true, 0xFF222222u);
    auto own = bar();
    own->createImageEmptyBar(rt::Value(emptyImage));
    EXPECT_EQ(own->barWidth, 50);
    EXPECT_EQ(own->barHeight, 5);
    EXPECT_NE(own->_emptyBar, emptyImage);
    EXPECT_EQ(own->graphic->bitmap->get_width(), 50);
    own->createImageFilledBar(rt::Value(fillImage));
    own->set_value(50);
    EXPECT_EQ(own->graphic->bitmap->getPixel32(24, 2), 0xFF222222u);
    EXPECT_EQ(own->graphic->bitmap->getPixel32(25, 2), 0xFF111111u);
    own->destroy();
    EXPECT_TRUE(own->_emptyBar == nullptr);
}

TEST_F(PxBarTest, PixelsAreIgnoredInTileMode) {
    auto b = bar();
    auto g = b->graphic;
    auto other = rt::make<gfx::BitmapData>(5, 5);
    EXPECT_EQ(b->set_pixels(other), other);
    EXPECT_EQ(b->graphic, g);
}

TEST_F(PxBarTest, ReachedByName) {
    rt::Value cls = rt::resolveClass("px.ui.PxBar");
    ASSERT_FALSE(cls.isNull());
    auto b = bar(Dir::LEFT_TO_RIGHT, 100, 10, 0, 2);
    rt::Value v(b);
    rt::setField(v, "value", rt::Value(1.5));
    EXPECT_EQ(b->value, 1.5);
    EXPECT_EQ(rt::getField(v, "percent").asFloat(), 75);
    rt::setField(v, "value", rt::Value(9));  // through the setter: clamped
    EXPECT_EQ(b->value, 2);
    EXPECT_EQ(b->toString(), "(min: 0 | max: 2 | range: 2 | %: 0.02 | px/%: 1 | value: 2)");
}

}  // namespace

// ---- drawing in tile mode through a camera's draw stack

namespace {

class PxBarDrawTest : public cameratest::CameraFixture {
protected:
    pxtest::FreshBitmapCache bitmaps_;
    void SetUp() override {
        CameraFixture::SetUp();
        cam = rt::make<px::PxCamera>();
    }
    // (graphic, quad width) of every quad the bar puts on the camera.
    std::vector<std::pair<px::PxGraphic*, double>> drawn(PxBar& b) {
        cam->clearDrawStack();
        auto list = rt::make<rt::Array>();
        list->push(rt::Value(cam));
        b.set_cameras(list);
        b.draw();
        std::vector<std::pair<px::PxGraphic*, double>> out;
        for (auto* i = cam->_headOfDrawStack.get(); i; i = i->next.get()) {
            auto* quads = dynamic_cast<px::PxDrawQuadsItem*>(i);
            if (!quads) continue;
            for (int32_t q = 0; q < quads->numQuads(); ++q) {
                out.emplace_back(quads->graphics.get(), quads->rects[size_t(q) * 4 + 2]);
            }
        }
        return out;
    }
    rt::Ref<px::PxCamera> cam;
};

TEST_F(PxBarDrawTest, TheFilledPartIsDrawnOnlyFromOnePercent) {
    auto b = rt::make<PxBar>(10, 10, Dir::LEFT_TO_RIGHT, 200, 10);
    px::PxGraphic* empty = b->graphic.get();
    px::PxGraphic* filled = b->frontFrames->get_parent();
    struct Case {
        double value;
        size_t quads;
        double filledWidth;
    };
    // Between min and 1 % the whole percentage is 0: no filled part, as at min.
    for (Case c : {Case{0, 1, 0}, Case{0.9, 1, 0}, Case{50, 2, 100}, Case{100, 2, 200}}) {
        b->set_value(c.value);
        auto quads = drawn(*b);
        ASSERT_EQ(quads.size(), c.quads) << c.value;
        EXPECT_EQ(quads[0].first, empty);
        EXPECT_EQ(quads[0].second, 200);
        if (c.quads == 2) {
            EXPECT_EQ(quads[1].first, filled);
            EXPECT_EQ(quads[1].second, c.filledWidth);
        }
    }
    // Recoloured: the new filled picture is whole until the next updateBar.
    b->set_value(50);
    b->createFilledBar(int32_t(0xFF000000), int32_t(0xFFFFFFFF));
    EXPECT_EQ(drawn(*b).back().second, 200);
    b->updateBar();
    EXPECT_EQ(drawn(*b).back().second, 100);
}

}  // namespace
