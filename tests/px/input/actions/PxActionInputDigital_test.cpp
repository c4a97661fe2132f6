// The digital action inputs through a running game: keys, mouse buttons, the wheel, gamepad
// buttons on the first active pad, a numbered pad and all pads, and any IPxInput.
#include "px/input/actions/PxActionInputDigital.h"

#include <gtest/gtest.h>

#include "ActionGame_support.h"
#include "px/input/PxInput.h"
#include "px/input/actions/PxActionDigital.h"
#include "px/input/actions/PxActionInputDigitalGamepad.h"
#include "px/input/actions/PxActionInputDigitalMouseWheel.h"
#include "px/input/mouse/PxMouseButton.h"

using namespace px;
using actiontest::ActionGame;
namespace S = InputState;

namespace {

// The index ties this list to FourActions::byTrigger, so both need the same length of four.
constexpr int32_t TRIGGERS[] = {S::JUST_RELEASED, S::RELEASED, S::PRESSED, S::JUST_PRESSED};

// One action per trigger state, all bound the same way by `bind`.
struct FourActions {
    rt::Ref<PxActionDigital> byTrigger[4];
    template <class Bind>
    explicit FourActions(Bind bind) {
        // The bind callback has to pass its trigger argument on to the input it adds. Otherwise
        // the answers no longer line up with TRIGGERS.
        for (int i = 0; i < 4; ++i) {
            byTrigger[i] = rt::make<PxActionDigital>("a");
            bind(*byTrigger[i], TRIGGERS[i]);
        }
    }
    // Which triggers answer, as the state the control is in (the one trigger that only it matches).
    void expectState(int32_t state, const char* where) {
        // The four answers together identify the state. In TRIGGERS order, JUST_PRESSED gives
        // false, false, true, true, while PRESSED gives false, false, true, false. The expected
        // values come from compareState itself, which is why the next test checks that function
        // against literal results.
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(byTrigger[i]->check(), PxActionInput::compareState(TRIGGERS[i], state))
                << where << ": trigger " << TRIGGERS[i] << " with the control " << state;
        }
    }
};

}  // namespace

