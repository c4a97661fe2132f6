#include "px/input/touch/PxTouchManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

#include "InputGame_support.h"
#include "platform/gfx/Point.h"
#include "px/input/PxSwipe.h"
#include "px/system/scaleModes/BaseScaleMode.h"
#include "runtime/ClassInfo.h"
#include "runtime/Containers.h"
#include "runtime/Exception.h"
#include "runtime/Path.h"

using app::TouchEvent;
using px::PxG;
using px::PxTouch;
using px::PxTouchManager;

namespace {

class Touches : public ::testing::Test {
protected:
    inputtest::InputGame g;
    PxTouchManager& touches() { return *PxG::touches; }
};

TEST_F(Touches, NoTouchHardwareLeavesEverythingEmpty) {
    g.step();
    EXPECT_TRUE(touches().list.empty());
    EXPECT_EQ(touches().getFirst(), nullptr);
    std::vector<rt::Ref<PxTouch>> started;
    EXPECT_TRUE(touches().justStarted(started).empty());
}

TEST_F(Touches, ATouchLivesThroughItsStepsAndEndsWithASwipe) {
    std::vector<std::string> seen;
    std::vector<rt::Ref<px::PxSwipe>> swipes;
    g.state->onUpdate = [&] {
        PxTouch* t = touches().getByID(3);
        seen.push_back(!t                      ? "gone"
                       : t->get_justPressed()  ? "jp"
                       : t->get_justReleased() ? "jr"
                       : t->get_pressed()      ? "p"
                                               : "r");
        for (auto& s : PxG::swipes) swipes.push_back(s);
    };
    g.touch(TouchEvent::TOUCH_BEGIN, 3, 100, 100, 0.5);
    g.step();
    g.touch(TouchEvent::TOUCH_MOVE, 3, 160, 180, 0.7);
    g.step();
    EXPECT_EQ(touches().getByID(3)->pressure, 0.7);
    EXPECT_EQ(touches().getByID(3)->screenX, 160);
    g.touch(TouchEvent::TOUCH_END, 3, 999, 999, 0);
    g.step();
    g.step();
    g.step();
    EXPECT_EQ(seen, (std::vector<std::string>{"jp", "p", "jr", "r", "gone"}));
    ASSERT_EQ(swipes.size(), 1u);
    EXPECT_EQ(swipes[0]->ID, 3);
    EXPECT_DOUBLE_EQ(swipes[0]->get_distance(), 100);  // the end event's position is not applied
    EXPECT_EQ(touches()._inactiveTouches.size(), 1u);
}

TEST_F(Touches, FingersKeepTheirOrderAndFinishedTouchesAreReusedLastFirst) {
    g.touch(TouchEvent::TOUCH_BEGIN, 1, 0, 0);
    g.touch(TouchEvent::TOUCH_BEGIN, 2, 0, 0);
    g.step();
    EXPECT_EQ(touches().getFirst()->get_touchPointID(), 1);
    std::vector<rt::Ref<PxTouch>> started{rt::make<PxTouch>()};
    EXPECT_EQ(touches().justStarted(started).size(), 2u);
    PxTouch* first = touches().getByID(1);
    PxTouch* second = touches().getByID(2);
    g.touch(TouchEvent::TOUCH_END, 1, 0, 0);
    g.touch(TouchEvent::TOUCH_END, 2, 0, 0);
    for (int i = 0; i < 4; ++i) g.step();
    ASSERT_TRUE(touches().list.empty());
    g.touch(TouchEvent::TOUCH_BEGIN, 9, 0, 0);
    EXPECT_EQ(touches().getByID(9), first);  // the last one moved to the stack: the walk runs backwards
    g.touch(TouchEvent::TOUCH_BEGIN, 8, 0, 0);
    EXPECT_EQ(touches().getByID(8), second);
    EXPECT_TRUE(touches().getByID(9)->get_justPressed());
}

TEST_F(Touches, FocusLossDropsEveryTouchWithoutASwipe) {
    g.touch(TouchEvent::TOUCH_BEGIN, 4, 10, 10);
    g.step();
    touches().onFocusLost();
    EXPECT_TRUE(touches().list.empty());
    g.touch(TouchEvent::TOUCH_END, 4, 10, 10);  // ignored
    g.step();
    EXPECT_TRUE(touches().list.empty());
}

TEST_F(Touches, StagePositionsLoseTheGamesOffsetAndScale) {
    auto* mode = dynamic_cast<px::BaseScaleMode*>(PxG::scaleMode.get());
    ASSERT_TRUE(mode);
    mode->scale->set(2, 2);
    mode->offset->set(40, 0);
    g.touch(TouchEvent::TOUCH_BEGIN, 5, 300, 200);
    PxTouch* t = touches().getByID(5);
    EXPECT_EQ(t->_globalScreenX, 130);
    EXPECT_EQ(t->_globalScreenY, 100);
}

TEST_F(Touches, AMouseReleaseAndATouchLiftInOneStepListTheMouseSwipeFirst) {
    g.mouseButton(true, SDL_BUTTON_LEFT);
    g.touch(TouchEvent::TOUCH_BEGIN, 6, 0, 0);
    g.step();
    std::vector<int32_t> ids;
    g.state->onUpdate = [&] {
        for (auto& s : PxG::swipes) ids.push_back(s->ID);
    };
    g.mouseButton(false, SDL_BUTTON_LEFT);
    g.touch(TouchEvent::TOUCH_END, 6, 0, 0);
    g.step();
    EXPECT_EQ(ids, (std::vector<int32_t>{-1, 6}));
}

TEST_F(Touches, DestroyReleasesTheTouchesAndTheStageListeners) {
    g.touch(TouchEvent::TOUCH_BEGIN, 1, 0, 0);
    touches().destroy();
    EXPECT_TRUE(touches().list.empty());
    EXPECT_FALSE(g.host.stage->hasEventListener(TouchEvent::TOUCH_BEGIN));
}

// What a script reaches: the manager as PxG.touches and a touch it makes by class name.
rt::Value scriptTouches() {
    return rt::getPath(rt::resolveClass("px.PxG"), "touches");
}
rt::Value call(const rt::Value& target, const char* name, const std::vector<rt::Value>& args) {
    return rt::callMethod(target, name, rt::Args(args.data(), args.size()));
}
rt::Value scriptTouch(int32_t x, int32_t y, int32_t id, double pressure) {
    const std::vector<rt::Value> args{rt::Value(x), rt::Value(y), rt::Value(id), rt::Value(pressure)};
    return rt::Value(rt::ClassInfo::find("px.input.touch.PxTouch")->construct(rt::Args(args.data(), args.size())));
}
// The error a by-name call raises, or "" when it goes through.
std::string refusalOf(const rt::Value& target, const char* call, std::vector<rt::Value> args) {
    try {
        rt::callMethod(target, call, rt::Args(args.data(), args.size()));
    } catch (const rt::Exception& e) {
        return e.value().toString();
    }
    return "";
}

TEST_F(Touches, ScriptsAddAndRecycleTouchesByNameAndTheyLiveAsThePlatformsDo) {
    rt::Value manager = scriptTouches();
    rt::Value recycled = call(manager, "recycle", {rt::Value(100), rt::Value(60), rt::Value(4), rt::Value(0.5)});
    auto* touch = recycled.as<PxTouch>();
    ASSERT_NE(touch, nullptr);
    EXPECT_EQ(touches().getByID(4), touch);
    EXPECT_EQ(rt::getField(recycled, "touchPointID").asInt(), 4);
    EXPECT_EQ(rt::getField(recycled, "pressure").asFloat(), 0.5);
    EXPECT_EQ(touch->screenX, 100);

    rt::Value made = scriptTouch(10, 20, 9, 1);
    rt::Value added = call(manager, "add", {made});
    EXPECT_EQ(added.as<PxTouch>(), made.as<PxTouch>());
    ASSERT_EQ(touches().list.size(), 2u);
    EXPECT_EQ(touches().getByID(9), made.as<PxTouch>());

    // Neither was pressed: both are released and go to the stack for the next touch point.
    g.step();
    g.step();
    EXPECT_TRUE(touches().list.empty());
    EXPECT_EQ(touches()._inactiveTouches.size(), 2u);
    g.touch(TouchEvent::TOUCH_BEGIN, 1, 0, 0);
    EXPECT_EQ(touches().getByID(1), touch) << "the most recently finished is reused first";
}

// A script's add or recycle is refused, naming the call, when it would make one object stand for
// two touch points, keep a destroyed touch, give one identifier two live touches, or hold more
// than kMaxTouches; the lists stay as they were.
TEST_F(Touches, ScriptsAddsAndRecyclesThatWouldBreakTheListsOrGrowThemAreRefused) {
    rt::Value manager = scriptTouches();
    g.touch(TouchEvent::TOUCH_BEGIN, 1, 0, 0);
    rt::Value live(static_cast<rt::Object*>(touches().getByID(1)));
    rt::Value destroyed = scriptTouch(0, 0, 5, 0);
    rt::callMethod(destroyed, "destroy", {});
    struct Case {
        const char* what;
        const char* call;
        std::vector<rt::Value> args;
        const char* refused;
    };
    const Case cases[] = {
        {"a live touch again", "add", {live}, "PxTouchManager.add: refused, the touch is held by the manager already"},
        {"a destroyed touch", "add", {destroyed}, "PxTouchManager.add: refused, the touch was destroyed"},
        {"a second touch for a live point",
         "add",
         {scriptTouch(0, 0, 1, 0)},
         "PxTouchManager.add: refused, touch point 1 has a live touch"},
        {"nothing", "add", {rt::Value()}, "Null Object Reference"},
        {"a live point",
         "recycle",
         {rt::Value(0), rt::Value(0), rt::Value(1), rt::Value(1)},
         "PxTouchManager.recycle: refused, touch point 1 has a live touch"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(refusalOf(manager, c.call, c.args), c.refused);
        EXPECT_EQ(touches().list.size(), 1u);
        EXPECT_TRUE(touches()._inactiveTouches.empty());
    }

    // A loop of new identifiers stops at the bound; finished touches are reused within it.
    const auto bound = int32_t(PxTouchManager::kMaxTouches);
    for (int32_t id = 100; id < 100 + bound - 1; ++id)
        ASSERT_EQ(refusalOf(manager, "recycle", {rt::Value(0), rt::Value(0), rt::Value(id), rt::Value(0)}), "") << id;
    EXPECT_EQ(refusalOf(manager, "recycle", {rt::Value(0), rt::Value(0), rt::Value(99999), rt::Value(0)}),
              "PxTouchManager.recycle: refused, the manager holds at most 256 touches");
    EXPECT_EQ(refusalOf(manager, "add", {scriptTouch(0, 0, 99999, 0)}),
              "PxTouchManager.add: refused, the manager holds at most 256 touches");
    EXPECT_EQ(touches().list.size(), PxTouchManager::kMaxTouches);
    // The player's fingers are never refused.
    g.touch(TouchEvent::TOUCH_BEGIN, 2, 0, 0);
    EXPECT_NE(touches().getByID(2), nullptr);
    g.step();
    g.step();
    g.step();
    ASSERT_EQ(touches().list.size(), 2u) << "the script's touches were never pressed";
    EXPECT_EQ(refusalOf(manager, "recycle", {rt::Value(0), rt::Value(0), rt::Value(99999), rt::Value(0)}), "");
    EXPECT_EQ(touches().list.size() + touches()._inactiveTouches.size(), PxTouchManager::kMaxTouches + 1);
}

// A finished touch waiting on the stack for the next touch point is the manager's already: a
// script's add of it would list the object while the stack still holds it, so the next touch point
// would take it again and one touch would stand for two points.
TEST_F(Touches, AScriptsAddOfATouchKeptForReuseIsRefused) {
    g.touch(TouchEvent::TOUCH_BEGIN, 1, 0, 0);
    g.step();
    g.touch(TouchEvent::TOUCH_END, 1, 0, 0);
    for (int i = 0; i < 3; ++i) g.step();
    ASSERT_EQ(touches()._inactiveTouches.size(), 1u);
    rt::Value kept(static_cast<rt::Object*>(touches()._inactiveTouches[0].get()));
    EXPECT_EQ(refusalOf(scriptTouches(), "add", {kept}),
              "PxTouchManager.add: refused, the touch is held by the manager already");
    EXPECT_TRUE(touches().list.empty());
    EXPECT_EQ(touches().getByID(1), nullptr);
    ASSERT_EQ(touches()._inactiveTouches.size(), 1u);
    // The next touch point takes it off the stack, and it is listed once.
    g.touch(TouchEvent::TOUCH_BEGIN, 2, 0, 0);
    EXPECT_EQ(touches().getByID(2), kept.as<PxTouch>());
    EXPECT_EQ(touches().list.size(), 1u);
    EXPECT_TRUE(touches()._inactiveTouches.empty());
}

// A touch a script destroys, or whose state it takes away by name, while it is live does nothing
// at the next events and steps instead of stopping the game.
TEST_F(Touches, ALiveTouchAScriptDestroysOrEmptiesStepsAsNothing) {
    struct Case {
        const char* how;
        int32_t id;
    };
    for (const Case& c : {Case{"destroy", 3}, Case{"input", 4}}) {
        SCOPED_TRACE(c.how);
        g.touch(TouchEvent::TOUCH_BEGIN, c.id, 0, 0);
        rt::Value live(static_cast<rt::Object*>(touches().getByID(c.id)));
        ASSERT_FALSE(live.isNull());
        if (std::string(c.how) == "destroy")
            call(live, "destroy", {});
        else
            rt::setField(live, "input", rt::Value());
        g.touch(TouchEvent::TOUCH_MOVE, c.id, 5, 5);
        g.touch(TouchEvent::TOUCH_END, c.id, 5, 5);
        g.step();
        g.touch(TouchEvent::TOUCH_BEGIN, c.id, 0, 0);
        g.step();
        EXPECT_EQ(touches().getByID(c.id), live.as<PxTouch>());
        touches().reset();
        // Reused for the next point, it has a state again.
        g.touch(TouchEvent::TOUCH_BEGIN, c.id + 10, 0, 0);
        PxTouch* reused = touches().getByID(c.id + 10);
        ASSERT_EQ(reused, live.as<PxTouch>());
        EXPECT_TRUE(reused->get_pressed());
        g.step();
        touches().reset();
        g.step();
    }
}

rt::Value arrayOf(std::vector<rt::Value> items) {
    return rt::Value(rt::make<rt::Array>(std::move(items)));
}
rt::Value mapOf(const std::vector<std::pair<int32_t, rt::Value>>& entries) {
    auto map = rt::make<rt::Map>(rt::Map::KeyKind::Int);
    for (const auto& [key, value] : entries) map->set(rt::Value(key), value);
    return rt::Value(map);
}
rt::Value objectOf(rt::Object* o) {
    return rt::Value(o);
}
// The error a write by name raises, or "" when it goes through.
std::string writeRefusal(const rt::Value& target, const char* path, const rt::Value& v) {
    try {
        rt::setPath(target, path, v);
    } catch (const rt::Exception& e) {
        return e.value().toString();
    }
    return "";
}
// The manager's rule: every listed touch is the cache entry of its identifier, the cache holds no
// other, and no touch is both listed and kept for reuse.
void expectTheListsAgree(const PxTouchManager& m) {
    EXPECT_EQ(m._touchesCache.size(), m.list.size());
    for (const auto& t : m.list) {
        EXPECT_EQ(m.getByID(t->get_touchPointID()), t.get()) << "touch point " << t->get_touchPointID();
        EXPECT_EQ(std::count(m._inactiveTouches.begin(), m._inactiveTouches.end(), t), 0);
    }
}

// A write of the live list, the reuse stack or the cache by name that would make one object stand
// for two touch points, give one identifier two touches, file a touch under another's identifier,
// keep a destroyed touch or hold past kMaxTouches is refused, naming the field; nothing changes.
TEST_F(Touches, WritesOfTheCollectionsThatWouldBreakTheirRuleAreRefused) {
    g.touch(TouchEvent::TOUCH_BEGIN, 1, 0, 0);
    g.touch(TouchEvent::TOUCH_BEGIN, 7, 0, 0);
    g.step();
    g.touch(TouchEvent::TOUCH_END, 7, 0, 0);
    for (int i = 0; i < 3; ++i) g.step();
    ASSERT_EQ(touches().list.size(), 1u);
    ASSERT_EQ(touches()._inactiveTouches.size(), 1u);
    const rt::Value live = objectOf(touches().list[0].get());
    const rt::Value kept = objectOf(touches()._inactiveTouches[0].get());
    const rt::Value destroyed = scriptTouch(0, 0, 5, 0);
    rt::callMethod(destroyed, "destroy", {});
    const rt::Value second = scriptTouch(0, 0, 1, 0);
    const rt::Value fresh = scriptTouch(0, 0, 9, 0);
    std::vector<rt::Value> many;
    for (int32_t id = 100; id < 100 + int32_t(PxTouchManager::kMaxTouches); ++id)
        many.push_back(scriptTouch(0, 0, id, 0));

    auto named = rt::make<rt::Map>(rt::Map::KeyKind::String);
    named->set(rt::Value("1"), live);
    const rt::Value byName(named);

    struct Case {
        const char* field;
        rt::Value written;
        const char* refused;
    };
    const Case cases[] = {
        {"list", rt::Value(3), "PxTouchManager.list: refused, an array of touches is needed"},
        {"list", arrayOf({live, rt::Value(3)}), "PxTouchManager.list: refused, entry 1 is not a touch"},
        {"list", arrayOf({live, rt::Value()}), "PxTouchManager.list: refused, entry 1 is not a touch"},
        {"list", arrayOf({live, kept}), "PxTouchManager.list: refused, the touch at 1 is kept for reuse"},
        {"list", arrayOf({destroyed}), "PxTouchManager.list: refused, the touch at 0 was destroyed"},
        {"list", arrayOf({live, live}), "PxTouchManager.list: refused, the touch at 1 is there twice"},
        {"list", arrayOf({live, second}), "PxTouchManager.list: refused, touch point 1 would have two touches"},
        {"list", arrayOf(many), "PxTouchManager.list: refused, the manager holds at most 256 touches"},
        {"_inactiveTouches", arrayOf({live}), "PxTouchManager._inactiveTouches: refused, the touch at 0 is live"},
        {"_inactiveTouches", arrayOf({kept, kept}),
         "PxTouchManager._inactiveTouches: refused, the touch at 1 is there twice"},
        {"_inactiveTouches", arrayOf({fresh, destroyed}),
         "PxTouchManager._inactiveTouches: refused, the touch at 1 was destroyed"},
        {"_inactiveTouches", arrayOf({kept, rt::Value("touch")}),
         "PxTouchManager._inactiveTouches: refused, entry 1 is not a touch"},
        {"_touchesCache", arrayOf({live}),
         "PxTouchManager._touchesCache: refused, a map of touches by identifier is needed"},
        {"_touchesCache", mapOf({{1, live}, {3, fresh}}),
         "PxTouchManager._touchesCache: refused, the touch under 3 is touch point 9"},
        {"_touchesCache", mapOf({{1, live}, {7, kept}}),
         "PxTouchManager._touchesCache: refused, the touch under 7 is kept for reuse"},
        {"_touchesCache", mapOf({{1, rt::Value("touch")}}),
         "PxTouchManager._touchesCache: refused, the entry under 1 is not a touch"},
        {"_touchesCache", byName, "PxTouchManager._touchesCache: refused, the key 1 is not an identifier"},
    };
    const rt::Value manager = scriptTouches();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refused);
        EXPECT_EQ(writeRefusal(manager, c.field, c.written), c.refused);
        ASSERT_EQ(touches().list.size(), 1u);
        EXPECT_EQ(touches().list[0].get(), live.as<PxTouch>());
        ASSERT_EQ(touches()._inactiveTouches.size(), 1u);
        EXPECT_EQ(touches()._inactiveTouches[0].get(), kept.as<PxTouch>());
        expectTheListsAgree(touches());
    }
}

