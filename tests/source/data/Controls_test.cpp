// The controls set: its 28 actions and properties, every named control from the default keys and
// after rebinding, keyboard schemes, gamepad binding and copying, queries and display names.
#include "source/data/Controls.h"

#include <gtest/gtest.h>

#include "ControlsGame.h"
#include "px/input/PxInput.h"
#include "px/input/gamepad/PxGamepadInputID.h"
#include "px/system/frontEnds/InputFrontEnd.h"
#include "runtime/Exception.h"
#include "runtime/Path.h"

using namespace game;
using controlstest::ControlsGame;
namespace S = px::InputState;
using ID = px::PxGamepadInputID;

namespace {

// The vector is taken by value so that its storage lives until the call returns; the argument view
// made from it holds just a pointer and a length.
rt::Value callWith(const rt::Value& self, const char* method, std::vector<rt::Value> args) {
    return rt::callMethod(self, method, rt::Args(args.data(), args.size()));
}

// The inputs of an action as (device, code, trigger, gamepad id) rows.
struct Bound {
    // Device, code, trigger and gamepad id together tell two inputs apart; key 65 and button 65
    // differ by device alone.
    px::PxInputDevice device;
    int32_t code, trigger, id;
    // Member by member equality lets whole vectors of rows be compared, so a check on them covers
    // the order of the inputs as well as their content.
    bool operator==(const Bound&) const = default;
};
// Rows come out in binding order. Tests rely on that when they look at index 2, at the back, or at
// the last four rows.
std::vector<Bound> bound(const px::PxActionDigital* action) {
    std::vector<Bound> out;
    for (const auto& in : action->inputs) out.push_back({in->device, in->inputID, in->trigger, in->deviceID});
    return out;
}
// Keyboard inputs carry the gamepad id -2. That is why the query tests below ask for gamepad -2
// and expect no keys back.
Bound key(int32_t code, int32_t trigger) {
    return {px::PxInputDevice::KEYBOARD, code, trigger, -2};
}
Bound button(int32_t code, int32_t trigger, int32_t id) {
    return {px::PxInputDevice::GAMEPAD, code, trigger, id};
}

// Counts inputs over all actions, not distinct keys. A key bound to a direction sits in its held,
// press and release actions and so counts three times, while one bound to ACCEPT counts once.
size_t countInputs(const Controls& c, px::PxInputDevice device) {
    size_t n = 0;
    // The comparison yields 0 or 1, so adding it counts the matches.
    for (const auto& a : c.digitalActions)
        for (const auto& in : a->inputs) n += in->device == device;
    return n;
}

// A control with its three property readers (the last two null for accept, back, pause, reset).
struct Reading {
    Control control;
    // The key that the default test presses for this control under the solo scheme.
    int32_t firstKey;
    // Pointers to the getters let one helper check any control. A null pointer means that the
    // control has no such reading, and the helper must test for it before calling.
    bool (Controls::*held)();
    bool (Controls::*press)();
    bool (Controls::*release)();
};

// Tests pick rows by position: kReadings[5] is NOTE_LEFT and kReadings[9] is BACK. Inserting or
// reordering rows would make them check another control without any compile error.
const Reading kReadings[] = {
    {Control::UI_UP, 87, &Controls::get_UI_UP, &Controls::get_UI_UP_P, &Controls::get_UI_UP_R},
    {Control::UI_LEFT, 65, &Controls::get_UI_LEFT, &Controls::get_UI_LEFT_P, &Controls::get_UI_LEFT_R},
    {Control::UI_RIGHT, 68, &Controls::get_UI_RIGHT, &Controls::get_UI_RIGHT_P, &Controls::get_UI_RIGHT_R},
    {Control::UI_DOWN, 83, &Controls::get_UI_DOWN, &Controls::get_UI_DOWN_P, &Controls::get_UI_DOWN_R},
    {Control::NOTE_UP, 87, &Controls::get_NOTE_UP, &Controls::get_NOTE_UP_P, &Controls::get_NOTE_UP_R},
    {Control::NOTE_LEFT, 65, &Controls::get_NOTE_LEFT, &Controls::get_NOTE_LEFT_P, &Controls::get_NOTE_LEFT_R},
    {Control::NOTE_RIGHT, 68, &Controls::get_NOTE_RIGHT, &Controls::get_NOTE_RIGHT_P, &Controls::get_NOTE_RIGHT_R},
    {Control::NOTE_DOWN, 83, &Controls::get_NOTE_DOWN, &Controls::get_NOTE_DOWN_P, &Controls::get_NOTE_DOWN_R},
    {Control::ACCEPT, 32, nullptr, &Controls::get_ACCEPT, nullptr},
    {Control::BACK, 8, nullptr, &Controls::get_BACK, nullptr},
    {Control::PAUSE, 13, nullptr, &Controls::get_PAUSE, nullptr},
    {Control::RESET, 82, nullptr, &Controls::get_RESET, nullptr},
};

// Presses, holds and lets go of `code` and checks the control's three readings at each step.
void expectPressHoldRelease(ControlsGame& g, Controls& c, const Reading& r, int32_t code, const char* where) {
    struct Step {
        // With -1 no event is sent but the game still steps, which shows how a reading changes
        // while the key merely stays as it is.
        int down;  // 1 down, 0 up, -1 nothing
        bool held, press, release;
    };
    // Held lasts for two steps, while press and release are true for exactly one. The last row
    // proves that release fades and leaves the key up, so the next call starts from a resting key.
    const Step steps[] = {
        {1, true, true, false}, {-1, true, false, false}, {0, false, false, true}, {-1, false, false, false}};
    for (const Step& s : steps) {
        // The event goes out before the step, because the readings checked afterwards are those of
        // that step.
        if (s.down >= 0) g.key(s.down == 1, code);
        g.step();
        // The helper runs in loops over many controls, so each failure has to name the place,
        // control, key and step it came from.
        std::string at = std::string(where) + " control " + std::to_string(int(r.control)) + " key " +
                         std::to_string(code) + " step " + std::to_string(s.down);
        // ACCEPT, BACK, PAUSE and RESET have no held reading.
        if (r.held) {
            EXPECT_EQ((c.*r.held)(), s.held) << at;
        }
        // No null check here: every row of the table fills in the press getter.
        EXPECT_EQ((c.*r.press)(), s.press) << at;
        if (r.release) {
            EXPECT_EQ((c.*r.release)(), s.release) << at;
        }
    }
}

}  // namespace

