// FileCallbacks: script save slots (by name in the session, let go when its scripts end), files,
// folder listings and four text helpers. Scripts write and delete only under mods/ and read only
// under mods/ and assets/ (ScriptFiles); an absolute path or ".." is refused with the callback's
// failure result.
#pragma once

namespace game {

class ScriptSession;
class TavrinLua;

class FileCallbacks {
public:
    static constexpr const char* kDefaultSaveFolder = "orvixenginemods";
    static void add(TavrinLua& host);
    // At the end of a session, once its scripts have stopped: the slots they opened go with them
    // (px::PxSharedObject::letGoOfStoppedScripts), and so do the session's slots by name.
    static void letGoOfSaves(ScriptSession& session);
};

}  // namespace game