// Writes that keep the rule replace the collection: the cache is made from the list (a cache
// written keeps the listed touches' order and appends the others), a touch written out of both
// leaves the manager, and one written onto the stack waits there released for the next point.
TEST_F(Touches, WritesOfTheCollectionsReplaceThemAndTheCacheFollowsTheList) {
    g.touch(TouchEvent::TOUCH_BEGIN, 1, 0, 0);
    g.touch(TouchEvent::TOUCH_BEGIN, 2, 0, 0);
    g.step();
    const rt::Value manager = scriptTouches();
    const rt::Value a = objectOf(touches().getByID(1)), b = objectOf(touches().getByID(2));
    const rt::Value fresh = scriptTouch(0, 0, 9, 0);
    auto listed = [&] {
        std::vector<PxTouch*> out;
        for (const auto& t : touches().list) out.push_back(t.get());
        return out;
    };

    ASSERT_EQ(writeRefusal(manager, "list", arrayOf({b, a})), "");
    EXPECT_EQ(touches().getFirst(), b.as<PxTouch>());
    ASSERT_EQ(writeRefusal(manager, "list", arrayOf({b, fresh})), "");
    EXPECT_EQ(touches().getByID(1), nullptr) << "the touch written out left the manager";
    EXPECT_EQ(touches().getByID(9), fresh.as<PxTouch>());
    EXPECT_TRUE(touches()._inactiveTouches.empty());
    expectTheListsAgree(touches());
    g.touch(TouchEvent::TOUCH_END, 1, 0, 0);  // its point has no touch now: ignored
    EXPECT_TRUE(a.as<PxTouch>()->get_pressed());

    ASSERT_EQ(writeRefusal(manager, "_touchesCache", mapOf({{2, b}})), "");
    EXPECT_EQ(listed(), (std::vector<PxTouch*>{b.as<PxTouch>()}));
    ASSERT_EQ(writeRefusal(manager, "_touchesCache", mapOf({{1, a}, {2, b}})), "");
    EXPECT_EQ(listed(), (std::vector<PxTouch*>{b.as<PxTouch>(), a.as<PxTouch>()}));
    expectTheListsAgree(touches());
    // What a script reads it can write back unchanged.
    for (const char* field : {"list", "_inactiveTouches", "_touchesCache"})
        EXPECT_EQ(writeRefusal(manager, field, rt::getField(manager, field)), "") << field;
    EXPECT_EQ(listed(), (std::vector<PxTouch*>{b.as<PxTouch>(), a.as<PxTouch>()}));

    // A touch written onto the stack is released there, and the next touch point takes it.
    fresh.as<PxTouch>()->press();
    ASSERT_EQ(writeRefusal(manager, "_inactiveTouches", arrayOf({fresh})), "");
    EXPECT_EQ(fresh.as<PxTouch>()->input->current, px::InputState::RELEASED);
    EXPECT_EQ(fresh.as<PxTouch>()->input->last, px::InputState::RELEASED);
    g.touch(TouchEvent::TOUCH_BEGIN, 5, 0, 0);
    EXPECT_EQ(touches().getByID(5), fresh.as<PxTouch>());
    EXPECT_TRUE(fresh.as<PxTouch>()->get_justPressed());
    EXPECT_TRUE(touches()._inactiveTouches.empty());
    expectTheListsAgree(touches());
}

