// PlayScript: one script running beside a song, as the play state sees it: a name, hooks called by
// name with an argument list, and globals set by name. The base answers every hook with
// Function_Continue and keeps no globals, so a song without scripts plays as the game alone
// decides; the Lua host derives from it. The play state owns its scripts (`luaArray`).
#pragma once

#include <string>

#include "runtime/ClassInfo.h"
#include "runtime/Containers.h"
#include "runtime/Value.h"

namespace game {

class PlayScript : public rt::Object {
    RT_CLASS(PlayScript)
public:
    // What a hook answers: go on; stop the game's default action; stop calling further scripts.
    static constexpr int32_t Function_Continue = 0;
    static constexpr int32_t Function_Stop = 1;
    static constexpr int32_t Function_StopLua = 2;

    explicit PlayScript(std::string scriptName = "") : scriptName(std::move(scriptName)) {}

    std::string scriptName;

    // Calls the script's function of that name; Function_Continue when it has none.
    virtual rt::Value call(const std::string& hook, const rt::Ref<rt::Array>& args);
    // Sets a global of the script.
    virtual void set(const std::string& name, const rt::Value& value);
    // Closes the script; later calls answer Function_Continue.
    virtual void stop() {}
};

}  // namespace game
