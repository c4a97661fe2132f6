// Sprites: construction and defaults, hitbox and scaling tables, colour and alpha, clipping,
// graphics sharing and frames, pixel reads and transforms, flips and facing, access by name.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "SpriteFixture.h"
#include "px/PxCamera.h"
#include "px/animation/PxAnimation.h"
#include "px/animation/PxAnimationController.h"
#include "px/graphics/PxGraphic.h"
#include "px/graphics/frames/PxFrame.h"
#include "px/graphics/frames/PxFramesCollection.h"
#include "px/graphics/tile/PxDrawQuadsItem.h"
#include "px/group/PxGroup.h"
#include "runtime/Path.h"

using px::PxPoint;
using px::PxRect;
using px::PxSprite;
using spritetest::SpriteTest;

TEST_F(SpriteTest, NewSpriteHasItsDefaults) {
    // The static is read when a sprite is constructed. `s` is made while it is true and stays
    // antialiased after the flag drops, while `later` is made under false and gets false.
    PxSprite::defaultAntialiasing = true;
    auto s = rt::make<PxSprite>();
    PxSprite::defaultAntialiasing = false;
    auto later = rt::make<PxSprite>();
    EXPECT_EQ(s->x, 0);
    EXPECT_EQ(s->get_width(), 0);
    EXPECT_EQ(s->alpha, 1);
    EXPECT_EQ(s->color, 0xffffff);
    EXPECT_EQ(s->scale->x, 1);
    EXPECT_EQ(s->scale->y, 1);
    EXPECT_EQ(s->origin->x, 0);
    EXPECT_EQ(s->offset->y, 0);
    EXPECT_EQ(s->facing, 0x0010);
    EXPECT_EQ(s->get_numFrames(), 0);
    EXPECT_FALSE(s->useFramePixels);  // tile rendering
    EXPECT_TRUE(s->antialiasing);
    EXPECT_FALSE(later->antialiasing);
    ASSERT_TRUE(s->animation);
    ASSERT_TRUE(s->colorTransform);
    EXPECT_TRUE(s->colorTransform->isIdentity());
}

TEST_F(SpriteTest, ConstructedWithAGraphicShowsItsFirstFrame) {
    auto bitmap = rt::make<gfx::BitmapData>(24, 12, true, 0xFF00FF00u);
    // The third constructor argument takes the same kind of value as loadGraphic. Loading also
    // centres the origin, so a 24 pixel wide image gives an origin x of 12.
    auto s = rt::make<PxSprite>(10, 20, rt::Value(bitmap));
    EXPECT_EQ(s->x, 10);
    EXPECT_EQ(s->y, 20);
    EXPECT_EQ(s->frameWidth, 24);
    EXPECT_EQ(s->frameHeight, 12);
    EXPECT_EQ(s->get_width(), 24);
    EXPECT_EQ(s->origin->x, 12);
    ASSERT_TRUE(s->frame);
    // Unclipped, the collection's frame is drawn as it is.
    EXPECT_EQ(s->frame.get(), s->_frame.get());
}

TEST_F(SpriteTest, SharedFramesSurviveAnySpriteAndHelpersOutliveTheirHandle) {
    auto sheet = rt::make<gfx::BitmapData>(64, 16);
    auto a = rt::make<PxSprite>(), b = rt::make<PxSprite>();
    // Both sprites load the same BitmapData with the same 16 by 16 cell, so they must end up
    // holding one frame collection, not two equal ones. The rest of the test rests on that
    // sharing.
    a->loadGraphic(rt::Value(sheet), true, 16, 16);
    b->loadGraphic(rt::Value(sheet), true, 16, 16);
    ASSERT_EQ(a->frames.get(), b->frames.get());
    a->set_clipRect(PxRect::get(0, 0, 8, 8));
    EXPECT_NE(a->_frame.get(), a->frame.get());  // a clipped frame is the sprite's own copy
    // Dropping the clip first points a's `_frame` back at the shared frame. That is the case that
    // matters for destroy(): had `a` still held its own clipped copy, tearing that down would
    // prove nothing about the frame `b` draws.
    a->set_clipRect(nullptr);
    a->destroy();
    ASSERT_TRUE(b->_frame && b->_frame->frame);  // destroying one sprite leaves the shared frame whole
    EXPECT_EQ(b->_frame->frame->width, 16);

    // A point taken from a sprite stays usable after the last handle on the sprite is gone.
    rt::Ref<PxPoint> held = b->scale;
    // Velocity is fetched by name through the runtime, as a script would do it, while `scale`
    // above is held by a typed handle. Both kinds of reference must keep the helper alive by
    // themselves once the sprite's handle is cleared.
    rt::Value velocity = rt::getField(rt::Value(static_cast<rt::Object*>(b.get())), "velocity");
    b = nullptr;
    held->set(2, 3);
    EXPECT_EQ(held->x, 2);
    rt::setField(velocity, "x", rt::Value(4.0));
    EXPECT_EQ(rt::getField(velocity, "x").asFloat(), 4);
    held->put();  // an owned helper never enters the pool
    // Had put() taken the helper into the pool, the next get() could hand the same object to a
    // stranger while `held` still refers to it.
    EXPECT_NE(PxPoint::get().get(), held.get());
}

TEST_F(SpriteTest, UpdateHitboxFitsTheScaledFrame) {
    // Width is the frame width times the absolute scale, the offset is minus half the growth, and
    // the origin is half the unscaled frame. First row: 100 * 2 = 200 wide, offset -(200 - 100) /
    // 2 = -50; 50 * |-2| = 100 high, offset -25. Shrinking turns the offset positive: 10 * 0.5 = 5
    // wide gives -(5 - 10) / 2 = 2.5. A scale of 0 is legal and gives a hitbox side of 0.
    struct Case {
        int fw, fh;
        double sx, sy;
        double width, height, offX, offY, originX, originY;
    } cases[] = {
        {100, 50, 2, -2, 200, 100, -50, -25, 50, 25},
        {100, 50, 1, 1, 100, 50, 0, 0, 50, 25},
        {10, 20, 0.5, 3, 5, 60, 2.5, -20, 5, 10},
        {7, 9, -1, 0, 7, 0, 0, 4.5, 3.5, 4.5},
    };
    for (const auto& c : cases) {
        auto s = solid(c.fw, c.fh);
        s->scale->set(c.sx, c.sy);
        s->updateHitbox();
        SCOPED_TRACE(testing::Message() << c.fw << "x" << c.fh << " scale " << c.sx << "," << c.sy);
        EXPECT_DOUBLE_EQ(s->get_width(), c.width);
        EXPECT_DOUBLE_EQ(s->get_height(), c.height);
        EXPECT_DOUBLE_EQ(s->offset->x, c.offX);
        EXPECT_DOUBLE_EQ(s->offset->y, c.offY);
        EXPECT_DOUBLE_EQ(s->origin->x, c.originX);
        EXPECT_DOUBLE_EQ(s->origin->y, c.originY);
    }
}

TEST_F(SpriteTest, SetGraphicSizeKeepsTheAspectWhenOneSideIsOpen) {
    // A side of zero or less counts as open and takes the scale of the other side: 200 on a 100
    // wide sprite gives 2 for both axes, and 300 with -1 gives 3 for both. With both sides open
    // the scale is left alone. With both given, each axis is scaled alone: 50 / 100 = 0.5 and 100
    // / 50 = 2.
    struct Case {
        double w, h, sx, sy;
    } cases[] = {
        {200, 0, 2, 2}, {0, 100, 2, 2}, {0, 0, 0.25, 0.5}, {-5, -5, 0.25, 0.5}, {50, 100, 0.5, 2}, {300, -1, 3, 3},
    };
    for (const auto& c : cases) {
        auto s = solid(100, 50);
        s->scale->set(0.25, 0.5);  // what "unchanged" means below
        s->setGraphicSize(c.w, c.h);
        SCOPED_TRACE(testing::Message() << c.w << "," << c.h);
        EXPECT_DOUBLE_EQ(s->scale->x, c.sx);
        EXPECT_DOUBLE_EQ(s->scale->y, c.sy);
        EXPECT_EQ(s->get_width(), 100);  // only updateHitbox changes the hitbox
    }
}