// Whatever changes a live touch's identifier (its own recycle, a new state, its state's ID, all by
// name) keeps it the cache entry of its identifier: an identifier another live touch has is
// refused and nothing changes; a free one moves its entry. Without that, the next update filed the
// lists wrongly: one touch point answered a touch on the reuse stack and could not begin again.
TEST_F(Touches, ChangesOfALiveTouchsIdentifierKeepItTheEntryOfItsOwnIdentifier) {
    const rt::Value manager = scriptTouches();
    const rt::Value t1 = call(manager, "recycle", {rt::Value(0), rt::Value(0), rt::Value(1), rt::Value(0)});
    const rt::Value t2 = call(manager, "recycle", {rt::Value(0), rt::Value(0), rt::Value(2), rt::Value(0)});
    const rt::Value otherState = rt::Value(rt::ClassInfo::find("px.input.PxInput")->construct({}));
    rt::setField(otherState, "ID", rt::Value(1));

    EXPECT_EQ(refusalOf(t2, "recycle", {rt::Value(0), rt::Value(0), rt::Value(1), rt::Value(0)}),
              "PxTouch.recycle: refused, touch point 1 has a live touch");
    EXPECT_EQ(writeRefusal(t2, "input", otherState), "PxTouch.input: refused, touch point 1 has a live touch");
    EXPECT_EQ(writeRefusal(t2, "input.ID", rt::Value(1)), "PxInput.ID: refused, touch point 1 has a live touch");
    EXPECT_EQ(writeRefusal(t2, "input", rt::getField(t1, "input")),
              "PxTouch.input: refused, the state is another touch's");
    EXPECT_EQ(rt::getField(t2, "touchPointID").asInt(), 2);
    expectTheListsAgree(touches());

    touches().update();
    EXPECT_TRUE(touches().list.empty()) << "neither was pressed";
    EXPECT_EQ(touches().getByID(2), nullptr);
    EXPECT_EQ(refusalOf(manager, "recycle", {rt::Value(0), rt::Value(0), rt::Value(2), rt::Value(0)}), "");
    EXPECT_EQ(refusalOf(manager, "recycle", {rt::Value(0), rt::Value(0), rt::Value(1), rt::Value(0)}), "");
    ASSERT_EQ(touches().list.size(), 2u);
    const rt::Value live = objectOf(touches().getByID(2));

    // A free identifier: the entry moves with the touch, by each route.
    struct Case {
        const char* how;
        int32_t id;
    };
    for (const Case& c : {Case{"recycle", 5}, Case{"input.ID", 6}, Case{"input", 7}}) {
        SCOPED_TRACE(c.how);
        const int32_t before = rt::getField(live, "touchPointID").asInt();
        if (std::string(c.how) == "recycle") {
            call(live, "recycle", {rt::Value(0), rt::Value(0), rt::Value(c.id), rt::Value(0)});
        } else if (std::string(c.how) == "input.ID") {
            rt::setPath(live, "input.ID", rt::Value(c.id));
        } else {
            rt::setField(otherState, "ID", rt::Value(c.id));
            rt::setField(live, "input", otherState);
        }
        EXPECT_EQ(touches().getByID(c.id), live.as<PxTouch>());
        EXPECT_EQ(touches().getByID(before), nullptr);
        expectTheListsAgree(touches());
    }
    // A live touch destroyed keeps its identifier and its entry.
    call(live, "destroy", {});
    EXPECT_EQ(rt::getField(live, "touchPointID").asInt(), 7);
    expectTheListsAgree(touches());
    touches().reset();
    EXPECT_TRUE(touches()._touchesCache.empty());
}

