/*
 * Drives field tweens through a manager whose time is stepped by hand, so expected values are
 * plain linear sums. The tests follow a tween's life: creation checks the properties and resolves
 * dotted paths to the object that holds the field, the end of the start delay reads the start
 * values, and later updates write the fields. They also cover what ends a tween early, such as a
 * failed read or a target that is gone. The last test goes through the runtime's class and method
 * lookup instead of calling the manager.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "px/tweens/PxTween.h"
#include "px/tweens/PxTweenManager.h"
#include "px/tweens/misc/VarTween.h"
#include "runtime/Containers.h"
#include "runtime/Exception.h"
#include "runtime/Path.h"
#include "tests/px/tweens/TweenSprite_support.h"
#include "tests/support/ErrorOf.h"

using px::PxTween;
using px::PxTweenManager;
using px::TweenOptions;
using px::VarTween;
using pxtest::TweenSprite;
using testsupport::errorOf;

namespace {

rt::Value props(std::initializer_list<std::pair<std::string_view, rt::Value>> f) {
    return rt::Value(rt::newRecord(f));
}
rt::Value val(rt::Object* o) {
    return rt::Value(o);
}

class VarTweenTest : public ::testing::Test {
protected:
    rt::Ref<PxTweenManager> manager = rt::make<PxTweenManager>(false);
    // Starting at x = 20 rather than 0 makes the start value show in the expected positions.
    rt::Ref<TweenSprite> sprite = rt::make<TweenSprite>(20, 0);
};

TEST_F(VarTweenTest, MovesFieldsFromTheirStartToTheTarget) {
    rt::Ref<VarTween> t(manager->tween(val(sprite.get()), props({{"x", rt::Value(100)}, {"alpha", rt::Value(0)}}), 2));
    manager->update(0.5);
    manager->update(0.5);
    // After 1 s of 2, x is 20 + 80 * 0.5 = 60 and alpha has gone half-way from 1 to 0.
    EXPECT_DOUBLE_EQ(sprite->x, 60);
    EXPECT_DOUBLE_EQ(sprite->alpha, 0.5);
    EXPECT_GT(sprite->alphaWrites, 0);  // written through the setter
    manager->update(1);
    EXPECT_EQ(sprite->x, 100);
    EXPECT_EQ(sprite->alpha, 0);
    EXPECT_TRUE(manager->_tweens.empty());
}

TEST_F(VarTweenTest, StartValuesAreReadWhenTheDelayEnds) {
    TweenOptions o;
    o.startDelay = 0.5;
    manager->tween(val(sprite.get()), props({{"x", rt::Value(100)}}), 1, o);
    manager->update(0.25);
    sprite->x = 50;  // changed by other code during the delay
    manager->update(0.25);
    EXPECT_EQ(sprite->x, 50);  // the update that passes the delay writes nothing
    manager->update(0.5);
    // The run starts from 50 and counts time from the end of the delay: 50 + 50 * 0.5 = 75. A
    // start value read at creation would give 60.
    EXPECT_DOUBLE_EQ(sprite->x, 75);
}

TEST_F(VarTweenTest, DottedPathsWriteTheHolderResolvedAtSetUp) {
    // Keeps the first point alive and readable after the sprite lets go of it; half-way from 1 to
    // 3 it must read 2.
    rt::Ref<px::PxPoint> original = sprite->scale;
    manager->tween(val(sprite.get()), props({{"scale.x", rt::Value(3)}}), 1);
    sprite->scale = rt::make<px::PxPoint>(1, 1);  // replacing the point does not redirect the tween
    manager->update(0.5);
    EXPECT_EQ(original->x, 2);
    EXPECT_EQ(sprite->scale->x, 1);
}

TEST_F(VarTweenTest, LoopsReuseTheirStartValuesAndBackwardEndsOnTheStart) {
    TweenOptions loop;
    loop.type = PxTween::LOOPING;
    manager->tween(val(sprite.get()), props({{"x", rt::Value(40)}}), 1, loop);
    manager->update(1);
    sprite->x = 500;
    manager->update(0.5);
    // The second lap starts from the stored 20, not from the 500 just written: 20 + 20 * 0.5 = 30.
    EXPECT_EQ(sprite->x, 30);
    // A looping tween does not end by itself and would go on writing x during the backward run
    // below.
    manager->clear();

    TweenOptions back;
    back.type = PxTween::BACKWARD | PxTween::ONESHOT;
    sprite->x = 0;
    manager->tween(val(sprite.get()), props({{"x", rt::Value(10)}}), 1, back);
    manager->update(0.25);
    // Backward runs from the target to the start value, so a quarter of the way in x is 10 * 0.75
    // = 7.5.
    EXPECT_EQ(sprite->x, 7.5);
    manager->update(1);
    EXPECT_EQ(sprite->x, 0);
}

TEST_F(VarTweenTest, RecordsAreTargetsToo) {
    auto rec = rt::newRecord({{"v", rt::Value(0)}, {"w", rt::Value(1)}});
    manager->tween(rt::Value(rec), props({{"v", rt::Value(8)}, {"w", rt::Value(0)}}), 1);
    manager->update(0.25);
    EXPECT_EQ(rec->get("v").asFloat(), 2);
    EXPECT_EQ(rec->get("w").asFloat(), 0.75);
}

TEST_F(VarTweenTest, SetUpErrorsNameWhatIsMissing) {
    struct Case {
        rt::Value properties;
        std::string message;
    };
    // When a path breaks before its last part, the message gives the failing part and the whole
    // path; when only the last field is missing, it gives that field alone. The sprite's tag is
    // null and its alpha is a number, so neither can hold an x.
    const Case cases[] = {
        {rt::Value(), "Unsupported properties container - use an object containing key/value pairs."},
        {rt::Value(4), "Unsupported properties container - use an object containing key/value pairs."},
        {props({{"nothing.x", rt::Value(1)}}), "The object does not have the property \"nothing\" in \"nothing.x\""},
        {props({{"tag.x", rt::Value(1)}}), "The object does not have the property \"tag\" in \"tag.x\""},
        {props({{"alpha.x", rt::Value(1)}}), "The object does not have the property \"alpha\" in \"alpha.x\""},
        // A missing last field fails at set-up, not a frame later.
        {props({{"nope", rt::Value(1)}}), "The object does not have the property \"nope\""},
        {props({{"scale.z", rt::Value(1)}}), "The object does not have the property \"z\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(errorOf([&] { manager->tween(val(sprite.get()), c.properties, 1); }), c.message);
        // A tween that fails at set-up must not stay in the manager's list.
        EXPECT_TRUE(manager->_tweens.empty());
    }
}

TEST_F(VarTweenTest, AFailedStartReadRaisesOnceAndWritesNothing) {
    // The second field holds something that is not a number: the first must not be left with a
    // start value while the second has none (that would write NaN on the next frame).
    sprite->tag = rt::Value("text");
    rt::Ref<VarTween> t(manager->tween(val(sprite.get()), props({{"x", rt::Value(100)}, {"tag", rt::Value(1)}}), 1));
    // Creation succeeds because the field exists; its value is only read on the first update,
    // which is where the error comes out.
    EXPECT_EQ(errorOf([&] { manager->update(0.5); }), "The property \"tag\" is not numeric.");
    EXPECT_EQ(sprite->x, 20);
    EXPECT_TRUE(manager->_tweens.empty());
    // The failed tween has left the list, so the error is not raised again on each later frame.
    EXPECT_NO_THROW(manager->update(0.5));
    EXPECT_EQ(sprite->x, 20);
    EXPECT_EQ(sprite->tag, rt::Value("text"));

    // NaN is a floating-point number but is refused as a start value, as every position computed
    // from it would be NaN too.
    sprite->x = NAN;
    manager->tween(val(sprite.get()), props({{"x", rt::Value(1)}}), 1);
    EXPECT_EQ(errorOf([&] { manager->update(0.1); }), "The property \"x\" is not numeric.");
    EXPECT_NO_THROW(manager->update(0.1));

    // A null value passes set-up, since the field is there, but the start read reports it as a
    // missing property.
    sprite->tag = rt::Value();
    manager->tween(val(sprite.get()), props({{"tag", rt::Value(1)}}), 1);
    EXPECT_EQ(errorOf([&] { manager->update(0.1); }), "The object does not have the property \"tag\"");
}

TEST_F(VarTweenTest, ATweenOfAnObjectThatIsGoneStopsQuietly) {
    int calls = 0;
    TweenOptions o;
    o.onComplete = PxTween::callback([&](PxTween&) { ++calls; });
    // Both callbacks share one counter, so after the object is gone either an update or a
    // completion call would raise it above 1.
    o.onUpdate = o.onComplete;
    auto doomed = rt::make<TweenSprite>();
    rt::Ref<VarTween> t(
        manager->tween(val(doomed.get()), props({{"x", rt::Value(5)}, {"scale.x", rt::Value(2)}}), 1, o));
    manager->update(0.25);
    EXPECT_EQ(calls, 1);
    doomed->destroy();
    doomed = nullptr;  // the last reference: the tween held it weakly
    EXPECT_NO_THROW(manager->update(0.25));
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(manager->_tweens.empty());
    // The local reference keeps the tween itself alive, so its state can still be asked after the
    // manager has dropped it.
    EXPECT_TRUE(t->isDestroyed());
}

TEST_F(VarTweenTest, IsTweenOfRootHolderAndField) {
    rt::Ref<VarTween> t(manager->tween(val(sprite.get()), props({{"scale.x", rt::Value(2)}}), 1));
    std::string x = "x", y = "y";
    EXPECT_TRUE(t->isTweenOf(val(sprite.get())));
    // The sprite is the root of the path, but the x being tweened belongs to its scale point, so
    // asking for the sprite's own x must fail.
    EXPECT_FALSE(t->isTweenOf(val(sprite.get()), &x));
    EXPECT_TRUE(t->isTweenOf(val(sprite->scale.get())));
    EXPECT_TRUE(t->isTweenOf(val(sprite->scale.get()), &x));
    EXPECT_FALSE(t->isTweenOf(val(sprite->scale.get()), &y));
    EXPECT_FALSE(t->isTweenOf(val(sprite->offset.get())));
    t->destroy();
    // Once destroyed, the tween no longer matches even its root object.
    EXPECT_FALSE(t->isTweenOf(val(sprite.get())));
}

TEST_F(VarTweenTest, ScriptsCreateTweensWithOptionRecords) {
    auto saved = PxTween::globalManager;
    // The call made on the class works on the global manager, so the fixture's manager takes its
    // place for this test and the saved one is put back at the end.
    PxTween::globalManager = manager;
    rt::Value cls = rt::resolveClass("px.tweens.PxTween");
    rt::Value ease = rt::getField(rt::resolveClass("px.tweens.PxEase"), "quadIn");
    auto done = rt::make<rt::Array>();
    auto options = rt::newRecord({{"ease", ease}, {"onComplete", rt::Value(rt::makeFunction([done](rt::Args a) {
                                                       done->push(a[0]);
                                                       return rt::Value();
                                                   }))}});
    rt::Value args[] = {val(sprite.get()), props({{"x", rt::Value(120)}}), rt::Value(2), rt::Value(options)};
    rt::Value t = rt::callMethod(cls, "tween", args);
    ASSERT_TRUE(t.as<VarTween>());
    EXPECT_EQ(rt::getField(t, "ease"), ease);
    manager->update(1);
    // quadIn squares the progress: half-way gives 0.25, so x is 20 + 25 = 45.
    EXPECT_DOUBLE_EQ(sprite->x, 20 + 100 * 0.25);
    manager->update(1);
    EXPECT_EQ(done->length(), 1);
    // The completion callback receives the same tween that the call returned.
    EXPECT_EQ(done->get(0), t);
    PxTween::globalManager = saved;
}

}  // namespace
