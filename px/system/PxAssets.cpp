// PxAssets: lookups, the logo drawing, the engine's embedded assets and the XML/JSON wrappers.
#include "px/system/PxAssets.h"

#include "platform/assets/Assets.h"
#include "platform/assets/EmbeddedResources.h"
#include "platform/display/Graphics.h"
#include "px/PxG.h"
#include "px/graphics/PxGraphic.h"
#include "px/graphics/frames/PxAtlasFrames.h"
#include "px/system/PxEmbeddedAssets.h"
#include "runtime/Bind.h"
#include "runtime/Json.h"
#include "runtime/Text.h"
#include "runtime/Xml.h"

namespace px {

std::string PxAssets::FONT_DEFAULT = "Nokia Cellphone FC Small";
std::string PxAssets::FONT_DEBUGGER = "Monsterrat";
// Without the dot, which getSound() puts in. Scripts can change it through the static binding.
std::string PxAssets::defaultSoundExtension = "ogg";

namespace {

// One filled polygon. The point list ends on its first point, which closes the outline. The
// initializer_list does not own its points; they last because `kLogo` is brace-initialised at
// namespace scope.
struct LogoPart {
    uint32_t color;
    std::initializer_list<std::pair<double, double>> points;
};

// Centre octagon first; each corner piece shares one edge with it, and the middle of each side of
// the square stays open.
const LogoPart kLogo[] = {
    {0x00B922, {{50, 13}, {51, 13}, {87, 50}, {87, 51}, {51, 87}, {50, 87}, {13, 51}, {13, 50}, {50, 13}}},
    {0xFFC132, {{0, 0}, {25, 0}, {50, 13}, {13, 50}, {0, 25}, {0, 0}}},
    {0xF5274E, {{100, 0}, {75, 0}, {51, 13}, {87, 50}, {100, 25}, {100, 0}}},
    {0x3641FF, {{0, 100}, {25, 100}, {50, 87}, {13, 51}, {0, 75}, {0, 100}}},
    {0x04CDFB, {{100, 100}, {75, 100}, {51, 87}, {87, 51}, {100, 75}, {100, 100}}},
};

}  // namespace

// Draws in a 100 by 100 square from the origin of `graphics`, without clearing or scaling; the
// caller sets any size or offset beforehand.
void PxAssets::drawLogo(display::Graphics& graphics) {
    for (const auto& part : kLogo) {
        graphics.beginFill(part.color, 1);
        bool first = true;
        for (auto [x, y] : part.points) {
            // The first point only places the pen; a line to it would start from wherever the
            // previous part ended.
            if (first) {
                graphics.moveTo(x, y);
                first = false;
            } else {
                graphics.lineTo(x, y);
            }
        }
        graphics.endFill();
    }
}

// Checks the id without an asset type. An unknown id logs an error and gives null, so callers have
// to test the result.
rt::Ref<gfx::BitmapData> PxAssets::getBitmapData(const std::string& id) {
    if (assets::Assets::exists(id)) return assets::Assets::getBitmapData(id, false);
    PxG::error("Could not find a BitmapData asset with ID '" + id + "'.");
    return nullptr;
}

rt::Ref<gfx::BitmapData> PxAssets::getBitmapFromClass(const rt::ClassInfo* cls) {
    // A class that can't be constructed gives null here instead of failing in construct().
    if (!cls || !cls->canConstruct()) return nullptr;
    rt::Ref<rt::Object> made = cls->construct({});
    // If the new object is not a bitmap the cast gives null, and `made` releases the object on
    // return.
    return rt::Ref<gfx::BitmapData>(dynamic_cast<gfx::BitmapData*>(made.get()));
}

// Accepts a bitmap, a class that builds one, or an asset id, tried in that order. Anything else
// gives null without an error; only an unknown id logs one.
rt::Ref<gfx::BitmapData> PxAssets::resolveBitmapData(const rt::Value& graphic) {
    if (auto* bitmap = graphic.as<gfx::BitmapData>()) return rt::Ref<gfx::BitmapData>(bitmap);
    if (auto* cls = graphic.classValue()) return getBitmapFromClass(cls);
    if (graphic.isString()) return getBitmapData(graphic.asString());
    return nullptr;
}

// A key passed in wins over the graphic. Otherwise a class gives its name and a string is its own
// key, so the same id maps to the same key each time. A bitmap without a key gives none, as it has
// no name to use.
std::optional<std::string> PxAssets::resolveKey(const rt::Value& graphic, const std::optional<std::string>& key) {
    if (key) return key;
    if (auto* cls = graphic.classValue()) return cls->name();
    if (graphic.isString()) return graphic.asString();
    return std::nullopt;
}

rt::Ref<media::Sound> PxAssets::getSound(const std::string& id) {
    std::string full = id;
    // With the default extension "ogg", "theme" becomes "theme.ogg" and "theme.wav" stays as it
    // is. Any other ending counts as part of the name: "theme.v2" becomes "theme.v2.ogg".
    if (!rt::endsWith(id, ".mp3") && !rt::endsWith(id, ".ogg") && !rt::endsWith(id, ".wav")) {
        full += "." + defaultSoundExtension;
    }
    return assets::Assets::getSound(full, true);
}

// Pairs the embedded sheet image with its description: the bitmap is wrapped as a graphic, and the
// data's text is what the packer parser reads the frames from.
rt::Ref<PxAtlasFrames> PxAssets::getVirtualInputFrames() {
    auto bitmap = rt::make<GraphicVirtualInput>(0, 0);
    auto graphic = PxGraphic::fromBitmapData(bitmap);
    auto data = rt::make<VirtualInputData>();
    return PxAtlasFrames::fromSpriteSheetPacker(rt::Value(static_cast<rt::Object*>(graphic.get())),
                                                rt::Value(data->toString()));
}

// Can run more than once: names the library already has are skipped, so an entry registered
// earlier under the same name keeps its place.
void PxAssets::registerEngineAssets() {
    auto library = assets::Assets::getLibrary("default");
    if (!library) {
        // An empty manifest gives a library to add to when none is registered under "default".
        library = assets::AssetLibrary::fromManifestText(R"({"name": "default", "assets": []})", "", true);
        assets::Assets::registerLibrary("default", library);
    }
    for (const std::string& name : assets::EmbeddedResources::names()) {
        // Searching backwards from position 0 can only match at the start, so this tests for a
        // prefix: "px/a.png" passes and "maps/px/a.png" does not.
        if (name.rfind("px/", 0) != 0 || library->exists(name)) continue;
        library->addEmbedded(name, name, assets::assetTypeForPath(name));
    }
}

// ---- XML and JSON wrappers

PxXmlAsset::Document PxXmlAsset::getXml() const {
    // A document that was set wins over the text. One parsed below is not stored, so each call
    // without a set document parses again.
    if (document_) return document_;
    // The conditional yields a temporary string, and binding it to a const reference keeps it
    // alive to the end of the function.
    const std::string& text = text_ ? *text_ : std::string();
    // The text may be an asset id or the XML itself: if an asset of that name exists it is read,
    // otherwise the text is parsed directly.
    return assets::Assets::exists(text) ? fromPath(text) : fromXmlString(text);
}

PxXmlAsset::Document PxXmlAsset::fromPath(const std::string& id) {
    return fromXmlString(assets::Assets::getText(id));
}

PxXmlAsset::Document PxXmlAsset::fromXmlString(const std::string& text) {
    return Document(rt::Xml::parse(text));
}

rt::Value PxJsonAsset::getData() const {
    // A value that is not a string is taken as data already parsed and returned as it is. A string
    // is an asset id or JSON text, told apart as in PxXmlAsset::getXml().
    if (!value_.isString()) return value_;
    const std::string text = value_.asString();
    return assets::Assets::exists(text) ? fromPath(text) : fromDataString(text);
}

rt::Value PxJsonAsset::fromPath(const std::string& id) {
    return fromDataString(assets::Assets::getText(id));
}

rt::Value PxJsonAsset::fromDataString(const std::string& text) {
    return rt::Json::parse(text);
}

RT_REGISTER_CLASS(PxAssets, "px.system.PxAssets", rt::Object) {
    b.staticField("FONT_DEFAULT", &PxAssets::FONT_DEFAULT);
    b.staticField("FONT_DEBUGGER", &PxAssets::FONT_DEBUGGER);
    b.staticField("defaultSoundExtension", &PxAssets::defaultSoundExtension);
    b.rawStaticMethod("getBitmapData", [](rt::Args a) {
        return rt::Value(
            static_cast<rt::Object*>(PxAssets::getBitmapData(a.empty() ? std::string() : a[0].toString()).get()));
    });
    b.rawStaticMethod("resolveBitmapData", [](rt::Args a) {
        return rt::Value(static_cast<rt::Object*>(PxAssets::resolveBitmapData(a.empty() ? rt::Value() : a[0]).get()));
    });
    b.rawStaticMethod("resolveKey", [](rt::Args a) {
        std::optional<std::string> key;
        if (a.size() > 1 && !a[1].isNull()) key = a[1].toString();
        auto k = PxAssets::resolveKey(a.empty() ? rt::Value() : a[0], key);
        // No key reaches the script as null, which it can tell from a key that is a string.
        return k ? rt::Value(*k) : rt::Value();
    });
    b.rawStaticMethod("getSound", [](rt::Args a) {
        return rt::Value(
            static_cast<rt::Object*>(PxAssets::getSound(a.empty() ? std::string() : a[0].toString()).get()));
    });
    b.rawStaticMethod("getVirtualInputFrames", [](rt::Args) {
        return rt::Value(static_cast<rt::Object*>(PxAssets::getVirtualInputFrames().get()));
    });
    b.rawStaticMethod("drawLogo", [](rt::Args a) {
        // With no argument, or one that is not a Graphics, nothing is drawn and the call still
        // returns null.
        if (auto* graphics = a.empty() ? nullptr : dynamic_cast<display::Graphics*>(a[0].object()))
            PxAssets::drawLogo(*graphics);
        return rt::Value();
    });
    b.rawStaticMethod("getBitmapFromClass", [](rt::Args a) {
        return rt::Value(PxAssets::getBitmapFromClass(a.empty() ? nullptr : a[0].classValue()));
    });
}

}  // namespace px