// Checks the names, their order and the lookup by name on a set that has no scheme and therefore
// no inputs.
TEST(Controls, ASetHas28NamedActionsInOrderAndReadsThemByName) {
    ControlsGame g;
    auto c = rt::make<Controls>("p");
    // The order is part of the check: the four directions held, then pressed, then released, first
    // for the menu and then for the notes, with the four single actions last.
    const char* names[] = {"ui_up",
                           "ui_left",
                           "ui_right",
                           "ui_down",
                           "ui_up-press",
                           "ui_left-press",
                           "ui_right-press",
                           "ui_down-press",
                           "ui_up-release",
                           "ui_left-release",
                           "ui_right-release",
                           "ui_down-release",
                           "note_up",
                           "note_left",
                           "note_right",
                           "note_down",
                           "note_up-press",
                           "note_left-press",
                           "note_right-press",
                           "note_down-press",
                           "note_up-release",
                           "note_left-release",
                           "note_right-release",
                           "note_down-release",
                           "accept",
                           "back",
                           "pause",
                           "reset"};
    // An assertion that stops the test, since the loop below indexes 28 entries and would run past
    // the end of a shorter list.
    ASSERT_EQ(c->digitalActions.size(), 28u);
    for (size_t i = 0; i < 28; ++i) {
        EXPECT_EQ(c->digitalActions[i]->name, names[i]);
        // Compares addresses: the map must lead to the very action in the list, not to an equal
        // one, or a binding made through one would be missed through the other.
        EXPECT_EQ(c->byName.at(names[i]).get(), c->digitalActions[i].get());
        EXPECT_TRUE(c->digitalActions[i]->inputs.empty());
    }
    EXPECT_EQ(c->byName.size(), 28u);
    EXPECT_TRUE(c->analogActions.empty());
    EXPECT_EQ(c->keyboardScheme, KeyboardScheme::none());
    EXPECT_EQ(*c->name, "p");
    g.step();
    EXPECT_FALSE(c->get_ACCEPT());
    EXPECT_FALSE(c->checkByName("accept"));
    // Names are matched with their case, and an unknown one throws instead of reading as not
    // pressed.
    EXPECT_THROW(c->checkByName("ACCEPT"), rt::Exception);

    // By name, as scripts and the play state read it.
    rt::Value set(c);
    // A property such as UI_UP_P is answered with its current value, while the field _ui_upP below
    // gives the action object itself.
    EXPECT_FALSE(rt::getField(set, "UI_UP_P").asBool());
    EXPECT_EQ(rt::getField(set, "_ui_upP").object(), c->_ui_upP.get());
    EXPECT_FALSE(callWith(set, "checkByName", {rt::Value("note_left")}).asBool());
}

