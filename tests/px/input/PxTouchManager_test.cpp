#include "px/input/touch/PxTouchManager.h"

#include <gtest/gtest.h>

#include "InputGame_support.h"
#include "px/input/PxSwipe.h"
#include "px/system/scaleModes/BaseScaleMode.h"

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
