// LogitechXInputMapping: the Logitech labels over the XInput table.
#include "px/input/gamepad/mappings/LogitechXInputMapping.h"

#include "px/input/gamepad/mappings/LogitechMapping.h"
#include "runtime/Bind.h"

namespace px {

// Prefers the Logitech label and falls back to the XInput one when ownLabel gives null. A is
// therefore "2", while a d-pad direction gets whatever label the XInput mapping has.
const char* LogitechXInputMapping::getInputLabel(int32_t id) const {
    const char* own = LogitechMapping::ownLabel(id);
    return own ? own : XInputMapping::getInputLabel(id);
}

RT_REGISTER_CLASS(LogitechXInputMapping, "px.input.gamepad.mappings.LogitechXInputMapping", XInputMapping) {
    b.rawConstructor(
        [](rt::Args a) -> rt::Ref<rt::Object> { return PxGamepadMapping::createByName<LogitechXInputMapping>(a); });
}

}  // namespace px
