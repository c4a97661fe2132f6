// Sprite groups: joining and leaving, refused sprites, property propagation (position, alpha,
// colour, scale, clip, cameras) through nested groups, extents, positioning, sorting, life cycle.
#include <gtest/gtest.h>

#include <cmath>

#include "SpriteFixture.h"
#include "px/group/PxSpriteGroup.h"
#include "runtime/Path.h"

using px::PxRect;
using px::PxSprite;
using px::PxSpriteGroup;
using spritetest::SpriteTest;

namespace {

// The 10 by 10 size matters to the extents test, where right and bottom edges are position plus
// 10.
rt::Ref<PxSprite> at(double x, double y) {
    auto s = rt::make<PxSprite>(x, y);
    s->makeGraphic(10, 10);
    return s;
}

}  // namespace

// Removal undoes the position offset (110 - 100 = 10) but leaves the faded alpha, so a sprite that
// leaves a group keeps the look it had inside it.
TEST_F(SpriteTest, JoiningAddsTheGroupPositionAndAlpha) {
    auto g = rt::make<PxSpriteGroup>(100, 50);
    g->set_alpha(0.5);
    auto s = at(10, 5);
    EXPECT_EQ(g->add(s.get()), s.get());
    EXPECT_EQ(s->x, 110);
    EXPECT_EQ(s->y, 55);
    EXPECT_EQ(s->alpha, 0.5);
    EXPECT_EQ(g->get_length(), 1);
    EXPECT_EQ(g->remove(s.get()), s.get());
    EXPECT_EQ(s->x, 10);
    EXPECT_EQ(s->y, 5);
    EXPECT_EQ(s->alpha, 0.5);       // not restored
    EXPECT_EQ(g->get_length(), 1);  // the slot stays, empty
    EXPECT_EQ(g->add(nullptr), nullptr);
}

TEST_F(SpriteTest, RefusedAndHeldSpritesAreNotMovedOrFaded) {
    // The third argument limits the group to one member, which is what makes the later add and
    // insert fail.
    auto g = rt::make<PxSpriteGroup>(100, 0, 1);
    g->set_alpha(0.5);
    auto first = at(10, 0), second = at(20, 0), stranger = at(30, 0);
    g->add(first.get());
    // Applying the join twice would give x 210 and alpha 0.25, so membership has to be checked
    // before the sprite is adjusted.
    g->add(first.get());  // already held
    EXPECT_EQ(first->x, 110);
    EXPECT_EQ(first->alpha, 0.5);
    g->add(second.get());  // no room
    g->insert(0, second.get());
    EXPECT_EQ(second->x, 20);
    EXPECT_EQ(second->alpha, 1);
    EXPECT_EQ(g->get_length(), 1);
    EXPECT_EQ(g->remove(stranger.get()), nullptr);  // never a member
    EXPECT_EQ(stranger->x, 30);

    // A freed slot takes a sprite again, adjusted as it joins.
    g->remove(first.get());
    // Removing left slot 0 empty, and insert may fill it although the length is still 1. The
    // sprite then gets the usual offset, 20 + 100 = 120.
    g->insert(0, second.get());
    EXPECT_EQ(second->x, 120);
}

TEST_F(SpriteTest, PositionChangesReachEveryMemberWhileTheGroupExists) {
    auto g = rt::make<PxSpriteGroup>(100, 0);
    auto a = at(0, 0), b = at(10, 0);
    g->add(a.get());
    g->add(b.get());
    b->kill();
    // Members receive the difference, not the new value: 130 - 100 = 30 moves a from 100 to 130
    // and b from 110 to 140.
    g->set_x(130);
    EXPECT_EQ(a->x, 130);
    EXPECT_EQ(b->x, 140);  // dead members move too
    g->set_x(130);
    EXPECT_EQ(a->x, 130);

    g->set_exists(false);
    // The difference of 30 is lost to the members, and existing again does not make up for it.
    // From here on a sits 30 to the left of where it joined relative to the group.
    g->set_x(160);  // stored on the group only
    EXPECT_EQ(g->x, 160);
    EXPECT_EQ(a->x, 130);
    g->set_exists(true);
    EXPECT_EQ(a->x, 130);

    // The step is measured from the stored position (160, 0), so it is (10, 10) and takes a from
    // 130 to 140, not back to 170.
    g->setPosition(170, 10);  // skips members that do not exist
    EXPECT_EQ(a->x, 140);
    EXPECT_EQ(a->y, 10);
    EXPECT_EQ(g->x, 170);
}

