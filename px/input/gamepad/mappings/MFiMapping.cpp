// MFiMapping: the tables of the model and its by-name registration.
#include "px/input/gamepad/mappings/MFiMapping.h"

#include "px/input/gamepad/id/MFiID.h"
#include "runtime/Bind.h"

namespace px {

namespace {

using ID = PxGamepadInputID;

// Ties MFi raw controls to logical inputs. The false on the two trigger rows keeps them out of the
// raw-to-logical direction, so a trigger can be read by its logical id but is not reported as a
// pressed input. The remaining rows work both ways.
const PxGamepadMapping::Row kMFiRows[] = {
    {MFiID::LEFT_TRIGGER, ID::LEFT_TRIGGER, false},
    {MFiID::RIGHT_TRIGGER, ID::RIGHT_TRIGGER, false},
    {MFiID::A, ID::A},
    {MFiID::B, ID::B},
    {MFiID::X, ID::X},
    {MFiID::Y, ID::Y},
    {MFiID::BACK, ID::BACK},
    {MFiID::GUIDE, ID::GUIDE},
    {MFiID::START, ID::START},
    {MFiID::LEFT_STICK_CLICK, ID::LEFT_STICK_CLICK},
    {MFiID::RIGHT_STICK_CLICK, ID::RIGHT_STICK_CLICK},
    {MFiID::LB, ID::LEFT_SHOULDER},
    {MFiID::RB, ID::RIGHT_SHOULDER},
    {MFiID::DPAD_UP, ID::DPAD_UP},
    {MFiID::DPAD_DOWN, ID::DPAD_DOWN},
    {MFiID::DPAD_LEFT, ID::DPAD_LEFT},
    {MFiID::DPAD_RIGHT, ID::DPAD_RIGHT},
};

}  // namespace

// The label table is empty, so this model adds no names of its own for its inputs.
MFiMapping::MFiMapping()
    : PxTableMapping({.rows = kMFiRows, .labels = {}, .left = &MFiID::LEFT_ANALOG_STICK, .right = &MFiID::RIGHT_ANALOG_STICK}) {}

RT_REGISTER_CLASS(MFiMapping, "px.input.gamepad.mappings.MFiMapping", PxTableMapping) {
    b.rawConstructor([](rt::Args a) -> rt::Ref<rt::Object> { return PxGamepadMapping::createByName<MFiMapping>(a); });
}

}  // namespace px
