// ScriptFiles: the folders scripts' file access is confined to.
#include "source/scripting/ScriptFiles.h"

#include "runtime/Files.h"

namespace game {

namespace {

std::optional<std::string> confined(std::string_view path, bool write) {
    auto clean = rt::PathGuard::cleanName(path);
    if (!clean) return std::nullopt;
    std::string_view first = std::string_view(*clean).substr(0, clean->find('/'));
    if (first != "mods" && (write || first != "assets")) return std::nullopt;
    // The lexical check passed; the guard also follows links that would lead outside.
    rt::PathGuard guard(write ? std::vector<std::filesystem::path>{"mods"}
                              : std::vector<std::filesystem::path>{"mods", "assets"});
    if (!guard.contains(*clean)) return std::nullopt;
    return clean;
}

}  // namespace

std::optional<std::string> ScriptFiles::readable(std::string_view path) {
    return confined(path, false);
}

std::optional<std::string> ScriptFiles::writable(std::string_view path) {
    return confined(path, true);
}

std::string ScriptFiles::reason(bool write) {
    return write ? "refused: scripts write and delete only under mods/"
                 : "refused: scripts read only under mods/ and assets/";
}

std::string ScriptFiles::refusal(std::string_view function, std::string_view path, bool write) {
    return std::string(function) + ": '" + std::string(path) + "' " + reason(write);
}

}  // namespace game
