// One gamepad over a device the test drives: button states, the dead zone, stick directions,
// axis flips, the lists and what scripts read by name.
#include "px/input/gamepad/PxGamepad.h"

#include <gtest/gtest.h>

#include "px/input/gamepad/id/WiiRemoteID.h"
#include "px/input/gamepad/id/XInputID.h"
#include "px/input/gamepad/lists/PxGamepadAnalogList.h"
#include "px/input/gamepad/lists/PxGamepadButtonList.h"
#include "px/input/gamepad/lists/PxGamepadMotionValueList.h"
#include "px/input/gamepad/lists/PxGamepadPointerValueList.h"
#include "px/input/gamepad/mappings/LogitechXInputMapping.h"
#include "px/input/gamepad/mappings/PS4Mapping.h"
#include "px/input/gamepad/mappings/XInputMapping.h"
#include "px/math/PxPoint.h"
#include "runtime/Path.h"

using namespace px;
using ID = PxGamepadInputID;

namespace {

// Raw ids of SDL's layout, which the XInput table uses.
constexpr int32_t LEFT_X = 0, LEFT_Y = 1, LEFT_TRIGGER = 4, BUTTON_A = 6;

// The device outlives a second make() within a test, so control values set for one gamepad are
// still there for the next one. Button records and states belong to the gamepad and start empty
// again.
class PxGamepadTest : public ::testing::Test {
protected:
    rt::Ref<app::GameInputDevice> device = rt::make<app::GameInputDevice>();
    rt::Ref<PxGamepad> pad;

    // With no model given the gamepad ends up as XINPUT. The device is attached after construction
    // by writing _device directly, and it must be enabled, since a disabled device reads 0 on its
    // axes.
    void make(std::optional<PxGamepadModel> model = std::nullopt) {
        pad = rt::make<PxGamepad>(0, nullptr, model);
        device->enabled = true;
        pad->_device = device;
    }
    void SetUp() override { make(); }
    // Changes the device alone. Button states follow at the next update(), while axis reads such
    // as getAxis() see the new value at once.
    void set(int32_t raw, double value) { device->setControl(raw, value, 0); }
    // Sets a control and runs one step.
    void step(int32_t raw, double value) {
        set(raw, value);
        pad->update();
    }
    // Looks the record up through buttonAt(), which adds nothing to the table, unlike getButton().
    // The result -99 keeps a missing record apart from one that is RELEASED.
    int32_t state(int32_t raw) const {
        PxGamepadButton* b = pad->buttonAt(raw);
        return b ? b->current : -99;
    }
};

}  // namespace

TEST_F(PxGamepadTest, AButtonIsJustPressedForOneStepThenHeldThenJustReleased) {
    struct Step {
        double value;
        int32_t expected;
    };
    // The steps build on each other: each expected state follows from the control value and the
    // state left by the step before, so their order matters.
    const Step steps[] = {{1, InputState::JUST_PRESSED},
                          {1, InputState::PRESSED},
                          {1, InputState::PRESSED},
                          {0, InputState::JUST_RELEASED},
                          {0, InputState::RELEASED}};
    for (const Step& s : steps) {
        step(BUTTON_A, s.value);
        EXPECT_EQ(state(BUTTON_A), s.expected);
        // Both pressed states are above 0 and both released states are 0 or below. The pressed
        // list therefore also holds in the step of JUST_PRESSED, and the released list in the step
        // of JUST_RELEASED.
        EXPECT_EQ(pad->pressed->check(ID::A), s.expected > 0);
        EXPECT_EQ(pad->justPressed->check(ID::A), s.expected == InputState::JUST_PRESSED);
        EXPECT_EQ(pad->released->check(ID::A), s.expected <= 0);
        EXPECT_EQ(pad->justReleased->check(ID::A), s.expected == InputState::JUST_RELEASED);
    }
    // Every control of the device has its record; queries never make one.
    EXPECT_EQ(pad->buttons.size(), 21u);
    // An input without a raw id has no record to compare, so even the question whether it is
    // RELEASED is answered with false.
    EXPECT_FALSE(pad->checkStatus(ID::GUIDE, InputState::RELEASED));  // XInput's guide has no raw id
    EXPECT_EQ(pad->buttons.size(), 21u);
}

