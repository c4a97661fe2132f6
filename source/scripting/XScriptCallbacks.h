// XScriptCallbacks: the callbacks that run expression-script text (runScriptCode) and bind
// registered classes under plain names for it (addScriptLibrary), on the shared XScript host.
#pragma once

namespace game {

class TavrinLua;

class XScriptCallbacks {
public:
    static void add(TavrinLua& host);
};

}  // namespace game