// Shows which actions a control fans out to: ACCEPT has one, a direction has three, and each comes
// with the trigger its inputs get.
TEST(Controls, EachControlCoversItsActionsWithTheirTriggers) {
    auto c = rt::make<Controls>("p");
    std::vector<std::pair<std::string, int32_t>> seen;
    // Notes the action name and trigger in calling order, so the comparison below also fixes the
    // order held, press, release.
    auto record = [&](px::PxActionDigital* a, int32_t t) { seen.emplace_back(a->name, t); };
    c->forEachBound(Control::ACCEPT, record);
    c->forEachBound(Control::NOTE_DOWN, record);
    EXPECT_EQ(seen, (std::vector<std::pair<std::string, int32_t>>{{"accept", S::JUST_PRESSED},
                                                                  {"note_down", S::PRESSED},
                                                                  {"note_down-press", S::JUST_PRESSED},
                                                                  {"note_down-release", S::JUST_RELEASED}}));
    // For a direction the action returned is the held one, not its press or release variant.
    EXPECT_EQ(c->getActionFromControl(Control::UI_LEFT), c->_ui_left.get());
    EXPECT_EQ(c->getActionFromControl(Control::RESET), c->_reset.get());
}

// A walk a script asked for by name stops calling its function once it failed: one error for the
// walk, not one per bound action.
TEST(Controls, AWalkByNameCallsAFailingFunctionNoMore) {
    auto c = rt::make<Controls>("p");
    const struct {
        const char* what;
        bool fails;
        // NOTE_DOWN has three actions, so a working function is called three times; a failing one
        // is called once and then left alone.
        int calls;
    } cases[] = {{"a function that works", false, 3}, {"a function that fails", true, 1}};
    for (const auto& k : cases) {
        int calls = 0;
        auto fn = rt::makeFunction([&](rt::Args) -> rt::Value {
            ++calls;
            // Counted before the failure, so the failing call itself is the one that shows in the
            // total.
            if (k.fails) rt::throwError("broken");
            return {};
        });
        // The error raised in the function must not come out of this call. If it did, the test
        // would end here and the count would never be compared.
        callWith(rt::Value(c), "forEachBound", {rt::toValue(Control::NOTE_DOWN), rt::Value(fn)});
        EXPECT_EQ(calls, k.calls) << k.what;
    }
}