TEST_F(SpriteTest, CenterOffsetsCanMoveTheSprite) {
    auto s = solid(40, 20);
    s->setPosition(100, 50);
    s->setSize(20, 10);
    // The offset becomes half the difference between frame and hitbox, (40 - 20) / 2 = 10 and (20
    // - 10) / 2 = 5. Passing true adds the same amounts to the position, 100 + 10 and 50 + 5.
    // Since the offset is subtracted when drawing, the image stays where it was on screen.
    s->centerOffsets(true);
    EXPECT_EQ(s->offset->x, 10);
    EXPECT_EQ(s->offset->y, 5);
    EXPECT_EQ(s->x, 110);
    EXPECT_EQ(s->y, 55);
}

TEST_F(SpriteTest, AlphaIsClampedAndUnchangedValuesLeaveTheSpriteClean) {
    auto s = rt::make<PxSprite>();
    // The setter returns the value it stored, not the one it was given, so 1.5 comes back as 1 and
    // -0.2 as 0.
    EXPECT_EQ(s->set_alpha(1.5), 1);
    EXPECT_EQ(s->alpha, 1);
    EXPECT_EQ(s->set_alpha(-0.2), 0);
    EXPECT_EQ(s->colorTransform->alphaMultiplier, 0);
    // Alpha is already 0 from the clamp above. With the flag cleared by hand, writing 0 again must
    // not set it, while a real change to 0.25 must, since the frame pixels carry the alpha and
    // have to be rebuilt.
    s->dirty = false;
    s->set_alpha(0);
    EXPECT_FALSE(s->dirty);
    s->set_alpha(0.25);
    EXPECT_TRUE(s->dirty);
    EXPECT_EQ(s->colorTransform->alphaMultiplier, 0.25);
}

TEST_F(SpriteTest, ColorAndAlphaSetTheMultipliers) {
    // Each multiplier is its colour byte divided by 255, so 0x336699 gives 51 / 255, 102 / 255 and
    // 153 / 255. `use` is true as soon as the colour differs from 0xffffff or the alpha from 1.
    // The third row has all multipliers at 1 and still turns it on, because the whole integer is
    // compared, not just its low three bytes.
    struct Case {
        int32_t color;
        double alpha;
        double r, g, b, a;
        bool use;
    } cases[] = {
        {0xff0000, 1, 1, 0, 0, 1, true},
        {0xffffff, 1, 1, 1, 1, 1, false},
        {int32_t(0xFFFFFFFFu), 1, 1, 1, 1, 1, true},  // an alpha byte counts as a tint
        {0x336699, 0.5, 0x33 / 255.0, 0x66 / 255.0, 0x99 / 255.0, 0.5, true},
        {0xffffff, 0.5, 1, 1, 1, 0.5, true},
    };
    for (const auto& c : cases) {
        auto s = rt::make<PxSprite>();
        s->set_color(c.color);
        s->set_alpha(c.alpha);
        const auto& ct = *s->colorTransform;
        SCOPED_TRACE(testing::Message() << std::hex << c.color);
        EXPECT_DOUBLE_EQ(ct.redMultiplier, c.r);
        EXPECT_DOUBLE_EQ(ct.greenMultiplier, c.g);
        EXPECT_DOUBLE_EQ(ct.blueMultiplier, c.b);
        EXPECT_DOUBLE_EQ(ct.alphaMultiplier, c.a);
        EXPECT_EQ(s->useColorTransform, c.use);
        EXPECT_EQ(s->color, c.color);
    }
}

TEST_F(SpriteTest, SetColorTransformKeepsOffsetsThroughLaterTints) {
    auto s = rt::make<PxSprite>();
    s->setColorTransform(0.5, 1, 1, 1);
    // The colour is rebuilt from the multipliers by rounding: 0.5 * 255 = 127.5 becomes 128, or
    // 0x80. The transform keeps the exact 0.5, so colour and multiplier can differ slightly after
    // this call.
    EXPECT_EQ(s->color, 0x80ffff);
    EXPECT_EQ(s->alpha, 1);
    EXPECT_EQ(s->colorTransform->redMultiplier, 0.5);

    // The `alpha` property is clamped to 1 while the transform keeps the raw 2. The two values are
    // therefore not interchangeable after setColorTransform.
    s->setColorTransform(1, 1, 1, 2);
    EXPECT_EQ(s->alpha, 1);
    EXPECT_EQ(s->colorTransform->alphaMultiplier, 2);
    EXPECT_FALSE(s->useColorTransform);

    // The fifth argument is the red offset. An offset alone is enough to switch the transform on,
    // even with every multiplier at 1.
    s->setColorTransform(1, 1, 1, 1, 10);
    EXPECT_TRUE(s->useColorTransform);
    s->set_color(0xff0000);
    // Going back to white works the flag out again and turns it off, but a tint writes only the
    // multipliers, so the red offset of 10 is still there.
    s->set_color(0xffffff);
    EXPECT_FALSE(s->useColorTransform);
    EXPECT_EQ(s->colorTransform->redOffset, 10);
}

TEST_F(SpriteTest, ClipRectIsRoundedInPlaceAndCutsTheDrawnFrame) {
    auto s = solid(32, 32);
    auto r = PxRect::get(0.4, 0.6, 10.5, 9.49);
    // The sprite keeps the caller's own rectangle and rounds it where it stands: 0.4 to 0, 0.6 to
    // 1, 10.5 up to 11 and 9.49 down to 9. Anyone else holding that rectangle sees the rounded
    // numbers too.
    s->set_clipRect(r);
    EXPECT_EQ(s->clipRect.get(), r.get());
    EXPECT_EQ(r->x, 0);
    EXPECT_EQ(r->y, 1);
    EXPECT_EQ(r->width, 11);
    EXPECT_EQ(r->height, 9);
    ASSERT_TRUE(s->_frame);
    EXPECT_EQ(s->_frame->frame->width, 11);
    EXPECT_EQ(s->_frame->frame->height, 9);
    EXPECT_EQ(s->frame->frame->width, 32);  // the shared frame is untouched

    // A clip wholly outside the 32 by 32 frame gives a frame of type EMPTY, not a null one, so
    // code that draws has to test the type as well as the pointer.
    s->set_clipRect(PxRect::get(40, 40, 5, 5));
    EXPECT_EQ(s->_frame->type, px::PxFrame::EMPTY);
    s->set_clipRect(nullptr);
    EXPECT_EQ(s->_frame->frame->width, 32);

    // With no frame loaded there is nothing to cut. Setting a clip stores no frame and does not
    // pull in a default image.
    auto bare = rt::make<PxSprite>();
    bare->set_clipRect(PxRect::get(1, 1, 2, 2));
    EXPECT_FALSE(bare->_frame);
}

