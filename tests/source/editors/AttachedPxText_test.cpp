// The editor's labels follow their sprite's place, angle and opacity, also when made by name.
#include "source/editors/AttachedPxText.h"

#include <gtest/gtest.h>

#include "runtime/ClassInfo.h"
#include "runtime/Path.h"

namespace game {
namespace {

TEST(AttachedPxText, FollowsItsSpriteAtItsOffset) {
    auto sprite = rt::make<px::PxSprite>(0, 100);
    sprite->set_alpha(0.6);
    sprite->set_angle(15);
    auto label = rt::make<AttachedPxText>(5, 7, 400, "Event", 12);
    label->xAdd = -410;
    label->yAdd = 8;
    // Not yet tracking: it stays where it was made.
    label->update(0.016);
    EXPECT_EQ(label->x, 5);
    EXPECT_EQ(label->y, 7);
    EXPECT_EQ(label->alpha, 1);

    label->sprTracker = sprite;
    label->update(0.016);
    EXPECT_EQ(label->x, -410);  // its right edge 10 pixels left of the sprite
    EXPECT_EQ(label->x + label->get_fieldWidth(), -10);
    EXPECT_EQ(label->y, 108);
    EXPECT_EQ(label->angle, 15);
    EXPECT_DOUBLE_EQ(label->alpha, 0.6);
}

TEST(AttachedPxText, FieldsByName) {
    const rt::ClassInfo* cls = rt::ClassInfo::find("editors.AttachedPxText");
    ASSERT_TRUE(cls);
    const rt::Value args[] = {rt::Value(1), rt::Value(2), rt::Value(100), rt::Value("3"), rt::Value(24)};
    rt::Value made(cls->construct(args));
    auto* label = made.as<AttachedPxText>();
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text, "3");
    auto sprite = rt::make<px::PxSprite>();
    rt::setField(made, "sprTracker", rt::Value(sprite));
    EXPECT_EQ(label->sprTracker.get(), sprite.get());
    rt::setField(made, "sprTracker", rt::Value("not a sprite"));
    EXPECT_FALSE(label->sprTracker.get());
    rt::setField(made, "xAdd", rt::Value(-32));
    EXPECT_EQ(rt::getField(made, "xAdd").asFloat(), -32);
}

}  // namespace
}  // namespace game
