/*
 * Checks an input's state machine first on single PxInput objects, then in a running game where a
 * press and its release arrive between two steps. The states are numbers: -1 just released, 0
 * released, 1 pressed, 2 just pressed. An input keeps the current state and the last one, and
 * update compares them to decide whether a "just" state has been shown for its step. The game
 * tests record what the state's hook sees in each step, so their expected lists read as one entry
 * per step.
 */
#include "px/input/PxInput.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "InputGame_support.h"
#include "platform/input/TouchEvent.h"
#include "px/input/keyboard/PxKeyboard.h"
#include "px/input/mouse/PxMouse.h"
#include "px/input/touch/PxTouchManager.h"
#include "runtime/Path.h"

using px::PxInput;
using px::InputState::JUST_PRESSED;
using px::InputState::JUST_RELEASED;
using px::InputState::PRESSED;
using px::InputState::RELEASED;

namespace {

// The four answers as one word, for compact tables: jr, r, p, jp in that order.
std::string answers(const PxInput& i) {
    std::string s;
    s += i.get_justReleased() ? "JR " : "-- ";
    s += i.get_released() ? "R " : "- ";
    s += i.get_pressed() ? "P " : "- ";
    s += i.get_justPressed() ? "JP" : "--";
    return s;
}

TEST(PxInput, PressReleaseAndUpdateFollowTheTransitionTable) {
    struct Case {
        int32_t last, current;
        int32_t afterPress, afterRelease;  // current afterwards
        int32_t afterUpdate;
    };
    // An update ages a "just" state only when last already equals it: (RELEASED, JUST_RELEASED)
    // stays as it is, while (JUST_RELEASED, JUST_RELEASED) becomes RELEASED. A press on an input
    // that is already down gives PRESSED, and a release on one that is already up gives RELEASED,
    // so neither starts a second "just" state.
    const Case cases[] = {
        {RELEASED, JUST_RELEASED, JUST_PRESSED, RELEASED, JUST_RELEASED},
        {JUST_RELEASED, JUST_RELEASED, JUST_PRESSED, RELEASED, RELEASED},
        {RELEASED, RELEASED, JUST_PRESSED, RELEASED, RELEASED},
        {RELEASED, PRESSED, PRESSED, JUST_RELEASED, PRESSED},
        {RELEASED, JUST_PRESSED, PRESSED, JUST_RELEASED, JUST_PRESSED},
        {JUST_PRESSED, JUST_PRESSED, PRESSED, JUST_RELEASED, PRESSED},
    };
    for (const Case& c : cases) {
        // Each operation gets a new input in the row's state, because press, release_ and update
        // change the fields the next check would start from.
        auto at = [&] {
            auto i = rt::make<PxInput>(rt::Value(65));
            i->last = c.last;
            i->current = c.current;
            return i;
        };
        std::string what = "(" + std::to_string(c.last) + ", " + std::to_string(c.current) + ")";
        auto p = at();
        p->press();
        EXPECT_EQ(p->current, c.afterPress) << what;
        // The press moves the old current state into last; the next update needs it to tell a new
        // state from one already shown.
        EXPECT_EQ(p->last, c.current) << what;
        auto r = at();
        r->release_();
        EXPECT_EQ(r->current, c.afterRelease) << what;
        auto u = at();
        u->update();
        EXPECT_EQ(u->current, c.afterUpdate) << what;
        // After an update both fields agree, which is what lets the following update age a "just"
        // state.
        EXPECT_EQ(u->last, c.afterUpdate) << what;
    }
}

TEST(PxInput, QueriesAndHasStageAgreeInEveryState) {
    struct Case {
        int32_t current;
        const char* answers;
        bool has[6];  // hasState(-2 .. 3)
    };
    // A "just" state also counts as its plain one, but not the other way round: JUST_PRESSED has
    // both 1 and 2, PRESSED has only 1. Column s + 2 holds the answer for state s, so -2 and 3
    // check that numbers just outside the range match nothing.
    const Case cases[] = {
        {JUST_RELEASED, "JR R - --", {false, true, true, false, false, false}},
        {RELEASED, "-- R - --", {false, false, true, false, false, false}},
        {PRESSED, "-- - P --", {false, false, false, true, false, false}},
        {JUST_PRESSED, "-- - P JP", {false, false, false, true, true, false}},
    };
    for (const Case& c : cases) {
        PxInput i(rt::Value(1));
        i.current = c.current;
        EXPECT_EQ(answers(i), c.answers) << c.current;
        for (int32_t s = -2; s <= 3; ++s) EXPECT_EQ(i.hasState(s), c.has[s + 2]) << c.current << " has " << s;
    }
}

TEST(PxInput, StepsOfOnePressAndOfAPressAndReleaseBeforeOneUpdate) {
    PxInput held(rt::Value(0));
    // Traced as (last, current): the press gives (0, 2), the first update sees two different
    // values and gives (2, 2), and the second finds them equal and gives (1, 1).
    held.press();
    EXPECT_EQ(answers(held), "-- - P JP");
    held.update();  // the step that follows the press sees it
    EXPECT_EQ(answers(held), "-- - P JP");
    held.update();
    EXPECT_EQ(answers(held), "-- - P --");
    held.reset();  // no justReleased for a reset
    EXPECT_EQ(answers(held), "-- R - --");

    PxInput tap(rt::Value(0));
    tap.press();
    // The release overwrites the press before any update, so the input alone loses it: (2, -1)
    // becomes (-1, -1) and then (0, 0). Showing both to the game takes the holding back tested
    // further down.
    tap.release_();
    EXPECT_EQ(tap.current, JUST_RELEASED);
    EXPECT_EQ(tap.last, JUST_PRESSED);
    tap.update();
    EXPECT_EQ(answers(tap), "JR R - --");
    tap.update();
    EXPECT_EQ(answers(tap), "-- R - --");
}

TEST(PxInput, ByNameTheFieldsReadAndWriteAndTheStatesAreProperties) {
    auto i = rt::make<PxInput>(rt::Value(32));
    rt::Value v(i);
    rt::callMethod(v, "press", {});
    EXPECT_TRUE(rt::getField(v, "justPressed").asBool());
    EXPECT_EQ(rt::getField(v, "current").asInt(), JUST_PRESSED);
    // The field is an integer, so the 1.9 written by name is cut to 1, which is PRESSED.
    rt::setField(v, "current", rt::Value(1.9));
    EXPECT_EQ(i->current, PRESSED);
    rt::Value args[] = {rt::Value(1)};
    EXPECT_TRUE(rt::callMethod(v, "hasState", args).asBool());
    EXPECT_EQ(rt::getField(v, "ID").asInt(), 32);
}

// ---- a press and a release of one input between two steps, through the platform

class OneStepTap : public ::testing::Test {
protected:
    inputtest::InputGame g;
    // What the state's update saw of the input, step by step.
    std::vector<std::string> seen;
    // The hook runs inside the state's update, after that step's inputs were handled, so each call
    // of g.step() adds one entry to seen.
    void watch(std::function<std::string()> what) {
        g.state->onUpdate = [this, what] { seen.push_back(what()); };
    }
};

TEST_F(OneStepTap, AKeyTappedBetweenStepsIsSeenJustPressedThenJustReleased) {
    watch([] {
        auto* space = px::PxG::keys->getKey(32);
        return std::string(space->get_justPressed() ? "jp" : "") + (space->get_justReleased() ? "jr" : "") +
               (space->get_pressed() ? "p" : "-");
    });
    // Both events are sent before the first step. The press is seen in that step ("jpp": just
    // pressed, and pressed) and the release only in the second ("jr-"), so a quick tap is not
    // lost.
    g.key(true, SDLK_SPACE, SDL_SCANCODE_SPACE);
    g.key(false, SDLK_SPACE, SDL_SCANCODE_SPACE);
    g.step();
    g.step();
    g.step();
    EXPECT_EQ(seen, (std::vector<std::string>{"jpp", "jr-", "-"}));
    // Once the release has been passed on, the relay must hold nothing more, or a later step would
    // get a stale event.
    EXPECT_EQ(g.relay->heldCount(), 0u);
}

TEST_F(OneStepTap, AClickAndATouchTapBetweenStepsAreSeenJustPressedThenJustReleased) {
    std::vector<size_t> swipes;
    watch([this, &swipes] {
        // Counted before the buttons are read, so each count belongs to the same step as the entry
        // in seen.
        swipes.push_back(px::PxG::swipes.size());
        auto* left = px::PxG::mouse->_leftButton.get();
        px::PxTouch* t = px::PxG::touches->getByID(7);
        std::string s = left->get_justPressed() ? "click jp" : left->get_justReleased() ? "click jr" : "click -";
        // The lookup gives null when no touch has this id, which is recorded as "none" instead of
        // being dereferenced.
        s += t ? (t->get_justPressed() ? ", touch jp" : t->get_justReleased() ? ", touch jr" : ", touch -") : ", none";
        return s;
    });
    g.mouseMove(100, 50);
    g.step();
    // The step that only moved the mouse was recorded too; dropping it leaves the two steps of the
    // tap.
    seen.clear();
    swipes.clear();
    g.mouseButton(true, SDL_BUTTON_LEFT);
    g.mouseButton(false, SDL_BUTTON_LEFT);
    g.touch(app::TouchEvent::TOUCH_BEGIN, 7, 300, 200);
    g.touch(app::TouchEvent::TOUCH_END, 7, 300, 200);
    g.step();
    g.step();
    EXPECT_EQ(seen, (std::vector<std::string>{"click jp, touch jp", "click jr, touch jr"}));
    // One swipe each, in the step of the release, starting where that very press was.
    EXPECT_EQ(swipes, (std::vector<size_t>{0, 2}));
}

TEST_F(OneStepTap, HeldKeyRepeatsNeverTurnAFreshPressIntoAHeldOne) {
    watch([] { return std::string(px::PxG::keys->getKey(65)->get_justPressed() ? "jp" : "-"); });
    g.key(true, SDLK_a, SDL_SCANCODE_A);
    // Passed on as a press, a repeat would turn JUST_PRESSED into PRESSED before the step, as the
    // table above shows, and the state would never see "jp".
    g.key(true, SDLK_a, SDL_SCANCODE_A, true);
    g.key(true, SDLK_a, SDL_SCANCODE_A, true);
    g.step();
    g.step();
    EXPECT_EQ(seen, (std::vector<std::string>{"jp", "-"}));
    // No key up was sent, so the key is still down after its "just" state has passed.
    EXPECT_TRUE(px::PxG::keys->getKey(65)->get_pressed());
}

TEST_F(OneStepTap, OtherInputsAreNeverHeldBack) {
    watch([] {
        return std::string(px::PxG::keys->getKey(65)->get_justPressed() ? "A" : "") +
               (px::PxG::keys->getKey(66)->get_justPressed() ? "B" : "") +
               (px::PxG::keys->getKey(66)->get_justReleased() ? "b" : "");
    });
    g.key(true, SDLK_a, SDL_SCANCODE_A);
    g.key(true, SDLK_b, SDL_SCANCODE_B);
    // Only the release of B has to wait, as B was pressed in the same gap. The press of A, sent
    // before it, still shows in the first step beside the press of B.
    g.key(false, SDLK_b, SDL_SCANCODE_B);
    g.step();
    g.step();
    EXPECT_EQ(seen, (std::vector<std::string>{"AB", "b"}));
}

}  // namespace