TEST_F(PxGamepadTest, TheDeadZoneGatesPressesAndValuesAndTheManagersWins) {
    // The default dead zone is 0.15, so 0.2 counts as a press.
    step(LEFT_TRIGGER, 0.2);
    EXPECT_EQ(state(LEFT_TRIGGER), InputState::JUST_PRESSED);
    // Exactly at the dead zone: neither pressed nor released, but the just-state still ages.
    step(LEFT_TRIGGER, 0.15);
    EXPECT_EQ(state(LEFT_TRIGGER), InputState::PRESSED);
    EXPECT_EQ(pad->getAxis(ID::LEFT_TRIGGER), 0);
    EXPECT_EQ(pad->analog->value->get_LEFT_TRIGGER(), 0);
    set(LEFT_TRIGGER, 0.16);
    // No step is needed here: the axis is read straight from the device, and 0.16 is just above
    // 0.15 where 0.15 itself read 0.
    EXPECT_DOUBLE_EQ(pad->getAxis(ID::LEFT_TRIGGER), 0.16);
    // 0.1 lies below the dead zone, so this step does release the button, which the value of
    // exactly 0.15 did not.
    step(LEFT_TRIGGER, 0.1);
    EXPECT_EQ(state(LEFT_TRIGGER), InputState::JUST_RELEASED);

    // A disabled device reads 0 while its buttons stay current.
    device->enabled = false;
    set(LEFT_TRIGGER, 0.9);
    EXPECT_EQ(pad->getAxisValue(LEFT_TRIGGER), 0);
    device->enabled = true;
    // The device has 21 controls, raw 0 to 20, so 21 is the first index outside the range.
    EXPECT_EQ(pad->getAxisValue(21), 0);  // past the device's controls
    EXPECT_EQ(pad->getAxisValue(-1), 0);
}

TEST_F(PxGamepadTest, StickDirectionsPressOnceWhenTheThresholdIsCrossed) {
    // XInput's left stick: x presses 23 (left) and 24 (right), threshold 0.5.
    struct Move {
        double x;
        int32_t right;
        int32_t left;
    };
    // Each row starts from the x of the row before. Going from 0.4 to 0.6 crosses 0.5 and presses
    // right; going back to exactly 0.5 already releases it, because a direction counts only beyond
    // the threshold.
    const Move moves[] = {
        {0.4, -99, -99},                                              // no record yet
        {0.6, InputState::JUST_PRESSED, -99},                         // outward across
        {0.7, InputState::PRESSED, -99},                              // stays out
        {0.5, InputState::JUST_RELEASED, -99},                        // back to the threshold
        {0.5, InputState::RELEASED, -99},                             // no change
        {0.6, InputState::JUST_PRESSED, -99},                         //
        {-0.6, InputState::JUST_RELEASED, InputState::JUST_PRESSED},  // straight to the other side
    };
    for (const Move& m : moves) {
        step(LEFT_X, m.x);
        EXPECT_EQ(state(24), m.right) << m.x;
        EXPECT_EQ(state(23), m.left) << m.x;
    }
    EXPECT_TRUE(pad->justPressed->check(ID::LEFT_STICK_DIGITAL_LEFT));
    // Right was released in this same step, so left is the one fresh press to report.
    EXPECT_EQ(pad->firstJustPressedID(), ID::LEFT_STICK_DIGITAL_LEFT);
    // Up is negative y.
    step(LEFT_Y, -0.8);
    EXPECT_TRUE(pad->pressed->check(ID::LEFT_STICK_DIGITAL_UP));
}

TEST_F(PxGamepadTest, AnAnalogOnlyStickPressesNoDirection) {
    // The stick record is shared by all users of XInputID, so the change reaches the gamepad's
    // mapping without a rebuild. It also means the mode has to be put back, or later tests would
    // see no stick directions.
    PxGamepadAnalogStick& stick = *XInputID::LEFT_ANALOG_STICK;
    stick.mode = PxAnalogToDigitalMode::ONLY_ANALOG;
    step(LEFT_X, 0.9);
    stick.mode = PxAnalogToDigitalMode::BOTH;
    // 0.9 is well past the 0.5 threshold, yet no record for direction 24 was made, while the
    // analog value below still comes through.
    EXPECT_EQ(pad->buttonAt(24), nullptr);
    EXPECT_DOUBLE_EQ(pad->getXAxis(ID::LEFT_ANALOG_STICK), 0.9);
}