TEST_F(SpriteTest, MadeGraphicsAreSharedUnlessUnique) {
    auto a = rt::make<PxSprite>(), b = rt::make<PxSprite>();
    a->makeGraphic(16, 16);
    b->makeGraphic(16, 16);
    ASSERT_TRUE(a->graphic);
    // The key is built from the size and the colour as a signed integer; the default colour is -1,
    // all bits set. Two calls with the same three numbers thus find the same graphic.
    EXPECT_EQ(a->graphic->key, std::optional<std::string>("16x16:-1"));
    EXPECT_EQ(a->graphic.get(), b->graphic.get());
    EXPECT_EQ(a->graphic->useCount, 2);
    // Assigning the graphic a sprite already holds must leave the count at 2. Counting it again
    // would keep the graphic in use after both sprites had let go.
    a->set_graphic(a->graphic);
    EXPECT_EQ(a->graphic->useCount, 2);

    auto c = rt::make<PxSprite>(), d = rt::make<PxSprite>();
    // The last argument asks for a graphic of its own. Size and colour are equal for both sprites,
    // so only this flag keeps them apart, and painting on one cannot show up on the other.
    c->makeGraphic(16, 16, -1, true);
    d->makeGraphic(16, 16, -1, true);
    EXPECT_NE(c->graphic.get(), d->graphic.get());

    // This handle keeps the graphic readable after `a` drops it. It is not part of `useCount`:
    // after a's destroy the count is 1, which is b's use alone.
    rt::Ref<px::PxGraphic> shared = a->graphic;
    auto clip = PxRect::get(0, 0, 4, 4);
    a->set_clipRect(clip);
    a->destroy();
    EXPECT_FALSE(a->graphic);
    EXPECT_FALSE(a->frames);
    EXPECT_EQ(shared->useCount, 1);
    // The clip rectangle came from the caller, so destroy() neither releases nor clears it, unlike
    // the graphic and the frames.
    EXPECT_EQ(a->clipRect.get(), clip.get());
    a->destroy();  // twice is harmless
}

TEST_F(SpriteTest, AnimatedSheetsAreCutIntoSquareTiles) {
    // When no cell size is given, the shorter side of the image becomes the side of a square cell.
    // 128 by 32 gives 128 / 32 = 4 cells across, 32 by 128 gives 4 down, and a square image is a
    // single frame.
    struct Case {
        int w, h, frames;
        int fw, fh;
    } cases[] = {{128, 32, 4, 32, 32}, {32, 128, 4, 32, 32}, {64, 64, 1, 64, 64}};
    for (const auto& c : cases) {
        auto s = rt::make<PxSprite>();
        s->loadGraphic(rt::Value(rt::make<gfx::BitmapData>(c.w, c.h)), true);
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        EXPECT_EQ(s->get_numFrames(), c.frames);
        EXPECT_EQ(s->frameWidth, c.fw);
        EXPECT_EQ(s->frameHeight, c.fh);
    }
    auto s = rt::make<PxSprite>();
    // The asked width of 64 is larger than the 32 pixel image, so it cannot be used as a cell. The
    // sprite falls back to the whole image as one frame.
    s->loadGraphic(rt::Value(rt::make<gfx::BitmapData>(32, 32)), false, 64);  // a warning, then the image
    EXPECT_EQ(s->get_numFrames(), 1);
    EXPECT_EQ(s->frameWidth, 32);
}

TEST_F(SpriteTest, UnknownImageKeysLeaveTheSpriteAsItWas) {
    auto s = solid(8, 8);
    // Holding the old graphic also keeps its address from being reused, so the pointer comparison
    // below can only match if the sprite really kept it.
    rt::Ref<px::PxGraphic> before = s->graphic;
    s->loadGraphic(rt::Value("no/such/image.png"));
    EXPECT_EQ(s->graphic.get(), before.get());
    EXPECT_EQ(s->frameWidth, 8);
}

TEST_F(SpriteTest, FramesCanBeDroppedAndTheFrameFallsBack) {
    auto s = rt::make<PxSprite>();
    s->loadGraphic(rt::Value(rt::make<gfx::BitmapData>(64, 16)), true, 16, 16);
    rt::Ref<px::PxGraphic> g = s->graphic;
    int uses = g->useCount;
    // Frame 2 is picked first so that the fallback shows: clearing the frame returns to frame 0 of
    // the collection, not to the last frame shown and not to null.
    s->set_frame(s->frames->frames[2]);
    EXPECT_EQ(s->frame.get(), s->frames->frames[2].get());
    s->set_frame(nullptr);
    EXPECT_EQ(s->frame.get(), s->frames->frames[0].get());
    // Dropping the whole collection goes further than dropping a frame. There is no frame 0 left
    // to fall back to, so frame and graphic both become null, and the sprite's one use of the
    // graphic is given back.
    s->set_frames(nullptr);
    EXPECT_FALSE(s->frame);
    EXPECT_FALSE(s->graphic);
    EXPECT_EQ(g->useCount, uses - 1);
    EXPECT_EQ(s->get_numFrames(), 0);
}

TEST_F(SpriteTest, RotatedGraphicsBakeOneCellPerTurn) {
    auto brush = rt::make<gfx::BitmapData>(10, 20, true, 0xFFFF0000u);
    auto s = rt::make<PxSprite>();
    // A full turn in 16 steps is 360 / 16 = 22.5 degrees a cell. Without extra room a cell is a
    // square on the longer side of the 10 by 20 brush, 20 pixels, and the 16 cells are laid out
    // four to a row: 4 * 20 = 80.
    s->loadRotatedGraphic(rt::Value(brush), 16);
    EXPECT_EQ(s->get_numFrames(), 16);
    EXPECT_EQ(s->frameWidth, 20);
    EXPECT_EQ(s->graphic->width, 80);
    EXPECT_EQ(s->bakedRotationAngle, 22.5);

    auto b = rt::make<PxSprite>();
    // The last argument enlarges the cells so that turned corners are not cut: 20 grows to 30, and
    // four across make 120. The hitbox stays the size of the brush, so the offset has to centre it
    // in the cell: (30 - 10) / 2 = 10 and (30 - 20) / 2 = 5.
    b->loadRotatedGraphic(rt::Value(brush), 16, -1, false, true);
    EXPECT_EQ(b->frameWidth, 30);
    EXPECT_EQ(b->graphic->width, 120);
    EXPECT_EQ(b->get_width(), 10);
    EXPECT_EQ(b->get_height(), 20);
    EXPECT_EQ(b->offset->x, 10);
    EXPECT_EQ(b->offset->y, 5);
}

// ---- pixel access

TEST_F(SpriteTest, WorldPointsMapToFramePixels) {
    // The point is taken relative to position and origin, turned back by the angle, then moved by
    // the origin again. Second row: (110 - 100 - 16, 105 - 100 - 16) is (-6, -11); turned back by
    // 90 degrees it is (-11, 6); adding 16 gives (5, 22).
    struct Case {
        double angle, originX, originY, wx, wy, px, py;
    } cases[] = {
        {0, 0, 0, 110, 105, 10, 5},
        {90, 16, 16, 110, 105, 5, 22},
        {0, 0, 0, 100, 100, 0, 0},
    };
    for (const auto& c : cases) {
        auto s = solid(32, 32);
        s->setPosition(100, 100);
        s->set_angle(c.angle);
        s->origin->set(c.originX, c.originY);
        auto p = s->transformWorldToPixels(PxPoint::weak(c.wx, c.wy));
        SCOPED_TRACE(testing::Message() << "angle " << c.angle);
        EXPECT_NEAR(p->x, c.px, 1e-9);
        EXPECT_NEAR(p->y, c.py, 1e-9);
        auto simple = s->transformWorldToPixelsSimple(PxPoint::weak(c.wx, c.wy));
        EXPECT_NEAR(simple->x, c.px, 1e-9);
        // Both results belong to the caller and are given back here. The weak points passed in are
        // never put by the test.
        p->put();
        simple->put();
    }
}

