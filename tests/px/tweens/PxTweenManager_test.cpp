/*
 * Drives a tween manager by hand, passing elapsed seconds to update, and checks how it keeps its
 * list. A step first updates the listed tweens and only then finishes those that ended, which
 * decides what callbacks can see and when tweens they create first move. Removal, completion,
 * cancelling by object or path, and clearing at a switch all work on that same list. Tests hold
 * tweens in their own Ref, so that they can still inspect them after the list has let go.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "px/PxSwitchUpkeep.h"
#include "px/tweens/PxTween.h"
#include "px/tweens/PxTweenManager.h"
#include "px/tweens/misc/NumTween.h"
#include "px/tweens/misc/VarTween.h"
#include "runtime/Containers.h"
#include "runtime/Exception.h"
#include "tests/px/tweens/TweenSprite_support.h"

using px::NumTween;
using px::PxTween;
using px::PxTweenManager;
using px::TweenOptions;
using pxtest::TweenSprite;

namespace {

// Builds options with a completion callback and nothing else. Lambdas passed in capture test
// locals by reference, so those locals must outlive the last update.
TweenOptions onComplete(std::function<void(PxTween&)> fn) {
    TweenOptions o;
    o.onComplete = PxTween::callback(std::move(fn));
    return o;
}

class Manager : public ::testing::Test {
protected:
    // With false the manager is not cleared by PxSwitchUpkeep::run, as the last test shows.
    rt::Ref<PxTweenManager> manager = rt::make<PxTweenManager>(false);
};

TEST_F(Manager, TweensEndingInOneStepAreAllUpdatedBeforeAnyFinish) {
    rt::Ref<NumTween> second;
    bool secondSeenAtEnd = false;
    // `second` is still null when this lambda is made; the capture by reference picks up the tween
    // assigned below. As `first` is listed first, finishing it inside the update loop would run
    // this before `second` had moved.
    rt::Ref<NumTween> first(
        manager->num(0, 1, 1, onComplete([&](PxTween&) { secondSeenAtEnd = second->finished && second->scale == 1; })));
    second = manager->num(0, 1, 1);
    manager->update(1);
    EXPECT_TRUE(secondSeenAtEnd);
    EXPECT_TRUE(manager->_tweens.empty());
}

TEST_F(Manager, RemovalMovesTheLastEntryIntoTheFreedPlace) {
    rt::Ref<NumTween> a(manager->num(0, 1, 0.5));
    rt::Ref<NumTween> b(manager->num(0, 1, 2));
    rt::Ref<NumTween> c(manager->num(0, 1, 2));
    manager->update(0.5);
    ASSERT_EQ(manager->_tweens.size(), 2u);
    // The list was a, b, c. When a ends, c takes place 0 and b stays at 1, so list order is not
    // creation order.
    EXPECT_EQ(manager->_tweens[0].get(), c.get());
    EXPECT_EQ(manager->_tweens[1].get(), b.get());

    // remove without destroy: out of the list, inactive, still usable.
    manager->remove(b.get(), false);
    EXPECT_FALSE(b->active);
    EXPECT_EQ(b->manager.get(), manager.get());
    EXPECT_EQ(manager->_tweens.size(), 1u);
    // Null and unlisted tweens.
    EXPECT_EQ(manager->remove(nullptr), nullptr);
    EXPECT_EQ(manager->addTween(nullptr), nullptr);
    // b is already unlisted, yet asking for destruction still destroys it; c remains the one
    // entry.
    manager->remove(b.get(), true);
    EXPECT_TRUE(b->isDestroyed());
    EXPECT_EQ(manager->_tweens.size(), 1u);
}

TEST_F(Manager, ATweenListedTwiceIsUpdatedTwice) {
    rt::Ref<NumTween> t(manager->num(0, 10, 10));
    // num has already listed the tween and addTween does not look for duplicates. Two updates of 1
    // s on a run from 0 to 10 in 10 s give 2.
    manager->addTween(t.get());
    manager->update(1);
    EXPECT_EQ(t->value, 2);
}

TEST_F(Manager, TweensAddedDuringThePass) {
    // Made by onUpdate: updated in the same step. Made by onComplete: from the next step.
    rt::Ref<NumTween> fromUpdate, fromComplete;
    TweenOptions o;
    o.onUpdate = PxTween::callback([&](PxTween&) {
        if (!fromUpdate) fromUpdate = manager->num(0, 4, 4);
    });
    o.onComplete = PxTween::callback([&](PxTween&) { fromComplete = manager->num(0, 4, 4); });
    manager->num(0, 1, 1.5, o);
    manager->update(1);
    ASSERT_TRUE(fromUpdate);
    // 1 s of a 4 s run from 0 to 4 gives 1, so the pass reached an entry appended while it was
    // running.
    EXPECT_EQ(fromUpdate->value, 1);
    manager->update(1);
    ASSERT_TRUE(fromComplete);
    // The 1.5 s tween ends in this step, but its callback runs after the update loop, so the new
    // tween has not moved yet.
    EXPECT_EQ(fromComplete->value, 0);
    manager->update(1);
    EXPECT_EQ(fromComplete->value, 1);
}

TEST_F(Manager, CompleteAllJumpsOneShotsToTheirEndAndLeavesLoops) {
    int completes = 0;
    rt::Ref<NumTween> once(manager->num(0, 5, 10, onComplete([&](PxTween&) { ++completes; })));
    TweenOptions loop;
    loop.type = PxTween::LOOPING;
    rt::Ref<NumTween> looping(manager->num(0, 5, 10, loop));
    // Sets the end value at once but leaves the finish, and so the callback, to the next update.
    manager->completeAll();
    EXPECT_EQ(once->value, 5);
    EXPECT_TRUE(once->finished);
    EXPECT_EQ(completes, 0);  // finished in the next pass
    EXPECT_EQ(looping->value, 0);
    manager->update(0.1);
    EXPECT_EQ(completes, 1);
    EXPECT_TRUE(looping->active);
}

TEST_F(Manager, CancelAndCompleteTweensOfAnObjectAndItsPaths) {
    auto sprite = rt::make<TweenSprite>();
    rt::Value sv(static_cast<rt::Object*>(sprite.get()));
    auto props = [](std::initializer_list<std::pair<std::string_view, rt::Value>> f) {
        return rt::Value(rt::newRecord(f));
    };
    struct Case {
        const char* name;
        std::vector<std::string> paths;
        std::vector<bool> cancelled;  // x tween, scale.x tween, alpha tween
    };
    // A path names an object and a field on it. "x" means x on the sprite itself, so the scale.x
    // tween survives although its last field is also called x.
    const Case cases[] = {
        // With no paths a tween matches its root object, so the scale.x tween goes too.
        {"no paths: every tween rooted at the sprite", {}, {true, true, true}},
        {"scale.x: the tween of the point's x", {"scale.x"}, {false, true, false}},
        {"x: the sprite's own x", {"x"}, {true, false, false}},
        {"through null or a number: ignored", {"tag.x", "alpha.x"}, {false, false, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rt::Ref<PxTween> tx(manager->tween(sv, props({{"x", rt::Value(10)}}), 1));
        rt::Ref<PxTween> ts(manager->tween(sv, props({{"scale.x", rt::Value(2)}}), 1));
        rt::Ref<PxTween> ta(manager->tween(sv, props({{"alpha", rt::Value(0)}}), 1));
        // A null path list means no filter, so the empty case is passed as null.
        manager->cancelTweensOf(sv, c.paths.empty() ? nullptr : &c.paths);
        const std::vector<bool>& expected = c.cancelled;
        EXPECT_EQ(tx->isDestroyed(), expected[0]);
        EXPECT_EQ(ts->isDestroyed(), expected[1]);
        EXPECT_EQ(ta->isDestroyed(), expected[2]);
        // Drops the survivors, so that the next case starts with an empty list.
        manager->clear();
    }
    rt::Ref<PxTween> tx(manager->tween(sv, props({{"x", rt::Value(10)}}), 4));
    std::vector<std::string> xs = {"x"};
    manager->completeTweensOf(sv, &xs);
    // Reached without any update, 4 s ahead of time.
    EXPECT_EQ(sprite->x, 10);
    try {
        manager->cancelTweensOf(rt::Value());
        FAIL() << "expected an error";
    } catch (const rt::Exception& e) {
        EXPECT_STREQ(e.what(), "Cannot cancel tween variables of an object that is null.");
    }
}

TEST_F(Manager, EverySwitchClearsTheManagerUntilItIsDestroyed) {
    auto m = rt::make<PxTweenManager>(true);
    auto kept = rt::make<PxTweenManager>(false);
    int completes = 0;
    rt::Ref<NumTween> t(m->num(0, 1, 1, onComplete([&](PxTween&) { ++completes; })));
    rt::Ref<NumTween> waiting(m->num(0, 1, 1));
    t->then(waiting.get());
    kept->num(0, 1, 1);
    m->update(0.5);
    px::PxSwitchUpkeep::run();
    EXPECT_TRUE(m->_tweens.empty());
    EXPECT_TRUE(t->isDestroyed());
    EXPECT_FALSE(waiting->isDestroyed());  // chained tweens outside the list are left alone
    EXPECT_EQ(kept->_tweens.size(), 1u);   // one made not to end at switches keeps its own
    // t would have passed its end by now (0.5 + 1 s), so a count of 0 shows that clearing dropped
    // it without its callback.
    m->update(1);
    EXPECT_EQ(completes, 0);

    m->num(0, 1, 1);
    m->destroy();
    px::PxSwitchUpkeep::run();
    // After destroy the switch no longer reaches this manager, so its tween stays listed.
    EXPECT_EQ(m->_tweens.size(), 1u);
}

}  // namespace
