// ScriptFiles: where scripts may touch files. They write and delete only under mods/, and read,
// list and test only under mods/ and assets/ (paths relative to the game's working folder).
// Absolute paths, ".." segments and links leading out of those folders are refused.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace game {

class ScriptFiles {
public:
    // The path as given (cleaned of "." segments and backslashes) when a script may read it.
    static std::optional<std::string> readable(std::string_view path);
    // The same for writing, renaming and deleting.
    static std::optional<std::string> writable(std::string_view path);
    // Why a path was refused ("refused: scripts ..."), for the script's debug output.
    static std::string reason(bool write);
    // The debug line of a refusal: "<function>: '<path>' refused: scripts ...".
    static std::string refusal(std::string_view function, std::string_view path, bool write);
};

}  // namespace game