// Drives real key events through the stage, so it covers the path from the event through the step
// to the getter, not just the stored bindings.
TEST(Controls, EveryControlAnswersItsDefaultKeysAndTheRebindingThatReplacesOne) {
    ControlsGame g;
    auto c = rt::make<Controls>("p", KeyboardScheme::solo());
    // W, A, S and D each serve a menu and a note control. This works in one loop because every
    // round ends with the key up and one idle step.
    for (const Reading& r : kReadings) expectPressHoldRelease(g, *c, r, r.firstKey, "default");
    // The second default keys (arrows, ENTER, ESCAPE) work too.
    expectPressHoldRelease(g, *c, kReadings[5], 37, "second key");
    // Row 9 is BACK, checked here with 27 in place of its first key 8.
    expectPressHoldRelease(g, *c, kReadings[9], 27, "second key");

    // Replace A by J on the left lane: A stops counting for it, J counts.
    c->replaceBinding(Control::NOTE_LEFT, Device::keys(), 74, 65);
    expectPressHoldRelease(g, *c, kReadings[5], 74, "rebound");
    // Pressing the old key shows both halves of the replacement: the note control has lost it, and
    // the menu control, which has its own inputs, has not.
    g.key(true, 65);
    g.step();
    EXPECT_FALSE(c->get_NOTE_LEFT());
    EXPECT_TRUE(c->get_UI_LEFT()) << "the menu control keeps A";
    // Lets the key go and steps once more, so that no key is left held at the end.
    g.key(false, 65);
    g.step();
}

TEST(Controls, SavedBindsReachPlayerOneThroughReloadControls) {
    ControlsGame g;
    // The players must exist before their controls can be reached.
    PlayerSettings::init();
    // A reference into the player's own set. The checks after the reload go through it, so the
    // reload has to change this set in place.
    Controls& c = *PlayerSettings::player1->controls;
    ClientPrefs::keyBinds->set(rt::Value("note_left"),
                               rt::Value(rt::make<rt::Array>(std::vector<rt::Value>{rt::Value(74), rt::Value(-1)})));
    ClientPrefs::reloadControls();
    // The saved pair was 74 and -1. The -1 marks an empty slot and gives no input, so a single row
    // remains.
    EXPECT_EQ(bound(c._note_left.get()), (std::vector<Bound>{key(74, S::PRESSED)}));
    expectPressHoldRelease(g, c, kReadings[5], 74, "saved bind");
    EXPECT_EQ(bound(c._accept.get()), (std::vector<Bound>{key(32, S::JUST_PRESSED), key(13, S::JUST_PRESSED)}))
        << "applied once, not on top of the old keys";
}

// Follows one set through several schemes; each step builds on the inputs left by the one before,
// so the order of the blocks matters.
TEST(Controls, SchemesBindTheirKeysAndResetReplacesThem) {
    auto c = rt::make<Controls>("p", KeyboardScheme::solo());
    EXPECT_EQ(bound(c->_reset.get()), (std::vector<Bound>{key(82, S::JUST_PRESSED)}));
    EXPECT_EQ(bound(c->_accept.get()), (std::vector<Bound>{key(32, S::JUST_PRESSED), key(13, S::JUST_PRESSED)}));
    EXPECT_EQ(bound(c->_ui_upR.get()), (std::vector<Bound>{key(87, S::JUST_RELEASED), key(38, S::JUST_RELEASED)}));
    // The second argument turns the reset off: the two keys of UI_UP are added to the two already
    // there, which makes four. The next call resets and returns to two.
    c->setKeyboardScheme(KeyboardScheme::solo(), false);
    EXPECT_EQ(c->_ui_up->inputs.size(), 4u) << "without reset the keys are bound again";
    c->setKeyboardScheme(KeyboardScheme::solo());
    EXPECT_EQ(c->_ui_up->inputs.size(), 2u);

    // Added so that the scheme changes below have buttons to preserve: a reset takes away keys
    // only.
    c->addDefaultGamepad(0);
    // The custom scheme binds nothing itself, so after the reset no key is left while all 77
    // button inputs remain.
    c->setKeyboardScheme(KeyboardScheme::custom());
    EXPECT_EQ(countInputs(*c, px::PxInputDevice::KEYBOARD), 0u);
    EXPECT_EQ(countInputs(*c, px::PxInputDevice::GAMEPAD), 77u);
    EXPECT_EQ(c->keyboardScheme, KeyboardScheme::custom());

    // New keys are appended. ACCEPT still holds two buttons at indexes 0 and 1, so the keys of
    // this scheme begin at index 2.
    c->setKeyboardScheme(KeyboardScheme::duo(true));
    EXPECT_EQ(bound(c->_accept.get())[2], key(71, S::JUST_PRESSED)) << "after A and START of the pad: G, then Z";
    EXPECT_EQ(bound(c->_accept.get())[3], key(90, S::JUST_PRESSED));
    c->setKeyboardScheme(KeyboardScheme::duo(false));
    // The last entry is read because a gamepad button may stand before the key.
    EXPECT_EQ(bound(c->_reset.get()).back(), key(8, S::JUST_PRESSED));
}

