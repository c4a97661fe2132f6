/*
 * Builds a table from asset ids to paths and types out of a JSON manifest and, if the manifest
 * asks for it, a directory scan, then reads asset contents through that table. fromManifestFile
 * loads the text and hands it to fromManifestText, which checks it and fills the table through
 * add. Later calls look an id up and take the bytes either from EmbeddedResources or from a file
 * under `root_`. `entries_` holds the data and `order_` the ids in the order first added, so the
 * two must change together. readBytes and readPrefix throw for an unknown id, while getBytes gives
 * null.
 */
#include "platform/assets/AssetLibrary.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/assets/EmbeddedResources.h"
#include "runtime/Bind.h"
#include "runtime/Files.h"
#include "runtime/Text.h"

namespace assets {

namespace fs = std::filesystem;

std::optional<AssetType> assetTypeFrom(const std::string& name) {
    std::string n = rt::toUpperAscii(name);
    if (n == "BINARY") return AssetType::BINARY;
    if (n == "FONT") return AssetType::FONT;
    if (n == "IMAGE") return AssetType::IMAGE;
    if (n == "MUSIC") return AssetType::MUSIC;
    if (n == "SOUND") return AssetType::SOUND;
    if (n == "TEXT") return AssetType::TEXT;
    if (n == "TEMPLATE") return AssetType::TEMPLATE;
    return std::nullopt;
}

const char* assetTypeName(AssetType t) {
    switch (t) {
        case AssetType::BINARY:
            return "BINARY";
        case AssetType::FONT:
            return "FONT";
        case AssetType::IMAGE:
            return "IMAGE";
        case AssetType::MUSIC:
            return "MUSIC";
        case AssetType::SOUND:
            return "SOUND";
        case AssetType::TEXT:
            return "TEXT";
        case AssetType::TEMPLATE:
            return "TEMPLATE";
    }
    // Reached for a value no case names. Leaving out a default label lets the compiler point out
    // an enumerator added later.
    return "BINARY";
}

// Goes by the lowercased text after the last dot. "Music/Theme.OGG" is MUSIC because the path
// contains "music/", while "sounds/hit.ogg" is SOUND. A path without a dot has an empty extension
// and ends as BINARY.
AssetType assetTypeForPath(const std::string& path) {
    std::string p = rt::toLowerAscii(path);
    size_t dot = p.find_last_of('.');
    std::string ext = dot == std::string::npos ? "" : p.substr(dot + 1);
    if (ext == "png" || ext == "jpg" || ext == "jpeg" || ext == "bmp" || ext == "gif") return AssetType::IMAGE;
    if (ext == "ogg" || ext == "wav" || ext == "mp3") {
        return p.find("music/") != std::string::npos ? AssetType::MUSIC : AssetType::SOUND;
    }
    if (ext == "ttf" || ext == "otf") return AssetType::FONT;
    static const std::set<std::string> textExt = {"txt", "json", "xml", "lua",  "hx",  "hxs",  "frag", "vert",
                                                  "csv", "md",   "ini", "yaml", "yml", "html", "fnt"};
    if (textExt.count(ext)) return AssetType::TEXT;
    return AssetType::BINARY;
}

static std::string manifestError(const std::string& where, const std::string& what) {
    return "Bad asset manifest " + where + ": " + what;
}

// Errors from the text do not know which file it came from, so both steps catch them and throw
// again with the path in the message.
rt::Ref<AssetLibrary> AssetLibrary::fromManifestFile(const std::string& path, const std::string& baseDir) {
    std::string text;
    try {
        text = rt::Files::readText(path, kMaxManifestBytes);
    } catch (const rt::Exception& e) {
        rt::throwError(manifestError("\"" + path + "\"", e.what()));
    }
    try {
        return fromManifestText(text, baseDir);
    } catch (const rt::Exception& e) {
        rt::throwError("\"" + path + "\": " + e.what());
    }
}

rt::Ref<AssetLibrary> AssetLibrary::fromManifestText(const std::string& json, const std::string& baseDir,
                                                     bool embedded) {
    // The false turns parse exceptions off: bad JSON comes back as a discarded value, which the
    // next line has to test.
    nlohmann::json j = nlohmann::json::parse(json, nullptr, false);
    if (j.is_discarded() || !j.is_object()) rt::throwError(manifestError("text", "not a JSON object"));
    auto lib = rt::make<AssetLibrary>();
    lib->embedded_ = embedded;
    if (j.contains("name") && j["name"].is_string()) lib->name_ = j["name"].get<std::string>();
    std::string root;
    if (j.contains("rootPath") && j["rootPath"].is_string()) {
        std::string r = j["rootPath"].get<std::string>();
        // These spellings all mean the base directory itself and leave `root` empty. Anything else
        // has to pass cleanName.
        if (!r.empty() && r != "." && r != "./") {
            auto clean = rt::PathGuard::cleanName(r);
            if (!clean) rt::throwError(manifestError("rootPath", "path not allowed: " + r));
            root = *clean;
        }
    }
    if (!embedded) {
        std::string base = baseDir.empty() ? "." : baseDir;
        // An empty base with rootPath "res" gives "./res"; base "game" without a rootPath stays
        // "game".
        lib->root_ = root.empty() ? base : base + "/" + root;
    }
    if (j.contains("assets")) {
        if (!j["assets"].is_array()) rt::throwError(manifestError("assets", "not a list"));
        for (const auto& a : j["assets"]) {
            if (!a.is_object() || !a.contains("id") || !a["id"].is_string()) {
                rt::throwError(manifestError("assets", "an entry has no id"));
            }
            std::string id = a["id"].get<std::string>();
            // Without a string path the id serves as the path.
            std::string path = a.contains("path") && a["path"].is_string() ? a["path"].get<std::string>() : id;
            // Checked before it is stored, because getPath and the reads join the stored path to
            // `root_` as it is.
            auto clean = rt::PathGuard::cleanName(path);
            if (!clean) rt::throwError(manifestError("asset \"" + id + "\"", "path not allowed: " + path));
            std::optional<AssetType> type;
            if (a.contains("type") && a["type"].is_string()) {
                type = assetTypeFrom(a["type"].get<std::string>());
                if (!type) rt::throwError(manifestError("asset \"" + id + "\"", "unknown type"));
            }
            // Tested before the add, so exactly kMaxEntries ids fit.
            if (lib->order_.size() >= kMaxEntries) rt::throwError(manifestError("assets", "too many entries"));
            lib->add(id, *clean, type ? *type : assetTypeForPath(*clean));
        }
    }
    // Runs after the listed assets so that those take precedence. A value that is not an object
    // scans with no prefix and no exclusions.
    if (j.contains("scan") && !embedded) {
        const auto& s = j["scan"];
        std::string prefix = s.is_object() && s.contains("prefix") && s["prefix"].is_string()
                                 ? s["prefix"].get<std::string>()
                                 : std::string();
        std::set<std::string> exclude;
        if (s.is_object() && s.contains("exclude") && s["exclude"].is_array()) {
            for (const auto& e : s["exclude"]) {
                if (e.is_string()) exclude.insert(e.get<std::string>());
            }
        }
        std::vector<std::string> found;
        std::error_code ec;
        // Links are not followed, so a scan cannot wander outside the root.
        fs::recursive_directory_iterator it(lib->root_, fs::directory_options::none, ec), end;
        // Errors arrive in `ec` instead of being thrown: a root that cannot be opened finds
        // nothing, and a failed step ends the walk with what was found so far.
        for (; !ec && it != end; it.increment(ec)) {
            std::string rel = fs::relative(it->path(), lib->root_, ec).generic_string();
            if (ec) break;
            // Exclusions apply to directories directly under the root: "mods" skips mods/ but not
            // data/mods/. Without the disable call the next increment would still descend into it.
            if (it.depth() == 0 && it->is_directory(ec) && exclude.count(rel)) {
                it.disable_recursion_pending();
                continue;
            }
            // is_regular_file looks through a link to its target, so links need their own test.
            if (!it->is_regular_file(ec) || it->is_symlink(ec)) continue;
            found.push_back(rel);
            if (found.size() > kMaxEntries) rt::throwError(manifestError("scan", "too many files"));
        }
        // Directory order is unspecified; sorting gives list() the same order on every system.
        std::sort(found.begin(), found.end());
        for (const auto& rel : found) {
            // The prefix is joined without a separator and goes into the id alone: "base/" with
            // "img/a.png" gives the id "base/img/a.png" and the path "img/a.png".
            if (!lib->entries_.count(prefix + rel)) lib->add(prefix + rel, rel, assetTypeForPath(rel));
        }
    }
    return lib;
}

// A repeated id replaces the entry but keeps its first place: adding a, b, a leaves the order a, b
// with the newer a.
void AssetLibrary::add(const std::string& id, const std::string& path, AssetType type) {
    if (!entries_.count(id)) order_.push_back(id);
    entries_[id] = Entry{path, type};
}

// The path field holds the resource name here, and the entry's own flag lets a library with a root
// on disk contain embedded assets too.
void AssetLibrary::addEmbedded(const std::string& id, const std::string& resourceName, AssetType type) {
    if (!entries_.count(id)) order_.push_back(id);
    entries_[id] = Entry{resourceName, type, true};
}

std::optional<AssetType> AssetLibrary::typeOf(const std::string& id) const {
    auto it = entries_.find(id);
    if (it == entries_.end()) return std::nullopt;
    return it->second.type;
}

// No wanted type, or BINARY, accepts everything, since any asset can be read as bytes. SOUND and
// MUSIC stand in for each other, and a BINARY asset passes as TEXT.
static bool typeMatches(AssetType have, std::optional<AssetType> want) {
    if (!want || *want == AssetType::BINARY || *want == have) return true;
    bool wantAudio = *want == AssetType::SOUND || *want == AssetType::MUSIC;
    bool haveAudio = have == AssetType::SOUND || have == AssetType::MUSIC;
    if (wantAudio && haveAudio) return true;
    return *want == AssetType::TEXT && have == AssetType::BINARY;
}

// Answers from the table alone; the file itself is not looked at.
bool AssetLibrary::exists(const std::string& id, std::optional<AssetType> type) const {
    auto t = typeOf(id);
    return t && typeMatches(*t, type);
}

std::vector<std::string> AssetLibrary::list(std::optional<AssetType> type) const {
    std::vector<std::string> out;
    for (const auto& id : order_) {
        // Exact match, unlike exists: a MUSIC asset exists as SOUND but is not listed under it.
        // at() finds each id because `order_` and `entries_` hold the same ones.
        if (!type || entries_.at(id).type == *type) out.push_back(id);
    }
    return out;
}

// Empty for an unknown id and for an embedded asset, which has no file.
std::string AssetLibrary::getPath(const std::string& id) const {
    auto it = entries_.find(id);
    if (it == entries_.end() || embedded_ || it->second.embedded) return "";
    return root_ + "/" + it->second.path;
}

std::shared_ptr<const Bytes> AssetLibrary::getBytes(const std::string& id, uint64_t limit) const {
    try {
        return std::make_shared<const Bytes>(readBytes(id, limit));
    } catch (const rt::Exception&) {
        return nullptr;
    }
}

Bytes AssetLibrary::readBytes(const std::string& id, uint64_t limit) const {
    auto it = entries_.find(id);
    if (it == entries_.end()) rt::throwError("There is no asset with an ID of \"" + id + "\"");
    if (embedded_ || it->second.embedded) {
        auto span = EmbeddedResources::get(it->second.path);
        if (!span) rt::throwError("There is no asset with an ID of \"" + id + "\"");
        // Compared before the copy is made; a size equal to the limit is still accepted.
        if (span->size() > limit)
            rt::throwError("Cannot read " + id + ": larger than " + std::to_string(limit) + " bytes");
        return Bytes(span->begin(), span->end());
    }
    return rt::Files::readBytes(root_ + "/" + it->second.path, limit);
}

Bytes AssetLibrary::readPrefix(const std::string& id, size_t maxBytes) const {
    auto it = entries_.find(id);
    if (it == entries_.end()) rt::throwError("There is no asset with an ID of \"" + id + "\"");
    if (embedded_ || it->second.embedded) {
        auto span = EmbeddedResources::get(it->second.path);
        if (!span) rt::throwError("There is no asset with an ID of \"" + id + "\"");
        // A shorter asset is returned whole: 10 bytes with maxBytes 16 give 10. Size is no error
        // here, unlike in readBytes.
        return Bytes(span->begin(), span->begin() + std::ptrdiff_t(std::min(span->size(), maxBytes)));
    }
    return rt::Files::readPrefix(root_ + "/" + it->second.path, maxBytes);
}

RT_REGISTER_CLASS(AssetLibrary, "assets.AssetLibrary", rt::Object) {
    b.method("getPath", &AssetLibrary::getPath);
}

}  // namespace assets
