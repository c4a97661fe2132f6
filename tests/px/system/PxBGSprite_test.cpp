/*
 * Checks the background sprite that covers a camera's view by stretching a single pixel. The first
 * case draws one sprite to four cameras and reads the result from each camera's draw stack,
 * without rendering anything. The others go through PxSubState, which creates such a sprite for
 * its colour in tile mode and none in blit mode. Each sub state needs a pixel of its own, because
 * changing the colour rewrites that pixel in place.
 */
#include <gtest/gtest.h>

#include <vector>

#include "px/PxState.h"
#include "px/camera/CameraFixture.h"
#include "px/graphics/PxGraphic.h"
#include "px/graphics/tile/PxDrawQuadsItem.h"
#include "px/system/PxBGSprite.h"
#include "runtime/Containers.h"

using px::PxBGSprite;
using px::PxCamera;

namespace {

class BGSpriteTest : public cameratest::CameraFixture {
protected:
    // The quads a camera was asked to draw.
    static std::vector<px::PxDrawQuadsItem*> quadItems(PxCamera& cam) {
        std::vector<px::PxDrawQuadsItem*> out;
        // The stack is a linked list that may hold other kinds of item, so the cast keeps the quad
        // items and skips the rest.
        for (auto* i = cam._headOfDrawStack.get(); i; i = i->next.get()) {
            if (auto* q = dynamic_cast<px::PxDrawQuadsItem*>(i)) out.push_back(q);
        }
        return out;
    }
    static rt::Ref<px::PxCameraList> listOf(std::initializer_list<PxCamera*> cams) {
        auto list = rt::make<px::PxCameraList>();
        for (auto* c : cams) list->items.push_back(rt::Value(static_cast<rt::Object*>(c)));
        return list;
    }
};

TEST_F(BGSpriteTest, FillsTheViewOfEachVisibleExistingCamera) {
    auto zoomed = rt::make<PxCamera>(0, 0, 400, 200, 1);
    // Margins as a zoom sets them: the view is the camera's size less a margin on each side.
    zoomed->viewMarginX = 50;
    zoomed->viewMarginY = 20;
    auto hidden = rt::make<PxCamera>(0, 0, 400, 200, 1);
    auto gone = rt::make<PxCamera>(0, 0, 400, 200, 1);
    hidden->visible = false;
    gone->exists = false;
    auto plain = rt::make<PxCamera>(0, 0, 300, 100, 1);

    auto bg = rt::make<PxBGSprite>();
    // An explicit list confines the draw to these four cameras, whatever the defaults are.
    bg->set_cameras(listOf({zoomed.get(), hidden.get(), gone.get(), plain.get()}));
    bg->draw();

    struct Case {
        PxCamera* cam;
        size_t quads;
        double w, h;
    } cases[] = {
        {zoomed.get(), 1, 300, 160},
        {hidden.get(), 0, 0, 0},
        {gone.get(), 0, 0, 0},
        {plain.get(), 1, 300, 100},
    };
    for (const auto& c : cases) {
        auto items = quadItems(*c.cam);
        size_t quads = 0;
        for (auto* q : items) quads += size_t(q->numQuads());
        EXPECT_EQ(quads, c.quads);
        // A skipped camera has no quad item, so reading items[0] below would run past the end.
        if (!c.quads) continue;
        const auto& t = items[0]->transforms;
        // One quad takes six numbers, a 2 x 2 matrix followed by the offset: 0 and 3 are the
        // scales, 4 and 5 the position.
        ASSERT_EQ(t.size(), 6u);
        // The one pixel scaled to the view, starting at the camera's origin.
        EXPECT_DOUBLE_EQ(t[0], c.w);
        EXPECT_DOUBLE_EQ(t[3], c.h);
        EXPECT_DOUBLE_EQ(t[4], 0);
        EXPECT_DOUBLE_EQ(t[5], 0);
        EXPECT_EQ(items[0]->rects, (gfx::NumberList{0, 0, 1, 1}));
    }
    // A zero scroll factor keeps the fill in place while the camera scrolls.
    EXPECT_EQ(bg->scrollFactor->x, 0);
    EXPECT_EQ(bg->scrollFactor->y, 0);
}

TEST_F(BGSpriteTest, TheSubStateColourLivesInItsOwnPixel) {
    auto first = rt::make<px::PxSubState>(px::PxColor(int32_t(0x80FF0000)));
    auto second = rt::make<px::PxSubState>(px::PxColor(int32_t(0xFF0000FF)));
    auto* bg1 = dynamic_cast<PxBGSprite*>(first->_bgSprite.get());
    auto* bg2 = dynamic_cast<PxBGSprite*>(second->_bgSprite.get());
    ASSERT_NE(bg1, nullptr);
    ASSERT_NE(bg2, nullptr);
    // With a shared graphic, recolouring one sub state would recolour the other as well.
    ASSERT_NE(bg1->graphic, bg2->graphic);
    EXPECT_NE(bg1->graphic->key, bg2->graphic->key);
    EXPECT_EQ(bg1->graphic->key.value_or("").rfind("bg_graphic_", 0), 0u);

    rt::Ref<px::PxGraphic> before = bg1->graphic;
    EXPECT_EQ(bg1->graphic->bitmap->getPixel32(0, 0), 0x80FF0000u);
    // The colour goes into the existing bitmap, so the graphic stays the same object and only its
    // pixel changes.
    first->set_bgColor(px::PxColor(int32_t(0xFF00FF00)));
    EXPECT_EQ(bg1->graphic, before);
    EXPECT_EQ(bg1->graphic->bitmap->getPixel32(0, 0), 0xFF00FF00u);
    EXPECT_EQ(bg2->graphic->bitmap->getPixel32(0, 0), 0xFF0000FFu);
    first->destroy();
    second->destroy();
}

TEST_F(BGSpriteTest, BlittingSubStatesHaveNoBackgroundSprite) {
    // The mode has to be set before the sub state is made, because its constructor decides whether
    // there is a background sprite.
    px::PxG::renderTile = false;
    px::PxG::renderBlit = true;
    auto sub = rt::make<px::PxSubState>(px::PxColor(int32_t(0xFF000000)));
    EXPECT_EQ(sub->_bgSprite, nullptr);
}

}  // namespace
