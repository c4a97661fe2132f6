// Asset lookup in the mod folders and the asset libraries, and the image and sound caches.
//
// Sections: statics; names and ids; mod folders; files and text; images, sounds and atlases;
// caches.
#include "source/data/Paths.h"

#include <algorithm>
#include <limits>
#include <unordered_set>

#include "platform/assets/Assets.h"
#include "px/PxG.h"
#include "px/PxGame.h"
#include "px/graphics/frames/PxAtlasFrames.h"
#include "px/sound/PxSound.h"
#include "px/system/frontEnds/BitmapFrontEnd.h"
#include "px/system/frontEnds/SoundFrontEnd.h"
#include "runtime/Exception.h"
#include "runtime/Files.h"
#include "runtime/Json.h"
#include "runtime/ModMemory.h"
#include "runtime/Path.h"
#include "runtime/Text.h"
#include "runtime/Trace.h"
#include "source/data/AssetName.h"
#include "source/data/CoolUtil.h"

namespace game {

// -- statics

namespace {

const std::vector<std::string> kIgnoreModFolders = {
    "characters", "custom_events", "custom_notetypes", "data",  "songs", "music",   "sounds",      "shaders",
    "videos",     "images",        "stages",           "weeks", "fonts", "scripts", "achievements"};

std::vector<std::string> defaultExclusions() {
    return {"assets/music/freakyMenu." + Paths::SOUND_EXT, "assets/shared/music/breakfast." + Paths::SOUND_EXT,
            "assets/shared/music/tea-time." + Paths::SOUND_EXT};
}

bool onDisk(const std::string& path) {
    return !path.empty() && rt::Files::exists(path);
}

bool contains(const std::vector<std::string>& list, const std::string& key) {
    return std::find(list.begin(), list.end(), key) != list.end();
}

// The current mod folder when it names a folder directly under mods/; else none.
const std::string* currentMod() {
    const std::string& dir = Paths::currentModDirectory;
    if (dir.empty()) return nullptr;
    if (!AssetName::isFolder(dir)) {
        AssetName::traceRefused("mod folder", dir);
        return nullptr;
    }
    return &dir;
}

const char* const kMissingImage = "oh no its returning null NOOOO";

// A key from data or a script, checked on its own before a folder is put in front of it, so an
// absolute name is refused even where the joined path would not be absolute.
bool usableKey(const std::string& key) {
    if (AssetName::isRelative(key)) return true;
    AssetName::traceRefused("asset name", key);
    return false;
}

}  // namespace

std::string Paths::SOUND_EXT = "ogg";
std::string Paths::VIDEO_EXT = "mp4";
std::optional<std::string> Paths::currentLevel;
std::string Paths::currentModDirectory;
rt::Ref<rt::Array> Paths::globalMods = rt::make<rt::Array>();
std::vector<std::string> Paths::ignoreModFolders = kIgnoreModFolders;
std::map<std::string, px::PxGraphic::Ref> Paths::currentTrackedAssets;
std::map<std::string, rt::Ref<media::Sound>> Paths::currentTrackedSounds;
std::vector<std::string> Paths::localTrackedAssets;
std::vector<std::string> Paths::dumpExclusions = defaultExclusions();
std::set<std::string> Paths::keptByOthers_;
std::map<std::string, int64_t> Paths::refusedBytes_;
std::map<std::string, uint64_t> Paths::askedAt_;
uint64_t Paths::asks_ = 0;
std::map<uint64_t, Paths::Leaving> Paths::leaving_;
std::unordered_map<std::string, uint64_t> Paths::leavingAsk_;
int64_t Paths::room_ = 0;
std::function<void(const std::string&)> Paths::debugText;

namespace {
// Every switch of states the engine runs lets go of what the leaving state held.
[[maybe_unused]] const bool kLetsGoAtSwitches =
    (px::PxGame::stateLeft = &Paths::letGoOfLeavingState, px::PxGame::stateMade = &Paths::letGoOfUnclaimed, true);
}  // namespace

// -- names and ids

std::string Paths::getPreloadPath(const std::string& file) {
    if (!AssetName::isRelative(file)) {
        AssetName::traceRefused("asset name", file);
        return "";
    }
    return "assets/" + file;
}

std::string Paths::getLibraryPathForce(const std::string& file, const std::string& library) {
    if (!AssetName::isFolder(library)) {
        AssetName::traceRefused("library name", library);
        return "";
    }
    if (!AssetName::isRelative(file)) {
        AssetName::traceRefused("asset name", file);
        return "";
    }
    return library + ":assets/" + library + "/" + file;
}

std::string Paths::getLibraryPath(const std::string& file, const std::string& library) {
    if (library == "preload" || library == "default") return getPreloadPath(file);
    return getLibraryPathForce(file, library);
}

std::string Paths::getPath(const std::string& file, Type type, const Library& library) {
    if (library) return getLibraryPath(file, *library);
    if (!AssetName::isRelative(file)) {
        AssetName::traceRefused("asset name", file);
        return "";
    }
    // A level name a script wrote that is no folder counts as no level.
    if (currentLevel && AssetName::isFolder(*currentLevel)) {
        if (*currentLevel != "shared") {
            std::string id = getLibraryPathForce(file, *currentLevel);
            if (assets::Assets::exists(id, type)) return id;
        }
        std::string id = getLibraryPathForce(file, "shared");
        if (assets::Assets::exists(id, type)) return id;
    }
    return getPreloadPath(file);
}

std::string Paths::file(const std::string& file, Type type, const Library& library) {
    return getPath(file, type, library);
}
std::string Paths::txt(const std::string& key, const Library& library) {
    return usableKey(key) ? getPath("data/" + key + ".txt", assets::AssetType::TEXT, library) : "";
}
std::string Paths::xml(const std::string& key, const Library& library) {
    return usableKey(key) ? getPath("data/" + key + ".xml", assets::AssetType::TEXT, library) : "";
}
std::string Paths::json(const std::string& key, const Library& library) {
    return usableKey(key) ? getPath("data/" + key + ".json", assets::AssetType::TEXT, library) : "";
}
std::string Paths::lua(const std::string& key, const Library& library) {
    return usableKey(key) ? getPath(key + ".lua", assets::AssetType::TEXT, library) : "";
}
std::string Paths::shaderFragment(const std::string& key, const Library& library) {
    return usableKey(key) ? getPath("shaders/" + key + ".frag", assets::AssetType::TEXT, library) : "";
}
std::string Paths::shaderVertex(const std::string& key, const Library& library) {
    return usableKey(key) ? getPath("shaders/" + key + ".vert", assets::AssetType::TEXT, library) : "";
}

void Paths::setCurrentLevel(const std::string& name) {
    std::string level = rt::toLowerAscii(name);
    if (!AssetName::isFolder(level)) {
        AssetName::traceRefused("library name", name);
        currentLevel.reset();
        return;
    }
    currentLevel = level;
}

std::string Paths::formatToSongPath(const std::string& path) {
    std::string s = path;
    std::replace(s.begin(), s.end(), ' ', '-');
    if (size_t at = s.find_first_of("~&\\;:<>#"); at != std::string::npos) s[at] = '-';
    if (size_t at = s.find_first_of(".,'\"%?!"); at != std::string::npos) s.erase(at, 1);
    return rt::toLowerAscii(s);
}

// -- mod folders

std::string Paths::mods(const std::string& key) {
    if (!AssetName::isRelative(key)) {
        AssetName::traceRefused("mod file name", key);
        return "";
    }
    return "mods/" + key;
}

std::string Paths::modFolders(const std::string& key) {
    if (!AssetName::isRelative(key)) {
        AssetName::traceRefused("mod file name", key);
        return "";
    }
    if (const std::string* mod = currentMod()) {
        std::string path = "mods/" + *mod + "/" + key;
        if (onDisk(path)) return path;
    }
    for (const rt::Value& entry : globalMods->items) {
        // Scripts may push anything here; only folder names directly under mods/ count.
        if (!entry.isString() || !AssetName::isFolder(entry.asString())) continue;
        std::string path = "mods/" + entry.asString() + "/" + key;
        if (onDisk(path)) return path;
    }
    return "mods/" + key;
}

std::string Paths::modsFont(const std::string& key) {
    return usableKey(key) ? modFolders("fonts/" + key) : "";
}
std::string Paths::modsJson(const std::string& key) {
    return usableKey(key) ? modFolders("data/" + key + ".json") : "";
}
std::string Paths::modsVideo(const std::string& key) {
    return usableKey(key) ? modFolders("videos/" + key + "." + VIDEO_EXT) : "";
}
std::string Paths::modsSounds(const std::string& path, const std::string& key) {
    return usableKey(path) && usableKey(key) ? modFolders(path + "/" + key + "." + SOUND_EXT) : "";
}
std::string Paths::modsImages(const std::string& key) {
    return usableKey(key) ? modFolders("images/" + key + ".png") : "";
}
std::string Paths::modsXml(const std::string& key) {
    return usableKey(key) ? modFolders("images/" + key + ".xml") : "";
}
std::string Paths::modsTxt(const std::string& key) {
    return usableKey(key) ? modFolders("images/" + key + ".txt") : "";
}

std::vector<std::string> Paths::getModDirectories() {
    std::vector<std::string> list;
    if (!rt::Files::isDirectory("mods")) return list;
    std::vector<std::string> names;
    try {
        names = rt::Files::listDirectory("mods");
    } catch (const rt::Exception& e) {
        RT_TRACE(e.value());
        return list;
    }
    // A listing names each entry once, so only the ignored names need a look-up (a set: scripts
    // may make that list long, and mods/ may hold many thousands of folders).
    const std::unordered_set<std::string> ignored(ignoreModFolders.begin(), ignoreModFolders.end());
    for (const std::string& name : names) {
        if (ignored.count(name) || !AssetName::isFolder(name) || !rt::Files::isDirectory("mods/" + name)) continue;
        list.push_back(name);
    }
    return list;
}

rt::Ref<rt::Array> Paths::pushGlobalMods() {
    globalMods = rt::make<rt::Array>();
    for (const std::string& line : CoolUtil::coolTextFile("modsList.txt")) {
        std::vector<std::string> fields = rt::split(line, "|");
        if (fields.size() < 2 || fields[1] != "1") continue;
        const std::string& folder = fields[0];
        if (!AssetName::isFolder(folder)) {
            AssetName::traceRefused("mod folder", folder);
            continue;
        }
        std::string pack = "mods/" + folder + "/pack.json";
        if (!onDisk(pack)) continue;
        try {
            std::string text = assets::Assets::readFileText(pack, kMaxPackBytes);
            if (text.empty()) continue;
            rt::Value runs = rt::getField(rt::Json::parse(text), "runsGlobally", rt::NullMode::Lenient);
            if (!runs.isBool() || !runs.asBool()) continue;
            if (globalMods->length() == kMaxGlobalMods) {
                RT_TRACE("More than " + std::to_string(kMaxGlobalMods) + " mods run globally: " + folder +
                         " and those after it do not");
                break;
            }
            globalMods->push(rt::Value(folder));
        } catch (const rt::Exception& e) {
            RT_TRACE(e.value());
        }
    }
    return globalMods;
}

// -- files and text

std::string Paths::font(const std::string& key) {
    std::string path = modsFont(key);
    if (path.empty()) return "";
    return onDisk(path) ? path : "assets/fonts/" + key;
}

std::string Paths::video(const std::string& key) {
    std::string path = modsVideo(key);
    if (path.empty()) return "";
    return onDisk(path) ? path : "assets/videos/" + key + "." + VIDEO_EXT;
}

bool Paths::fileExists(const std::string& key, Type type, bool, const Library&) {
    if (!AssetName::isRelative(key)) {
        AssetName::traceRefused("asset name", key);
        return false;
    }
    const std::string* mod = currentMod();
    if (mod && onDisk("mods/" + *mod + "/" + key)) return true;
    if (onDisk("mods/" + key)) return true;
    return assets::Assets::exists(getPath(key, type));
}

std::string Paths::getTextFromFile(const std::string& key, bool ignoreMods, uint64_t limit) {
    if (!AssetName::isRelative(key)) {
        AssetName::traceRefused("asset name", key);
        rt::throwError("There is no TEXT asset with an ID of \"" + key + "\"");
    }
    if (!ignoreMods) {
        std::string path = modFolders(key);
        if (onDisk(path)) return assets::Assets::readFileText(path, limit);
    }
    if (onDisk("assets/" + key)) return assets::Assets::readFileText("assets/" + key, limit);
    return assets::Assets::getText(getPath(key, assets::AssetType::TEXT), limit);
}

// -- images, sounds and atlases

px::PxGraphic::Ref Paths::image(const std::string& key, const Library& library) {
    return returnGraphic(key, library);
}

rt::Ref<media::Sound> Paths::sound(const std::string& key, const Library& library) {
    return returnSound("sounds", key, library);
}

rt::Ref<media::Sound> Paths::soundRandom(const std::string& key, int32_t min, int32_t max, const Library& library) {
    return sound(key + std::to_string(px::PxG::random->int_(min, max)), library);
}

rt::Ref<media::Sound> Paths::music(const std::string& key, const Library& library) {
    return returnSound("music", key, library);
}

rt::Ref<media::Sound> Paths::inst(const std::string& song) {
    return songSound(song, "Inst");
}

rt::Ref<media::Sound> Paths::voices(const std::string& song) {
    return songSound(song, "Voices");
}

rt::Ref<media::Sound> Paths::songSound(const std::string& song, const char* part) {
    std::string folder = formatToSongPath(song);
    if (!AssetName::isFolder(folder)) {
        AssetName::traceRefused("song folder", folder);
        return nullptr;
    }
    return returnSound("songs", folder + "/" + part);
}

rt::Ref<px::PxAtlasFrames> Paths::getSparrowAtlas(const std::string& key, const Library& library) {
    return atlas(key, library, true);
}

rt::Ref<px::PxAtlasFrames> Paths::getPackerAtlas(const std::string& key, const Library& library) {
    return atlas(key, library, false);
}

rt::Ref<px::PxAtlasFrames> Paths::atlas(const std::string& key, const Library& library, bool sparrow) {
    // The image and the frame list are found independently, so a mod may replace either alone.
    px::PxGraphic::Ref graphic = returnGraphic(key);
    std::string ext = sparrow ? ".xml" : ".txt";
    std::string modList = sparrow ? modsXml(key) : modsTxt(key);
    bool modHasList = onDisk(modList);
    if (!graphic) graphic = returnGraphic(key, library);
    if (!graphic) return nullptr;
    // The frames read from this image before are the ones the reader would give again: the list
    // (megabytes for a large skin) is not read once more for every sprite that loads it.
    if (px::PxAtlasFrames::Ref cached = px::PxAtlasFrames::findFrame(graphic.get())) return cached;
    try {
        rt::Value list = modHasList ? rt::Value(assets::Assets::readFileText(modList, kMaxFrameListBytes))
                                    : rt::Value(file("images/" + key + ext, assets::AssetType::TEXT, library));
        return sparrow ? px::PxAtlasFrames::fromSparrow(rt::Value(graphic), list)
                       : px::PxAtlasFrames::fromSpriteSheetPacker(rt::Value(graphic), list);
    } catch (const rt::Exception& e) {
        // A broken frame list leaves the sprite without frames, as a missing image does.
        RT_TRACE("Could not read the frames of " + key + ": " + e.value().toString());
        return nullptr;
    }
}

// -- caches

px::PxGraphic::Ref Paths::returnGraphic(const std::string& key, const Library& library) {
    std::string modPath = modsImages(key);
    if (modPath.empty()) return nullptr;
    // A mod's image refused for the pixels mods' images hold reads as missing: the game's own
    // image of that name stands in when there is one. It is read again once there is room for it.
    if (onDisk(modPath) && !stillRefused(modPath)) {
        claimLeaving(modPath);
        auto found = currentTrackedAssets.find(modPath);
        px::PxGraphic::Ref tracked = found != currentTrackedAssets.end() ? found->second : nullptr;
        if (!tracked || tracked->isDestroyed()) {
            currentTrackedAssets.erase(modPath);
            makeRoomFor(modPath, true);
            rt::Ref<gfx::BitmapData> bitmap;
            for (bool again = true; again;) {
                again = false;
                try {
                    bitmap = assets::Assets::bitmapFromFile(modPath);
                } catch (const gfx::BitmapData::PixelsRefused& e) {
                    // What the state that left still holds gives way first.
                    again = makeRoom();
                    if (!again) {
                        refusedBytes_[modPath] = e.bytes();
                        reportRefusal(e.what());
                    }
                } catch (const std::exception& e) {
                    RT_TRACE("Could not load image " + modPath + ": " + e.what());
                    return nullptr;
                }
            }
            tracked = nullptr;
            if (bitmap) {
                room_ -= bitmapBytes(bitmap.get());
                refusedBytes_.erase(modPath);
                tracked = px::PxGraphic::fromBitmapData(bitmap, false, modPath, true);
                if (tracked->persist) keptByOthers_.insert(modPath);
                tracked->persist = true;
                currentTrackedAssets[modPath] = tracked;
            }
        }
        if (tracked) {
            asked(modPath);
            return tracked;
        }
    }

    std::string id = getPath("images/" + key + ".png", assets::AssetType::IMAGE, library);
    if (!id.empty() && assets::Assets::exists(id, assets::AssetType::IMAGE)) {
        claimLeaving(id);
        auto& cache = px::BitmapFrontEnd::instance();
        auto found = currentTrackedAssets.find(id);
        // As above, unless the engine's cache or the assets' have it already (someone else keeps it).
        const bool decoded = (found == currentTrackedAssets.end() || !found->second || found->second->isDestroyed()) &&
                             !cache.get(id) && !assets::Assets::hasCachedBitmapData(id);
        if (decoded) makeRoomFor(id, false);
        auto& tracked = currentTrackedAssets[id];
        if (!tracked || tracked->isDestroyed()) {
            tracked = cache.add(rt::Value(id), false, id);
            if (!tracked) {
                currentTrackedAssets.erase(id);
                RT_TRACE(kMissingImage);
                return nullptr;
            }
            if (decoded) room_ -= bitmapBytes(tracked->bitmap.get());
            if (tracked->persist) keptByOthers_.insert(id);
            tracked->persist = true;
        }
        asked(id);
        return tracked;
    }
    assets::Assets::note("images/" + key + ".png", assets::Assets::Lookup::Missing);
    RT_TRACE(kMissingImage);
    return nullptr;
}

rt::Ref<media::Sound> Paths::returnSound(const std::string& path, const std::string& key, const Library& library) {
    std::string modPath = modsSounds(path, key);
    if (modPath.empty()) return nullptr;
    std::string soundKey = modPath;
    if (!onDisk(modPath)) {
        // Library sounds are read straight from the folder tree: the file behind the id.
        std::string id = getPath(path + "/" + key + "." + SOUND_EXT, assets::AssetType::SOUND, library);
        size_t colon = id.find(':');
        soundKey = colon == std::string::npos ? id : id.substr(colon + 1);
    }
    auto found = currentTrackedSounds.find(soundKey);
    if (found == currentTrackedSounds.end() || !found->second) {
        if (!onDisk(soundKey)) {
            assets::Assets::note(soundKey.empty() ? path + "/" + key : soundKey, assets::Assets::Lookup::Missing);
            RT_TRACE("Could not find sound " + path + "/" + key + " (" + soundKey + ")");
            return nullptr;
        }
        rt::Ref<media::Sound> loaded;
        for (bool again = true; again;) {
            again = false;
            try {
                loaded = assets::Assets::soundFromFile(soundKey);
            } catch (const rt::ModMemory::Refused& e) {
                again = makeRoom();
                if (!again) reportRefusal(e.what());
            } catch (const std::exception& e) {
                // The reason names the file (a rate no device plays, a sound past the bounds or the
                // account): a red line in the play state, as a refused image is.
                reportRefusal(e.what());
            }
        }
        if (!loaded) return nullptr;
        found = currentTrackedSounds.insert_or_assign(soundKey, loaded).first;
    }
    localTrackedAssets.push_back(soundKey);
    return found->second;
}

bool Paths::stillRefused(const std::string& modPath) {
    auto it = refusedBytes_.find(modPath);
    if (it == refusedBytes_.end()) return false;
    if (it->second > rt::ModMemory::left() && (!makeRoom() || it->second > rt::ModMemory::left())) return true;
    refusedBytes_.erase(it);
    return false;
}

void Paths::reportRefusal(const std::string& text) {
    RT_TRACE(text);
    if (debugText) debugText(text);
}

void Paths::excludeAsset(const std::string& key) {
    if (!contains(dumpExclusions, key)) dumpExclusions.push_back(key);
}

int64_t Paths::releaseGraphic(const std::string& key, const px::PxGraphic::Ref& graphic) {
    if (keptByOthers_.erase(key) > 0) return 0;
    auto& cache = px::BitmapFrontEnd::instance();
    if (graphic->useCount > 0) {
        // Still drawn by a live object: the engine's cache frees it once its last user lets go.
        graphic->persist = false;
        return 0;
    }
    const int64_t bytes = bitmapBytes(graphic->bitmap.get());
    assets::Assets::removeBitmapData(key);
    if (cache.get(key) == graphic) cache._cache.erase(key);
    graphic->destroy();
    return bytes;
}

int64_t Paths::bitmapBytes(const gfx::BitmapData* bitmap) {
    return bitmap ? int64_t(bitmap->get_width()) * bitmap->get_height() * gfx::BitmapData::kBytesPerPixel : 0;
}

void Paths::asked(const std::string& key) {
    localTrackedAssets.push_back(key);
    askedAt_.try_emplace(key, ++asks_);
}

void Paths::clearUnusedMemory() {
    std::vector<std::string> keys;
    for (auto& [key, graphic] : currentTrackedAssets) keys.push_back(key);
    std::set<std::string> used(localTrackedAssets.begin(), localTrackedAssets.end());
    for (const std::string& key : keys) {
        if (used.count(key) || contains(dumpExclusions, key)) continue;
        px::PxGraphic::Ref graphic = currentTrackedAssets[key];
        currentTrackedAssets.erase(key);
        askedAt_.erase(key);
        if (graphic) releaseGraphic(key, graphic);
    }
}

void Paths::letGoOfLeavingState() {
    // Marked at an earlier switch whose next state was never made: nothing asked for them since.
    letGoOfUnclaimed();
    room_ = 0;
    for (auto it = currentTrackedAssets.begin(); it != currentTrackedAssets.end();) {
        const px::PxGraphic::Ref graphic = it->second;
        // A graphic a live object still draws (one kept across states) stays, and so do excluded ones.
        if ((graphic && graphic->useCount > 0) || contains(dumpExclusions, it->first)) {
            ++it;
            continue;
        }
        // In the order the leaving state first asked for them (one it never asked for, last).
        auto ask = askedAt_.find(it->first);
        const uint64_t order = ask != askedAt_.end() ? ask->second : ++asks_;
        if (ask != askedAt_.end()) askedAt_.erase(ask);
        if (graphic) {
            leaving_[order] = {it->first, graphic};
            leavingAsk_[it->first] = order;
        }
        it = currentTrackedAssets.erase(it);
    }
    // Only mods' sounds are charged. What still plays across the switch (the menu music, a confirm
    // sound) stays tracked, so the next screen's look-up finds it rather than decoding it again.
    std::unordered_set<const media::Sound*> playing;
    if (px::SoundFrontEnd* front = px::SoundFrontEnd::get()) {
        if (front->music && front->music->get_playing()) playing.insert(front->music->_sound.get());
        if (front->list && front->list->members)
            for (const rt::Value& member : front->list->members->items)
                if (auto* sound = member.as<px::PxSound>(); sound && sound->get_playing())
                    playing.insert(sound->_sound.get());
    }
    for (auto it = currentTrackedSounds.begin(); it != currentTrackedSounds.end();) {
        if (!it->second || it->second->modCharge() == 0 || playing.count(it->second.get()) ||
            contains(dumpExclusions, it->first)) {
            ++it;
            continue;
        }
        assets::Assets::clearCache(it->first);
        it = currentTrackedSounds.erase(it);
    }
}

void Paths::letGoOfUnclaimed() {
    makeRoom();
}

void Paths::claimLeaving(const std::string& key) {
    auto ask = leavingAsk_.find(key);
    if (ask == leavingAsk_.end()) return;
    auto it = leaving_.find(ask->second);
    currentTrackedAssets[key] = std::move(it->second.graphic);
    leaving_.erase(it);
    leavingAsk_.erase(ask);
}

void Paths::makeRoomFor(const std::string& name, bool looseFile) {
    if (leaving_.empty()) return;
    const std::optional<gfx::BitmapData::Size> size =
        looseFile ? assets::Assets::imageFileSize(name) : assets::Assets::imageSize(name);
    // A size the header does not name could be any: all of them go.
    const int64_t side = gfx::BitmapData::kMaxSide;
    const int64_t needed = size ? std::min(size->width, side) * std::min(size->height, side) *
                                      gfx::BitmapData::kBytesPerPixel
                                : std::numeric_limits<int64_t>::max();
    while (room_ < needed && !leaving_.empty()) {
        // Out of the lists before it is let go, so nothing a release does can change them under it.
        Leaving first = std::move(leaving_.begin()->second);
        leaving_.erase(leaving_.begin());
        leavingAsk_.erase(first.key);
        room_ += releaseGraphic(first.key, first.graphic);
    }
}

bool Paths::makeRoom() {
    if (leaving_.empty()) return false;
    // Taken out whole before any is let go, so nothing a release does can change the walk.
    std::map<uint64_t, Leaving> left = std::move(leaving_);
    leaving_.clear();
    leavingAsk_.clear();
    for (const auto& [order, gone] : left) room_ += releaseGraphic(gone.key, gone.graphic);
    return true;
}

void Paths::clearStoredMemory() {
    auto& cache = px::BitmapFrontEnd::instance();
    std::vector<std::pair<std::string, px::PxGraphic::Ref>> cached(cache._cache.begin(), cache._cache.end());
    for (auto& [key, graphic] : cached) {
        if (!graphic || currentTrackedAssets.count(key)) continue;
        // Persistent graphics and graphics something still draws keep their pixels.
        if (graphic->persist || graphic->useCount > 0) continue;
        assets::Assets::removeBitmapData(key);
        cache._cache.erase(key);
        graphic->destroy();
    }

    std::set<std::string> used(localTrackedAssets.begin(), localTrackedAssets.end());
    for (auto it = currentTrackedSounds.begin(); it != currentTrackedSounds.end();) {
        if (used.count(it->first) || contains(dumpExclusions, it->first)) {
            ++it;
            continue;
        }
        assets::Assets::clearCache(it->first);
        it = currentTrackedSounds.erase(it);
    }
    localTrackedAssets.clear();
    assets::Assets::clearCache("songs");
}

void Paths::reset() {
    currentLevel.reset();
    currentModDirectory.clear();
    globalMods = rt::make<rt::Array>();
    ignoreModFolders = kIgnoreModFolders;
    currentTrackedAssets.clear();
    currentTrackedSounds.clear();
    localTrackedAssets.clear();
    dumpExclusions = defaultExclusions();
    keptByOthers_.clear();
    refusedBytes_.clear();
    askedAt_.clear();
    asks_ = 0;
    leaving_.clear();
    leavingAsk_.clear();
    room_ = 0;
}

}  // namespace game
