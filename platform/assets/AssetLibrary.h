// One asset library: ids mapped to files under a root folder (or to embedded resources), each
// with a type, in manifest order. Made from a manifest (JSON):
//
//   {
//     "name": "shared",                 library name (informational; registration names it)
//     "rootPath": "assets/shared",      folder of the files, relative to the manifest's base folder
//     "assets": [                       explicit entries, in order
//       {"id": "assets/shared/images/logo.png", "path": "images/logo.png", "type": "IMAGE"}
//     ],
//     "scan": {"prefix": "assets/shared/", "exclude": ["songs"]}   optional: every file under the
//                                       root (sorted), id = prefix + relative path, type by extension;
//                                       "exclude" names first-level folders to leave out
//   }
//
// Types: "BINARY", "FONT", "IMAGE", "MUSIC", "SOUND", "TEXT", "TEMPLATE" (a missing type is taken
// from the extension). Paths that are absolute or contain ".." are refused with an error, so a
// library never reaches outside its root.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/ClassInfo.h"
#include "runtime/Object.h"

namespace assets {

enum class AssetType { BINARY, FONT, IMAGE, MUSIC, SOUND, TEXT, TEMPLATE };

std::optional<AssetType> assetTypeFrom(const std::string& name);  // "IMAGE" etc., case-insensitive
const char* assetTypeName(AssetType t);
AssetType assetTypeForPath(const std::string& path);

using Bytes = std::vector<uint8_t>;

class AssetLibrary : public rt::Object {
    RT_CLASS(AssetLibrary)
public:
    // Most entries one manifest may list or scan (a bound against broken data).
    static constexpr size_t kMaxEntries = 200000;
    // Largest file read for an id unless the caller states a smaller bound; the game's own assets
    // stay far below it. A manifest larger than kMaxManifestBytes is refused.
    static constexpr uint64_t kMaxFileBytes = uint64_t(512) << 20;
    static constexpr uint64_t kMaxManifestBytes = uint64_t(16) << 20;

    // `baseDir` is the folder that "rootPath" is relative to. Raise rt::Exception with the file
    // name and the fault on unreadable or malformed manifests.
    static rt::Ref<AssetLibrary> fromManifestFile(const std::string& path, const std::string& baseDir);
    static rt::Ref<AssetLibrary> fromManifestText(const std::string& json, const std::string& baseDir,
                                                  bool embedded = false);

    const std::string& name() const { return name_; }
    const std::string& rootPath() const { return root_; }
    bool isEmbedded() const { return embedded_; }

    // A requested type matches its own type; SOUND and MUSIC match each other; no type, or
    // BINARY, matches anything; TEXT also matches BINARY entries.
    bool exists(const std::string& id, std::optional<AssetType> type = std::nullopt) const;
    std::optional<AssetType> typeOf(const std::string& id) const;
    // Ids of the type (all with none) in manifest order.
    std::vector<std::string> list(std::optional<AssetType> type = std::nullopt) const;
    // The file of an id ("" for embedded or unknown ids).
    std::string getPath(const std::string& id) const;
    // The bytes of an id; null when unknown or unreadable (larger than `limit` included).
    std::shared_ptr<const Bytes> getBytes(const std::string& id, uint64_t limit = kMaxFileBytes) const;
    // As getBytes, raising rt::Exception with the reason instead of answering null.
    Bytes readBytes(const std::string& id, uint64_t limit) const;
    // The first `maxBytes` bytes of an id (all of a shorter one), for formats checked by their
    // header before they are read whole; raises as readBytes.
    Bytes readPrefix(const std::string& id, size_t maxBytes) const;

    void add(const std::string& id, const std::string& path, AssetType type);
    // An entry read from the embedded resource `resourceName`, in a library of files as well
    // (the engine's own assets join the default library this way).
    void addEmbedded(const std::string& id, const std::string& resourceName, AssetType type);

private:
    struct Entry {
        std::string path;
        AssetType type;
        bool embedded = false;
    };
    std::string name_;
    std::string root_;
    bool embedded_ = false;
    std::vector<std::string> order_;
    std::map<std::string, Entry> entries_;
};

}  // namespace assets