// The touch's scratch point of the stage-to-game conversion is read and written by name: a point
// written is the one read back, until the next conversion replaces it with the converted point.
TEST_F(Touches, TheFlashPointIsReadAndWrittenByName) {
    auto* mode = dynamic_cast<px::BaseScaleMode*>(PxG::scaleMode.get());
    ASSERT_TRUE(mode);
    mode->offset->set(40, 0);
    g.touch(TouchEvent::TOUCH_BEGIN, 5, 300, 200);
    const rt::Value t = objectOf(touches().getByID(5));
    EXPECT_EQ(rt::getPath(t, "flashPoint.x").asFloat(), 260);
    EXPECT_EQ(rt::getPath(t, "flashPoint.y").asFloat(), 200);

    const rt::Value mine(rt::make<gfx::Point>(1, 2));
    ASSERT_EQ(writeRefusal(t, "flashPoint", mine), "");
    EXPECT_EQ(rt::getField(t, "flashPoint").object(), mine.object());
    g.touch(TouchEvent::TOUCH_MOVE, 5, 100, 50);
    EXPECT_EQ(rt::getPath(t, "flashPoint.x").asFloat(), 60);
    EXPECT_EQ(rt::getPath(t, "flashPoint.y").asFloat(), 50);

    // Emptied, the next conversion makes a point again.
    ASSERT_EQ(writeRefusal(t, "flashPoint", rt::Value()), "");
    g.touch(TouchEvent::TOUCH_MOVE, 5, 140, 70);
    EXPECT_EQ(rt::getPath(t, "flashPoint.x").asFloat(), 100);
    EXPECT_EQ(t.as<PxTouch>()->screenX, 100);
}