// The Vita mapping flips axes 1 and 3. A raw y of 0.7 is thus read as -0.7, which means up, while
// the button record of that axis keeps the device's own 0.7.
TEST_F(PxGamepadTest, AFlippedAxisCountsNegatedButKeepsItsRawValue) {
    make(PxGamepadModel::PSVITA);
    step(LEFT_Y, 0.7);
    EXPECT_TRUE(pad->pressed->check(ID::LEFT_STICK_DIGITAL_UP));
    EXPECT_DOUBLE_EQ(pad->getAxisValue(LEFT_Y), -0.7);
    EXPECT_DOUBLE_EQ(pad->buttonAt(LEFT_Y)->value, 0.7);
}

TEST_F(PxGamepadTest, IndependentAndCircularDeadZones) {
    struct Case {
        double x, y;
        PxGamepadDeadZoneMode mode;
        double expected;
    };
    // The dead zone is 0.15. For (0.1, 0.12) each axis alone is too small, but the length is about
    // 0.156, so the circular mode lets x through as 0.1. For (0.1, 0.1) the length is about 0.141
    // and both modes give 0.
    const Case cases[] = {
        {0.1, 0.12, PxGamepadDeadZoneMode::INDEPENDENT_AXES, 0},
        {0.1, 0.12, PxGamepadDeadZoneMode::CIRCULAR, 0.1},
        {0.1, 0.1, PxGamepadDeadZoneMode::INDEPENDENT_AXES, 0},
        {0.1, 0.1, PxGamepadDeadZoneMode::CIRCULAR, 0},
    };
    for (const Case& c : cases) {
        set(LEFT_X, c.x);
        set(LEFT_Y, c.y);
        pad->deadZoneMode = c.mode;
        EXPECT_DOUBLE_EQ(pad->analog->value->get_LEFT_STICK_X(), c.expected) << c.x << "," << c.y;
    }
    // Relies on the state left by the last row: both axes at 0.1 and the circular mode.
    rt::Ref<PxPoint> p = pad->getAnalogAxes(ID::LEFT_ANALOG_STICK);
    EXPECT_DOUBLE_EQ(p->x, 0);
    EXPECT_EQ(pad->getXAxis(ID::DPAD), 0);  // no stick
}

TEST_F(PxGamepadTest, GetButtonGrowsTheTableOnlyUpToTheCap) {
    make();
    // getButton() creates the record it is asked for. Index 5 on an empty table grows it to 6
    // slots, of which the first five stay null, so code that walks the table must expect null
    // entries.
    EXPECT_NE(pad->getButton(5), nullptr);
    EXPECT_EQ(pad->buttons.size(), 6u);
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(pad->buttons[i], nullptr);
    EXPECT_EQ(pad->getButton(-1), nullptr);
    EXPECT_EQ(pad->getButton(PxGamepad::MAX_RAW_ID + 1), nullptr);
    rt::Value byName(pad);
    // A script can pass any integer. The cap makes the call return null before the table is
    // resized, so this index does not ask for two billion slots.
    rt::Value huge[] = {rt::Value(2000000000)};
    EXPECT_TRUE(rt::callMethod(byName, "getButton", huge).isNull());
    EXPECT_EQ(pad->buttons.size(), 6u);
}

