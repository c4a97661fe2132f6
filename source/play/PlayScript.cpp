// PlayScript: the script interface the play state calls; the base answers "continue".
#include "source/play/PlayScript.h"

#include "runtime/Bind.h"

namespace game {

// Both arguments are ignored, so a round of hooks gets 0, go on, from a script that overrides
// nothing.
rt::Value PlayScript::call(const std::string&, const rt::Ref<rt::Array>&) {
    return rt::Value(PlayScript::Function_Continue);
}

void PlayScript::set(const std::string&, const rt::Value&) {}

RT_REGISTER_CLASS(PlayScript, "PlayScript", rt::Object) {
    b.field("scriptName", &PlayScript::scriptName);
    // Bound through pointers to virtual methods, so a call by name on a derived host runs that
    // host's own version.
    b.method("call", &PlayScript::call);
    b.method("set", &PlayScript::set);
    b.method("stop", &PlayScript::stop);
    b.staticProperty("Function_Continue", [] { return rt::Value(PlayScript::Function_Continue); });
    b.staticProperty("Function_Stop", [] { return rt::Value(PlayScript::Function_Stop); });
    b.staticProperty("Function_StopLua", [] { return rt::Value(PlayScript::Function_StopLua); });
}

}  // namespace game
