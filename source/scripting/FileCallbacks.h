// FileCallbacks: script save slots (by name in the session, each mod's its own; kept for the run),
// files,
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
    // At the end of a session, once its scripts have stopped: the session's slots by name go; the
    // slots themselves stay for the run with what was set in them, held to their bounds
    // (px::PxSharedObject::settleStoppedScripts), and the game's exit writes them.
    static void letGoOfSaves(ScriptSession& session);
};

}  // namespace game
