// What anything that behaves like a button answers: did it go up or down in this step, is it up
// or down. Implemented by PxInput (keys, mouse buttons, touches) and by the engine's buttons.
#pragma once

#include "runtime/ClassInfo.h"

namespace px {

class IPxInput {
public:
    // "px.input.IPxInput".
    static const rt::ClassInfo& interfaceInfo();
    virtual ~IPxInput() = default;
    virtual bool get_justReleased() const = 0;
    virtual bool get_released() const = 0;
    virtual bool get_pressed() const = 0;
    virtual bool get_justPressed() const = 0;
};

}  // namespace px