TEST_F(PxGamepadTest, StickStateListsTellOneAxisFromTheWholeStick) {
    struct Case {
        const char* what;
        double x0, y0, x1, y1;
        bool stick, stickX;
    };
    // The whole stick has just moved only if both axes were at rest before. In the second row y is
    // already out at 0.5, so x leaving counts for the x axis but not for the stick.
    const Case cases[] = {
        {"x leaves while y rests", 0, 0, 0.5, 0, true, true},
        {"x leaves while y is held", 0, 0.5, 0.5, 0.5, false, true},
        {"both leave together", 0, 0, 0.5, 0.5, true, true},
    };
    for (const Case& c : cases) {
        make();
        step(LEFT_X, c.x0);
        step(LEFT_Y, c.y0);
        // Lets the starting pose settle. In the third row the device still holds y = 0.5 from the
        // second, so the first step sees y pressed and the next sees it just released; one more
        // update brings it to rest.
        pad->update();
        set(LEFT_X, c.x1);
        // x was only set, so this single update sees both axes change together, which the third
        // row depends on.
        step(LEFT_Y, c.y1);
        EXPECT_EQ(pad->analog->justMoved->get_LEFT_STICK(), c.stick) << c.what;
        EXPECT_EQ(pad->analog->justMoved->get_LEFT_STICK_X(), c.stickX) << c.what;
        pad->update();
        EXPECT_FALSE(pad->analog->justMoved->get_LEFT_STICK()) << c.what;
    }
    // x comes back first while y is still held at 0.5. The stick counts as just released in the
    // step where its last axis returns.
    step(LEFT_X, 0);
    step(LEFT_Y, 0);
    EXPECT_TRUE(pad->analog->justReleased->get_LEFT_STICK());
}

TEST_F(PxGamepadTest, ValueListsAnswerOnlyWhatTheModelHas) {
    make(PxGamepadModel::SWITCH_JOYCON_LEFT);
    set(2, 0.9);
    // The device does hold 0.9 on raw 2, but the left Joy-Con has no right stick, so the list
    // answers 0 instead of passing the value on.
    EXPECT_EQ(pad->analog->value->get_RIGHT_STICK_X(), 0);
    EXPECT_FALSE(pad->analog->justMoved->get_RIGHT_STICK());
    make(PxGamepadModel::XINPUT);
    set(2, 0.9);
    EXPECT_FALSE(pad->pointer->get_isSupported());
    EXPECT_EQ(pad->pointer->get_X(), 0);
    EXPECT_DOUBLE_EQ(pad->analog->value->get_RIGHT_STICK_X(), 0.9);
    make(PxGamepadModel::MAYFLASH_WII_REMOTE);
    // The pointer axes have raw ids only with the Nunchuk attached. Raw 2 then becomes the
    // pointer's x and still carries the 0.9 set before the gamepad was replaced.
    pad->set_attachment(PxGamepadAttachment::WII_NUNCHUCK);
    EXPECT_DOUBLE_EQ(pad->pointer->get_X(), 0.9);
    EXPECT_EQ(pad->motion->get_TILT_PITCH(), 0);
}

TEST_F(PxGamepadTest, AWiiRemoteReadsItsDpadAxesFromTheStart) {
    make(PxGamepadModel::WII_REMOTE);
    EXPECT_EQ(pad->attachment, PxGamepadAttachment::NONE);
    // The bare remote's d-pad takes the place of the left stick, which is why a y of -1 below
    // presses DPAD_UP and not a stick direction.
    EXPECT_EQ(pad->mapping->leftStick.get(), WiiRemoteID::REMOTE_DPAD.get());
    step(LEFT_Y, -1);
    EXPECT_TRUE(pad->justPressed->check(ID::DPAD_UP));
    EXPECT_EQ(pad->getInputLabel(ID::X), std::string("1"));
    set(3, 0.4);
    EXPECT_DOUBLE_EQ(pad->motion->get_TILT_ROLL(), 0.4);
    pad->set_attachment(PxGamepadAttachment::WII_CLASSIC_CONTROLLER);
    // The new attachment must reach the mapping: raw 9 is X on the bare remote and B with the
    // Classic Controller.
    EXPECT_EQ(pad->mapping->getID(9), ID::B);
    EXPECT_EQ(pad->getInputLabel(ID::A), std::string("b"));
}

