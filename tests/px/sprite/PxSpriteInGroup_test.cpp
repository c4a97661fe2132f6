// A group draws its sprites through their own draws: the result must be what each member's draw
// gives alone, in order, whatever the other members' draws change in between.
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "SpriteFixture.h"
#include "px/PxCamera.h"
#include "px/graphics/tile/PxDrawQuadsItem.h"
#include "px/group/PxGroup.h"
#include "runtime/Path.h"

namespace {

using spritetest::SpriteTest;

// A member whose draw moves its camera first, as a script's draw override may.
class ScrollingSprite : public px::PxSprite {
public:
    rt::Ref<px::PxCamera> camera;
    void draw() override {
        camera->scroll->set(camera->scroll->x + 10, camera->scroll->y - 4);
        PxSprite::draw();
    }
};
// A member that hides the next member's camera list behind another one.
class SwappingSprite : public px::PxSprite {
public:
    rt::Ref<px::PxCameraList> swapTo;
    void draw() override { px::defaultCameras() = swapTo; }
};

// Everything a camera was asked to draw: per batch its graphic, tint flags and quad matrices.
struct Batch {
    const void* graphic;
    bool colored, offsets;
    std::vector<double> transforms, alphas;
    bool operator==(const Batch&) const = default;
};
void PrintTo(const Batch& b, std::ostream* os) {
    *os << "{graphic " << b.graphic << (b.colored ? " colored" : "") << (b.offsets ? " offsets" : "") << " quads";
    for (size_t i = 0; i < b.transforms.size(); ++i) *os << (i % 6 ? " " : " | ") << b.transforms[i];
    *os << "}";
}
std::vector<Batch> recorded(px::PxCamera& cam) {
    std::vector<Batch> out;
    for (px::PxDrawBaseItem* item = cam._headOfDrawStack.get(); item; item = item->next.get()) {
        auto* quads = static_cast<px::PxDrawQuadsItem*>(item);
        out.push_back({quads->graphics.get(), quads->colored, quads->hasColorOffsets,
                       std::vector<double>(quads->transforms.begin(), quads->transforms.end()),
                       std::vector<double>(quads->alphas.begin(), quads->alphas.end())});
    }
    cam.clearDrawStack();
    return out;
}

TEST_F(SpriteTest, GroupDrawsPlainSpritesAsTheirOwnDrawsWould) {
    auto camA = rt::make<px::PxCamera>(0, 0, 200, 150, 1);
    auto camB = rt::make<px::PxCamera>(0, 0, 200, 150, 1);
    auto listA = rt::make<px::PxCameraList>();
    listA->push(rt::Value(static_cast<rt::Object*>(camA.get())));
    auto listAB = rt::make<px::PxCameraList>();
    listAB->push(rt::Value(static_cast<rt::Object*>(camA.get())));
    listAB->push(rt::Value(static_cast<rt::Object*>(camB.get())));
    auto saved = px::defaultCameras();

    auto sheet = rt::make<gfx::BitmapData>(64, 16, true, 0xFF808080u);
    auto other = rt::make<gfx::BitmapData>(8, 8, true, 0xFFFFFFFFu);
    auto group = rt::make<px::PxGroup>();
    std::vector<rt::Ref<px::PxBasic>> members;
    auto plain = [&](double x, double y) {
        auto s = rt::make<px::PxSprite>(x, y);
        s->loadGraphic(rt::Value(sheet), true, 16, 16);
        members.push_back(s);
        return s;
    };
    plain(10, 10);
    plain(30, 12)->set_angle(30);
    plain(50, 14)->set_color(0xff8040);  // a tint starts a new batch
    plain(70, 16)->set_flipX(true);
    plain(90, 18)->alpha = 0;  // drawn as nothing
    plain(500, 18);            // off screen
    auto scroller = rt::make<ScrollingSprite>();
    scroller->camera = camA;
    scroller->loadGraphic(rt::Value(sheet), true, 16, 16);
    members.push_back(scroller);
    plain(110, 20)->scale->set(0.5, 2);   // must see the new scroll
    plain(120, 22)->set_cameras(listAB);  // another list, two cameras
    auto odd = plain(130, 24);
    odd->loadGraphic(rt::Value(other));  // another graphic: another batch
    auto swapper = rt::make<SwappingSprite>();
    swapper->swapTo = listAB;
    members.push_back(swapper);
    plain(140, 26);  // now drawn through the swapped-in default list
    plain(150, 28)->exists = false;
    rt::setField(rt::Value(plain(160, 30)), "scrollFactor", rt::Value());  // a script cleared it
    for (auto& m : members) group->add(m.get());

    // Reference: each member's own draw, in order, with the default list swapped as the group does.
    auto reset = [&] {
        px::defaultCameras() = listA;
        camA->scroll->set(3, 2);
        camB->scroll->set(-5, 1);
    };
    reset();
    for (auto& m : members) {
        if (m->exists && m->visible) m->draw();
    }
    std::vector<Batch> wantA = recorded(*camA), wantB = recorded(*camB);
    ASSERT_GE(wantA.size(), 3u);
    ASSERT_FALSE(wantB.empty());

    reset();
    group->draw();
    EXPECT_EQ(recorded(*camA), wantA);
    EXPECT_EQ(recorded(*camB), wantB);
    px::defaultCameras() = saved;
    group->destroy();
}

// A script may clear a sprite's scroll factor: it then draws, and is tested against the screen, as
// a sprite that does not scroll.
TEST_F(SpriteTest, ASpriteWithoutScrollFactorDrawsAsOneThatDoesNotScroll) {
    auto cam = rt::make<px::PxCamera>(0, 0, 200, 150, 1);
    cam->scroll->set(300, 40);
    auto list = rt::make<px::PxCameraList>();
    list->push(rt::Value(static_cast<rt::Object*>(cam.get())));
    auto sheet = rt::make<gfx::BitmapData>(64, 16, true, 0xFF808080u);
    auto make = [&] {
        auto s = rt::make<px::PxSprite>(20, 30);
        s->loadGraphic(rt::Value(sheet), true, 16, 16);
        s->set_cameras(list);
        s->set_angle(15);
        return s;
    };
    auto still = make();
    still->scrollFactor->set(0, 0);
    auto cleared = make();
    rt::setField(rt::Value(cleared), "scrollFactor", rt::Value());
    ASSERT_FALSE(cleared->scrollFactor);

    EXPECT_TRUE(still->isOnScreen(cam.get()));
    EXPECT_EQ(cleared->isOnScreen(cam.get()), still->isOnScreen(cam.get()));
    still->draw();
    std::vector<Batch> want = recorded(*cam);
    ASSERT_EQ(want.size(), 1u);
    cleared->draw();
    EXPECT_EQ(recorded(*cam), want);
    auto group = rt::make<px::PxGroup>();
    group->add(cleared.get());
    group->draw();
    EXPECT_EQ(recorded(*cam), want);
    group->destroy();
}

}  // namespace
