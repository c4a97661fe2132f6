// What every input manager offers the input front end (PxG::inputs): the keyboard, the mouse, the
// touch and gamepad managers and the game's action manager. Managers are rt::Objects that also
// implement this interface; the front end holds them and drives them once per step.
#pragma once

#include "px/util/IPxDestroyable.h"

namespace px {

class IPxInputManager : public IPxDestroyable {
public:
    // "px.input.IPxInputManager", extending "px.util.IPxDestroyable".
    static const rt::ClassInfo& interfaceInfo();
    // Every key, button or touch back to released.
    virtual void reset() = 0;
    // Advances the states by one step.
    virtual void update() = 0;
    virtual void onFocus() = 0;
    virtual void onFocusLost() = 0;
};

}  // namespace px