TEST_F(SpriteTest, GroupAlphaScalesOrSetsMemberAlpha) {
    struct Case {
        bool direct;
        double groupFrom, groupTo, memberFrom, memberTo;
    } cases[] = {
        {false, 1, 0.5, 0.8, 0.4}, {false, 1, 0.5, 0, 1},   {false, 0.5, 0, 0.7, 0},   {false, 0, 0.7, 0.3, 0.7},
        {true, 1, 0.3, 0.8, 0.3},  {false, 0.5, 1, 0.8, 1}, {false, 1, 1.5, 0.4, 0.4}, {false, 1, -1, 0.4, 0},
    };
    // Without directAlpha a member is scaled by new over old group alpha: 0.5 / 1 * 0.8 = 0.4. Two
    // cases have no usable ratio: a group coming from 0 gives the member its own new alpha (0.7),
    // and a member at 0, which scaling could never bring back, becomes 1. Results are clamped, so
    // 1 / 0.5 * 0.8 = 1.6 ends as 1. The group's target is clamped before the ratio is taken,
    // which is why 1.5 leaves 0.4 unchanged.
    for (const auto& c : cases) {
        auto g = rt::make<PxSpriteGroup>();
        auto s = at(0, 0);
        // The sprite joins while the group alpha is still 1, so joining does not fade it before
        // the case's own values are stored.
        g->add(s.get());
        g->directAlpha = c.direct;
        g->alpha = c.groupFrom;  // plain store, as a setter guarded by the old value would see it
        s->set_alpha(c.memberFrom);
        g->set_alpha(c.groupTo);
        SCOPED_TRACE(testing::Message() << c.groupFrom << " -> " << c.groupTo << " member " << c.memberFrom);
        EXPECT_NEAR(s->alpha, c.memberTo, 1e-12);
        // Drawing data has to follow the alpha field, so both are compared.
        EXPECT_NEAR(s->colorTransform->alphaMultiplier, c.memberTo, 1e-12);
        EXPECT_EQ(g->alpha, std::clamp(c.groupTo, 0.0, 1.0));
    }
}

TEST_F(SpriteTest, ColourAndAlphaPassThroughNestedGroups) {
    auto outer = rt::make<PxSpriteGroup>();
    auto inner = rt::make<PxSpriteGroup>();
    auto leaf = at(0, 0), direct = at(0, 0);
    inner->add(leaf.get());
    outer->add(inner.get());
    outer->add(direct.get());
    // Colour is assigned at every level, not multiplied. Green alone becomes the multipliers 0, 1,
    // 0.
    outer->set_color(0x00ff00);
    EXPECT_EQ(inner->color, 0x00ff00);
    EXPECT_EQ(leaf->color, 0x00ff00);
    EXPECT_EQ(leaf->colorTransform->redMultiplier, 0);
    EXPECT_EQ(leaf->colorTransform->greenMultiplier, 1);
    EXPECT_TRUE(leaf->useColorTransform);
    outer->set_alpha(0.5);
    EXPECT_EQ(inner->alpha, 0.5);
    EXPECT_EQ(leaf->alpha, 0.5);
    EXPECT_EQ(direct->colorTransform->alphaMultiplier, 0.5);
    // The ratio is 0.25 / 0.5, so the leaf goes from 0.5 to 0.25. Multiplying by the new value
    // itself would give 0.125.
    outer->set_alpha(0.25);
    EXPECT_EQ(leaf->alpha, 0.25);
    outer->set_flipX(true);
    EXPECT_TRUE(leaf->flipX);
    outer->set_angle(90);
    EXPECT_EQ(leaf->angle, 90);
    EXPECT_EQ(leaf->x, 0);  // members turn in place
}

TEST_F(SpriteTest, GroupPointsAreCopiedIntoMembers) {
    auto g = rt::make<PxSpriteGroup>(5, 5);
    auto s = at(0, 0);
    s->scale->set(0.5, 0.5);
    g->add(s.get());
    // Writing to the group's point object is enough to reach the members. The value replaces the
    // member's own 0.5 instead of multiplying it, and the position stays at 5.
    g->scale->set(2, 2);
    EXPECT_EQ(s->scale->x, 2);
    EXPECT_EQ(s->scale->y, 2);
    EXPECT_EQ(s->x, 5);
    g->offset->set_y(7);
    EXPECT_EQ(s->offset->y, 7);
    g->scrollFactor->set_x(0);
    EXPECT_EQ(s->scrollFactor->x, 0);
    auto joining = at(0, 0);
    g->add(joining.get());
    EXPECT_EQ(joining->scrollFactor->x, 0);  // scroll factor is copied on joining
    EXPECT_EQ(joining->scale->x, 1);         // scale is not
}