TEST_F(SpriteTest, PixelReadsInsideOnTheEdgeAndOutside) {
    auto s = solid(32, 32, 0xFF102030u);
    s->setPosition(100, 100);
    s->graphic->bitmap->setPixel32(31, 5, 0x80FF0000u);
    // The bitmap was written behind the sprite's back, so the sprite has to be told that its
    // cached frame pixels are stale. Without this the read at 131.5 could return the old fill.
    s->dirty = true;
    // The optional separates two outcomes that both look like nothing: 0 for a point that passes
    // the bounds test but has no pixel, and nullopt for a point outside. Positions are cut down to
    // whole pixels, so 131.5 - 100 = 31.5 reads column 31.
    struct Case {
        double wx, wy;
        std::optional<int32_t> color;
    } cases[] = {
        {110, 105, int32_t(0xFF102030u)},
        {131.5, 105, int32_t(0x80FF0000u)},
        {132, 105, 0},  // on the far edge: inside the test, one past the pixels
        {110, 132, 0},
        {132.5, 105, std::nullopt},
        {99, 105, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.wx << "," << c.wy);
        EXPECT_EQ(s->getPixelAt(PxPoint::weak(c.wx, c.wy)), c.color);
    }
    EXPECT_EQ(s->getPixelAtScreen(PxPoint::weak(110, 105)), int32_t(0xFF102030u));
}

// The read comes from the frame buffer, which already carries the sprite's alpha, and is weighed
// by the alpha once more: a 128 pixel at alpha 0.5 counts as 32.
TEST_F(SpriteTest, PixelsOverlapPointWeighsAlphaAgainstTheMask) {
    auto s = solid(8, 8, 0x80FFFFFFu);
    // A pixel hits when its weighed alpha is at least the mask, so equality counts: 128 against
    // 128 and 32 against 32 hit, 33 does not.
    struct Case {
        double alpha;
        int32_t mask;
        bool hit;
    } cases[] = {{1, 255, false}, {1, 128, true}, {0.5, 128, false}, {0.5, 32, true}, {0.5, 33, false}};
    for (const auto& c : cases) {
        s->set_alpha(c.alpha);
        // Several rows repeat the alpha of the row before, and set_alpha leaves the flag alone
        // when nothing changes. Setting it here makes every row read a freshly built buffer.
        s->dirty = true;
        SCOPED_TRACE(testing::Message() << c.alpha << " mask " << c.mask);
        EXPECT_EQ(s->pixelsOverlapPoint(PxPoint::weak(2, 2), c.mask), c.hit);
    }
    EXPECT_FALSE(s->pixelsOverlapPoint(PxPoint::weak(20, 2)));
}

TEST_F(SpriteTest, FramePixelsBakeFlipsAndTintButLeaveTheGraphic) {
    auto s = solid(4, 2, 0xFFFFFFFFu);
    // One odd pixel in a corner makes the flip visible. In a frame 4 wide it moves from column 0
    // to column 3, and a red tint multiplies its green by 0, leaving opaque black.
    s->graphic->bitmap->setPixel32(0, 0, 0xFF00FF00u);
    s->set_flipX(true);
    s->set_color(0xff0000);
    auto pixels = s->updateFramePixels();
    ASSERT_TRUE(pixels);
    EXPECT_FALSE(s->dirty);
    EXPECT_EQ(pixels->getPixel32(3, 0), 0xFF000000u);  // green under a red tint
    EXPECT_EQ(pixels->getPixel32(0, 0), 0xFFFF0000u);
    EXPECT_EQ(s->graphic->bitmap->getPixel32(0, 0), 0xFF00FF00u);

    // With useFramePixels the buffer stands in for the frame and survives later reads.
    s->set_useFramePixels(true);
    ASSERT_TRUE(s->_frameGraphic);
    EXPECT_EQ(s->_frame->get_parent(), s->_frameGraphic.get());
    // A forced rebuild has to start from the graphic's pixels again. Baking the buffer a second
    // time would flip the black pixel back to column 0, and this read would give black instead of
    // red.
    s->dirty = true;
    EXPECT_EQ(s->updateFramePixels()->getPixel32(0, 0), 0xFFFF0000u);
    s->set_useFramePixels(false);
    EXPECT_FALSE(s->_frameGraphic);
    EXPECT_EQ(s->_frame->get_parent(), s->graphic.get());
}

TEST_F(SpriteTest, ReplaceColorReportsWhatChanged) {
    auto s = solid(3, 2, 0xFF0000FFu);
    s->graphic->bitmap->setPixel32(1, 1, 0xFF00FF00u);
    s->dirty = false;
    // With no match and no request for positions the result is null and the sprite is not marked.
    // The third argument asks for positions; then a list is returned even when it is empty, and
    // the sprite is marked dirty.
    EXPECT_FALSE(s->replaceColor(int32_t(0xFFFF0000u), 0));
    EXPECT_FALSE(s->dirty);
    auto none = s->replaceColor(int32_t(0xFFFF0000u), 0, true);
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->empty());
    EXPECT_TRUE(s->dirty);
    auto changed = s->replaceColor(int32_t(0xFF00FF00u), int32_t(0xFFFFFFFFu), true);
    ASSERT_EQ(changed->size(), 1u);
    EXPECT_EQ((*changed)[0]->x, 1);
    EXPECT_EQ((*changed)[0]->y, 1);
    // A replacement that did happen, without positions asked for, also gives an empty list. So
    // null against non-null tells whether anything changed only when positions were not asked for;
    // otherwise the size of the list has to be read.
    auto quiet = s->replaceColor(int32_t(0xFF0000FFu), 0);
    ASSERT_TRUE(quiet);
    EXPECT_TRUE(quiet->empty());
    EXPECT_EQ(s->graphic->bitmap->getPixel32(0, 0), 0u);
}

TEST_F(SpriteTest, StampCopiesOrDrawsTheBrushFrame) {
    auto target = solid(8, 8, 0xFF000000u);
    auto brush = solid(2, 2, 0xFFFF0000u);
    brush->scale->set(2, 2);  // ignored by the plain copy
    // With this flag set, and no turn on the brush, stamp() copies pixels one to one. A 2 by 2
    // brush at (3, 4) covers columns 3 to 4 and rows 4 to 5, so (5, 6) is the first pixel past its
    // corner.
    target->pixelPerfectRender = true;
    target->stamp(brush.get(), 3, 4);
    auto& bmp = *target->graphic->bitmap;
    EXPECT_EQ(bmp.getPixel32(3, 4), 0xFFFF0000u);
    EXPECT_EQ(bmp.getPixel32(4, 5), 0xFFFF0000u);
    EXPECT_EQ(bmp.getPixel32(5, 6), 0xFF000000u);

    auto scaled = solid(8, 8, 0xFF000000u);
    // Scaling works around the origin. With the origin at the top left corner the doubled brush
    // covers exactly pixels 0 to 3 on each axis, which makes (3, 3) red and leaves (4, 4) black.
    brush->origin->set(0, 0);
    scaled->stamp(brush.get(), 0, 0);  // matrix draw: the brush's scale applies
    EXPECT_EQ(scaled->graphic->bitmap->getPixel32(3, 3), 0xFFFF0000u);
    EXPECT_EQ(scaled->graphic->bitmap->getPixel32(4, 4), 0xFF000000u);

    auto empty = rt::make<PxSprite>();
    EXPECT_THROW(empty->stamp(brush.get()), rt::Exception);
}

// ---- flips, facing, angle, bounds

TEST_F(SpriteTest, FlipsMarkDirtyOnlyOnChangeAndFollowFacing) {
    auto s = solid(4, 4);
    s->dirty = false;
    s->set_flipX(false);
    EXPECT_FALSE(s->dirty);
    s->set_flipX(true);
    EXPECT_TRUE(s->dirty);
    EXPECT_EQ(s->_facingHorizontalMult, -1);
    EXPECT_TRUE(s->checkFlipX());
    s->_frame->flipX = true;  // a frame stored mirrored cancels the sprite's flip
    EXPECT_FALSE(s->checkFlipX());

    // Facing 0x0001 is registered with flipX on and flipY off. The two flips are then set to the
    // opposite, so that the facing change has to overwrite both to pass.
    s->setFacingFlip(0x0001, true, false);
    s->set_flipX(false);
    s->set_flipY(true);
    s->set_facing(0x0001);
    EXPECT_TRUE(s->flipX);
    EXPECT_FALSE(s->flipY);
    // No flips were registered for this direction, so the facing is stored and the flips stay as
    // the previous facing left them.
    s->set_facing(0x0100);
    EXPECT_EQ(s->facing, 0x0100);
    EXPECT_TRUE(s->flipX);
}

