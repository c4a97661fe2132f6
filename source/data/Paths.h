// Paths: where every asset the game reads is found (statics only). It builds the ids of the asset
// libraries ("shared:assets/shared/images/logo.png"), searches the mod folders before them (the
// current mod, the global mods in modsList.txt order, then mods/ itself), keeps the list of global
// mods, reads text files and sprite atlases, and loads images and sounds into caches that screens
// clear as they change.
//
// Every key, library and mod folder name passes AssetName first: a name that could leave
// assets/ or mods/ (absolute, drive letter, backslash, "..") reads as not found (an empty path,
// false, null, or the missing-text error), with a trace line.
//
// Ownership: the caches hold their graphics and sounds. A tracked graphic is persistent in the
// engine's bitmap cache (PxG.bitmap), so state switches leave it alone; the clearing operations
// free its pixels only when nothing else still uses it.
//
// Sections (Paths.cpp): names and ids; mod folders; files and text; images, sounds and atlases;
// caches. Registration for scripts: Paths.bind.cpp.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/assets/AssetLibrary.h"
#include "platform/assets/Assets.h"
#include "platform/media/Sound.h"
#include "px/graphics/PxGraphic.h"
#include "runtime/ClassInfo.h"
#include "runtime/Containers.h"

namespace px {
class PxAtlasFrames;
}

namespace game {

class Paths : public rt::Object {
    RT_CLASS(Paths)
public:
    using Type = std::optional<assets::AssetType>;
    using Library = std::optional<std::string>;

    static std::string SOUND_EXT;  // "ogg"
    static std::string VIDEO_EXT;  // "mp4"
    // The current level's library, lower case; unset until setCurrentLevel.
    static std::optional<std::string> currentLevel;
    // The mod folder searched first ("" for none); written by the week loader, menus and editors.
    static std::string currentModDirectory;
    // Folder names of the mods that run globally, in modsList.txt order (the live list scripts see).
    static rt::Ref<rt::Array> globalMods;
    // Names directly under mods/ that are the root mod's content folders, not mods.
    static std::vector<std::string> ignoreModFolders;

    // ---- Caches
    static std::map<std::string, px::PxGraphic::Ref> currentTrackedAssets;
    static std::map<std::string, rt::Ref<media::Sound>> currentTrackedSounds;
    // Keys asked for since the last clearStoredMemory, with repeats.
    static std::vector<std::string> localTrackedAssets;
    // Keys no clearing drops: the menu music and the two pause tracks.
    static std::vector<std::string> dumpExclusions;

    // ---- Asset-library ids (no file-system access)
    static std::string getPreloadPath(const std::string& file = "");
    static std::string getLibraryPathForce(const std::string& file, const std::string& library);
    static std::string getLibraryPath(const std::string& file, const std::string& library = "preload");
    // The library's id when a library is given; else the current level's, then "shared"'s, when
    // that library has the file; else the preload path.
    static std::string getPath(const std::string& file, Type type = std::nullopt,
                               const Library& library = std::nullopt);
    static std::string file(const std::string& file, Type type = assets::AssetType::TEXT,
                            const Library& library = std::nullopt);
    static std::string txt(const std::string& key, const Library& library = std::nullopt);
    static std::string xml(const std::string& key, const Library& library = std::nullopt);
    static std::string json(const std::string& key, const Library& library = std::nullopt);
    static std::string lua(const std::string& key, const Library& library = std::nullopt);
    static std::string shaderFragment(const std::string& key, const Library& library = std::nullopt);
    static std::string shaderVertex(const std::string& key, const Library& library = std::nullopt);

    // ---- Mod folders
    static std::string mods(const std::string& key = "");
    // The first of the current mod's, the global mods' paths that exists on disk, else "mods/" + key.
    static std::string modFolders(const std::string& key);
    static std::string modsFont(const std::string& key);
    static std::string modsJson(const std::string& key);
    static std::string modsVideo(const std::string& key);
    static std::string modsSounds(const std::string& path, const std::string& key);
    static std::string modsImages(const std::string& key);
    static std::string modsXml(const std::string& key);
    static std::string modsTxt(const std::string& key);
    // Folders directly under mods/ that are mods (not content folders), in listing order.
    static std::vector<std::string> getModDirectories();
    // A mod's pack.json larger than this is refused (traced; the mod runs as one that is not
    // global). At most kMaxGlobalMods mods run globally: every look-up asks each of them.
    static constexpr uint64_t kMaxPackBytes = uint64_t(1) << 20;
    static constexpr int32_t kMaxGlobalMods = 100;
    // Rebuilds globalMods from modsList.txt and the mods' pack.json files; returns it.
    static rt::Ref<rt::Array> pushGlobalMods();
    static rt::Ref<rt::Array> getGlobalMods() { return globalMods; }
    static void setCurrentLevel(const std::string& name);

    // ---- Files and text
    static std::string font(const std::string& key);
    static std::string video(const std::string& key);
    // In the current mod folder, in mods/, or in the asset libraries (global mods are not asked).
    static bool fileExists(const std::string& key, Type type, bool ignoreMods = false,
                           const Library& library = std::nullopt);
    // From the mod folders (unless skipped), then assets/, then the asset libraries; raises the
    // missing-asset error when none has it, and the read error for a file larger than `limit`,
    // refused before it is read (the callers that read a data file of their own pass its bound;
    // a text scripts ask for by name is bounded as the scripts' own files are).
    static constexpr uint64_t kMaxTextBytes = uint64_t(64) << 20;
    static std::string getTextFromFile(const std::string& key, bool ignoreMods = false, uint64_t limit = kMaxTextBytes);
    // The song's folder name (spaces to "-", the first of ~&\;:<># to "-", the first of .,'"%?! removed,
    // lower case). Kept exactly so existing song folders are found; callers that need a folder
    // check it with AssetName::isFolder.
    static std::string formatToSongPath(const std::string& path);

