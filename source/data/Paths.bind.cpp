// Paths for scripts: every static field and operation by name. Asset types are the platform's
// type names ("TEXT", "IMAGE", "SOUND"); null or an unknown name means any type.
#include "source/data/Paths.h"
#include "platform/assets/Assets.h"
#include "px/graphics/frames/PxAtlasFrames.h"
#include "runtime/Bind.h"

namespace game {

namespace {

// Opens the asset lookup to scripts through two kinds of binding. Typed ones hand the C++ function
// straight to the binder; raw ones receive the argument list and unpack it with the small helpers
// here, so that omitted or null arguments get a chosen default. On the way back, lists and maps
// are copied into new script containers, while graphics, sounds and atlases are passed as
// references to the shared object.
std::string text(rt::Args a, size_t i, const std::string& fallback = "") {
    if (i >= a.size() || a[i].isNull()) return fallback;
    return a[i].isString() ? a[i].asString() : a[i].toString();
}

// An omitted or null library stays nullopt, which lets Paths::getPath try the current level, then
// "shared", then the preload folder. Any other value names one library and turns that search off.
Paths::Library library(rt::Args a, size_t i) {
    if (i >= a.size() || a[i].isNull()) return std::nullopt;
    return text(a, i);
}

// The fallback covers only an omitted or null argument; a given name goes to assetTypeFrom even
// when it is unknown.
Paths::Type type(rt::Args a, size_t i, Paths::Type fallback = std::nullopt) {
    if (i >= a.size() || a[i].isNull()) return fallback;
    return assets::assetTypeFrom(text(a, i));
}

int32_t integer(rt::Args a, size_t i) {
    return i < a.size() ? a[i].asInt() : 0;
}

rt::Value strings(const std::vector<std::string>& list) {
    auto out = rt::make<rt::Array>();
    for (auto& s : list) out->push(rt::Value(s));
    return rt::Value(out);
}

// A value that is not an array gives an empty list, and elements that are not strings are turned
// into text.
std::vector<std::string> stringsFrom(const rt::Value& v) {
    std::vector<std::string> out;
    if (auto* arr = v.array()) {
        for (auto& e : arr->items) out.push_back(e.isString() ? e.asString() : e.toString());
    }
    return out;
}

// Casting to the base class needs T's full definition, so the header of each type returned through
// here must be included.
template <class T>
rt::Value object(const rt::Ref<T>& r) {
    return rt::Value(static_cast<rt::Object*>(r.get()));
}

// Operations of (key, optional library) giving text.
using KeyLibText = std::string (*)(const std::string&, const Paths::Library&);

}  // namespace

RT_REGISTER_CLASS(Paths, "Paths", rt::Object) {
    // The variable itself is bound, so a script's write changes the next lookup: after "wav" is
    // stored, sound("click") looks for click.wav. Entries already in dumpExclusions keep the
    // extension they were built with.
    b.staticField("SOUND_EXT", &Paths::SOUND_EXT);
    b.staticField("VIDEO_EXT", &Paths::VIDEO_EXT);
    b.staticField("currentLevel", &Paths::currentLevel);
    b.staticField("currentModDirectory", &Paths::currentModDirectory);
    // The getter hands out the live array, so what a script pushes is seen by the next modFolders
    // call.
    b.staticProperty(
        "globalMods", [] { return rt::Value(Paths::globalMods); },
        [](const rt::Value& v) {
            // A value that is not an array becomes a new empty one, because modFolders walks
            // globalMods without a null test.
            Paths::globalMods = v.array() ? rt::Ref<rt::Array>(v.array()) : rt::make<rt::Array>();
        });
    // The getter returns a copy: pushing to it changes nothing until the script assigns the whole
    // array back.
    b.staticProperty(
        "ignoreModFolders", [] { return strings(Paths::ignoreModFolders); },
        [](const rt::Value& v) { Paths::ignoreModFolders = stringsFrom(v); });
    b.staticProperty(
        "dumpExclusions", [] { return strings(Paths::dumpExclusions); },
        [](const rt::Value& v) { Paths::dumpExclusions = stringsFrom(v); });
    b.staticProperty("localTrackedAssets", [] { return strings(Paths::localTrackedAssets); });
    // A snapshot of the keys with the shared graphics as values; removing an entry from it
    // releases nothing in the cache.
    b.staticProperty("currentTrackedAssets", [] {
        auto m = rt::make<rt::Map>();
        for (auto& [k, g] : Paths::currentTrackedAssets) m->set(rt::Value(k), object(g));
        return rt::Value(m);
    });
    b.staticProperty("currentTrackedSounds", [] {
        auto m = rt::make<rt::Map>();
        for (auto& [k, s] : Paths::currentTrackedSounds) m->set(rt::Value(k), object(s));
        return rt::Value(m);
    });

    b.rawStaticMethod("getPreloadPath", [](rt::Args a) { return rt::Value(Paths::getPreloadPath(text(a, 0))); });
    b.rawStaticMethod("getLibraryPathForce",
                      [](rt::Args a) { return rt::Value(Paths::getLibraryPathForce(text(a, 0), text(a, 1))); });
    // Without a library the name "preload" is used, so "data/a.txt" gives "assets/data/a.txt".
    b.rawStaticMethod("getLibraryPath",
                      [](rt::Args a) { return rt::Value(Paths::getLibraryPath(text(a, 0), text(a, 1, "preload"))); });
    b.rawStaticMethod("getPath",
                      [](rt::Args a) { return rt::Value(Paths::getPath(text(a, 0), type(a, 1), library(a, 2))); });
    // Unlike getPath, an omitted or null type means TEXT here, not any type.
    b.rawStaticMethod("file", [](rt::Args a) {
        return rt::Value(Paths::file(text(a, 0), type(a, 1, assets::AssetType::TEXT), library(a, 2)));
    });
    const std::pair<const char*, KeyLibText> keyLib[] = {
        {"txt", &Paths::txt},
        {"xml", &Paths::xml},
        {"json", &Paths::json},
        {"lua", &Paths::lua},
        {"shaderFragment", &Paths::shaderFragment},
        {"shaderVertex", &Paths::shaderVertex},
    };
    for (auto& [name, bound] : keyLib) {
        // A copy, not the binding itself: clang before 16 cannot capture a structured binding.
        const auto fn = bound;
        b.rawStaticMethod(name, [fn](rt::Args a) { return rt::Value(fn(text(a, 0), library(a, 1))); });
    }

    b.staticMethod("mods", &Paths::mods, {rt::Value("")});
    b.staticMethod("modFolders", &Paths::modFolders);
    b.staticMethod("modsFont", &Paths::modsFont);
    b.staticMethod("modsJson", &Paths::modsJson);
    b.staticMethod("modsVideo", &Paths::modsVideo);
    b.staticMethod("modsSounds", &Paths::modsSounds);
    b.staticMethod("modsImages", &Paths::modsImages);
    b.staticMethod("modsXml", &Paths::modsXml);
    b.staticMethod("modsTxt", &Paths::modsTxt);
    b.staticMethod("getModDirectories", &Paths::getModDirectories);
    // Each call replaces the globalMods array, so an array a script took earlier no longer affects
    // lookups.
    b.rawStaticMethod("pushGlobalMods", [](rt::Args) { return rt::Value(Paths::pushGlobalMods()); });
    b.rawStaticMethod("getGlobalMods", [](rt::Args) { return rt::Value(Paths::getGlobalMods()); });
    b.staticMethod("setCurrentLevel", &Paths::setCurrentLevel);

    b.staticMethod("font", &Paths::font);
    b.staticMethod("video", &Paths::video);
    b.rawStaticMethod("fileExists", [](rt::Args a) {
        bool ignoreMods = a.size() > 2 && a[2].asBool();
        return rt::Value(Paths::fileExists(text(a, 0), type(a, 1), ignoreMods, library(a, 3)));
    });
    // Only two arguments are passed on, so the size limit stays at its C++ default and scripts
    // cannot change it.
    b.rawStaticMethod("getTextFromFile", [](rt::Args a) {
        return rt::Value(Paths::getTextFromFile(text(a, 0), a.size() > 1 && a[1].asBool()));
    });
    b.staticMethod("formatToSongPath", &Paths::formatToSongPath);

    b.rawStaticMethod("image", [](rt::Args a) { return object(Paths::image(text(a, 0), library(a, 1))); });
    b.rawStaticMethod("sound", [](rt::Args a) { return object(Paths::sound(text(a, 0), library(a, 1))); });
    // The number drawn is appended to the key, so "miss" with a draw of 2 plays the file miss2. An
    // omitted bound counts as 0.
    b.rawStaticMethod("soundRandom", [](rt::Args a) {
        return object(Paths::soundRandom(text(a, 0), integer(a, 1), integer(a, 2), library(a, 3)));
    });
    b.rawStaticMethod("music", [](rt::Args a) { return object(Paths::music(text(a, 0), library(a, 1))); });
    // Takes a song name, not a path: "Sky Walk" becomes the folder "sky-walk" and the sound
    // songs/sky-walk/Inst.
    b.rawStaticMethod("inst", [](rt::Args a) { return object(Paths::inst(text(a, 0))); });
    b.rawStaticMethod("voices", [](rt::Args a) { return object(Paths::voices(text(a, 0))); });
    b.rawStaticMethod("getSparrowAtlas",
                      [](rt::Args a) { return object(Paths::getSparrowAtlas(text(a, 0), library(a, 1))); });
    b.rawStaticMethod("getPackerAtlas",
                      [](rt::Args a) { return object(Paths::getPackerAtlas(text(a, 0), library(a, 1))); });

    b.rawStaticMethod("returnGraphic",
                      [](rt::Args a) { return object(Paths::returnGraphic(text(a, 0), library(a, 1))); });
    // The folder comes first and the key second: "sounds" and "click" look for sounds/click with
    // SOUND_EXT added.
    b.rawStaticMethod("returnSound",
                      [](rt::Args a) { return object(Paths::returnSound(text(a, 0), text(a, 1), library(a, 2))); });
    b.staticMethod("excludeAsset", &Paths::excludeAsset);
    // The order of these two calls matters: clearUnusedMemory spares the images named in
    // localTrackedAssets, and clearStoredMemory empties that list. Called the other way round, the
    // first drops every tracked image that is neither excluded nor asked for again in between.
    b.staticMethod("clearUnusedMemory", &Paths::clearUnusedMemory);
    b.staticMethod("clearStoredMemory", &Paths::clearStoredMemory);
}

}  // namespace game
