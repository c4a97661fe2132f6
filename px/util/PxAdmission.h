// PxAdmission: asked whenever the engine starts keeping an object alive on its own account: a
// tween or a timer joining a manager's list, a sound taken from the sound front end's list, a
// runtime shader built, an engine object (any PxBasic) made. The game uses it to count and bound
// what its scripts make; the hook may raise to refuse the object, which the engine then does not
// keep. Unset, nothing is asked.
#pragma once

#include <cstdint>

#include "runtime/Object.h"

namespace px {

class PxAdmission {
public:
    // Object: told by PxBasic's constructor; a refusal raises out of the constructor, so the
    // object is never made.
    enum class Kind : uint8_t { Tween, Timer, Sound, Shader, Object };
    using Hook = void (*)(Kind kind, rt::Object& object);

    // Installed once by the game; may raise (an rt::Exception saying why).
    static Hook hook;

    static void admit(Kind kind, rt::Object& object) {
        if (hook) hook(kind, object);
    }
};

}  // namespace px