// What the system delivers: finger events with positions as fractions of the window.
void finger(app::Application& application, Uint32 type, SDL_FingerID id, float x, float y, float pressure = 1) {
    SDL_Event ev{};
    ev.type = type;
    ev.tfinger.fingerId = id;
    ev.tfinger.x = x;
    ev.tfinger.y = y;
    ev.tfinger.pressure = pressure;
    application.handleEvent(ev);
}

TEST_F(Touches, TheSystemsFingerEventsBecomeTouchesInWindowPixels) {
    g.application.createWindow(
        app::WindowAttributes{.title = "touch", .width = 1280, .height = 720, .x = std::nullopt, .y = std::nullopt});
    std::vector<rt::Ref<px::PxSwipe>> swipes;
    g.state->onUpdate = [&] {
        for (auto& s : PxG::swipes) swipes.push_back(s);
    };
    finger(g.application, SDL_FINGERDOWN, 7001, 0.25f, 0.5f, 0.5f);
    finger(g.application, SDL_FINGERDOWN, 9002, 0.5f, 0.5f);
    g.step();
    ASSERT_EQ(touches().list.size(), 2u);
    PxTouch* first = touches().getByID(0);
    PxTouch* second = touches().getByID(1);
    ASSERT_TRUE(first && second) << "each finger gets its own touch point, counted from 0";
    EXPECT_TRUE(first->get_justPressed());
    EXPECT_EQ(first->screenX, 320);
    EXPECT_EQ(first->screenY, 360);
    EXPECT_EQ(first->pressure, 0.5);
    EXPECT_EQ(second->screenX, 640);

    finger(g.application, SDL_FINGERMOTION, 7001, 0.5f, 0.25f, 0.75f);
    g.step();
    EXPECT_EQ(first->screenX, 640);
    EXPECT_EQ(first->screenY, 180);
    EXPECT_EQ(first->pressure, 0.75);
    EXPECT_TRUE(first->get_pressed());

    finger(g.application, SDL_FINGERUP, 7001, 0.5f, 0.25f, 0);
    g.step();
    EXPECT_TRUE(first->get_justReleased());
    EXPECT_TRUE(second->get_pressed());
    ASSERT_EQ(swipes.size(), 1u);
    EXPECT_EQ(swipes[0]->ID, 0);

    // A finger that goes down later is a new touch point.
    finger(g.application, SDL_FINGERDOWN, 7001, 0.1f, 0.1f);
    g.step();
    EXPECT_NE(touches().getByID(2), nullptr);
}

}  // namespace