TEST(Controls, BindingAndUnbindingKeysSkipNoKeyAndLeaveButtonsAlone) {
    auto c = rt::make<Controls>("p");
    // Neither -1 nor an empty list may create an input.
    c->bindKeys(Control::ACCEPT, {-1});
    c->bindKeys(Control::ACCEPT, {});
    EXPECT_TRUE(c->_accept->inputs.empty());
    // Duplicates are not merged: 65 twice gives two inputs per action, and the button below makes
    // three.
    c->bindKeys(Control::NOTE_LEFT, {65, 65});
    // Uses the same number as the key on purpose, so that unbinding has to look at the device and
    // not just at the code.
    c->bindButtons(Control::NOTE_LEFT, 0, {65});
    EXPECT_EQ(c->_note_leftR->inputs.size(), 3u);
    // One 65 in the list removes both copies of the key, from the press action as well as from the
    // others.
    c->unbindKeys(Control::NOTE_LEFT, {65});
    EXPECT_EQ(bound(c->_note_leftP.get()), (std::vector<Bound>{button(65, S::JUST_PRESSED, 0)}));
    c->removeKeyboard();
    EXPECT_EQ(c->keyboardScheme, KeyboardScheme::none());
}

// Covers the label alone. Solo merged with solo becomes custom, while none gives way to solo from
// either side.
TEST(Controls, MergingSchemeLabels) {
    struct Case {
        KeyboardScheme current, merged, expected;
    };
    const Case cases[] = {{KeyboardScheme::solo(), KeyboardScheme::solo(), KeyboardScheme::custom()},
                          {KeyboardScheme::none(), KeyboardScheme::solo(), KeyboardScheme::solo()},
                          {KeyboardScheme::solo(), KeyboardScheme::none(), KeyboardScheme::solo()},
                          {KeyboardScheme::none(), KeyboardScheme::none(), KeyboardScheme::none()}};
    for (const Case& k : cases) {
        auto c = rt::make<Controls>("p");
        // The label is set directly, without binding keys, so the result depends on the two labels
        // and on nothing else.
        c->keyboardScheme = k.current;
        c->mergeKeyboardScheme(k.merged);
        EXPECT_EQ(c->keyboardScheme, k.expected);
    }
}

TEST(Controls, TheDefaultGamepadMapAndRemovingGamepads) {
    auto c = rt::make<Controls>("p", KeyboardScheme::solo());
    c->addDefaultGamepad(0);
    EXPECT_EQ(c->gamepadsAdded, (std::vector<int32_t>{0}));
    // The sum fits two buttons for each menu direction and four for each note direction, each
    // under three triggers (24 + 48 = 72), plus five on the single actions.
    EXPECT_EQ(countInputs(*c, px::PxInputDevice::GAMEPAD), 77u);
    std::vector<Bound> downP;
    for (int32_t b : {ID::DPAD_DOWN, ID::LEFT_STICK_DIGITAL_DOWN, ID::RIGHT_STICK_DIGITAL_DOWN, ID::A})
        downP.push_back(button(b, S::JUST_PRESSED, 0));
    std::vector<Bound> all = bound(c->_note_downP.get());
    // The slice takes the last four of six rows. It needs at least four of them, since stepping
    // back beyond the beginning of the vector is undefined.
    EXPECT_EQ(std::vector<Bound>(all.end() - 4, all.end()), downP) << "after the keys S and DOWN";
    EXPECT_EQ(bound(c->_accept.get()).back(), button(ID::START, S::JUST_PRESSED, 0));
    // Adding the same pad again binds everything a second time: 2 x 77 = 154.
    c->addDefaultGamepad(0);
    EXPECT_EQ(countInputs(*c, px::PxInputDevice::GAMEPAD), 154u);
    // No input belongs to pad 1, so nothing may change.
    c->removeGamepad(1);
    EXPECT_EQ(countInputs(*c, px::PxInputDevice::GAMEPAD), 154u);
    // One removal clears both sets of inputs, yet the list of added pads still names 0.
    c->removeGamepad(0);
    EXPECT_EQ(countInputs(*c, px::PxInputDevice::GAMEPAD), 0u);
    EXPECT_EQ(c->gamepadsAdded, (std::vector<int32_t>{0}));
    c->addDefaultGamepad(2);
    // Without an id the buttons of pad 2 go although it is not named, and the 55 key inputs stay.
    c->removeGamepad();
    EXPECT_EQ(countInputs(*c, px::PxInputDevice::GAMEPAD), 0u);
    EXPECT_EQ(countInputs(*c, px::PxInputDevice::KEYBOARD), 55u);
    EXPECT_EQ(c->gamepadsAdded, (std::vector<int32_t>{0, 2})) << "only an entry -1 would leave";
    c->removeDevice(Device::keys());
    EXPECT_EQ(countInputs(*c, px::PxInputDevice::KEYBOARD), 0u);
}

