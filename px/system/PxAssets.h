// PxAssets: the engine's small asset layer (statics only). The built-in font names and the default
// sound extension, turning an asset id, a class or a bitmap into a bitmap, a cache key or a sound,
// the vector logo the preloader draws, and the registration of the engine's own embedded assets
// ("px/images/...", "px/sounds/...") in the default asset library.
//
// PxXmlAsset and PxJsonAsset (same file, small value wrappers): either parsed data or a text that
// is an asset id or the data itself.
#pragma once

#include <memory>
#include <optional>
#include <pugixml.hpp>
#include <string>

#include "platform/display/Graphics.h"
#include "platform/gfx/BitmapData.h"
#include "platform/media/Sound.h"
#include "runtime/ClassInfo.h"
#include "runtime/Value.h"

namespace px {

class PxAtlasFrames;

class PxAssets : public rt::Object {
    RT_CLASS(PxAssets)
public:
    // Family names; the text layer maps both to fonts the system provides.
    static std::string FONT_DEFAULT;
    static std::string FONT_DEBUGGER;
    static std::string defaultSoundExtension;

    // Five filled polygons on a 100 x 100 unit square.
    static void drawLogo(display::Graphics& graphics);
    // A fresh (uncached) bitmap of the asset; null, with "Could not find a BitmapData asset with ID
    // '<id>'." logged as an error, when there is no such asset.
    static rt::Ref<gfx::BitmapData> getBitmapData(const std::string& id);
    // A new instance of the class made without arguments, when it is a bitmap; else null.
    static rt::Ref<gfx::BitmapData> getBitmapFromClass(const rt::ClassInfo* cls);
    // A bitmap (itself), a class (getBitmapFromClass) or an asset id (getBitmapData); else null.
    static rt::Ref<gfx::BitmapData> resolveBitmapData(const rt::Value& graphic);
    // The key when given; else a class's full name or an asset id's text; null for a bitmap or
    // anything else.
    static std::optional<std::string> resolveKey(const rt::Value& graphic, const std::optional<std::string>& key = {});
    // The sound of the id, with "." + defaultSoundExtension appended unless it ends in ".mp3",
    // ".ogg" or ".wav"; cached by the asset library; null when missing.
    static rt::Ref<media::Sound> getSound(const std::string& id);
    // The frames of the on-screen virtual input (eleven, in the order of its frame list).
    static rt::Ref<PxAtlasFrames> getVirtualInputFrames();

    // Makes the engine's embedded assets ("px/...") reachable by their ids through the default
    // library (created empty when there is none). Ids the library already lists stay as they are,
    // so the game's asset folder can replace an engine asset. Safe to call again.
    static void registerEngineAssets();
};

class PxXmlAsset {
public:
    using Document = std::shared_ptr<pugi::xml_document>;
    PxXmlAsset(std::string text) : text_(std::move(text)) {}
    PxXmlAsset(const char* text) : text_(text) {}
    PxXmlAsset(Document document) : document_(std::move(document)) {}

    // The wrapped document; for a text, the asset of that id when there is one, else the text
    // itself, parsed. Parse errors raise.
    Document getXml() const;
    static Document fromPath(const std::string& id);
    static Document fromXmlString(const std::string& text);

private:
    std::optional<std::string> text_;
    Document document_;
};

class PxJsonAsset {
public:
    PxJsonAsset(rt::Value value) : value_(std::move(value)) {}
    PxJsonAsset(const char* text) : value_(rt::Value(std::string(text))) {}

    // A text is parsed (the asset of that id when there is one, else the text itself); any other
    // value is returned as it is.
    rt::Value getData() const;
    static rt::Value fromPath(const std::string& id);
    static rt::Value fromDataString(const std::string& text);

private:
    rt::Value value_;
};

}  // namespace px
