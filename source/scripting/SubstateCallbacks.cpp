// SubstateCallbacks: the custom sub-state from scripts.
#include "source/scripting/SubstateCallbacks.h"

#include "px/system/frontEnds/SoundFrontEnd.h"
#include "source/play/PlayState.h"
#include "source/scripting/CustomSubstate.h"
#include "source/scripting/LuaArgs.h"
#include "source/scripting/LuaLookup.h"
#include "source/scripting/TavrinLua.h"

namespace game {

using namespace luaargs;
using namespace lualookup;

// Opens and closes a script's custom sub-state over the play state. With a true second argument,
// opening first freezes the play state's updates while it keeps drawing, and pauses the music and
// vocals. Closing returns true only if the tracked overlay is still the play state's current
// sub-state.
void SubstateCallbacks::add(TavrinLua& host) {
    host.addCallback("openCustomSubstate", 2, [](TavrinLua&, rt::Args a) {
        PlayState* s = playState();
        if (!s) return rt::Value();
        if (flag(a, 1)) {
            s->persistentUpdate = false;
            s->persistentDraw = true;
            s->paused = true;
            px::SoundFrontEnd* front = px::SoundFrontEnd::get();
            // The vocals are paused only together with existing music.
            if (front && front->music) {
                front->music->pause();
                if (s->vocals) s->vocals->pause();
            }
        }
        s->openSubState(rt::make<CustomSubstate>(textOr(a, 0, "null")).get());
        return rt::Value();
    });
    host.addCallback("closeCustomSubstate", 0, [](TavrinLua&, rt::Args) {
        // Holds the overlay by reference while it is compared and closed.
        rt::Ref<CustomSubstate> open = CustomSubstate::instance.get();
        if (!open) return rt::Value(false);
        // Only the overlay a script opened is closed, never a menu opened over it since.
        PlayState* s = playState();
        if (!s || s->subState.get() != open.get()) return rt::Value(false);
        s->closeSubState();
        // Cleared after closing, so a repeated call finds no overlay and returns false.
        CustomSubstate::instance = nullptr;
        return rt::Value(true);
    });
}

}  // namespace game