TEST(Controls, ButtonsBindPerGamepadAndUnbindByIdOrForEveryPad) {
    auto c = rt::make<Controls>("p");
    c->bindButtons(Control::NOTE_UP, 0, {ID::Y});
    c->bindButtons(Control::NOTE_UP, 1, {ID::Y});
    // Unlike bindKeys, bindButtons does not skip -1: the three codes give three inputs.
    c->bindButtons(Control::ACCEPT, 0, {ID::A, ID::START, -1});
    EXPECT_EQ(c->_accept->inputs.size(), 3u);
    // Binding single buttons does not record the pad; in this test's sets the list is filled by
    // adding a default gamepad.
    EXPECT_TRUE(c->gamepadsAdded.empty());
    // The same button is bound for pads 0 and 1, so the id decides which input goes.
    c->unbindButtons(Control::NOTE_UP, 1, {ID::Y});
    EXPECT_EQ(bound(c->_note_upR.get()), (std::vector<Bound>{button(ID::Y, S::JUST_RELEASED, 0)}));
    // Here -1 stands for every pad, as it does for isGamepad below.
    c->unbindButtons(Control::NOTE_UP, -1, {ID::Y});
    EXPECT_TRUE(c->_note_up->inputs.empty());
    EXPECT_TRUE(Controls::isGamepad(c->_accept->inputs[0].get(), -1));
    EXPECT_FALSE(Controls::isGamepad(c->_accept->inputs[0].get(), 2));

    c->addDefaultGamepad(0);
    // The new button comes first and the replaced one second. X is appended after the remaining
    // three, so it does not take over the position of Y.
    c->replaceBinding(Control::NOTE_UP, Device::gamepad(0), ID::X, ID::Y);
    std::vector<Bound> up;
    for (int32_t b : {ID::DPAD_UP, ID::LEFT_STICK_DIGITAL_UP, ID::RIGHT_STICK_DIGITAL_UP, ID::X})
        up.push_back(button(b, S::PRESSED, 0));
    EXPECT_EQ(bound(c->_note_up.get()), up);
    size_t before = countInputs(*c, px::PxInputDevice::GAMEPAD);
    // Replacing a code by itself, or giving no codes at all, must leave the count as it was.
    c->replaceBinding(Control::NOTE_UP, Device::gamepad(0), 5, 5);
    c->replaceBinding(Control::NOTE_UP, Device::gamepad(0));
    EXPECT_EQ(countInputs(*c, px::PxInputDevice::GAMEPAD), before);
}

