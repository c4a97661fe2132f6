// FileCallbacks: script save slots (by name in the session), files, folder listings and four text
// helpers. Scripts write and delete only under mods/ and read only under mods/ and assets/
// (ScriptFiles); an absolute path or ".." is refused with the callback's failure result.
#pragma once

namespace game {

class TavrinLua;

class FileCallbacks {
public:
    static constexpr const char* kDefaultSaveFolder = "orvixenginemods";
    static void add(TavrinLua& host);
};

}  // namespace game