// A settled trigger accepts the matching JUST state too, but a JUST trigger does not accept the
// settled one. So a PRESSED binding already answers on the step the control goes down, and a
// JUST_PRESSED binding stops answering once it is held. Triggers outside the four states, such as
// 5 and -2, match nothing.
TEST(PxActionInputDigital, CompareStateCountsJustStatesAsTheirSettledOnes) {
    struct Case {
        int32_t trigger, state;
        bool expected;
    };
    const Case cases[] = {{S::PRESSED, S::JUST_PRESSED, true},
                          {S::RELEASED, S::JUST_RELEASED, true},
                          {S::JUST_PRESSED, S::PRESSED, false},
                          {S::JUST_RELEASED, S::RELEASED, false},
                          {S::RELEASED, S::PRESSED, false},
                          {S::PRESSED, S::RELEASED, false},
                          {5, S::PRESSED, false},
                          {-2, S::JUST_RELEASED, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(PxActionInput::compareState(c.trigger, c.state), c.expected) << c.trigger << " " << c.state;
    }
}

TEST(PxActionInputDigital, AKeyTriggersEachStateOnItsStep) {
    ActionGame g;
    // The binding uses the game's key code, 65 for A, whereas the event below carries SDL's
    // keycode, which is 97 for the same key. The test therefore covers the translation between
    // them as well.
    FourActions actions([](PxActionDigital& a, int32_t t) { a.addKey(65, t); });
    struct Step {
        int down;  // 1 down, 0 up, -1 no event
        int32_t state;
    };
    // The rows without an event let a JUST state settle: the key goes down on the second step and
    // reads PRESSED on the third with no further input.
    const Step steps[] = {
        {-1, S::RELEASED}, {1, S::JUST_PRESSED}, {-1, S::PRESSED}, {0, S::JUST_RELEASED}, {-1, S::RELEASED}};
    for (const Step& s : steps) {
        if (s.down >= 0) g.key(s.down == 1, SDLK_a, SDL_SCANCODE_A);
        g.step();
        actions.expectState(s.state, "key A");
    }
}

// The key ids -1 and -2 stand for no key and any key. Bound with PRESSED, the no-key id asks
// whether no key went down on this step, so it is true again while B is merely held.
TEST(PxActionInputDigital, NoKeyPressedMeansNoKeyJustWentDown) {
    ActionGame g;
    auto noKey = rt::make<PxActionDigital>("none");
    noKey->addKey(-1, S::PRESSED);
    auto anyKey = rt::make<PxActionDigital>("any");
    anyKey->addKey(-2, S::JUST_PRESSED);
    g.step();
    EXPECT_TRUE(noKey->check());
    EXPECT_FALSE(anyKey->check());
    g.keyStep(true, SDLK_b, SDL_SCANCODE_B);
    EXPECT_FALSE(noKey->check());
    EXPECT_TRUE(anyKey->check());
    g.step();  // B is held, but no key is just pressed any more
    EXPECT_TRUE(noKey->check());
    EXPECT_FALSE(anyKey->check());
}

// A mouse button id that is not known never triggers, not even for RELEASED. This differs from
// gamepad controls that a model lacks, which read as released.
TEST(PxActionInputDigital, MouseButtonsAndAnUnknownButton) {
    ActionGame g;
    FourActions right([](PxActionDigital& a, int32_t t) { a.addMouse(PxMouseButton::RIGHT, t); });
    auto unknown = rt::make<PxActionDigital>("zero");
    unknown->addMouse(0, S::RELEASED);
    g.mouseButton(true, SDL_BUTTON_RIGHT);
    g.step();
    right.expectState(S::JUST_PRESSED, "right down");
    g.step();
    right.expectState(S::PRESSED, "right held");
    g.mouseButton(false, SDL_BUTTON_RIGHT);
    g.step();
    right.expectState(S::JUST_RELEASED, "right up");
    EXPECT_FALSE(unknown->check());
}

// The wheel has no held position, so motion on consecutive steps stands in for holding. Turning by
// 3 and then by 1 reads JUST_PRESSED, then PRESSED; the first step without motion reads
// JUST_RELEASED. The size of the turn does not matter, its sign picks the input.
TEST(PxActionInputDigital, TheWheelPressesOnlyItsOwnDirection) {
    ActionGame g;
    auto up = rt::make<PxActionInputDigitalMouseWheel>(true, S::PRESSED);
    auto down = rt::make<PxActionInputDigitalMouseWheel>(false, S::PRESSED);
    EXPECT_TRUE(PxActionInput::compareState(S::RELEASED, up->input->current)) << "released before any update";
    struct Step {
        int wheel;
        int32_t upState, downState;
    };
    const Step steps[] = {{3, S::JUST_PRESSED, S::RELEASED},
                          {1, S::PRESSED, S::RELEASED},
                          {0, S::JUST_RELEASED, S::RELEASED},
                          {0, S::RELEASED, S::RELEASED},
                          {-2, S::RELEASED, S::JUST_PRESSED}};
    for (const Step& s : steps) {
        if (s.wheel != 0) g.wheel(s.wheel);
        g.step();
        // These inputs belong to no action, so the test has to update them itself after the step
        // has taken in the wheel event.
        up->update();
        down->update();
        EXPECT_EQ(up->input->current, s.upState) << "wheel " << s.wheel;
        EXPECT_EQ(down->input->current, s.downState) << "wheel " << s.wheel;
    }
}

TEST(PxActionInputDigital, GamepadButtonsOnTheFirstActiveANumberedAndEveryPad) {
    ActionGame g;
    // Leaving out the device id selects the first active pad, unlike the next two inputs, which
    // name pad 1 and all pads.
    auto first = rt::make<PxActionInputDigitalGamepad>(PxGamepadInputID::A, S::PRESSED);
    auto second = rt::make<PxActionInputDigitalGamepad>(PxGamepadInputID::A, S::PRESSED, 1);
    auto all = rt::make<PxActionInputDigitalGamepad>(PxGamepadInputID::A, S::PRESSED, PxInputDeviceID::ALL);
    rt::Ref<PxActionInputDigitalGamepad> inputs[] = {first, second, all};
    // Updates the three inputs before asking them and returns the answers in the order first,
    // second, all.
    auto held = [&] {
        std::vector<bool> r;
        for (auto& p : inputs) {
            p->update();
            r.push_back(p->check(nullptr));
        }
        return r;
    };
    auto pad0 = g.plug();
    auto pad1 = g.plug();
    g.step();
    EXPECT_EQ(held(), (std::vector<bool>{false, false, false}));
    // Pad 0 presses a different button, so it is active in its own right and the first-active
    // input reads A from it, where A is up.
    pad0->setControl(actiontest::BUTTON_B, 1, 0);
    pad1->setControl(actiontest::BUTTON_A, 1, 0);
    g.step();
    EXPECT_EQ(held(), (std::vector<bool>{false, true, true})) << "pad 1 holds A; the first active pad (0) does not";
    // A moves from pad 1 to pad 0 within one step. The numbered input must let go while the
    // all-pads input stays pressed.
    pad0->setControl(actiontest::BUTTON_A, 1, 0);
    pad1->setControl(actiontest::BUTTON_A, 0, 0);
    g.step();
    EXPECT_EQ(held(), (std::vector<bool>{true, false, true}));
}

TEST(PxActionInputDigital, AButtonHeldOnAPadThatGoesAwayIsReleased) {
    ActionGame g;
    // Two inputs watch the same button on pad 0, one for being held and one for the moment of
    // release.
    auto onPad0 = rt::make<PxActionInputDigitalGamepad>(PxGamepadInputID::A, S::PRESSED, 0);
    auto justUp = rt::make<PxActionInputDigitalGamepad>(PxGamepadInputID::A, S::JUST_RELEASED, 0);
    auto pad = g.plug();
    pad->setControl(actiontest::BUTTON_A, 1, 0);
    g.step();
    onPad0->update();
    justUp->update();
    EXPECT_TRUE(onPad0->check(nullptr));
    // The pad is removed with A still down and no release event is sent. The input has to produce
    // the release itself when it finds no pad, and it must pass through JUST_RELEASED so that
    // actions waiting for the release still fire.
    g.unplug(pad);
    g.step();
    onPad0->update();
    justUp->update();
    EXPECT_FALSE(onPad0->check(nullptr)) << "the button must not stay down until the pad comes back";
    EXPECT_TRUE(justUp->check(nullptr));
}

// ANY asks whether at least one button is in the wanted state, so its PRESSED and RELEASED forms
// are not opposites: with B down, both are true. NONE with PRESSED is false because a button is
// held.
TEST(PxActionInputDigital, GamepadAnyNoneAndUnmappedIds) {
    ActionGame g;
    auto pad = g.plug();
    g.step();
    auto anyReleased = rt::make<PxActionInputDigitalGamepad>(PxGamepadInputID::ANY, S::RELEASED);
    auto anyPressed = rt::make<PxActionInputDigitalGamepad>(PxGamepadInputID::ANY, S::PRESSED);
    auto nonePressed = rt::make<PxActionInputDigitalGamepad>(PxGamepadInputID::NONE, S::PRESSED, 0);
    auto unmapped = rt::make<PxActionInputDigitalGamepad>(PxGamepadInputID::TILT_PITCH, S::RELEASED, 0);
    pad->setControl(actiontest::BUTTON_B, 1, 0);
    g.step();
    for (auto* in : {anyReleased.get(), anyPressed.get(), nonePressed.get(), unmapped.get()}) in->update();
    // Some records are released while B is down, so the ANY/RELEASED input is released.
    EXPECT_TRUE(anyReleased->check(nullptr));
    EXPECT_TRUE(anyPressed->check(nullptr));
    EXPECT_FALSE(nonePressed->check(nullptr));
    EXPECT_TRUE(unmapped->check(nullptr)) << "a control the model lacks reads as released";
    // The text prints the trigger as its number, so JUST_PRESSED appears as 2.
    EXPECT_EQ(rt::make<PxActionInputDigitalGamepad>(0, S::JUST_PRESSED, 1)->toString(),
              "PxActionInputDigitalGamepad{inputID:0,trigger:2,deviceID:1,device:GAMEPAD,type:DIGITAL}");
}

// The button here is a free-standing PxInput that the game does not advance. Its state changes
// through the test's own calls, while the step gives the actions a new frame in which to read it.
TEST(PxActionInputDigital, AnyIPxInputIsReadByTrigger) {
    ActionGame g;
    auto button = rt::make<PxInput>(rt::Value(7));
    FourActions actions([&](PxActionDigital& a, int32_t t) { a.addInput(button.get(), t, button); });
    g.step();
    actions.expectState(S::RELEASED, "untouched");
    button->press();
    g.step();
    actions.expectState(S::JUST_PRESSED, "pressed");
    // Stepping the game leaves the button at JUST_PRESSED, so the test advances it by hand until
    // it counts as held.
    button->update();
    button->update();
    g.step();
    actions.expectState(S::PRESSED, "held");
    // No update follows the release, so the actions still see JUST_RELEASED rather than the
    // settled state.
    button->release_();
    g.step();
    actions.expectState(S::JUST_RELEASED, "let go");
}
