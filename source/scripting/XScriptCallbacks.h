// XScriptCallbacks: the callbacks that run expression-script text (runScriptCode) and bind
// registered classes under plain names for it (addScriptLibrary), on the shared XScript host.
#pragma once

#include <cstdint>
#include <exception>

namespace game {

class TavrinLua;

class XScriptCallbacks {
public:
    static void add(TavrinLua& host);
    // The red line of a script's error (the one its expression code gets), for `occasion`: the
    // call into scripts it ran in, 0 for a function the game called later.
    static void report(TavrinLua& script, const std::exception& error, uint64_t occasion);
};

}  // namespace game