TEST_F(PxGamepadTest, ModelsResetAndDestroy) {
    EXPECT_EQ(pad->model, PxGamepadModel::XINPUT);
    EXPECT_DOUBLE_EQ(pad->get_deadZone(), 0.15);
    pad->set_model(PxGamepadModel::PS4);
    EXPECT_NE(dynamic_cast<PS4Mapping*>(pad->mapping.get()), nullptr);
    // Choosing a model by hand leaves the detected one as it was.
    EXPECT_EQ(pad->detectedModel, PxGamepadModel::XINPUT);
    // UNKNOWN falls back to the XInput mapping, so the gamepad still has a usable table.
    pad->set_model(PxGamepadModel::UNKNOWN);
    EXPECT_NE(dynamic_cast<XInputMapping*>(pad->mapping.get()), nullptr);
    pad->set_model(PxGamepadModel::LOGITECH);
    // A gamepad under SDL's layout gets this variant and not LogitechMapping. It keeps XInput's
    // raw ids, so BUTTON_A is still A, and differs in labels.
    EXPECT_NE(dynamic_cast<LogitechXInputMapping*>(pad->mapping.get()), nullptr);
    EXPECT_EQ(pad->getInputLabel(ID::A), std::string("2"));

    step(BUTTON_A, 1);
    EXPECT_EQ(pad->firstPressedID(), ID::A);
    pad->axis[2] = 0.5;
    EXPECT_TRUE(pad->anyInput());
    pad->reset();
    EXPECT_EQ(state(BUTTON_A), InputState::RELEASED);
    // reset() clears the state but leaves the last value in the record. As the control is still
    // down, the next update reports a new press.
    EXPECT_DOUBLE_EQ(pad->buttonAt(BUTTON_A)->value, 1);
    EXPECT_FALSE(pad->anyInput());
    pad->update();
    EXPECT_EQ(state(BUTTON_A), InputState::JUST_PRESSED);
    // NONE asks that no button be in the given state. A is JUST_PRESSED here and nothing was just
    // released.
    EXPECT_TRUE(pad->checkStatus(ID::NONE, InputState::JUST_RELEASED));
    std::vector<int32_t> none;
    EXPECT_FALSE(pad->checkButtonArrayState(&none, InputState::PRESSED));
    EXPECT_FALSE(pad->checkButtonArrayState(nullptr, InputState::PRESSED));
    EXPECT_EQ(pad->toString(), "(id: 0 | model: LOGITECH | deadZone: 0.15)");

    pad->destroy();
    EXPECT_FALSE(pad->connected);
    EXPECT_TRUE(pad->buttons.empty());
    // The lists can still be asked after destroy(); with the records gone the answer is false.
    EXPECT_FALSE(pad->pressed->get_ANY());
}

TEST_F(PxGamepadTest, ScriptsReadButtonListsByEveryButtonName) {
    step(BUTTON_A, 1);
    rt::Value pressed(pad->pressed);
    EXPECT_TRUE(rt::getField(pressed, "A").asBool());
    EXPECT_FALSE(rt::getField(pressed, "B").asBool());
    EXPECT_TRUE(rt::getField(pressed, "ANY").asBool());
    EXPECT_FALSE(rt::getField(pressed, "ALL").asBool());
    EXPECT_FALSE(rt::getField(pressed, "NONE").asBool());
    EXPECT_FALSE(rt::getField(pressed, "RIGHT_STICK_DIGITAL_LEFT").asBool());
    // Names are case-sensitive: "ANY" is a field and "any" is not. The lenient mode turns the
    // unknown name into null.
    EXPECT_TRUE(rt::getField(pressed, "any", rt::NullMode::Lenient).isNull());
    EXPECT_TRUE(rt::callMethod(pressed, "get_A", {}).asBool());
    // Walks the list's own name table, so a name added there without a readable field shows up
    // here by name.
    for (const auto& [name, code] : PxGamepadButtonList::buttonNames())
        EXPECT_FALSE(rt::getField(rt::Value(pad->released), name, rt::NullMode::Lenient).isNull()) << name;
    EXPECT_EQ(PxGamepadButtonList::buttonNames().size(), 38u);

    // A gamepad without records: nothing is pressed, and every one of none is.
    make();
    EXPECT_FALSE(pad->pressed->get_ANY());
    EXPECT_TRUE(pad->pressed->get_ALL());
    EXPECT_TRUE(pad->pressed->get_NONE());
    EXPECT_TRUE(pad->pressed->check(ID::NONE));
    // -1 is also what getRawID() returns for an input the model lacks, so it must not match a
    // button.
    EXPECT_FALSE(pad->pressed->checkRaw(-1));

    rt::Value analog(pad->analog);
    EXPECT_EQ(rt::getPath(analog, "value.LEFT_STICK_X").asFloat(), 0);
    EXPECT_FALSE(rt::getPath(analog, "justMoved.RIGHT_STICK").asBool());
}