    // ---- Images, sounds and atlases (null when found nowhere)
    static px::PxGraphic::Ref image(const std::string& key, const Library& library = std::nullopt);
    static rt::Ref<media::Sound> sound(const std::string& key, const Library& library = std::nullopt);
    static rt::Ref<media::Sound> soundRandom(const std::string& key, int32_t min, int32_t max,
                                             const Library& library = std::nullopt);
    static rt::Ref<media::Sound> music(const std::string& key, const Library& library = std::nullopt);
    static rt::Ref<media::Sound> inst(const std::string& song);
    static rt::Ref<media::Sound> voices(const std::string& song);
    // An atlas's frame list (a mod's sheet, a note skin) larger than this is refused (traced; the
    // sprite has no frames, as with a missing list).
    static constexpr uint64_t kMaxFrameListBytes = uint64_t(16) << 20;
    static rt::Ref<px::PxAtlasFrames> getSparrowAtlas(const std::string& key, const Library& library = std::nullopt);
    static rt::Ref<px::PxAtlasFrames> getPackerAtlas(const std::string& key, const Library& library = std::nullopt);

    // ---- Caches
    static px::PxGraphic::Ref returnGraphic(const std::string& key, const Library& library = std::nullopt);
    static rt::Ref<media::Sound> returnSound(const std::string& path, const std::string& key,
                                             const Library& library = std::nullopt);
    static void excludeAsset(const std::string& key);
    // An image refused for the pixels mods' and scripts' images hold, or a sound file that does not
    // load (`text` names it): the trace output and debugText.
    static void reportRefusal(const std::string& text);
    // Where such a refusal is shown besides the trace output: the running play state sets it to its
    // red debug line (the one scripts' errors go to); unset, nothing is shown.
    static std::function<void(const std::string& text)> debugText;
    // Frees the tracked graphics not asked for since clearStoredMemory (and not excluded).
    static void clearUnusedMemory();
    // At a switch of states, once the leaving one is destroyed and before the next is made
    // (px::PxGame::stateLeft): the tracked graphics nothing draws any more are marked as leaving,
    // kept while the next state is made so that what it asks for again (the same stage on a retry,
    // the icons the next menu shows) is not decoded again, and the mods' sounds are let go
    // (excluded keys kept). A graphic the next state must decode anew first lets go of as many of
    // the marked ones it has not asked for as its size needs, in the order the state that left
    // first asked for them: what the next state decodes is paid for by what it left behind, so
    // while it is made Paths holds no more than the larger of the two states' pictures, a switch to
    // another stage lets go of the old stage (asked for first) for the new one and keeps the
    // characters both songs show, and one on the same stage decodes nothing.
    static void letGoOfLeavingState();
    // Once the next state is made (px::PxGame::stateMade): the leaving graphics it did not ask for
    // are let go, so what mods' data holds is what is live. A sound the account refuses meanwhile
    // lets go of them first and is tried again, so the next state loads into the whole account.
    static void letGoOfUnclaimed();
    // Frees the engine's cached graphics that Paths does not track and that nothing uses or keeps
    // persistent, drops the sounds not asked for since the last call, starts a new usage list.
    static void clearStoredMemory();

    // Every static back to its start value; caches dropped without freeing anything (tests).
    static void reset();

private:
    // Graphics that were persistent before Paths tracked them: someone else keeps them, so
    // clearing only forgets them.
    static std::set<std::string> keptByOthers_;
    // Mod images refused for want of room, with the bytes each needs: not read again until
    // there is room for them.
    static std::map<std::string, int64_t> refusedBytes_;
    static bool stillRefused(const std::string& modPath);
    // When each tracked graphic was first asked for in the running state (a count of asks).
    static std::map<std::string, uint64_t> askedAt_;
    static uint64_t asks_;
    // A graphic handed out: recorded as used, and when first asked for.
    static void asked(const std::string& key);
    // The graphics of the state that left until the next is made (letGoOfLeavingState), in the
    // order that state first asked for them, and the place of each by key.
    struct Leaving {
        std::string key;
        px::PxGraphic::Ref graphic;
    };
    static std::map<uint64_t, Leaving> leaving_;
    static std::unordered_map<std::string, uint64_t> leavingAsk_;
    // Bytes of pixels let go of from the leaving graphics since the switch, less the bytes of
    // those decoded since: what a new picture may take without holding more than before.
    static int64_t room_;
    // A leaving graphic asked for again is tracked again.
    static void claimLeaving(const std::string& key);
    // Before the picture `name` (a library id, or a loose file) is decoded: the leaving graphics
    // give way, the first asked for first, until the room covers the size its header names (all
    // of them when it names none).
    static void makeRoomFor(const std::string& name, bool looseFile);
    // Lets go of all the leaving graphics now (the next state made, a refused load); true when
    // there were any.
    static bool makeRoom();
    // Lets go of a tracked graphic; the bytes of pixels freed by it now.
    static int64_t releaseGraphic(const std::string& key, const px::PxGraphic::Ref& graphic);
    static int64_t bitmapBytes(const gfx::BitmapData* bitmap);
    static rt::Ref<px::PxAtlasFrames> atlas(const std::string& key, const Library& library, bool sparrow);
    // The song's "Inst" or "Voices" track; refused when its formatted name is no folder name.
    static rt::Ref<media::Sound> songSound(const std::string& song, const char* part);
};

}  // namespace game