TEST_F(SpriteTest, AngleCacheIsRefreshedOnlyAfterAChange) {
    auto s = rt::make<PxSprite>();
    // The first call fills the cached sine and cosine and clears the flag, giving a known start.
    // Writing the angle it already has must not raise the flag again, or every such write would
    // cost a new sine and cosine.
    s->updateTrig();
    EXPECT_FALSE(s->_angleChanged);
    s->set_angle(0);
    EXPECT_FALSE(s->_angleChanged);
    s->set_angle(90);
    EXPECT_TRUE(s->_angleChanged);
    s->updateTrig();
    EXPECT_NEAR(s->_sinAngle, 1, 1e-12);
    EXPECT_NEAR(s->_cosAngle, 0, 1e-12);
}

TEST_F(SpriteTest, ScreenBoundsFollowScaleOriginAndAngle) {
    auto s = solid(10, 20);
    s->setPosition(5, 5);
    // Bounds use the absolute scale, so -2 on a frame 10 wide gives a width of 20, never a
    // negative one.
    s->scale->set(-2, 1);
    s->origin->set(0, 0);
    auto r = s->getScreenBounds();
    EXPECT_EQ(r->width, 20);
    EXPECT_EQ(r->height, 20);
    s->scale->set(1, 1);
    s->origin->set(5, 10);
    // The frame turns about its centre, which is at (5 + 5, 5 + 10) = (10, 15). A quarter turn
    // swaps 10 by 20 to 20 by 10, so the box starts at (10 - 10, 15 - 5) = (0, 10).
    s->set_angle(90);
    // Passing the earlier rectangle in has the answer written into it, so a single put() at the
    // end is enough.
    s->getScreenBounds(r);
    EXPECT_NEAR(r->x, 0, 1e-9);
    EXPECT_NEAR(r->y, 10, 1e-9);
    EXPECT_NEAR(r->width, 20, 1e-9);
    EXPECT_NEAR(r->height, 10, 1e-9);
    r->put();
}

// ---- life cycle and access by name

TEST_F(SpriteTest, SizeHelpersFollowTheFrameSizeThroughSwapsAndScratchUse) {
    auto s = solid(6, 4);
    EXPECT_EQ(s->_halfSize->x, 3);
    EXPECT_EQ(s->_flashRect->width, 6);
    // A helper a script swaps in is filled on the next frame change, though the size is the same.
    auto half = PxPoint::get(0, 0);
    rt::Value sv(static_cast<rt::Object*>(s.get()));
    rt::setField(sv, "_halfSize", rt::Value(half));
    // The frame size is still 6 by 4, so skipping the work because the size is unchanged would
    // leave the swapped-in point at (0, 0).
    s->resetFrame();
    EXPECT_EQ(half->x, 3);
    EXPECT_EQ(half->y, 2);
    // Loading one cell of a sheet uses the rectangle as scratch; it holds the frame size after,
    // also when the cell has the size the sprite had.
    auto r = solid(8, 8);
    auto sheet = rt::make<gfx::BitmapData>(16, 8, true, 0xFFFFFFFFu);
    // Only cell 1 of the 16 by 8 sheet is used, and that cell starts at x 8. An x of 0 afterwards
    // therefore shows that the rectangle was filled anew and does not still describe the cell.
    r->loadRotatedGraphic(rt::Value(sheet), 4, 1);
    r->resetFrame();
    EXPECT_EQ(r->_flashRect->x, 0);
    EXPECT_EQ(r->_flashRect->width, r->frameWidth);
    EXPECT_EQ(r->_flashRect->height, r->frameHeight);
}

TEST_F(SpriteTest, ScriptsCreateAndWriteSpritesByName) {
    const rt::ClassInfo* cls = rt::ClassInfo::find("px.PxSprite");
    ASSERT_NE(cls, nullptr);
    rt::Value s(cls->constructEmpty());
    ASSERT_TRUE(s.object());
    // A bare pointer into the object for typed checks. The Value `s` is what keeps the sprite
    // alive, so it has to outlive every use of this pointer.
    auto* sprite = dynamic_cast<PxSprite*>(s.object());
    ASSERT_NE(sprite, nullptr);
    // The empty path still gives a usable sprite: helpers made, setters safe.
    rt::setField(s, "alpha", rt::Value(0.5));
    // A write by name goes through the property's setter: the colour transform followed the new
    // alpha, which storing the field alone would not do.
    EXPECT_EQ(sprite->colorTransform->alphaMultiplier, 0.5);
    rt::setField(s, "color", rt::Value(0xff0000), rt::NullMode::Strict, true);  // plain write stores only
    EXPECT_EQ(sprite->color, 0xff0000);
    EXPECT_EQ(sprite->colorTransform->redMultiplier, 1);
    rt::setPath(s, "scale.x", rt::Value(3.0));
    EXPECT_EQ(sprite->scale->x, 3);
    // The string is turned into the BlendMode value on the way in, so scripts can use names for
    // enum fields.
    rt::setField(s, "blend", rt::Value("add"));
    EXPECT_EQ(sprite->blend, gfx::BlendMode::ADD);
    rt::callMethod(s, "makeGraphic", std::vector<rt::Value>{rt::Value(6), rt::Value(4)});
    // There is no stored frame count; the name is answered by get_numFrames(), so getters are
    // reachable by name as fields are.
    EXPECT_EQ(rt::getField(s, "numFrames").asInt(), 1);
    EXPECT_EQ(rt::getField(s, "frameWidth").asInt(), 6);
    EXPECT_TRUE(rt::getField(s, "pixels").object());

    rt::Value made(cls->construct(std::vector<rt::Value>{rt::Value(3), rt::Value(4)}));
    EXPECT_EQ(rt::getField(made, "y").asFloat(), 4);
}

TEST_F(SpriteTest, UpdateRunsMotionEvenWithoutTime) {
    auto s = solid(4, 4);
    s->velocity->set(10, 0);
    s->update(0.5);
    EXPECT_EQ(s->x, 5);
    // A step of zero seconds moves nothing but must still run. The first update left `last` at the
    // position before its move, 0, and this one brings it up to 5. Skipping updates without
    // elapsed time would leave `last` behind.
    s->update(0);
    EXPECT_EQ(s->x, 5);
    EXPECT_EQ(s->last->x, 5);
}

TEST_F(SpriteTest, CloneSharesFramesButNotPlacement) {
    auto s = rt::make<PxSprite>();
    s->loadGraphic(rt::Value(rt::make<gfx::BitmapData>(64, 16)), true, 16, 16);
    s->setPosition(40, 50);
    s->set_alpha(0.5);
    s->antialiasing = true;
    // The copy uses the same frame collection and takes the antialiasing, but starts at x 0 with
    // alpha 1. It counts as a user of the graphic in its own right, hence the count of 2.
    auto c = s->clone();
    EXPECT_EQ(c->frames.get(), s->frames.get());
    EXPECT_EQ(c->x, 0);
    EXPECT_EQ(c->alpha, 1);
    EXPECT_TRUE(c->antialiasing);
    EXPECT_EQ(s->graphic->useCount, 2);
}

// ---- drawing into cameras

namespace {
size_t quadsOn(const px::PxCamera& cam) {
    // Each quad adds four numbers to `rects`. A camera that has received nothing has no head batch
    // at all, which counts as zero quads. Only the head batch is looked at.
    return cam._headTiles ? cam._headTiles->rects.size() / 4 : 0;
}
}  // namespace

