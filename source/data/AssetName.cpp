// Name rules for asset and mod paths.
#include "source/data/AssetName.h"

#include "runtime/Trace.h"

namespace game {

bool AssetName::isRelative(std::string_view name) {
    if (!name.empty() && name.front() == '/') return false;
    for (char c : name) {
        if (c == '\0' || c == '\\' || c == ':') return false;
    }
    size_t start = 0;
    // Compares whole segments, so "a/../b" is refused while "a..b" passes. A trailing slash leaves
    // one last empty segment, which is accepted; start then lies past the end and the loop stops.
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string_view::npos) end = name.size();
        if (name.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return true;
}

bool AssetName::isFolder(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (char c : name) {
        // Where char is signed, the bytes of non-ASCII letters are negative and would fall under
        // the control character test; the cast keeps such names usable.
        auto u = static_cast<unsigned char>(c);
        if (u < 32 || u == 127) return false;
        switch (c) {
            case '/':
            case '\\':
            case '<':
            case '>':
            case ':':
            case '"':
            case '|':
            case '?':
            case '*':
                return false;
            default:
                break;
        }
    }
    return true;
}

bool AssetName::isGameFile(std::string_view path) {
    if (path == "modsList.txt") return true;
    // The prefix alone is not enough: "assets/../x" has it, and isRelative then refuses the "..".
    if (!path.starts_with("assets/") && !path.starts_with("mods/")) return false;
    return isRelative(path);
}

void AssetName::traceRefused(std::string_view what, std::string_view name) {
    RT_TRACE("Refused " + std::string(what) + ": " + std::string(name));
}

}  // namespace game
