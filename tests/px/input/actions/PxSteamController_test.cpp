// The Steam side of the action layer reports no controller and no input; the device record's text.
#include "px/input/actions/PxSteamController.h"

#include <gtest/gtest.h>

#include "px/input/actions/PxActionInputAnalogSteam.h"
#include "px/input/actions/PxActionInputDigitalSteam.h"
#include "px/input/actions/PxInputDeviceObject.h"

using namespace px;

// The calls before init() must already work. They return neutral values: -1 where a handle or set
// is asked for, and a released state for actions.
TEST(PxSteamController, ReportsNoControllerAndNoInput) {
    EXPECT_EQ(PxSteamController::get_MAX_CONTROLLERS(), 0);
    EXPECT_EQ(PxSteamController::getFirstActiveHandle(), -1);
    EXPECT_EQ(PxSteamController::getCurrentActionSet(3), -1);
    auto first = PxSteamController::getDigitalActionData(1, 2);
    auto second = PxSteamController::getDigitalActionData(1, 2);
    // Two equal requests give two objects, so changing one result cannot alter another caller's.
    EXPECT_NE(first.get(), second.get());
    EXPECT_FALSE(first->bActive || first->bState);
    PxSteamController::init();
    // After init() the list exists but is empty, so code can loop over it without finding a
    // controller. The assertion guards the dereference on the next line.
    ASSERT_TRUE(PxSteamController::controllers);
    EXPECT_TRUE(PxSteamController::controllers->empty());

    struct Case {
        int32_t trigger;
        bool expected;
    };
    // The input stays released for good: only RELEASED (settled) is not "any other state".
    const Case cases[] = {{InputState::JUST_PRESSED, false},
                          {InputState::PRESSED, false},
                          {InputState::JUST_RELEASED, false},
                          {InputState::RELEASED, false}};
    // Two updates let a state that lasts a single step pass, so the answers describe the settled
    // input.
    for (const Case& c : cases) {
        PxActionInputDigitalSteam steam(7, c.trigger);
        steam.update();
        steam.update();
        EXPECT_EQ(steam.check(nullptr), c.expected) << c.trigger;
        EXPECT_FALSE(steam.getSteamControllerData(PxInputDeviceID::FIRST_ACTIVE));
    }
    // Only handle and trigger are given, so the two checks below pin the default device and axis.
    PxActionInputAnalogSteam analog(7, 1);
    EXPECT_EQ(analog.deviceID, PxInputDeviceID::ALL);
    EXPECT_EQ(analog.axis, 3);
}

TEST(PxInputDeviceObject, TextShowsKindNumberAndModel) {
    // ALL is printed as its number, -1, and a model that was not given leaves the place after its
    // colon empty.
    EXPECT_EQ(PxInputDeviceObject(PxInputDevice::GAMEPAD, PxInputDeviceID::ALL).toString(),
              "{device:GAMEPAD,id:-1,model:}");
    EXPECT_EQ(PxInputDeviceObject(PxInputDevice::MOUSE, 0, "wheel").toString(), "{device:MOUSE,id:0,model:wheel}");
}
