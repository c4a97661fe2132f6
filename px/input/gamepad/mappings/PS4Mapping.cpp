// PS4Mapping: the tables of the model and its by-name registration.
#include "px/input/gamepad/mappings/PS4Mapping.h"

#include "px/input/gamepad/id/PS4ID.h"
#include "runtime/Bind.h"

namespace px {

namespace {

using ID = PxGamepadInputID;
using T = PS4ID;

const PxGamepadMapping::Row kRows[] = {
    {T::L2, ID::LEFT_TRIGGER, false},
    {T::R2, ID::RIGHT_TRIGGER, false},
    {T::X, ID::A},
    {T::CIRCLE, ID::B},
    {T::SQUARE, ID::X},
    {T::TRIANGLE, ID::Y},
    {T::SHARE, ID::BACK},
    {T::PS, ID::GUIDE},
    {T::OPTIONS, ID::START},
    {T::LEFT_STICK_CLICK, ID::LEFT_STICK_CLICK},
    {T::RIGHT_STICK_CLICK, ID::RIGHT_STICK_CLICK},
    {T::L1, ID::LEFT_SHOULDER},
    {T::R1, ID::RIGHT_SHOULDER},
    {T::DPAD_UP, ID::DPAD_UP},
    {T::DPAD_DOWN, ID::DPAD_DOWN},
    {T::DPAD_LEFT, ID::DPAD_LEFT},
    {T::DPAD_RIGHT, ID::DPAD_RIGHT},
};

const PxGamepadMapping::Label kLabels[] = {
    {ID::A, "x"},
    {ID::B, "circle"},
    {ID::X, "square"},
    {ID::Y, "triangle"},
    {ID::LEFT_SHOULDER, "l1"},
    {ID::RIGHT_SHOULDER, "r1"},
    {ID::BACK, "share"},
    {ID::START, "options"},
    {ID::GUIDE, "ps"},
    {ID::LEFT_TRIGGER, "l2"},
    {ID::RIGHT_TRIGGER, "r2"},
};

}  // namespace

PS4Mapping::PS4Mapping()
    : PxTableMapping({.rows = kRows,
                      .labels = kLabels,
                      .left = &T::LEFT_ANALOG_STICK,
                      .right = &T::RIGHT_ANALOG_STICK,
                      .motion = true,
                      .pointer = true}) {}

RT_REGISTER_CLASS(PS4Mapping, "px.input.gamepad.mappings.PS4Mapping", PxTableMapping) {
    b.rawConstructor([](rt::Args a) -> rt::Ref<rt::Object> { return PxGamepadMapping::createByName<PS4Mapping>(a); });
}

}  // namespace px
