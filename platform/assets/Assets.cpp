// Library registry, typed getters with caches, and guarded loose-file access.
//
// Sections: state; libraries; lookups; caches; loose files; watching.
#include "platform/assets/Assets.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <map>
#include <optional>

#include "platform/assets/EmbeddedResources.h"
#include "runtime/Exception.h"
#include "runtime/Files.h"
#include "runtime/ModMemory.h"
#include "runtime/ScriptMemory.h"

namespace assets {

// -- state

namespace {

struct State {
    std::vector<std::pair<std::string, rt::Ref<AssetLibrary>>> libraries;
    std::map<std::string, rt::Ref<gfx::BitmapData>> bitmaps;
    std::map<std::string, rt::Ref<media::Sound>> sounds;
    std::map<std::string, rt::Ref<text::Font>> fonts;
    std::vector<std::string> roots = {"assets", "mods"};
    std::unique_ptr<rt::PathGuard> guard;
    std::vector<std::pair<int, std::function<void()>>> changeListeners;
    int nextListenerId = 1;
    Assets::Watcher watcher;
};

State& st() {
    static State s;
    return s;
}

// Walks a copy, so a listener may add or remove listeners.
void notifyChange() {
    auto listeners = st().changeListeners;
    for (auto& entry : listeners) entry.second();
}

struct Split {
    rt::Ref<AssetLibrary> library;
    std::string local;
};

// The library and the id inside it; nothing for unknown libraries and for ids that name
// absolute paths or climb with "..".
std::optional<Split> resolve(const std::string& id) {
    size_t colon = id.find(':');
    std::string lib = colon == std::string::npos ? "default" : id.substr(0, colon);
    std::string local = colon == std::string::npos ? id : id.substr(colon + 1);
    if (!rt::PathGuard::cleanName(local)) return std::nullopt;
    auto l = Assets::getLibrary(lib);
    if (!l) return std::nullopt;
    return Split{l, local};
}

// Whether a script's call runs now (expression code: an rt::MemoryBudget is current), so that what
// is made now is the script's to pay for, whichever file it comes from.
bool scriptAsks() {
    return rt::MemoryBudget::current() != nullptr;
}

// Tells the watcher whether a load found its asset; gives the result back.
template <class T>
T told(const std::string& name, T result) {
    Assets::note(name, result ? Assets::Lookup::Found : Assets::Lookup::Missing);
    return result;
}

// A loose-file read: the watcher hears a failed read as a missing file, then the error goes on.
template <class F>
auto readWatched(const std::string& name, F read) {
    try {
        auto result = read();
        Assets::note(name, Assets::Lookup::Found);
        return result;
    } catch (...) {
        Assets::note(name, Assets::Lookup::Missing);
        throw;
    }
}

template <class Map>
void dropPrefix(Map& m, const std::string& prefix) {
    for (auto it = m.begin(); it != m.end();) {
        it = it->first.compare(0, prefix.size(), prefix) == 0 ? m.erase(it) : std::next(it);
    }
}

}  // namespace

bool Assets::cacheEnabled = true;

// -- libraries

void Assets::registerLibrary(const std::string& name, rt::Ref<AssetLibrary> library) {
    auto& libs = st().libraries;
    for (auto& [n, l] : libs) {
        if (n == name) {
            l = std::move(library);
            notifyChange();
            return;
        }
    }
    libs.emplace_back(name, std::move(library));
    notifyChange();
}

int Assets::addChangeListener(std::function<void()> listener) {
    int id = st().nextListenerId++;
    st().changeListeners.emplace_back(id, std::move(listener));
    return id;
}

void Assets::removeChangeListener(int id) {
    std::erase_if(st().changeListeners, [id](const auto& e) { return e.first == id; });
}

void Assets::unloadLibrary(const std::string& name) {
    std::erase_if(st().libraries, [&](const auto& p) { return p.first == name; });
    clearCache(name + ":");
    if (name == "default") {
        // Ids of the default library have no prefix: drop those that no other library claims.
        auto& s = st();
        auto unprefixed = [](const std::string& id) { return id.find(':') == std::string::npos; };
        std::erase_if(s.bitmaps, [&](const auto& p) { return unprefixed(p.first); });
        std::erase_if(s.sounds, [&](const auto& p) { return unprefixed(p.first); });
        std::erase_if(s.fonts, [&](const auto& p) { return unprefixed(p.first); });
    }
    notifyChange();
}

rt::Ref<AssetLibrary> Assets::getLibrary(const std::string& name) {
    for (auto& [n, l] : st().libraries) {
        if (n == name) return l;
    }
    return nullptr;
}

std::vector<std::string> Assets::libraryNames() {
    std::vector<std::string> out;
    for (auto& [n, l] : st().libraries) out.push_back(n);
    return out;
}

std::vector<std::string> Assets::init(const std::string& rootPath) {
    std::vector<std::string> failed;
    std::string videos = R"({"name": "videos", "assets": []})";
    if (auto embedded = EmbeddedResources::get("manifest/videos.json"))
        videos.assign(embedded->begin(), embedded->end());
    registerLibrary("videos", AssetLibrary::fromManifestText(videos, "", true));
    std::string root = rootPath.empty() ? "." : rootPath;
    if (root.back() == '/') root.pop_back();
    for (const char* name : {"songs", "shared", "default"}) {
        try {
            registerLibrary(name, AssetLibrary::fromManifestFile(root + "/manifest/" + name + ".json", root));
        } catch (const rt::Exception&) {
            failed.push_back(name);
        }
    }
    return failed;
}

// -- lookups

bool Assets::exists(const std::string& id, std::optional<AssetType> type) {
    auto r = resolve(id);
    return r && r->library->exists(r->local, type);
}

std::vector<std::string> Assets::list(std::optional<AssetType> type) {
    std::vector<std::string> out;
    for (auto& [name, lib] : st().libraries) {
        for (auto& id : lib->list(type)) out.push_back(name == "default" ? id : name + ":" + id);
    }
    return out;
}

std::string Assets::getPath(const std::string& id) {
    auto r = resolve(id);
    return r ? r->library->getPath(r->local) : "";
}

std::string Assets::getText(const std::string& id, uint64_t limit) {
    auto r = resolve(id);
    if (!r || !r->library->exists(r->local)) {
        note(id, Lookup::Missing);
        rt::throwError("There is no TEXT asset with an ID of \"" + id + "\"");
    }
    Bytes bytes;
    try {
        bytes = r->library->readBytes(r->local, limit);
    } catch (const rt::Exception&) {
        note(id, Lookup::Missing);
        throw;
    }
    note(id, Lookup::Found);
    return std::string(bytes.begin(), bytes.end());
}

std::shared_ptr<const Bytes> Assets::getBytes(const std::string& id) {
    auto r = resolve(id);
    if (!r || !r->library->exists(r->local)) return told(id, std::shared_ptr<const Bytes>());
    return told(id, r->library->getBytes(r->local));
}

static rt::Ref<gfx::BitmapData> loadBitmap(const std::string& id, bool useCache) {
    auto& cache = st().bitmaps;
    if (useCache && Assets::cacheEnabled) {
        if (auto it = cache.find(id); it != cache.end()) return it->second;
    }
    auto r = resolve(id);
    if (!r || !r->library->exists(r->local, AssetType::IMAGE)) return nullptr;
    rt::Ref<gfx::BitmapData> bmp;
    try {
        // The header first: an image too large for a bitmap is refused before the file is read.
        Bytes head = r->library->readPrefix(r->local, gfx::BitmapData::kHeaderBytes);
        if (head.empty()) return nullptr;
        gfx::BitmapData::checkHeader(head.data(), head.size());
        Bytes bytes = r->library->readBytes(r->local, Assets::kMaxImageFileBytes);
        bmp = gfx::BitmapData::fromBytes(bytes.data(), bytes.size());
    } catch (const rt::Exception&) {
        return nullptr;
    }
    if (useCache && Assets::cacheEnabled) cache[id] = bmp;
    return bmp;
}

std::optional<gfx::BitmapData::Size> Assets::imageSize(const std::string& id) {
    auto r = resolve(id);
    if (!r || !r->library->exists(r->local, AssetType::IMAGE)) return std::nullopt;
    try {
        const Bytes head = r->library->readPrefix(r->local, gfx::BitmapData::kHeaderBytes);
        return gfx::BitmapData::sizeInHeader(head.data(), head.size());
    } catch (const rt::Exception&) {
        return std::nullopt;
    }
}

rt::Ref<gfx::BitmapData> Assets::getBitmapData(const std::string& id, bool useCache) {
    return told(id, loadBitmap(id, useCache));
}

static rt::Ref<media::Sound> loadSound(const std::string& id, bool useCache, bool music) {
    auto& cache = st().sounds;
    if (useCache && Assets::cacheEnabled) {
        if (auto it = cache.find(id); it != cache.end()) return it->second;
    }
    auto r = resolve(id);
    if (!r || !r->library->exists(r->local, AssetType::SOUND)) return nullptr;
    auto bytes = r->library->getBytes(r->local, Assets::kMaxSoundFileBytes);
    if (!bytes) return nullptr;
    bool stream = music || r->library->typeOf(r->local) == AssetType::MUSIC;
    // The libraries are the game's own: their sounds are not charged to mods' data when the game
    // loads them. A copy made for a script is the script's (a cached one is shared, costing nothing
    // more): charged, refused past the bound with the reason, and kept out of the game's cache,
    // which would keep it charged after the script let go.
    const bool forScript = scriptAsks();
    rt::Ref<media::Sound> s;
    try {
        std::optional<rt::ModMemory::GameOwn> own;
        if (!forScript) own.emplace();
        s = media::Sound::fromBytes(bytes, stream ? media::SoundLoad::Stream : media::SoundLoad::Auto, id);
    } catch (const rt::ModMemory::Refused& e) {
        if (forScript) throw rt::ModMemory::Refused("Sound \"" + id + "\"", e.bytes());
        return nullptr;
    } catch (const rt::Exception&) {
        return nullptr;
    }
    if (useCache && Assets::cacheEnabled && !forScript) cache[id] = s;
    return s;
}

rt::Ref<media::Sound> Assets::getSound(const std::string& id, bool useCache) {
    return told(id, loadSound(id, useCache, false));
}

rt::Ref<media::Sound> Assets::getMusic(const std::string& id, bool useCache) {
    return told(id, loadSound(id, useCache, true));
}

static rt::Ref<text::Font> loadFont(const std::string& id, bool useCache) {
    auto& cache = st().fonts;
    if (useCache && Assets::cacheEnabled) {
        if (auto it = cache.find(id); it != cache.end()) return it->second;
    }
    auto r = resolve(id);
    if (!r || !r->library->exists(r->local, AssetType::FONT)) return nullptr;
    auto bytes = r->library->getBytes(r->local, Assets::kMaxFontFileBytes);
    if (!bytes) return nullptr;
    auto font = text::Font::fromBytes(bytes, r->local);
    if (font && useCache && Assets::cacheEnabled) cache[id] = font;
    return font;
}

rt::Ref<text::Font> Assets::getFont(const std::string& id, bool useCache) {
    return told(id, loadFont(id, useCache));
}

// -- caches

bool Assets::hasCachedBitmapData(const std::string& id) {
    return st().bitmaps.count(id) > 0;
}
void Assets::removeBitmapData(const std::string& id) {
    st().bitmaps.erase(id);
}
bool Assets::hasCachedSound(const std::string& id) {
    return st().sounds.count(id) > 0;
}
void Assets::removeSound(const std::string& id) {
    st().sounds.erase(id);
}
void Assets::removeFont(const std::string& id) {
    st().fonts.erase(id);
}

void Assets::clearCache(const std::string& prefix) {
    dropPrefix(st().bitmaps, prefix);
    dropPrefix(st().sounds, prefix);
    dropPrefix(st().fonts, prefix);
}

// -- loose files

void Assets::setFileRoots(const std::vector<std::string>& roots) {
    st().roots = roots;
    st().guard.reset();
}

namespace {

rt::PathGuard& looseGuard() {
    auto& s = st();
    if (!s.guard) {
        std::vector<std::filesystem::path> roots(s.roots.begin(), s.roots.end());
        s.guard = std::make_unique<rt::PathGuard>(roots);
    }
    return *s.guard;
}

// Up to `bytes` from the front of an open file, read in place (pread), so a whole read after it
// still starts at the front.
std::vector<uint8_t> readHead(int fd, size_t bytes) {
    std::vector<uint8_t> head(bytes);
    size_t got = 0;
    while (got < head.size()) {
        ssize_t n = ::pread(fd, head.data() + got, head.size() - got, off_t(got));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += size_t(n);
    }
    head.resize(got);
    return head;
}

// The bytes of a loose file, opened through the guard; raises `what` + the reason. A file larger
// than `limit` is refused by its size, before any of it is read.
// `checkHead`, when given, sees the front of the file (up to `headBytes`) before anything else is
// asked of it: what the header refuses is refused for what it is.
std::vector<uint8_t> looseBytes(const std::string& name, const std::string& what, uint64_t limit,
                                const std::function<void(const uint8_t*, size_t)>& checkHead = nullptr,
                                size_t headBytes = 0) {
    auto clean = rt::PathGuard::cleanName(name);
    if (!clean) rt::throwError("Path not allowed: " + name);
    rt::PathGuard::Opened file = looseGuard().openPath(*clean, O_RDONLY);
    if (file.error == rt::PathGuard::kOutside) rt::throwError("Path not allowed: " + name);
    if (!file) rt::throwError(what + name + ": " + rt::PathGuard::errorText(file.error));
    struct stat st {};
    const bool known = ::fstat(file.file.get(), &st) == 0;
    if (checkHead && known && S_ISREG(st.st_mode)) {
        const std::vector<uint8_t> head = readHead(file.file.get(), std::min<uint64_t>(headBytes, uint64_t(st.st_size)));
        checkHead(head.data(), head.size());
    }
    if (known && uint64_t(st.st_size) > limit)
        rt::throwError(what + name + ": larger than " + std::to_string(limit) + " bytes");
    return rt::Files::readBytes(file.file, *clean, limit);
}

}  // namespace

std::optional<gfx::BitmapData::Size> Assets::imageFileSize(const std::string& name) {
    auto clean = rt::PathGuard::cleanName(name);
    if (!clean) return std::nullopt;
    rt::PathGuard::Opened file = looseGuard().openPath(*clean, O_RDONLY);
    struct stat st {};
    if (!file || ::fstat(file.file.get(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    const std::vector<uint8_t> head =
        readHead(file.file.get(), std::min<uint64_t>(gfx::BitmapData::kHeaderBytes, uint64_t(st.st_size)));
    return gfx::BitmapData::sizeInHeader(head.data(), head.size());
}

std::optional<std::string> Assets::safeFilePath(const std::string& name) {
    auto clean = rt::PathGuard::cleanName(name);
    if (!clean || !looseGuard().contains(*clean)) return std::nullopt;
    return *clean;
}

bool Assets::fileExists(const std::string& name) {
    auto clean = rt::PathGuard::cleanName(name);
    return clean && looseGuard().openPath(*clean, O_PATH);
}

std::string Assets::readFileText(const std::string& name, uint64_t limit) {
    return readWatched(name, [&] {
        std::vector<uint8_t> bytes = looseBytes(name, "Cannot read ", limit);
        return std::string(bytes.begin(), bytes.end());
    });
}

rt::Ref<media::Sound> Assets::soundFromFile(const std::string& name, media::SoundLoad mode) {
    return readWatched(name, [&] {
        auto bytes =
            std::make_shared<const Bytes>(looseBytes(name, "Could not load sound ", Assets::kMaxSoundFileBytes));
        // A mod's sound is charged to the account of mods' data; the game's own (the countdown, the
        // menu music) never is when the game loads it, so a mod filling the account cannot silence
        // the game. What a script asks for is the script's whatever file it came from: a script
        // keeping copies of the game's songs pays for them.
        auto clean = rt::PathGuard::cleanName(name);
        std::optional<rt::ModMemory::GameOwn> own;
        if (!scriptAsks() && (!clean || clean->rfind("mods/", 0) != 0)) own.emplace();
        try {
            return media::Sound::fromBytes(bytes, mode, name);
        } catch (const rt::ModMemory::Refused& e) {
            // Still the account's refusal, so a caller can tell it from a broken file.
            throw rt::ModMemory::Refused("Sound \"" + name + "\"", e.bytes());
        } catch (const rt::Exception& e) {
            rt::throwError("Could not load sound \"" + name + "\": " + e.what());
        }
    });
}

rt::Ref<gfx::BitmapData> Assets::bitmapFromFile(const std::string& name) {
    return readWatched(name, [&] {
        // An image from a mod is charged to the account of mods' data; a refusal names it. The
        // header is checked first, so a refused image is never read whole.
        auto clean = rt::PathGuard::cleanName(name);
        std::optional<gfx::BitmapData::ModCharge> charge;
        if (clean && clean->rfind("mods/", 0) == 0) charge.emplace(*clean);
        std::vector<uint8_t> bytes;
        try {
            bytes = looseBytes(name, "Cannot open image file: ", Assets::kMaxImageFileBytes,
                               &gfx::BitmapData::checkHeader, gfx::BitmapData::kHeaderBytes);
        } catch (const gfx::BitmapData::PixelsRefused&) {
            throw;
        } catch (const rt::Exception& e) {
            if (std::string_view(e.what()).starts_with("Cannot decode image"))
                rt::throwError(std::string(e.what()) + " (" + name + ")");
            throw;
        }
        try {
            return gfx::BitmapData::fromBytes(bytes.data(), bytes.size());
        } catch (const gfx::BitmapData::PixelsRefused&) {
            throw;
        } catch (const rt::Exception& e) {
            rt::throwError(std::string(e.what()) + " (" + name + ")");
        }
    });
}

// -- watching

void Assets::setWatcher(Watcher watcher) {
    st().watcher = std::move(watcher);
}

void Assets::note(const std::string& name, Lookup outcome) {
    // A copy: the watcher may replace itself.
    if (Watcher watcher = st().watcher) watcher(name, outcome);
}

void Assets::reset() {
    auto& s = st();
    s.libraries.clear();
    s.bitmaps.clear();
    s.sounds.clear();
    s.fonts.clear();
    s.roots = {"assets", "mods"};
    s.guard.reset();
    s.watcher = nullptr;
    cacheEnabled = true;
}

}  // namespace assets