TEST_F(SpriteTest, DrawGoesToEachVisibleCameraThatSeesTheSprite) {
    auto a = rt::make<px::PxCamera>(0, 0, 100, 100, 1), b = rt::make<px::PxCamera>(0, 0, 100, 100, 1);
    auto hidden = rt::make<px::PxCamera>(0, 0, 100, 100, 1), away = rt::make<px::PxCamera>(0, 0, 100, 100, 1);
    hidden->visible = false;
    // At a scroll of 1000 the sprite lies at 20 - 1000 = -980, far left of the 100 pixel view, so
    // this camera is left out by position while `hidden` is left out by its flag.
    away->scroll->set(1000, 0);
    auto list = rt::make<px::PxCameraList>();
    for (auto* c : {a.get(), hidden.get(), away.get(), b.get()}) list->push(rt::Value(static_cast<rt::Object*>(c)));
    auto s = solid(10, 10);
    s->setPosition(20, 20);
    s->set_cameras(list);
    s->draw();
    EXPECT_EQ(quadsOn(*a), 1u);
    EXPECT_EQ(quadsOn(*b), 1u);
    EXPECT_EQ(quadsOn(*hidden), 0u);
    EXPECT_EQ(quadsOn(*away), 0u);

    // The quad's matrix: frame placement, origin, scale, then the screen position.
    s->scale->set(2, 3);
    s->offset->set(1, 1);
    a->clearDrawStack();
    s->draw();
    ASSERT_EQ(quadsOn(*a), 1u);
    // Six numbers per quad: a, b, c, d, tx, ty. The origin is 5 on both axes, half of the 10 pixel
    // frame, so tx is 20 - 1 + 5 - 10 = 14 and ty is 20 - 1 + 5 - 15 = 9.
    const auto& t = a->_headTiles->transforms;
    EXPECT_DOUBLE_EQ(t[0], 2);
    EXPECT_DOUBLE_EQ(t[3], 3);
    EXPECT_DOUBLE_EQ(t[4], 20 - 1 + 5 - 2 * 5);
    EXPECT_DOUBLE_EQ(t[5], 20 - 1 + 5 - 3 * 5);

    // Fully transparent and empty frames send nothing.
    a->clearDrawStack();
    s->set_alpha(0);
    s->draw();
    EXPECT_EQ(quadsOn(*a), 0u);
    // Alpha goes back to 1 first, so that the clipped frame is the only reason left for sending
    // nothing.
    s->set_alpha(1);
    s->set_clipRect(PxRect::get(50, 50, 4, 4));
    s->draw();
    EXPECT_EQ(quadsOn(*a), 0u);
}

namespace {
// Draws exactly as a sprite does, through an override that only calls the sprite's own.
class SteppedSprite : public px::PxSprite {
public:
    void drawComplex(px::PxCameraBase* camera) override { PxSprite::drawComplex(camera); }
};
class ShiftedSprite : public px::PxSprite {
public:
    rt::Ref<PxPoint> getScreenPosition(rt::Ref<PxPoint> result, px::PxCameraBase* camera) override {
        // The inherited method fills the result, and the override moves that same point, so the
        // caller's point is still the one that comes back.
        auto p = PxSprite::getScreenPosition(std::move(result), camera);
        p->set(p->x + 100, p->y);
        return p;
    }
};
class HiddenSprite : public px::PxSprite {
public:
    bool isOnScreen(px::PxCameraBase*) override { return false; }
};
class PlainSubclass : public px::PxSprite {};
class CountingSprite : public px::PxSprite {
public:
    int frameUpdates = 0;
    void calcFrame(bool usePixels) override {
        ++frameUpdates;
        PxSprite::calcFrame(usePixels);
    }
};
class ElsewhereSprite : public px::PxSprite {
public:
    rt::Ref<px::PxCameraList> elsewhere;
    // Whatever list was given to set_cameras() is ignored; `elsewhere` has to be filled before the
    // sprite is drawn.
    rt::Ref<px::PxCameraList> get_cameras() override { return elsewhere; }
};

// The six numbers of the newest quad's matrix.
std::vector<double> lastMatrix(const px::PxCamera& cam) {
    // An empty vector means that no quad was drawn, which is how the tests below check for a
    // sprite that sent nothing.
    if (!cam._headTiles || cam._headTiles->transforms.size() < 6) return {};
    const auto& t = cam._headTiles->transforms;
    return std::vector<double>(t.end() - 6, t.end());
}
}  // namespace

