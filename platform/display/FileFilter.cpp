/*
 * Turns a filter's semicolon-separated text into plain extensions and tests file names against
 * them. The list is parsed anew on each call, so a changed `extension` field takes effect at once.
 */
#include "platform/display/FileFilter.h"

#include "runtime/Bind.h"

namespace display {

namespace {

// Changes A to Z alone, leaving the bytes of non-ASCII letters as they are.
std::string lowerAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    }
    return out;
}

std::string_view trimSpaces(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

}  // namespace

// "*.PNG; .jpg;;*" gives "png", "jpg" and "*": the empty part is dropped, and "*.*" would also end
// as "*".
std::vector<std::string> FileFilter::extensions() const {
    std::vector<std::string> out;
    std::string_view rest = extension;
    while (true) {
        size_t cut = rest.find(';');
        std::string_view part = trimSpaces(rest.substr(0, cut));
        if (part.starts_with("*."))
            part.remove_prefix(2);
        else if (part.starts_with("."))
            part.remove_prefix(1);
        if (part == "*" || part == "*.*") part = "*";
        if (!part.empty()) out.push_back(lowerAscii(part));
        if (cut == std::string_view::npos) break;
        rest.remove_prefix(cut + 1);
    }
    return out;
}

// The dot before the extension is required: "a.json" passes for "json", "notjson" does not. A
// filter without extensions matches nothing.
bool FileFilter::matches(std::string_view fileName) const {
    std::string name = lowerAscii(fileName);
    for (const std::string& ext : extensions()) {
        if (ext == "*") return true;
        if (name.size() > ext.size() && name.ends_with(ext) && name[name.size() - ext.size() - 1] == '.') return true;
    }
    return false;
}

RT_REGISTER_CLASS(FileFilter, "display.FileFilter", rt::Object) {
    b.constructor<std::string, std::string, std::string>({rt::Value(""), rt::Value(""), rt::Value("")});
    b.field("description", &FileFilter::description);
    b.field("extension", &FileFilter::extension);
    b.field("macType", &FileFilter::macType);
}

}  // namespace display
