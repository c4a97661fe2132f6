// PxInputDeviceObject: a plain record describing one device: its kind, its number and its model.
#pragma once

#include <cstdint>
#include <string>

#include "px/input/actions/PxInputDevice.h"
#include "runtime/ClassInfo.h"
#include "runtime/Object.h"

namespace px {

class PxInputDeviceObject : public rt::Object {
    RT_CLASS(PxInputDeviceObject)
public:
    PxInputDeviceObject(PxInputDevice device = PxInputDevice::UNKNOWN, int32_t id = 0, std::string model = "")
        : device(device), id(id), model(std::move(model)) {}

    PxInputDevice device;
    int32_t id;
    std::string model;

    // "{device:GAMEPAD,id:0,model:xinput}".
    std::string toString() const;
};

}  // namespace px
