// ScriptFiles: where scripts may touch files, and how much they may write. They write and delete
// only under mods/, and read, list and test only under mods/ and assets/ (paths relative to the
// game's working folder). Absolute paths, ".." segments and links leading out of those folders are
// refused, judged when the file is opened (rt::FilePolicy, which the game's roots are installed in).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace game {

class ScriptFiles {
public:
    // The most one script may write to one file, and all its writes together: past either a write
    // fails as a full disk would, so no script can fill the disk or make a file of a terabyte.
    static constexpr uint64_t kMaxFileBytes = uint64_t(64) << 20;
    static constexpr uint64_t kMaxWrittenBytes = uint64_t(256) << 20;

    // The path as given (cleaned of "." segments and backslashes) when a script may read it.
    static std::optional<std::string> readable(std::string_view path);
    // The same for writing, renaming and deleting.
    static std::optional<std::string> writable(std::string_view path);
    // Why a path was refused ("refused: scripts ..."), for the script's debug output.
    static std::string reason(bool write);
    // The debug line of a refusal: "<function>: '<path>' refused: scripts ...".
    static std::string refusal(std::string_view function, std::string_view path, bool write);
    // Why a write was cut off: "refused: a script writes at most 64 MiB to one file" or "... in all".
    static std::string boundReason(bool oneFile);
    // Why a seek was refused: past the end of a file lies what a sparse giant is made of.
    static std::string seekReason();
};

}  // namespace game