TEST(Controls, AGamepadButtonDrivesTheControlsOfItsSlot) {
    ControlsGame g;
    auto c = rt::make<Controls>("p");
    c->addDefaultGamepad(0);
    // The set refers to its pad by slot number, so the device is put in slot 0 to match the
    // default map added above.
    auto pad = g.pad(0);
    // Every reading at every step, as the play state reads its lanes: a gamepad input advances
    // only when its action is asked.
    struct Step {
        double a;
        bool held, press, release, accept;
    };
    // Button A is mapped to both NOTE_DOWN and ACCEPT. Held for two steps, it gives NOTE_DOWN two
    // held readings, but one press and one accept.
    const Step steps[] = {{0, false, false, false, false},
                          {1, true, true, false, true},
                          {1, true, false, false, false},
                          {0, false, false, true, false}};
    for (const Step& s : steps) {
        // Sets a raw control of the device, numbered by its own layout; the gamepad turns it into
        // the button id that the bindings use.
        pad->setControl(controlstest::RAW_A, s.a, 0);
        g.step();
        EXPECT_EQ(c->get_NOTE_DOWN(), s.held);
        EXPECT_EQ(c->get_NOTE_DOWN_P(), s.press);
        EXPECT_EQ(c->get_NOTE_DOWN_R(), s.release);
        EXPECT_EQ(c->get_ACCEPT(), s.accept);
    }
}

TEST(Controls, InputsForAControlPerDevice) {
    auto c = rt::make<Controls>("p", KeyboardScheme::solo());
    c->addDefaultGamepad(0);
    // Each key is listed once, although it is bound under three triggers.
    EXPECT_EQ(c->getInputsFor(Control::UI_UP, Device::keys()), (std::vector<int32_t>{87, 38}));
    EXPECT_EQ(c->getInputsFor(Control::UI_UP, Device::gamepad(0)),
              (std::vector<int32_t>{ID::DPAD_UP, ID::LEFT_STICK_DIGITAL_UP}));
    EXPECT_TRUE(c->getInputsFor(Control::UI_UP, Device::gamepad(-2)).empty()) << "keys are no buttons";
    // For this query -1 is not a wildcard, in contrast to unbindButtons.
    EXPECT_TRUE(c->getInputsFor(Control::UI_UP, Device::gamepad(-1)).empty());
    // A list passed in is kept at the front and the results follow it.
    EXPECT_EQ(c->getInputsFor(Control::UI_UP, Device::keys(), {5}), (std::vector<int32_t>{5, 87, 38}));
    // With a real button under id -2 the same query finds it, which shows that the earlier empty
    // result came from the device check and not from the id.
    c->bindButtons(Control::UI_UP, -2, {ID::Y});
    EXPECT_EQ(c->getInputsFor(Control::UI_UP, Device::gamepad(-2)), (std::vector<int32_t>{ID::Y}));

    rt::Value given(rt::make<rt::Array>(std::vector<rt::Value>{rt::Value(5)}));
    rt::Value result =
        callWith(rt::Value(c), "getInputsFor",
                 {rt::Value(rt::EnumTraits<Control>::info().simple(0)), Device::keys().toValue(), given});
    // Compares object identity, so a fresh array with equal content would fail. The length below
    // is the given 5 plus 87 and 38.
    EXPECT_EQ(result.object(), given.object()) << "a script's list is appended to and returned";
    EXPECT_EQ(result.array()->length(), 3);
}

