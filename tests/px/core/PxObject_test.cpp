/*
 * Checks PxObject from construction to destruction: the motion step, screen and bounding box
 * geometry, overlap tests, collision separation and access by name. A step first rolls the
 * position into last and touching into wasTouching, then moves the object. Separation later
 * compares last with the current position to learn how far each body travelled, so the collision
 * tests set both by hand instead of running steps. PxG::width and PxG::worldBounds are shared
 * state that the tests using them set for themselves.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <iterator>
#include <utility>

#include "px/PxCamera.h"
#include "px/PxCameraBase.h"
#include "px/PxG.h"
#include "px/PxObject.h"
#include "px/group/PxGroup.h"
#include "px/math/PxCallbackPoint.h"
#include "runtime/Bind.h"
#include "runtime/Path.h"

using px::PxObject;
namespace PxSide = px::PxSide;

namespace {

// Stands in for a real camera with a fixed 100 by 100 view and a scroll the tests write directly.
// The comparisons are strict, so a box that merely touches the edge of the view is off screen: at
// x = -10 with width 10, x + ow is 0 and the test fails.
class FakeCamera : public px::PxCameraBase {
public:
    double w = 100, h = 100;
    FakeCamera() { scroll = px::PxPoint::get(); }
    bool containsPoint(double x, double y, double ow, double oh) const override {
        return x + ow > 0 && x < w && y + oh > 0 && y < h;
    }
};

// The Ref keeps the object alive. Tests pass raw pointers from get() on to other calls, so they
// hold the Ref for as long as such a pointer is in use.
rt::Ref<PxObject> obj(double x, double y, double w, double h) {
    return rt::make<PxObject>(x, y, w, h);
}

// Moves an object as one step would: last = where it was, then the new position.
void moveTo(PxObject& o, double fromX, double fromY, double toX, double toY) {
    // Velocity plays no part here. Separation takes a body's travel from the difference between
    // last and x, y, so setting these is enough to describe a step.
    o.last->set(fromX, fromY);
    o.x = toX;
    o.y = toY;
}

}  // namespace

TEST(PxObject, Defaults) {
    auto o = rt::make<PxObject>();
    EXPECT_EQ(o->pxType, px::PxType::OBJECT);
    EXPECT_EQ(o->maxVelocity->x, 10000);
    EXPECT_EQ(o->scrollFactor->y, 1);
    EXPECT_EQ(o->mass, 1);
    EXPECT_EQ(o->health, 1);
    EXPECT_EQ(o->allowCollisions, 0x1111);
    EXPECT_EQ(o->collisionXDrag, 2);
    EXPECT_EQ(o->collisionYDrag, 0);
    // Solid is tied to allowCollisions rather than independent of it: the ByName test clears solid
    // and then reads 0 from allowCollisions.
    EXPECT_TRUE(o->get_solid());
    // Unset is a third state beside true and false, hence has_value instead of a plain comparison.
    EXPECT_FALSE(o->pixelPerfectRender.has_value());
}

// A step moves by the mean of the old and new velocity. With drag 50 and elapsed 1, velocity goes
// 100, 50, 0 and x goes 75, then 75 + 25 = 100. In the clamped case the old -300 still counts:
// (-300 - 200) / 2 = -250. With 1000 added per step and no limit, thirty steps sum to 450000.
TEST(PxObject, MotionTable) {
    struct Case {
        const char* name;
        double velocity, acceleration, drag, max, elapsed;
        int steps;
        double wantVelocity, wantX;
    } cases[] = {
        {"acceleration moves by the mean velocity", 0, 100, 0, 10000, 0.1, 1, 10, 0.5},
        {"drag slows", 100, 0, 50, 10000, 1, 1, 50, 75},
        {"drag stops without reversing", 100, 0, 50, 10000, 1, 2, 0, 100},
        {"no limit with max 0", 0, 1000, 0, 0, 1, 30, 30000, 450000},
        {"limit clamps a fast object", -300, 0, 0, 200, 1, 1, -200, -250},
    };
    for (auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        auto o = rt::make<PxObject>();
        o->velocity->set_x(tc.velocity);
        o->acceleration->set_x(tc.acceleration);
        o->drag->set_x(tc.drag);
        o->maxVelocity->set_x(tc.max);
        // Several short steps matter for the drag case: the second one lands exactly on 0, and
        // velocity must not carry on to the negative side.
        for (int i = 0; i < tc.steps; ++i) o->update(tc.elapsed);
        EXPECT_DOUBLE_EQ(o->velocity->x, tc.wantVelocity);
        EXPECT_DOUBLE_EQ(o->x, tc.wantX);
        EXPECT_EQ(o->y, 0);
    }
    // An object with its own points takes a shorter path than one handed a point from outside:
    // both end on the same bits, on both axes (each axis given a different case).
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& a = cases[i];
        // The next case, wrapping round at the end, feeds the y axis, so a mix-up between the axes
        // shows as a difference.
        const Case& b = cases[(i + 1) % std::size(cases)];
        SCOPED_TRACE(a.name);
        auto own = rt::make<PxObject>();
        auto handed = rt::make<PxObject>();
        // Assigning a new point, even one of the plain type, is what makes this object the one
        // handed a point from outside.
        handed->velocity = rt::make<px::PxPoint>();
        for (PxObject* o : {own.get(), handed.get()}) {
            // Negating y covers the opposite direction as well. The elapsed time and step count
            // come from case a for both axes.
            o->velocity->set(a.velocity, -b.velocity);
            o->acceleration->set(a.acceleration, -b.acceleration);
            o->drag->set(a.drag, b.drag);
            o->maxVelocity->set(a.max, b.max);
            // Two extra steps run the objects past the table's end state, for example on after
            // drag has already stopped one.
            for (int k = 0; k < a.steps + 2; ++k) o->update(a.elapsed);
        }
        // Comparing bits is stricter than comparing doubles, where +0 and -0 count as equal.
        for (auto [got, want] : {std::pair{own->x, handed->x},
                                 {own->y, handed->y},
                                 {own->velocity->x, handed->velocity->x},
                                 {own->velocity->y, handed->velocity->y}})
            EXPECT_EQ(std::bit_cast<uint64_t>(got), std::bit_cast<uint64_t>(want)) << got << " vs " << want;
    }
}

TEST(PxObject, UpdateWithoutMovesStillRollsLastAndTouching) {
    auto o = obj(3, 4, 1, 1);
    o->velocity->set(50, 50);
    o->touching = PxSide::DOWN;
    o->set_moves(false);
    // Written directly, so last still holds the old x until the update copies 7 into it. Velocity
    // is 50, so an x still at 7 afterwards proves the motion was skipped.
    o->x = 7;
    o->update(1);
    EXPECT_EQ(o->last->x, 7);
    EXPECT_EQ(o->x, 7);
    EXPECT_EQ(o->wasTouching, PxSide::DOWN);
    EXPECT_EQ(o->touching, 0);
    // The contact was moved to wasTouching and touching was cleared, so it no longer counts as a
    // new one.
    EXPECT_TRUE(!o->justTouched(PxSide::DOWN));
}

TEST(PxObject, WritesSkippedForUnchangedValuesStillTellSignedZerosApart) {
    // Setters and motion skip a store only when the bits match: -0 replaces +0.
    auto o = obj(0, 0, 1, 1);
    o->set_x(-0.0);
    o->set_angle(-0.0);
    // The sign has to be read with signbit, because -0.0 == 0.0 is true and an ordinary comparison
    // would pass even if the store had been skipped.
    EXPECT_TRUE(std::signbit(o->x));
    EXPECT_TRUE(std::signbit(o->angle));
    o->velocity->set(0, 0);
    o->acceleration->set(0, 0);
    o->drag->set(1, 0);  // drag on a still object ends at +0 again
    o->velocity->x = -0.0;
    o->update(0.5);
    EXPECT_FALSE(std::signbit(o->velocity->x));
    EXPECT_TRUE(std::signbit(o->last->x));  // last took the -0 position
    // A NaN must be both stored and returned. It never equals itself, so isnan is the only usable
    // check.
    EXPECT_TRUE(std::isnan(o->set_y(std::nan(""))));
    EXPECT_TRUE(std::isnan(o->y));
}

TEST(PxObject, ScreenPositionRoundsBeforeTheScroll) {
    auto cam = rt::make<FakeCamera>();
    cam->scroll->x = 10.25;
    auto o = obj(-0.5, 0, 10, 10);
    o->pixelPerfectPosition = true;
    auto p = o->getScreenPosition(nullptr, cam.get());
    // The position is rounded down first: -0.5 becomes -1, and -1 - 10.25 = -11.25. Rounding after
    // the scroll would turn -10.75 into -11 instead.
    EXPECT_DOUBLE_EQ(p->x, -11.25);
    // A scroll factor of 0 cancels the camera's scroll, which leaves the bare position of -0.5.
    o->scrollFactor->set(0, 0);
    o->pixelPerfectPosition = false;
    // Passing the earlier point in reuses it for the result, so p must not be put back before this
    // check has read it.
    o->getScreenPosition(p, cam.get());
    EXPECT_DOUBLE_EQ(p->x, -0.5);
    p->put();
    cam->scroll->x = 1000;
    o->scrollFactor->set(1, 1);
    // Scrolled by 1000, the right edge sits at -0.5 + 10 - 1000, left of the view. With no scroll
    // it is at 9.5, so part of the object shows.
    EXPECT_FALSE(o->isOnScreen(cam.get()));
    cam->scroll->x = 0;
    EXPECT_TRUE(o->isOnScreen(cam.get()));
}

TEST(PxObject, ScreenPositionByNameWritesTheResultPointPlainly) {
    // A callback point handed in as the result sees x and y written, never its xy callback.
    auto cam = rt::make<px::PxCamera>(0, 0, 200, 100, 1);
    cam->scroll->set(10, 4);
    auto o = obj(15.75, 3.5, 10, 4);
    int xs = 0, ys = 0, xys = 0;
    auto point = rt::make<px::PxCallbackPoint>([&](px::PxPoint&) { ++xs; }, [&](px::PxPoint&) { ++ys; },
                                               [&](px::PxPoint&) { ++xys; });
    struct Case {
        bool pixelPerfect;
        double x, y;
    } cases[] = {{false, 5.75, -0.5}, {true, 5, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pixelPerfect);
        o->pixelPerfectPosition = c.pixelPerfect;
        // One point serves both cases, so the counts are cleared to cover just the call that
        // follows.
        xs = ys = xys = 0;
        rt::Value r = rt::callMethod(
            rt::Value(rt::Ref<rt::Object>(o)), "getScreenPosition",
            std::vector<rt::Value>{rt::Value(rt::Ref<rt::Object>(point)), rt::Value(rt::Ref<rt::Object>(cam))});
        // The call hands back the very point it was given, not a copy.
        EXPECT_EQ(r.object(), point.get());
        // Plain: 15.75 - 10 = 5.75 and 3.5 - 4 = -0.5. Pixel perfect: 15 - 10 = 5 and 3 - 4 = -1.
        EXPECT_DOUBLE_EQ(point->x, c.x);
        EXPECT_DOUBLE_EQ(point->y, c.y);
        EXPECT_EQ(xys, 0);
        EXPECT_GT(xs, 0);
        EXPECT_EQ(xs, ys);
    }
}

TEST(PxObject, BoundingBoxOnACamera) {
    auto cam = rt::make<px::PxCamera>(0, 0, 200, 100, 1);
    cam->scroll->set(10, 0);
    auto o = obj(15.7, 3.2, 10.5, 4);
    struct Case {
        bool pixelPerfect;
        double x, y, w, h;
    } cases[] = {{false, 5.7, 3.2, 10.5, 4}, {true, 5, 3, 10, 4}};
    // Both calls return the same rectangle, so each result is checked before the next call
    // overwrites it. Pixel perfect rounds the size down too: width 10.5 becomes 10.
    for (const Case& c : cases) {
        o->pixelPerfectRender = c.pixelPerfect;
        auto box = o->getBoundingBox(cam.get());
        EXPECT_EQ(box.get(), o->_rect.get());  // the object's scratch rectangle
        // Subtracting the scroll from 15.7 need not give exactly the double nearest 5.7, hence the
        // tolerance on the position but not on the size.
        EXPECT_NEAR(box->x, c.x, 1e-12);
        EXPECT_NEAR(box->y, c.y, 1e-12);
        EXPECT_EQ(box->width, c.w);
        EXPECT_EQ(box->height, c.h);
    }
}

TEST(PxObject, ResetCenterHurtAndPath) {
    px::PxG::width = 1280;
    auto o = obj(0, 0, 101, 10);
    o->screenCenter(0x01);
    // (1280 - 101) / 2 = 589.5: centring keeps the half pixel.
    EXPECT_DOUBLE_EQ(o->x, 589.5);
    o->velocity->set(3, 400);
    o->acceleration->set(0, 900);
    o->kill();
    // Reset revives a killed object and clears its velocity but keeps its acceleration. It moves
    // last along with the position, so the jump is not taken for travel by a later separation.
    o->reset(5, 6);
    EXPECT_EQ(o->velocity->y, 0);
    EXPECT_EQ(o->acceleration->y, 900);
    EXPECT_EQ(o->last->x, 5);
    EXPECT_EQ(o->last->y, 6);
    EXPECT_TRUE(o->exists && o->alive);
    // Health starts at 1, so one point of damage brings it to 0 and kills the object.
    o->hurt(1);
    EXPECT_EQ(o->health, 0);
    EXPECT_FALSE(o->alive);

    // Counts its updates, to show that the object's own update drives the path it holds.
    struct Path : px::PxPathBase {
        int steps = 0;
        void update(double) override { ++steps; }
    };
    auto path = rt::make<Path>();
    o->set_path(path.get());
    EXPECT_EQ(path->object.get(), o.get());
    o->update(0.1);
    EXPECT_EQ(path->steps, 1);
    auto other = rt::make<Path>();
    // Setting a new path also clears the old path's link back, so a path no longer in use does not
    // point at the object.
    o->set_path(other.get());
    EXPECT_EQ(path->object.get(), nullptr);
    // The width is global, so it is put back to 0 to keep the 1280 from reaching later tests.
    px::PxG::width = 0;
}

TEST(PxObject, DestroyGivesPointsBackAndStaysSafe) {
    auto o = obj(1, 2, 3, 4);
    o->destroy();
    EXPECT_EQ(o->velocity, nullptr);
    EXPECT_FALSE(o->exists);
    // Destroy must cope with a second call, when the points are already gone.
    o->destroy();
    o->update(0.1);  // a held, destroyed object does not crash
    auto b = obj(0, 0, 10, 10);
    // Separation turns down a destroyed body before it needs the points that destroy released.
    EXPECT_FALSE(PxObject::separate(o.get(), b.get()));
}

namespace {
// Destroys itself the first time its angle is written, as a script override might.
class SelfDestroying : public PxObject {
public:
    using PxObject::PxObject;
    double set_angle(double v) override {
        // The exists check limits this to one destroy, since destroy clears the flag. The angle is
        // still stored afterwards.
        if (exists) destroy();
        return angle = v;
    }
};
}  // namespace

TEST(PxObject, ReplacedOrDroppedHelpersDuringMotion) {
    // A velocity replaced by a point with setters has them run on every step.
    auto o = obj(0, 0, 1, 1);
    int writes = 0;
    auto counted = rt::make<px::PxCallbackPoint>([&](px::PxPoint&) { ++writes; });
    counted->set(10, 0);
    // Setting the starting velocity already ran the callback, so the count restarts before the
    // step.
    writes = 0;
    o->velocity = counted;
    o->update(1);
    EXPECT_EQ(o->x, 10);
    EXPECT_GT(writes, 0);
    // One reference is held here and one by the object's velocity field, so the step kept none of
    // its own.
    EXPECT_EQ(counted->refCount(), 2);

    // An object destroyed by its own angle setter mid-step stops moving instead of crashing.
    auto gone = rt::make<SelfDestroying>(0, 0, 1, 1);
    gone->velocity->set(5, 5);
    gone->update(1);
    EXPECT_FALSE(gone->exists);
    // The angle is written before the position. By then the object is gone, so the 5 units of
    // movement are never applied.
    EXPECT_EQ(gone->x, 0);
}

namespace {
// Subclasses that replace a setter the motion step may bypass for the engine's own classes.
class CountingSetters : public PxObject {
public:
    using PxObject::PxObject;
    // These start at 0 after the PxObject constructor has finished, so they count only writes made
    // to the complete object.
    int xs = 0, ys = 0, angles = 0;
    double set_x(double v) override { return ++xs, PxObject::set_x(v); }
    double set_y(double v) override { return ++ys, PxObject::set_y(v); }
    double set_angle(double v) override { return ++angles, PxObject::set_angle(v); }
};
// Replaces the angle setter alone. One replaced setter is enough to require the call, even when
// those for x and y are untouched.
class CountingAngle : public PxObject {
public:
    using PxObject::PxObject;
    int angles = 0;
    double set_angle(double v) override { return ++angles, PxObject::set_angle(v); }
};
}  // namespace

TEST(PxObject, MotionRunsReplacedSettersOnEveryStep) {
    // Even a still object's step calls a replaced setter once per axis, as the rule writes them.
    auto counting = rt::make<CountingSetters>(1, 2, 1, 1);
    auto angleOnly = rt::make<CountingAngle>(1, 2, 1, 1);
    for (int i = 0; i < 3; ++i) {
        counting->update(0.5);
        angleOnly->update(0.5);
    }
    EXPECT_EQ(counting->xs, 3);
    EXPECT_EQ(counting->ys, 3);
    EXPECT_EQ(counting->angles, 3);
    EXPECT_EQ(angleOnly->angles, 3);
    // Moving, the replaced and the engine's own setters end in the same place.
    auto plain = obj(1, 2, 1, 1);
    // The counting object's three still steps left it at (1, 2), so both start level. Half a
    // second at 3 gives 1 + 1.5 = 2.5, and at 90 an angle of 45.
    for (PxObject* o : {static_cast<PxObject*>(plain.get()), static_cast<PxObject*>(counting.get())}) {
        o->velocity->set(3, -4);
        o->angularVelocity = 90;
        o->update(0.5);
    }
    EXPECT_EQ(plain->x, counting->x);
    EXPECT_EQ(plain->y, counting->y);
    EXPECT_EQ(plain->angle, counting->angle);
    EXPECT_EQ(plain->x, 2.5);
    EXPECT_EQ(plain->angle, 45);
}

TEST(PxObject, OverlapTests) {
    auto a = obj(0, 0, 10, 10);
    // Shared edges do not overlap: at x = 10 or -10 the boxes only touch, while at -9.5 they share
    // half a unit.
    struct Case {
        double x, y;
        bool want;
    } cases[] = {{9, 9, true}, {10, 0, false}, {-10, 0, false}, {-9.5, 0, true}, {0, 10, false}};
    for (auto& tc : cases) {
        auto b = obj(tc.x, tc.y, 10, 10);
        EXPECT_EQ(a->overlaps(b.get()), tc.want) << tc.x << "," << tc.y;
        // Here a is tried 20 to the right of b. Both are 10 wide, which leaves a gap of 10.
        EXPECT_EQ(a->overlapsAt(tc.x + 20, tc.y, b.get()), false);
    }
    EXPECT_TRUE(a->overlapsPoint(px::PxPoint::weak(0, 0)));
    // The left edge belongs to the object and the right edge does not.
    EXPECT_FALSE(a->overlapsPoint(px::PxPoint::weak(10, 0)));

    auto group = rt::make<px::PxGroup>();
    EXPECT_FALSE(a->overlaps(group.get()));
    auto ghost = obj(5, 5, 1, 1);
    ghost->kill();
    group->add(ghost.get());
    EXPECT_TRUE(a->overlaps(group.get()));  // members count whatever their flags

    // Screen space: a HUD object (scroll factor 0) and a world object part once the camera scrolls.
    auto cam = rt::make<FakeCamera>();
    auto hud = obj(0, 0, 10, 10);
    hud->scrollFactor->set(0, 0);
    EXPECT_TRUE(hud->overlaps(a.get(), true, cam.get()));
    cam->scroll->x = 11;
    // The world object now spans -11 to -1 on screen while the HUD object stays at 0 to 10.
    EXPECT_FALSE(hud->overlaps(a.get(), true, cam.get()));
    EXPECT_EQ(hud->overlapsAt(500, 500, a.get(), true, cam.get()), hud->overlaps(a.get(), true, cam.get()));
}

TEST(PxObject, SeparationTable) {
    // The from values go into last and the to values into the current position. No case moves
    // along y, so the outcome is decided on the x axis alone.
    struct Body {
        double fromX, toX, fromY, toY, w, h, vx, vy;
        bool immovable;
        double elasticity;
        int32_t allow;
    };
    // Expected positions follow from the overlap. The first case reaches 105 against a wall at
    // 100, so it is pushed back 5 to 90. Head on, the overlap of 4 is split between two movable
    // bodies, 2 each; with equal masses the velocities average to 0 when inelastic and swap when
    // fully elastic. Bodies with no relative movement are left overlapping.
    struct Case {
        const char* name;
        Body a, b;
        bool separated;
        double ax, bx, avx, bvx;
        int32_t aTouch, bTouch;
    } cases[] = {
        {"into an immovable wall",
         {85, 95, 0, 0, 10, 10, 100, 0, false, 0, 0x1111},
         {100, 100, 0, 0, 10, 10, 0, 0, true, 0, 0x1111},
         true,
         90,
         100,
         0,
         0,
         PxSide::RIGHT,
         PxSide::LEFT},
        {"deep overlap inside the limit",
         {80, 99, 0, 0, 10, 10, 100, 0, false, 0, 0x1111},
         {90, 90, 0, 0, 10, 10, 0, 0, true, 0, 0x1111},
         true,
         80,
         90,
         0,
         0,
         PxSide::RIGHT,
         PxSide::LEFT},
        // The limit is the distance both moved plus the bias (10 + 0 + 4): exactly at it still separates.
        {"overlap exactly at the limit",
         {90, 100, 0, 0, 10, 10, 100, 0, false, 0, 0x1111},
         {96, 96, 0, 0, 10, 10, 0, 0, true, 0, 0x1111},
         true,
         86,
         96,
         0,
         0,
         PxSide::RIGHT,
         PxSide::LEFT},
        {"overlap just past the limit",
         {90, 100, 0, 0, 10, 10, 100, 0, false, 0, 0x1111},
         {95.5, 95.5, 0, 0, 10, 10, 0, 0, true, 0, 0x1111},
         false,
         100,
         95.5,
         100,
         0,
         0,
         0},
        {"beyond the limit passes through",
         {85, 105, 0, 0, 10, 10, 100, 0, false, 0, 0x1111},
         {90, 90, 0, 0, 10, 10, 0, 0, true, 0, 0x1111},
         false,
         105,
         90,
         100,
         0,
         0,
         0},
        {"no relative movement",
         {5, 5, 0, 0, 10, 10, 0, 0, false, 0, 0x1111},
         {10, 10, 0, 0, 10, 10, 0, 0, false, 0, 0x1111},
         false,
         5,
         10,
         0,
         0,
         0,
         0},
        {"head on, inelastic",
         {-12, -8, 0, 0, 10, 10, 100, 0, false, 0, 0x1111},
         {2, -2, 0, 0, 10, 10, -100, 0, false, 0, 0x1111},
         true,
         -10,
         0,
         0,
         0,
         PxSide::RIGHT,
         PxSide::LEFT},
        {"head on, elastic",
         {-12, -8, 0, 0, 10, 10, 100, 0, false, 1, 0x1111},
         {2, -2, 0, 0, 10, 10, -100, 0, false, 1, 0x1111},
         true,
         -10,
         0,
         -100,
         100,
         PxSide::RIGHT,
         PxSide::LEFT},
        {"no right side: not stopped moving right",
         {85, 95, 0, 0, 10, 10, 100, 0, false, 0, PxSide::LEFT},
         {100, 100, 0, 0, 10, 10, 0, 0, true, 0, 0x1111},
         false,
         95,
         100,
         100,
         0,
         0,
         0},
        {"no right side: stopped moving left",
         {115, 105, 0, 0, 10, 10, -100, 0, false, 0, PxSide::LEFT},
         {100, 100, 0, 0, 10, 10, 0, 0, true, 0, 0x1111},
         true,
         110,
         100,
         0,
         0,
         PxSide::LEFT,
         PxSide::RIGHT},
        {"both immovable",
         {85, 95, 0, 0, 10, 10, 100, 0, true, 0, 0x1111},
         {100, 100, 0, 0, 10, 10, 0, 0, true, 0, 0x1111},
         false,
         95,
         100,
         100,
         0,
         0,
         0},
    };
    for (auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        auto make = [](const Body& b) {
            auto o = obj(b.toX, b.toY, b.w, b.h);
            o->last->set(b.fromX, b.fromY);
            o->velocity->set(b.vx, b.vy);
            o->immovable = b.immovable;
            o->elasticity = b.elasticity;
            o->allowCollisions = b.allow;
            return o;
        };
        auto a = make(tc.a), b = make(tc.b);
        EXPECT_EQ(PxObject::separate(a.get(), b.get()), tc.separated);
        EXPECT_DOUBLE_EQ(a->x, tc.ax);
        EXPECT_DOUBLE_EQ(b->x, tc.bx);
        EXPECT_DOUBLE_EQ(a->velocity->x, tc.avx);
        EXPECT_DOUBLE_EQ(b->velocity->x, tc.bvx);
        // A pair that is not separated records no contact, so touching stays 0 on both sides.
        EXPECT_EQ(a->touching, tc.aTouch);
        EXPECT_EQ(b->touching, tc.bTouch);
    }
}

TEST(PxObject, CarriedByAMovingPlatform) {
    // The bottom of the body is at 13 and the platform's top at 10, so it is lifted 3 back to y =
    // 0. The drag setting then decides whether the platform's 3 units of sideways travel are added
    // to x.
    for (int32_t drag : {px::PxCollisionDrag::DRAG_IMMOVABLE, px::PxCollisionDrag::DRAG_NEVER}) {
        auto body = obj(0, 0, 10, 10);
        auto platform = obj(0, 10, 40, 5);
        platform->immovable = true;
        moveTo(*body, 0, 0, 0, 3);         // fell into the platform
        moveTo(*platform, -3, 10, 0, 10);  // which moved 3 right
        body->collisionXDrag = drag;
        EXPECT_TRUE(PxObject::separate(body.get(), platform.get()));
        EXPECT_DOUBLE_EQ(body->y, 0);
        EXPECT_DOUBLE_EQ(body->x, drag == px::PxCollisionDrag::DRAG_IMMOVABLE ? 3 : 0);
        EXPECT_TRUE(body->justTouched(PxSide::DOWN));
        // With no time elapsed nothing moves, but the contact still rolls over into wasTouching.
        body->update(0);
        EXPECT_FALSE(body->isTouching(PxSide::DOWN));
    }
}

TEST(PxObject, CollideThroughGroups) {
    px::PxG::worldBounds->set(-1000, -1000, 2000, 2000);
    auto walls = rt::make<px::PxGroup>();
    auto wall = obj(100, 0, 10, 10);
    wall->immovable = true;
    walls->add(wall.get());
    auto mover = obj(95, 0, 10, 10);
    mover->last->set(85, 0);
    int notified = 0;
    // Collide both reports and separates: the mover reaches 105 against the wall at 100 and ends
    // at 90. The callback runs once for the touching pair, not for the group.
    EXPECT_TRUE(px::PxG::collide(mover.get(), walls.get(), [&](px::PxBasic*, px::PxBasic*) { ++notified; }));
    EXPECT_EQ(notified, 1);
    EXPECT_DOUBLE_EQ(mover->x, 90);
    // A group against itself: its members are tested pairwise.
    auto crowd = rt::make<px::PxGroup>();
    auto left = obj(0, 0, 10, 10), right = obj(5, 5, 10, 10);
    crowd->add(left.get());
    crowd->add(right.get());
    EXPECT_TRUE(px::PxG::overlap(crowd.get(), crowd.get()));
    auto far = obj(500, 500, 1, 1);
    EXPECT_FALSE(px::PxG::overlap(far.get(), crowd.get()));
}

TEST(PxObject, ByName) {
    auto* cls = rt::ClassInfo::find("px.PxObject");
    // An assertion that ends the test here, because the pointer is used right below.
    ASSERT_NE(cls, nullptr);
    // The empty value in second place and the missing width and height all come out as 0.
    rt::Value args[] = {rt::Value(1), rt::Value()};
    auto o = cls->construct(args);
    rt::Value v(o);
    EXPECT_EQ(rt::getField(v, "x").asFloat(), 1);
    EXPECT_EQ(rt::getField(v, "y").asFloat(), 0);
    rt::setField(v, "solid", rt::Value(false));
    EXPECT_EQ(rt::getField(v, "allowCollisions").asInt(), 0);
    // The path is followed through the velocity point to a field of its own.
    EXPECT_EQ(rt::getPath(v, "velocity.x").asFloat(), 0);
    EXPECT_EQ(rt::callMethod(v, "toString", {}).asString(),
              "(x: 1 | y: 0 | w: 0 | h: 0 | visible: true | velocity: (x: 0 | y: 0))");
}
