// ScriptCallbacks: the callbacks through which a script sees and drives the other scripts of its
// session (list, call, globals, add, remove) and its own host (debugPrint, close, changePresence).
#pragma once

#include <optional>
#include <string>

namespace game {

class TavrinLua;

class ScriptCallbacks {
public:
    static void add(TavrinLua& host);
    // The path a script name stands for: name + ".lua" (unless it ends so) in the mod folders,
    // then under the working folder, then under assets/. Absolute names and ".." are not found.
    static std::optional<std::string> resolveScript(const std::string& name);
};

}  // namespace game
