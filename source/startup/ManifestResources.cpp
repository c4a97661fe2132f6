// Start-up registration of the asset libraries.
#include "source/startup/ManifestResources.h"

#include <filesystem>

#include "platform/assets/AssetLibrary.h"
#include "platform/assets/Assets.h"
#include "platform/assets/EmbeddedResources.h"
#include "platform/os/Os.h"
#include "platform/text/Font.h"
#include "platform/text/FontFace.h"
#include "runtime/Bind.h"
#include "runtime/Exception.h"
#include "runtime/Files.h"
#include "runtime/Path.h"

namespace game {

std::vector<std::string> ManifestResources::preloadLibraries;
std::vector<std::string> ManifestResources::preloadLibraryNames;
std::string ManifestResources::rootPath;
std::map<std::string, std::string> ManifestResources::libraryPaths;

void ManifestResources::init(const rt::Value& config) {
    preloadLibraries.clear();
    preloadLibraryNames.clear();
    libraryPaths.clear();
    rootPath.clear();
    bool configured = false;
    if (!config.isNull() && rt::hasField(config, "rootPath")) {
        rt::Value root = rt::getField(config, "rootPath", rt::NullMode::Lenient);
        if (!root.isNull()) {
            rootPath = root.isString() ? root.asString() : root.toString();
            if (rootPath.empty() || rootPath.back() != '/') rootPath += '/';
            configured = true;
        }
    }
    if (!configured) rootPath = os::executableFolder();

    registerFonts();

    // "videos" is an empty library that exists from the start.
    std::string videos = R"({"name": "videos", "assets": []})";
    if (auto embedded = assets::EmbeddedResources::get("manifest/videos.json"))
        videos.assign(embedded->begin(), embedded->end());
    assets::Assets::registerLibrary("videos", assets::AssetLibrary::fromManifestText(videos, "", true));

    for (const char* name : {"songs", "shared", "default"}) {
        libraryPaths[name] = rootPath + "manifest/" + name + ".json";
    }
    for (const char* name : {"videos", "songs", "shared", "default"}) {
        if (assets::Assets::getLibrary(name)) {
            preloadLibraries.push_back(name);
        } else {
            preloadLibraryNames.push_back(name);
        }
    }
}

void ManifestResources::registerFonts() {
    // The overlay's font is the one read from a file; without the file a free font stands in
    // under its name, as it does for the four the program names but does not ship.
    const std::string overlay = rootPath + kOverlayFontId;
    std::error_code ec;
    rt::Ref<text::Font> font;
    if (std::filesystem::is_regular_file(overlay, ec)) font = text::Font::fromFile(overlay, kOverlayFontId);
    if (!font) text::Font::standIn(kOverlayFontFamily, kOverlayFontId, "DejaVu Sans");
    text::Font::standIn("Pixel Arial 11 Bold", "assets/fonts/pixel.otf", text::FontRegistry::kPixelFamily, true);
    text::Font::standIn("VCR OSD Mono", "assets/fonts/vcr.ttf", text::FontRegistry::kMonoDisplayFamily);
    text::Font::standIn("Nokia Cellphone FC Small", "px/fonts/nokiafc22.ttf", text::FontRegistry::kPixelFamily);
    text::Font::standIn("Monsterrat", "px/fonts/monsterrat.ttf", "DejaVu Sans");
}

void ManifestResources::loadLibrary(const std::string& name) {
    auto it = libraryPaths.find(name);
    if (it == libraryPaths.end()) rt::throwError("There is no asset library \"" + name + "\"");
    // A manifest's own "rootPath" is relative to the folder the manifests are read from.
    std::string base = rootPath.empty() ? "." : rootPath;
    if (base.size() > 1 && base.back() == '/') base.pop_back();
    assets::Assets::registerLibrary(name, assets::AssetLibrary::fromManifestFile(it->second, base));
}

void ManifestResources::registerScannedLibraries() {
    const char* manifests[][2] = {
        {"songs", R"({"name": "songs", "rootPath": "assets/songs", "scan": {"prefix": "assets/songs/"}})"},
        {"shared", R"({"name": "shared", "rootPath": "assets/shared", "scan": {"prefix": "assets/shared/"}})"},
        {"default", R"({"name": "default", "rootPath": "assets",
                        "scan": {"prefix": "assets/", "exclude": ["shared", "songs", "embedded"]}})"},
    };
    for (const auto& m : manifests)
        assets::Assets::registerLibrary(m[0], assets::AssetLibrary::fromManifestText(m[1], "."));
}

std::function<void()> ManifestResources::libraryLoader(const std::string& name) {
    return [name] { loadLibrary(name); };
}

RT_REGISTER_CLASS(ManifestResources, "ManifestResources", rt::Object) {
    b.staticField("preloadLibraries", &ManifestResources::preloadLibraries);
    b.staticField("preloadLibraryNames", &ManifestResources::preloadLibraryNames);
    // Manifests and the overlay font are read from the root path, so by name it reads but cannot be
    // moved; a root named in init's configuration must be one of the folders scripts may read.
    b.staticProperty("rootPath", [] { return rt::Value(ManifestResources::rootPath); });
    b.rawStaticMethod("init", [](rt::Args a) {
        rt::Value config = a.empty() ? rt::Value() : a[0];
        if (!config.isNull() && rt::hasField(config, "rootPath")) {
            rt::Value root = rt::getField(config, "rootPath", rt::NullMode::Lenient);
            std::string text = root.isString() ? root.asString() : root.toString();
            if (!root.isNull() && !rt::FilePolicy::readable(text)) rt::throwError("Path not allowed: " + text);
        }
        ManifestResources::init(config);
        return rt::Value();
    });
    b.staticMethod("loadLibrary", &ManifestResources::loadLibrary);
}

}  // namespace game
