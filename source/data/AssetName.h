// AssetName: the one check every name from charts, week, stage and character files, scripts and
// mod lists passes before it becomes a path. Pure text rules (no file-system access); callers
// that are refused read the asset as "not found".
//
// A name is a relative path: no absolute path, no drive letter or other colon, no backslash, no
// NUL, and no ".." segment anywhere, so whatever it is joined to ("assets/", "mods/<mod>/") it
// stays under. A folder name (a mod folder, a song folder, a library) is one such segment.
#pragma once

#include <string>
#include <string_view>

namespace game {

class AssetName {
public:
    // A relative name that cannot leave the folder it is joined to. The empty name (the folder
    // itself) is accepted; "." segments and doubled slashes are harmless and kept as given.
    static bool isRelative(std::string_view name);
    // One folder name usable on every system the game runs on: non-empty, not "." or "..", no
    // separators, control characters or the characters < > : " | ? *.
    static bool isFolder(std::string_view name);
    // A path the game itself may open by name: a relative name under "assets/" or "mods/", or the
    // mod list "modsList.txt" beside them.
    static bool isGameFile(std::string_view path);
    // Writes "Refused <what>: <name>" to the trace output, so a mod author sees why a file is
    // not found.
    static void traceRefused(std::string_view what, std::string_view name);
};

}  // namespace game