TEST_F(SpriteTest, DrawMatchesTheMatrixOperationsAndHonoursReplacedSteps) {
    struct Case {
        const char* name;
        double scale, angle, scrollFactor;
        bool flipX, pixelPerfect, pixelPerfectPosition;
    };
    const Case cases[] = {
        {"plain", 1, 0, 1, false, false, false},
        {"scaled and turned", 0.7, 33, 1, false, false, false},
        {"mirrored, half scroll", 1.5, 270, 0.5, true, false, false},
        {"pixel perfect", 0.7, 90, 1, false, true, true},
    };
    auto setUp = [](px::PxSprite& s, const Case& c) {
        // Loading a graphic centres the origin, so this has to come before the origin is set to
        // (3, 1) below; the other order would lose that value.
        s.makeGraphic(12, 8, int32_t(0xFFFFFFFF));
        s.setPosition(40.6, 30.3);
        s.scale->set(c.scale, c.scale);
        s.set_angle(c.angle);
        s.scrollFactor->set(c.scrollFactor, c.scrollFactor);
        s.offset->set(1.5, 2);
        s.origin->set(3, 1);
        s.set_flipX(c.flipX);
        s.pixelPerfectPosition = c.pixelPerfectPosition;
        s.set_pixelPerfectRender(c.pixelPerfect);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto cam = rt::make<px::PxCamera>(0, 0, 200, 200, 1);
        cam->scroll->set(5.5, -3.25);
        auto list = rt::make<px::PxCameraList>();
        list->push(rt::Value(static_cast<rt::Object*>(cam.get())));
        auto plain = rt::make<px::PxSprite>();
        auto stepped = rt::make<SteppedSprite>();
        setUp(*plain, c);
        setUp(*stepped, c);
        plain->set_cameras(list);
        stepped->set_cameras(list);
        // Drawn at the case's angle, then unturned, then turned again: what each draw keeps of the
        // last turn must follow.
        for (double angle : {c.angle, 0.0, c.angle + 10}) {
            SCOPED_TRACE(angle);
            plain->set_angle(angle);
            stepped->set_angle(angle);
            cam->clearDrawStack();
            plain->draw();
            // The matrix is copied out before the second sprite draws, because lastMatrix() sees
            // only the newest quad.
            std::vector<double> drawn = lastMatrix(*cam);
            stepped->draw();
            // The doubles are compared exactly, not within a tolerance. Any shortcut in the
            // drawing must do its arithmetic in an order that gives the same bits as the step by
            // step route.
            EXPECT_EQ(lastMatrix(*cam), drawn);
            ASSERT_EQ(quadsOn(*cam), 2u);
            // Both against the matrix built from the frame's and the matrix's own operations.
            px::PxMatrix want;
            plain->_frame->prepareMatrix(want, 0, plain->checkFlipX(), plain->checkFlipY());
            want.translate(-plain->origin->x, -plain->origin->y);
            want.scale(plain->scale->x, plain->scale->y);
            double radians = plain->angle * (3.141592653589793 / 180);
            if (plain->angle != 0) want.rotateWithTrig(std::cos(radians), std::sin(radians));
            auto at = plain->getScreenPosition(nullptr, cam.get());
            want.translate(at->x - plain->offset->x + plain->origin->x, at->y - plain->offset->y + plain->origin->y);
            // Pixel perfect drawing rounds down only the final translation; scale and turn keep
            // their fractions.
            if (c.pixelPerfect) {
                want.tx = std::floor(want.tx);
                want.ty = std::floor(want.ty);
            }
            EXPECT_EQ(drawn, (std::vector<double>{want.a, want.b, want.c, want.d, want.tx, want.ty}));
        }
    }

    // Replaced steps are used: a shifted screen position, a sprite never on screen, a replaced
    // camera list. A subclass that replaces nothing draws like the sprite.
    auto cam = rt::make<px::PxCamera>(0, 0, 200, 200, 1);
    auto list = rt::make<px::PxCameraList>();
    list->push(rt::Value(static_cast<rt::Object*>(cam.get())));
    // The camera is cleared on each call, so the result holds this sprite's quad or nothing. The
    // sprites passed in are temporaries that live until the end of the full expression, which is
    // long enough because the matrix is returned as a copy.
    auto draw = [&](px::PxSprite& s) {
        s.makeGraphic(12, 8, int32_t(0xFFFFFFFF));
        s.setPosition(40, 30);
        s.set_cameras(list);
        cam->clearDrawStack();
        s.draw();
        return lastMatrix(*cam);
    };
    std::vector<double> base = draw(*rt::make<px::PxSprite>());
    ASSERT_EQ(base.size(), 6u);
    EXPECT_EQ(draw(*rt::make<PlainSubclass>()), base);
    std::vector<double> shifted = draw(*rt::make<ShiftedSprite>());
    ASSERT_EQ(shifted.size(), 6u);
    EXPECT_DOUBLE_EQ(shifted[4], base[4] + 100);
    EXPECT_TRUE(draw(*rt::make<HiddenSprite>()).empty());
    // A replaced frame update still runs on every draw of a changed frame; a replaced camera
    // list is the one drawn to.
    auto counting = rt::make<CountingSprite>();
    EXPECT_EQ(draw(*counting), base);
    // The count covers makeGraphic() as well as the draw, so the frame is worked out once, when it
    // is drawn, and not already when the graphic is made.
    EXPECT_EQ(counting->frameUpdates, 1);
    auto other = rt::make<px::PxCamera>(0, 0, 200, 200, 1);
    auto elsewhere = rt::make<ElsewhereSprite>();
    elsewhere->elsewhere = rt::make<px::PxCameraList>();
    elsewhere->elsewhere->push(rt::Value(static_cast<rt::Object*>(other.get())));
    EXPECT_TRUE(draw(*elsewhere).empty());
    EXPECT_EQ(lastMatrix(*other), base);

    // The camera's scroll is read as it stands at the draw: written straight into its point.
    auto scrolled = rt::make<px::PxCamera>(0, 0, 200, 200, 1);
    // The x is written without going through set(), so nothing is notified. A camera position kept
    // from an earlier moment would miss it; the quad must come out 7 to the left of `base`, whose
    // camera was not scrolled.
    scrolled->scroll->x = 7;
    auto scrolledList = rt::make<px::PxCameraList>();
    scrolledList->push(rt::Value(static_cast<rt::Object*>(scrolled.get())));
    auto s = rt::make<px::PxSprite>();
    s->makeGraphic(12, 8, int32_t(0xFFFFFFFF));
    s->setPosition(40, 30);
    s->set_cameras(scrolledList);
    s->draw();
    std::vector<double> m = lastMatrix(*scrolled);
    ASSERT_EQ(m.size(), 6u);
    EXPECT_DOUBLE_EQ(m[4], base[4] - 7);
}

namespace {
// What a game class does: its own update and draw around the sprite's.
class OwnStepsSprite : public px::PxSprite {
public:
    int updates = 0, draws = 0;
    void update(double elapsed) override {
        ++updates;
        PxSprite::update(elapsed);
    }
    void draw() override {
        ++draws;
        PxSprite::draw();
    }
};
}  // namespace

// A subclass's update and draw run whether the sprite is stepped by itself or by a group, and the
// sprite's own steps still run through them.
TEST_F(SpriteTest, ASubclassThatReplacesUpdateAndDrawHasBothCalled) {
    auto cam = rt::make<px::PxCamera>(0, 0, 200, 200, 1);
    auto list = rt::make<px::PxCameraList>();
    list->push(rt::Value(static_cast<rt::Object*>(cam.get())));
    auto s = rt::make<OwnStepsSprite>();
    s->makeGraphic(12, 8, int32_t(0xFFFFFFFF));
    s->set_cameras(list);
    s->velocity->set(10, 0);
    s->update(0.5);
    s->draw();
    EXPECT_EQ(s->updates, 1);
    EXPECT_EQ(s->draws, 1);
    EXPECT_EQ(s->x, 5);
    EXPECT_EQ(quadsOn(*cam), 1u);

    auto group = rt::make<px::PxGroup>();
    group->add(s.get());
    for (int frame = 0; frame < 3; ++frame) {
        group->update(0.5);
        group->draw();
    }
    // One direct step and three through the group make 4 of each. Every update moves 10 * 0.5 = 5,
    // so x ends at 4 * 5 = 20, and the camera, which is never cleared here, has gathered 4 quads.
    EXPECT_EQ(s->updates, 4);
    EXPECT_EQ(s->draws, 4);
    EXPECT_EQ(s->x, 20);
    EXPECT_EQ(quadsOn(*cam), 4u);
    group->destroy();
}

TEST_F(SpriteTest, DrawingWithoutAFrameFallsBackToTheDefaultImage) {
    auto s = rt::make<PxSprite>();
    // Even a fully transparent sprite gets the default image on draw, so the check for a missing
    // frame has to come before the early exit for alpha 0.
    s->set_alpha(0);
    s->draw();
    ASSERT_TRUE(s->_frame);
    ASSERT_TRUE(s->graphic);
    EXPECT_EQ(s->graphic->key, std::optional<std::string>(PxSprite::DEFAULT_GRAPHIC));
    auto t = rt::make<PxSprite>();
    t->draw();
    // The default image is looked up by its key, so the second sprite shares the first one's
    // graphic.
    EXPECT_EQ(t->graphic.get(), s->graphic.get());
}

TEST_F(SpriteTest, DestroyedSpritesIgnoreLaterCalls) {
    auto s = solid(8, 8);
    // After destroy() the helpers can no longer be counted on, and each call below has to cope
    // with that. Several have no expectation: getting past them without a crash is the check.
    s->destroy();
    s->updateHitbox();
    s->setGraphicSize(10, 10);
    s->centerOffsets(true);
    s->set_alpha(0.5);
    s->set_color(0xff0000);
    s->setColorTransform(0.5);
    s->draw();
    s->update(0.1);
    EXPECT_FALSE(s->isOnScreen());
    EXPECT_FALSE(s->getPixelAt(PxPoint::weak(1, 1)));
    // A destroyed sprite still returns a rectangle and, below, a point, so callers can use and put
    // them back without testing for null.
    auto r = s->getScreenBounds();
    r->put();
    auto p = s->transformWorldToPixels(PxPoint::weak(1, 1));
    p->put();
    EXPECT_FALSE(s->exists);
}

// ---- animation

namespace {
// The default argument is evaluated anew at each call, so strip(4) makes a fresh sprite every
// time. Passing a sprite loads the strip into that one, which lets subclasses use the helper.
rt::Ref<PxSprite> strip(int frames, rt::Ref<PxSprite> s = rt::make<PxSprite>()) {
    s->loadGraphic(rt::Value(rt::make<gfx::BitmapData>(16 * frames, 16)), true, 16, 16);
    return s;
}
// Replaces one of the setters a frame step bypasses for the sprite's own class.
class FrameCounting : public PxSprite {
public:
    int shown = 0;
    rt::Ref<px::PxFrame> set_frame(rt::Ref<px::PxFrame> value) override {
        ++shown;
        return PxSprite::set_frame(std::move(value));
    }
};
}  // namespace