TEST(Controls, DialogueNamesShowTheFirstBinding) {
    auto keys = rt::make<Controls>("p", KeyboardScheme::solo());
    keys->addDefaultGamepad(0);
    // ACCEPT holds SPACE, ENTER and then the pad's buttons; only the first input is shown. Keys
    // stand in square brackets, buttons in round ones.
    EXPECT_EQ(Controls::getDialogueName(keys->_accept.get()), "[SPACE]");
    EXPECT_EQ(keys->getDialogueNameFromToken("Accept"), "[SPACE]");
    EXPECT_EQ(keys->getDialogueNameFromToken("note_left"), "[A]");
    // The reset removes the keys and appends them again behind the buttons, so A of the pad is now
    // the first input and the shown name changes.
    keys->setKeyboardScheme(KeyboardScheme::solo());
    EXPECT_EQ(Controls::getDialogueName(keys->_accept.get()), "(A)");

    auto pads = rt::make<Controls>("q");
    EXPECT_THROW(Controls::getDialogueName(pads->_accept.get()), rt::Exception) << "no input";
    EXPECT_THROW(pads->getDialogueNameFromToken("ui_up-press"), rt::Exception);
    // A mouse input is neither key nor button, so asking for its name must end in an error that
    // names the device.
    pads->_back->addMouse(-1, S::JUST_PRESSED);
    try {
        Controls::getDialogueName(pads->_back.get());
        // Reached only when nothing was thrown; without it a missing error would pass unnoticed.
        ADD_FAILURE();
    } catch (const rt::Exception& e) {
        EXPECT_STREQ(e.what(), "unhandled device: MOUSE");
    }
    // A key code without a name is shown as null instead of raising an error.
    pads->_pause->addKey(1000, S::JUST_PRESSED);
    EXPECT_EQ(Controls::getDialogueName(pads->_pause.get()), "[null]");
}

TEST(Controls, CopyingSharesInputsAndMergesLabels) {
    auto source = rt::make<Controls>("from", KeyboardScheme::solo());
    source->addDefaultGamepad(0);
    auto target = rt::make<Controls>("to");
    target->copyFrom(source.get());
    // The addresses match: copying shares the input objects and does not clone them.
    EXPECT_EQ(target->_accept->inputs[0].get(), source->_accept->inputs[0].get());
    EXPECT_EQ(target->_accept->inputs.size(), source->_accept->inputs.size());
    EXPECT_EQ(target->gamepadsAdded, (std::vector<int32_t>{0}));
    EXPECT_EQ(target->keyboardScheme, KeyboardScheme::solo());
    // A second copy adds no input twice, but the labels are merged again, and solo with solo gives
    // custom.
    target->copyFrom(source.get());
    EXPECT_EQ(target->_accept->inputs.size(), source->_accept->inputs.size());
    EXPECT_EQ(target->gamepadsAdded, (std::vector<int32_t>{0}));
    EXPECT_EQ(target->keyboardScheme, KeyboardScheme::custom());

    auto keysOnly = rt::make<Controls>("keys");
    // With a device given, just that device's inputs are copied, and the list of pads stays empty.
    source->copyTo(keysOnly.get(), Device::keys());
    EXPECT_EQ(countInputs(*keysOnly, px::PxInputDevice::GAMEPAD), 0u);
    EXPECT_EQ(countInputs(*keysOnly, px::PxInputDevice::KEYBOARD), 55u);
    EXPECT_TRUE(keysOnly->gamepadsAdded.empty());

    auto padOnly = rt::make<Controls>("pad");
    padOnly->copyFrom(source.get(), Device::gamepad(0));
    // Repeating the copy for one pad does not double its 77 inputs, but it does append the pad's
    // id again, unlike the full copy above.
    padOnly->copyFrom(source.get(), Device::gamepad(0));
    EXPECT_EQ(countInputs(*padOnly, px::PxInputDevice::GAMEPAD), 77u);
    EXPECT_EQ(padOnly->gamepadsAdded, (std::vector<int32_t>{0, 0}));
    // A gamepad copy leaves the keyboard label untouched.
    EXPECT_EQ(padOnly->keyboardScheme, KeyboardScheme::none());

    // Taking an input out of one set leaves it in the other.
    target->removeDevice(Device::keys());
    // The inputs are shared but each set keeps its own lists, so the source still has all 55.
    EXPECT_EQ(countInputs(*source, px::PxInputDevice::KEYBOARD), 55u);
}

TEST(Controls, InitRegistersOneActionManager) {
    ControlsGame g;
    // The list of managers belongs to the concrete front end, so the cast has to succeed before it
    // can be read.
    auto* inputs = dynamic_cast<px::InputFrontEnd*>(px::PxG::inputs.get());
    ASSERT_TRUE(inputs);
    // Compared with the earlier size because other managers may be registered already.
    size_t before = inputs->list.size();
    Controls::init();
    Controls::init();
    EXPECT_EQ(inputs->list.size(), before + 1);
}