TEST_F(SpriteTest, ClipRectsAreConvertedIntoEachMembersFrame) {
    auto g = rt::make<PxSpriteGroup>(100, 100);
    auto s = at(20, 10);
    g->add(s.get());  // now at (120, 110)
    // The group's clip is relative to the group and a member's clip to the member, so x becomes 0
    // + 100 - 120 = -20 and y 0 + 100 - 110 = -10. The size is unchanged.
    g->set_clipRect(PxRect::get(0, 0, 50, 50));
    ASSERT_TRUE(s->clipRect);
    EXPECT_EQ(s->clipRect->x, -20);
    EXPECT_EQ(s->clipRect->y, -10);
    EXPECT_EQ(s->clipRect->width, 50);
    auto late = at(0, 0);
    g->add(late.get());  // joins at (100, 100) and gets the group's clip
    ASSERT_TRUE(late->clipRect);
    EXPECT_EQ(late->clipRect->x, 0);
    g->set_clipRect(nullptr);
    EXPECT_FALSE(s->clipRect);
    EXPECT_FALSE(late->clipRect);
}

TEST_F(SpriteTest, CamerasAndFlagsReachMembers) {
    auto g = rt::make<PxSpriteGroup>();
    auto s = at(0, 0);
    g->add(s.get());
    auto list = rt::make<px::PxCameraList>();
    g->set_cameras(list);
    // Members share the group's list object itself, so pointers are compared, not contents.
    EXPECT_EQ(s->_cameras.get(), list.get());
    g->set_exists(false);
    g->set_alive(false);  // passed on even while the group does not exist
    EXPECT_FALSE(s->alive);
    EXPECT_FALSE(s->exists);
    g->set_exists(true);
    g->set_visible(false);
    EXPECT_FALSE(s->visible);
    g->set_solid(false);
    EXPECT_FALSE(s->get_solid());
}

TEST_F(SpriteTest, ExtentsCoverMembersAndStaySaneWithoutThem) {
    auto g = rt::make<PxSpriteGroup>(7, 9);
    // With no members the size is 0 and the edges fall back to the group's own position.
    EXPECT_EQ(g->get_width(), 0);
    EXPECT_EQ(g->findMinX(), 7);
    EXPECT_EQ(g->findMaxY(), 9);

    auto a = at(0, 0), b = at(30, 20);
    g->add(a.get());  // (7, 9)
    g->add(b.get());  // (37, 29)
    b->kill();        // dead members still count
    // The right edge is 37 + 10 = 47 and the left 7, giving 40. Vertically, 29 + 10 - 9 = 30.
    EXPECT_EQ(g->get_width(), 40);
    EXPECT_EQ(g->get_height(), 30);
    auto nested = rt::make<PxSpriteGroup>(-3, 100);
    g->add(nested.get());  // an empty nested group counts with its own position (after joining: 4, 109)
    EXPECT_EQ(g->findMinX(), 4);
    EXPECT_EQ(g->findMaxY(), 109);

    // Only empty slots left: measured as an empty group instead of infinities.
    g->remove(a.get());
    g->remove(b.get());
    g->remove(nested.get());
    EXPECT_EQ(g->get_length(), 3);
    EXPECT_EQ(g->get_width(), 0);
    EXPECT_EQ(g->get_height(), 0);
    EXPECT_EQ(g->findMinX(), 7);
    // The helper may return a negative infinity when it finds no member. Positive infinity and NaN
    // would fail here.
    EXPECT_TRUE(std::isfinite(g->findMaxXHelper()) || g->findMaxXHelper() < 0);

    // The size is measured from the members, so setting it has no effect on what is read back.
    g->setSize(500, 500);
    EXPECT_EQ(g->get_width(), 0);
}

TEST_F(SpriteTest, ResetKeepsMembersInPlaceRelativeToTheGroup) {
    auto g = rt::make<PxSpriteGroup>(100, 50);
    auto s = at(10, 5);
    g->add(s.get());
    s->kill();
    // The member keeps its offset of (10, 5) from the group and exists again, although it was
    // killed before the reset.
    g->reset(0, 0);
    EXPECT_EQ(s->x, 10);
    EXPECT_EQ(s->y, 5);
    EXPECT_TRUE(s->exists);
    EXPECT_EQ(g->x, 0);
}