TEST_F(SpriteTest, FrameStepsRunAReplacedFrameSetter) {
    auto plain = strip(4);
    auto counting = rt::make<FrameCounting>();
    strip(4, counting);
    // The cast gives both entries of the list the same pointer type; without it the type of the
    // braced list cannot be deduced.
    for (PxSprite* s : {plain.get(), static_cast<PxSprite*>(counting.get())}) {
        s->animation->add("walk", std::vector<int32_t>{0, 1, 2, 3}, 10);
        s->animation->play("walk");
    }
    // Loading the strip and starting the animation may show frames through the setter too, so only
    // the calls after this point are counted.
    int before = counting->shown;
    for (int i = 0; i < 3; ++i) {
        plain->update(0.1001);  // a little over one frame at 10 per second: one step each
        counting->update(0.1001);
        EXPECT_EQ(counting->shown, before + i + 1);
        EXPECT_EQ(plain->animation->frameIndex, counting->animation->frameIndex);
        EXPECT_EQ(plain->frame.get(), plain->frames->frames[size_t(plain->animation->frameIndex)].get());
    }
    EXPECT_EQ(plain->animation->frameIndex, 3);
}

TEST_F(SpriteTest, AnimationsPickFramesAndCanFlipThem) {
    auto s = strip(4);
    s->animation->add("walk", std::vector<int32_t>{0, 1, 2, 3}, 10);
    s->animation->add("mirror", std::vector<int32_t>{3, 2}, 10, true, true);
    s->animation->play("walk");
    s->update(0.25);  // two and a half frames at 10 per second
    EXPECT_EQ(s->animation->frameIndex, 2);
    EXPECT_EQ(s->frame.get(), s->frames->frames[2].get());
    EXPECT_FALSE(s->checkFlipX());

    s->animation->play("mirror");
    // The frame's, the animation's and the sprite's flips are combined by exclusive or. Here the
    // animation's alone is set; with the sprite's set as well the two cancel.
    EXPECT_TRUE(s->checkFlipX());
    s->set_flipX(true);  // the sprite's flip and the animation's cancel out
    EXPECT_FALSE(s->checkFlipX());

    // New frames drop the animations.
    s->loadGraphic(rt::Value(rt::make<gfx::BitmapData>(32, 16)), true, 16, 16);
    // Animations are lists of frame indices, and indices 2 and 3 do not exist in the new two-frame
    // sheet, so keeping them would point past its end.
    EXPECT_FALSE(s->animation->get_curAnim());
    EXPECT_FALSE(s->animation->exists("walk"));
    EXPECT_EQ(s->animation->frameIndex, 0);
}

// A sprite keeps its playing animation's flips between draws: every way the flips can change
// must reach it, read right after the change.
TEST_F(SpriteTest, KeptAnimationFlipsFollowEveryChange) {
    auto s = strip(4);
    s->animation->add("walk", std::vector<int32_t>{0, 1}, 10);
    s->animation->add("mirror", std::vector<int32_t>{3, 2}, 10, true, true);
    rt::Value sv(s);
    auto anim = [&](const char* name) { return rt::Value(s->animation->getByName(name)); };
    auto owner = strip(4);  // another sprite's controller, with an animation flipped upside down
    // This handle lets the test go on using the controller by itself after it has been given to
    // `s`, up to destroying it in the last step.
    rt::Ref<px::PxAnimationController> other(owner->animation.get());
    other->add("up", std::vector<int32_t>{0}, 10, true, false, true);
    other->play("up");

    // The steps build on one another and cannot be reordered. "mirror" starts with flipX on; the
    // second step turns that off and the third turns flipY on, so when it becomes current again
    // later it shows false and true.
    struct Step {
        const char* what;
        std::function<void()> change;
        bool flipX, flipY;
    };
    std::vector<Step> steps = {
        {"play a flipped animation", [&] { s->animation->play("mirror"); }, true, false},
        {"script sets its flip", [&] { rt::setField(anim("mirror"), "flipX", rt::Value(false)); }, false, false},
        {"plain write of a flip",
         [&] { rt::setField(anim("mirror"), "flipY", rt::Value(true), rt::NullMode::Strict, true); }, false, true},
        {"script picks another animation",
         [&] { rt::setField(rt::Value(s->animation.get()), "curAnim", anim("walk")); }, false, false},
        {"raw current animation", [&] { rt::setField(rt::Value(s->animation.get()), "_curAnim", anim("mirror")); },
         false, true},
        {"current animation removed", [&] { s->animation->remove("mirror"); }, false, false},
        {"sprite takes another controller", [&] { rt::setField(sv, "animation", rt::Value(other)); }, false, true},
        {"that controller stops", [&] { other->play(std::nullopt); }, false, false},
        {"other controller plays again", [&] { other->play("up"); }, false, true},
        {"controller destroyed", [&] { other->destroy(); }, false, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        (void)s->checkFlipX();  // the flips are read and kept before each change
        // The read just before the change fills whatever the sprite keeps, so a change that fails
        // to reach it shows up as the old flips in the two checks that follow.
        step.change();
        EXPECT_EQ(s->checkFlipX(), step.flipX);
        EXPECT_EQ(s->checkFlipY(), step.flipY);
    }
}

// An update steps whatever controller the sprite's `animation` holds: its own, another one a script
// handed it, or none.
TEST_F(SpriteTest, UpdateStepsTheControllerTheSpriteHolds) {
    auto a = strip(4), b = strip(4);
    for (auto* s : {a.get(), b.get()}) {
        s->animation->add("walk", std::vector<int32_t>{0, 1, 2, 3}, 10);
        s->animation->play("walk");
    }
    // A bare pointer, read again after `animation` has been set to something else. The sprite
    // therefore has to keep its first controller alive even when it no longer steps it.
    px::PxAnimationController* own = a->animation.get();
    a->update(0.15);
    EXPECT_EQ(own->frameIndex, 1);

    // From here a's update drives b's controller. `b` itself is never updated, so the 0.25 seconds
    // passed to `a`, two whole frames at 10 per second, account for its move to frame 2.
    rt::setField(rt::Value(a), "animation", rt::Value(b->animation.get()));
    a->update(0.25);
    EXPECT_EQ(b->animation->frameIndex, 2);  // stepped through a's update
    EXPECT_EQ(own->frameIndex, 1);           // a's own controller stood still

    // An empty Value clears the field. The update must then skip the animation step and leave both
    // controllers where they were.
    rt::setField(rt::Value(a), "animation", rt::Value());
    a->update(0.25);
    EXPECT_EQ(own->frameIndex, 1);
    EXPECT_EQ(b->animation->frameIndex, 2);
}

TEST_F(SpriteTest, SetFramesCanKeepThePlayingAnimation) {
    auto s = strip(4);
    s->animation->add("walk", std::vector<int32_t>{0, 1, 2, 3}, 10);
    // The last argument starts the animation at its third frame, so that keeping the position can
    // be told apart from starting over at 0.
    s->animation->play("walk", false, false, 2);
    auto other = strip(4);
    // By default the animations and the playing position are carried over. The index stays 2, but
    // the frame shown must come from the new collection, not from the old one.
    s->setFrames(other->frames);
    ASSERT_TRUE(s->animation->get_curAnim());
    EXPECT_EQ(s->animation->get_curAnim()->curFrame, 2);
    EXPECT_EQ(s->frames.get(), other->frames.get());
    EXPECT_EQ(s->frame.get(), other->frames->frames[2].get());
    EXPECT_TRUE(s->animation->exists("walk"));

    // The sprite made here is a temporary and is gone after this statement, so `s` has to hold the
    // frames by itself. Passing false drops the animations along with the old frames.
    s->setFrames(strip(2)->frames, false);
    EXPECT_FALSE(s->animation->exists("walk"));
}
