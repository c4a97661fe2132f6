// ScriptFiles: the folders scripts' file access is confined to.
#include "source/scripting/ScriptFiles.h"

#include "runtime/Files.h"

namespace game {

namespace {

// The game's folders hold from the start, before any mod file is read: what a mod ships in mods/
// is judged by rt::Files whoever opens it, and scripts reach nothing else.
const bool kRootsInstalled = [] {
    rt::FilePolicy::install({{"mods", true}, {"assets", false}});
    return true;
}();

std::string mebibytes(uint64_t bytes) {
    return std::to_string(bytes >> 20) + " MiB";
}

}  // namespace

std::optional<std::string> ScriptFiles::readable(std::string_view path) {
    return rt::FilePolicy::readable(path);
}

std::optional<std::string> ScriptFiles::writable(std::string_view path) {
    return rt::FilePolicy::writable(path);
}

std::string ScriptFiles::reason(bool write) {
    return write ? "refused: scripts write and delete only under mods/"
                 : "refused: scripts read only under mods/ and assets/";
}

std::string ScriptFiles::refusal(std::string_view function, std::string_view path, bool write) {
    return std::string(function) + ": '" + std::string(path) + "' " + reason(write);
}

std::string ScriptFiles::boundReason(bool oneFile) {
    return oneFile ? "refused: a script writes at most " + mebibytes(kMaxFileBytes) + " to one file"
                   : "refused: a script writes at most " + mebibytes(kMaxWrittenBytes) + " in all";
}

std::string ScriptFiles::seekReason() {
    return "refused: a script cannot seek past the end of a file";
}

}  // namespace game
