// Device: an input device as the binding code names it: the keyboard (Keys) or one gamepad by id
// (Gamepad(id)). Scripts see it as the enum "Device"; C++ uses this small value type.
#pragma once

#include <cstdint>

#include "runtime/Bind.h"
#include "runtime/EnumInfo.h"

namespace game {

struct Device {
    enum Kind : int32_t { Keys = 0, Gamepad = 1 };

    Kind kind = Keys;
    // Gamepad's id (PxInputDeviceID constants included).
    int32_t id = 0;

    static Device keys() { return {Keys, 0}; }
    static Device gamepad(int32_t id) { return {Gamepad, id}; }

    rt::Value toValue() const;
    // Raises "Null Object Reference" for null or a value that is not a Device.
    static Device fromValue(const rt::Value& v);
    static const rt::EnumInfo& info();
};

}  // namespace game

template <>
struct rt::Conv<game::Device, void> {
    static game::Device from(const rt::Value& v) { return game::Device::fromValue(v); }
    static rt::Value to(const game::Device& d) { return d.toValue(); }
};
