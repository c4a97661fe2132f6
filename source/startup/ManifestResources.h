// ManifestResources: the asset libraries and fonts the program registers at start (statics only).
// "videos" is built into the program and registered at once; "songs", "shared" and "default" are
// read from the manifest files in the executable's folder when the preloader loads them by name.
//
// Owns nothing itself: registered libraries belong to the asset functions (assets::Assets).
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "runtime/ClassInfo.h"
#include "runtime/Value.h"

namespace game {

class ManifestResources : public rt::Object {
    RT_CLASS(ManifestResources)
public:
    // Libraries already registered for the preloader (by name: only "videos" after init).
    static std::vector<std::string> preloadLibraries;
    // Libraries the preloader loads from their manifests, in this order: "songs", "shared", "default".
    static std::vector<std::string> preloadLibraryNames;
    // Folder of the manifests, ending in "/": a configuration's "rootPath", else the executable's folder.
    static std::string rootPath;
    // Library name -> manifest file, recorded by init.
    static std::map<std::string, std::string> libraryPaths;

    // The overlay's font: read from `rootPath` + this id when the file is there.
    static constexpr const char* kOverlayFontId = "mods/fonts/KingDivudazodo-lpY0.ttf";
    static constexpr const char* kOverlayFontFamily = "King Divudazodo";

    // `config` may be null or a record; its "rootPath" field (text) replaces the executable's folder.
    // Registers the fonts, the "videos" library and the manifest paths.
    static void init(const rt::Value& config = rt::Value());
    // The five fonts, in order: the overlay's, the pixel font, the VCR font, the engine's small
    // and default fonts. Fonts the program does not ship are drawn with free stand-ins under their
    // own names (the text layer's substitutes).
    static void registerFonts();
    // Reads the library's manifest (from libraryPaths) and registers it. A missing or broken
    // manifest raises rt::Exception naming the file; the library stays unregistered.
    static void loadLibrary(const std::string& name);
    // The loader the preloader calls for one name of preloadLibraryNames.
    static std::function<void()> libraryLoader(const std::string& name);
    // Registers "songs", "shared" and "default" scanned from the assets/ folder under the working
    // folder instead of read from manifests: for tools and tests run in a source tree.
    static void registerScannedLibraries();
};

}  // namespace game
