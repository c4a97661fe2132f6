#include "px/input/touch/PxTouchManager.h"

#include <gtest/gtest.h>

#include "InputGame_support.h"
#include "px/input/PxSwipe.h"
#include "px/system/scaleModes/BaseScaleMode.h"
#include "runtime/ClassInfo.h"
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