TEST_F(SpriteTest, SortIsStableAndKillReviveReachEveryMember) {
    auto g = rt::make<PxSpriteGroup>();
    auto a = at(0, 5), b = at(0, 1), c = at(0, 5), d = at(0, 0);
    for (auto* s : {a.get(), b.get(), c.get(), d.get()}) g->add(s);
    // The sort is called without an order, and the result is ascending by y. Sprites a and c tie
    // at 5, so a must stay ahead of c as added.
    g->sort([](int32_t order, px::PxBasic* x, px::PxBasic* y) {
        double ya = static_cast<PxSprite*>(x)->y, yb = static_cast<PxSprite*>(y)->y;
        return ya < yb ? order : ya > yb ? -order : 0;
    });
    const PxSprite* expected[] = {d.get(), b.get(), a.get(), c.get()};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(g->group->memberAt(i), expected[i]) << i;

    // b is already out of existence before the kill, yet revive must bring it back along with the
    // others.
    b->set_exists(false);
    g->kill();
    EXPECT_FALSE(a->exists);
    EXPECT_FALSE(g->exists);
    g->revive();
    for (auto* s : {a.get(), b.get(), c.get(), d.get()}) EXPECT_TRUE(s->exists && s->alive);
}

TEST_F(SpriteTest, UpdateMovesTheGroupAndItsMembers) {
    auto g = rt::make<PxSpriteGroup>();
    auto s = at(0, 0);
    s->velocity->set(0, 10);
    g->add(s.get());
    g->velocity->set(10, 0);
    // One second moves the group by 10 in x, which s follows, while s adds 10 in y from its own
    // velocity. Updating the member twice would give y 20.
    g->update(1);
    EXPECT_EQ(g->x, 10);
    EXPECT_EQ(s->x, 10);
    EXPECT_EQ(s->y, 10);
}

TEST_F(SpriteTest, GroupsAreMadeAndResolvedByName) {
    const rt::ClassInfo* cls = rt::ClassInfo::find("px.group.PxSpriteGroup");
    ASSERT_NE(cls, nullptr);
    rt::Value v(cls->construct(std::vector<rt::Value>{rt::Value(10), rt::Value(0)}));
    auto* g = dynamic_cast<PxSpriteGroup*>(v.object());
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->pxType, px::PxType::SPRITEGROUP);
    // Code that expects a plain group gets the inner group that holds the members.
    EXPECT_EQ(px::PxGroup::resolveGroup(g), g->group.get());
    auto s = at(1, 0);
    rt::callMethod(v, "add", std::vector<rt::Value>{rt::Value(s)});
    EXPECT_EQ(s->x, 11);
    // Setting the field by name must run the setter: a plain store would leave the member at 11
    // instead of moving it by 10 to 21.
    rt::setField(v, "x", rt::Value(20));
    EXPECT_EQ(s->x, 21);
    EXPECT_EQ(rt::getPath(v, "members[0].x").asFloat(), 21);
    rt::Value empty(cls->constructEmpty());  // a complete group, not a bare allocation
    auto* e = dynamic_cast<PxSpriteGroup*>(empty.object());
    ASSERT_NE(e, nullptr);
    ASSERT_TRUE(e->group);
    rt::callMethod(empty, "add", std::vector<rt::Value>{rt::Value(at(0, 0))});
    EXPECT_EQ(e->get_length(), 1);
    g->destroy();
    EXPECT_FALSE(s->exists);  // members are destroyed with the group
    // The setter still has to work after destroy, when there are no members to move.
    g->set_x(50);             // nothing left to pass on
}

TEST_F(SpriteTest, CloneCopiesMembersIntoANewGroup) {
    auto g = rt::make<PxSpriteGroup>(10, 0);
    auto a = at(0, 0), b = at(0, 0);
    g->add(a.get());
    g->add(b.get());
    // This leaves an empty slot in front of b. The clone drops it, so its length is 1 and its only
    // member is in slot 0.
    g->remove(a.get());
    auto copy = g->clone();
    auto* cg = dynamic_cast<PxSpriteGroup*>(copy.get());
    ASSERT_NE(cg, nullptr);
    EXPECT_EQ(cg->get_length(), 1);
    EXPECT_EQ(cg->x, 10);
    EXPECT_EQ(cg->group->memberAt(0) != nullptr, true);
    // The copied member is at 10, not 20: the group's position must not be added a second time
    // when the copy joins.
    EXPECT_EQ(static_cast<PxSprite*>(cg->group->memberAt(0))->x, 10);
}
