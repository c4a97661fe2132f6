// ScriptDoor: the game's side of the door between the engine and scripts (rt::Function::call).
// A call the engine makes of a script's function from outside every script's run (the owner's
// function, or one the script handed over) is run here as a call from the game into that script:
// its nesting bound, clock and busy rule, the files it writes as its mod, and every error its body
// raises reported as its red line. Work the engine does later for a script (the border of its
// text) is counted against its busy rule here too. One instance, installed for the whole program.
#pragma once

#include <exception>

#include "runtime/Function.h"

namespace game {

class ScriptDoor final : public rt::ScriptHost {
public:
    bool run(rt::WorkOwner* owner, const rt::Function& fn, void (*body)(void*), void* context) noexcept override;
    void refused(rt::WorkOwner* owner, const rt::Function& fn, const std::exception& error) noexcept override;

    // The door, installed; answers the one in place (tests put another).
    static ScriptDoor& installed();
};

}  // namespace game
