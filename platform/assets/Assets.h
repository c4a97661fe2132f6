// The asset access functions: libraries registered by name ("default", "shared", "songs", the
// embedded "videos"), ids with an optional "library:" prefix (no prefix means "default"), typed
// getters with caches, and guarded access to loose files under the asset and mods folders.
//
// Ids that come from data and scripts are checked before any lookup: absolute ids and ids with
// ".." segments are refused (exists gives false, getters give null or raise). A watcher may hear
// every load and every stand-in the game serves for a missing asset.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/assets/AssetLibrary.h"
#include "platform/gfx/BitmapData.h"
#include "platform/media/Sound.h"
#include "platform/text/Font.h"

namespace assets {

class Assets {
public:
    // -- libraries
    static void registerLibrary(const std::string& name, rt::Ref<AssetLibrary> library);
    static void unloadLibrary(const std::string& name);  // drops its cached assets too
    static rt::Ref<AssetLibrary> getLibrary(const std::string& name);
    static std::vector<std::string> libraryNames();  // in registration order
    // Listeners told after a library was registered, replaced or unloaded (caches built on the
    // old assets reload). Returns an id for removeChangeListener.
    static int addChangeListener(std::function<void()> listener);
    static void removeChangeListener(int id);

    // Start-up: registers "videos" from the embedded manifest "manifest/videos.json", then
    // "songs", "shared" and "default" from rootPath + "manifest/<name>.json". Returns the names
    // whose manifest was missing or broken (those libraries stay unregistered).
    static std::vector<std::string> init(const std::string& rootPath);

    // -- lookups
    static bool exists(const std::string& id, std::optional<AssetType> type = std::nullopt);
    // Every id of the type, library by library in registration order, each library in manifest
    // order; ids outside "default" carry their "library:" prefix.
    static std::vector<std::string> list(std::optional<AssetType> type = std::nullopt);
    // The file behind an id ("" when embedded or unknown).
    static std::string getPath(const std::string& id);

    // Raises rt::Exception naming the id when there is no such asset, and the read error for a
    // file larger than `limit` (refused before it is read).
    static std::string getText(const std::string& id, uint64_t limit = AssetLibrary::kMaxFileBytes);
    static std::shared_ptr<const Bytes> getBytes(const std::string& id);  // null when missing
    // Null when missing or not an image. A file's header is read and checked before the file.
    static rt::Ref<gfx::BitmapData> getBitmapData(const std::string& id, bool useCache = true);
    // The size an image's header names, read from the front of its file without decoding it;
    // nullopt when missing, unreadable or not named there (imageFileSize: a loose file).
    static std::optional<gfx::BitmapData::Size> imageSize(const std::string& id);
    // Null when missing or not a readable Ogg Vorbis sound. MUSIC assets are streamed. The game's
    // own loads are never charged to rt::ModMemory; one made while a script runs (an
    // rt::MemoryBudget is current) is the script's: charged, not cached (a cached copy is shared),
    // and past the account's bound raises the refusal naming the id.
    static rt::Ref<media::Sound> getSound(const std::string& id, bool useCache = true);
    static rt::Ref<media::Sound> getMusic(const std::string& id, bool useCache = true);
    // Registers the font with the text renderer on first use; null when missing or unreadable.
    static rt::Ref<text::Font> getFont(const std::string& id, bool useCache = true);

    // -- caches (keyed by the full id)
    static bool cacheEnabled;
    static bool hasCachedBitmapData(const std::string& id);
    static void removeBitmapData(const std::string& id);
    static bool hasCachedSound(const std::string& id);
    static void removeSound(const std::string& id);
    static void removeFont(const std::string& id);
    // Drops every cached asset whose id starts with `prefix` (everything for "").
    static void clearCache(const std::string& prefix = "");

    // -- loose files under the asset and mods folders (the game's relative paths, "assets/..." and
    // "mods/..."). The roots default to "assets" and "mods" in the working folder. Each file is
    // opened through the roots' guard and read from what was opened: a link leading out of its root
    // is refused when the file is opened, and only regular files are read (a named pipe never
    // holds the game).
    // Every read states its bound; an image or a sound file larger than its own is refused.
    static constexpr uint64_t kMaxImageFileBytes = gfx::BitmapData::kMaxFileBytes;
    static constexpr uint64_t kMaxSoundFileBytes = uint64_t(512) << 20;
    static constexpr uint64_t kMaxFontFileBytes = uint64_t(64) << 20;
    static void setFileRoots(const std::vector<std::string>& roots);
    // The checked path of a file name from data or scripts; nullopt when it would leave the roots.
    static std::optional<std::string> safeFilePath(const std::string& name);
    static bool fileExists(const std::string& name);
    // Raise rt::Exception "Path not allowed: <name>" or the read error; a file larger than `limit`
    // is refused before it is read ("Cannot read <name>: larger than <limit> bytes").
    static std::string readFileText(const std::string& name, uint64_t limit);
    // A sound under mods/ is charged to rt::ModMemory, and so is any sound made while a script runs
    // (an rt::MemoryBudget is current), the game's own files included; the game's own otherwise is not.
    static rt::Ref<media::Sound> soundFromFile(const std::string& name, media::SoundLoad mode = media::SoundLoad::Auto);
    // The image's header is read and checked (sizes, the account of mods' data for a file under
    // mods/) before the rest of the file is read.
    static rt::Ref<gfx::BitmapData> bitmapFromFile(const std::string& name);
    // As imageSize, for a loose file opened through the guard.
    static std::optional<gfx::BitmapData::Size> imageFileSize(const std::string& name);

    // -- watching what is asked for (a test that walks the screens): the watcher hears every load
    // through the getters and the loose-file reads, found or not, and every name the game answers
    // with a stand-in (note). One watcher at a time; an empty function removes it.
    enum class Lookup { Found, Missing, Fallback };
    using Watcher = std::function<void(const std::string& name, Lookup outcome)>;
    static void setWatcher(Watcher watcher);
    // Tells the watcher, when there is one, about a name the game looked up on its own (a probe
    // that found nothing, a stand-in served in its place).
    static void note(const std::string& name, Lookup outcome);

    // Forgets every library, cache, root and the watcher (tests).
    static void reset();
};

}  // namespace assets
