// Embedded resources by class: lookup, decoding and the registrations.
#include "px/system/PxEmbeddedAssets.h"

#include "platform/assets/EmbeddedResources.h"
#include "runtime/Bind.h"
#include "runtime/Exception.h"

namespace px {

std::optional<std::span<const uint8_t>> embeddedResource(const std::string& resourceName) {
    // The name is tried as it stands first, so a resource stored under the full name wins over the
    // class form.
    if (auto direct = assets::EmbeddedResources::get(resourceName)) return direct;
    static const std::string prefix = "__ASSET__:";
    // rfind with position 0 tests only the start of the string, so the prefix must lead the name.
    if (resourceName.rfind(prefix, 0) != 0) return std::nullopt;
    std::string rest = resourceName.substr(prefix.size());
    // The kind picks the extension and is cut from the name:
    // "__ASSET__:bitmap_px_system_GraphicLogo" becomes "classes/px_system_GraphicLogo.png". A kind
    // not in this list falls through to nullopt.
    for (auto [kind, ext] : {std::pair{"bitmap_", ".png"}, std::pair{"file_", ".txt"}, std::pair{"sound_", ".ogg"}}) {
        std::string k = kind;
        if (rest.rfind(k, 0) == 0) return assets::EmbeddedResources::get("classes/" + rest.substr(k.size()) + ext);
    }
    return std::nullopt;
}

// A missing resource and one that fails to decode both give null, so the constructors need to
// handle a single failure case.
rt::Ref<gfx::BitmapData> PxEmbeddedBitmap::decode(const std::string& resourceName, bool transparent) {
    auto bytes = embeddedResource(resourceName);
    if (!bytes) return nullptr;
    try {
        return gfx::BitmapData::fromBytes(bytes->data(), bytes->size(), transparent);
    } catch (const rt::Exception&) {
        return nullptr;
    }
}

// Decoding happens before delegation because the base class needs the picture's size when it is
// constructed.
PxEmbeddedBitmap::PxEmbeddedBitmap(const std::string& resourceName, bool transparent, uint32_t fillColor)
    : PxEmbeddedBitmap(decode(resourceName, transparent), transparent, fillColor) {}

PxEmbeddedBitmap::PxEmbeddedBitmap(const rt::Ref<gfx::BitmapData>& image, bool transparent, uint32_t fillColor)
    : gfx::BitmapData(image ? image->get_width() : 0, image ? image->get_height() : 0, transparent, fillColor) {
    if (!image) return;
    // Both bitmaps have the same size, so width * height pixels are copied in one run. The copy
    // replaces every pixel of the fill, so fillColor does not show in the result. markChanged()
    // follows because the pixels were written straight through data().
    std::copy(image->data(), image->data() + size_t(get_width()) * size_t(get_height()), data());
    markChanged();
}

const std::string GraphicLogo::resourceName = "__ASSET__:bitmap_px_system_GraphicLogo";
const std::string GraphicVirtualInput::resourceName = "__ASSET__:bitmap_px_system_GraphicVirtualInput";
const std::string VirtualInputData::resourceName = "__ASSET__:file_px_system_VirtualInputData";

VirtualInputData::VirtualInputData() {
    // The bytes are copied, so the object owns its text. When the resource is missing `data` stays
    // empty and toString() returns an empty string.
    if (auto bytes = embeddedResource(resourceName)) data.assign(bytes->begin(), bytes->end());
}

RT_REGISTER_CLASS(PxEmbeddedBitmap, "px.system.PxEmbeddedBitmap", gfx::BitmapData) {}

RT_REGISTER_CLASS(GraphicLogo, "px.system.GraphicLogo", PxEmbeddedBitmap) {
    // The defaults let a script construct the class with no arguments, or with only the size.
    b.constructor<int, int, bool, uint32_t>({rt::Value(0), rt::Value(0), rt::Value(true), rt::Value(0xFFFFFFFFu)});
    b.staticProperty("resourceName", [] { return rt::Value(GraphicLogo::resourceName); });
}

RT_REGISTER_CLASS(GraphicVirtualInput, "px.system.GraphicVirtualInput", PxEmbeddedBitmap) {
    b.constructor<int, int, bool, uint32_t>({rt::Value(0), rt::Value(0), rt::Value(true), rt::Value(0xFFFFFFFFu)});
    b.staticProperty("resourceName", [] { return rt::Value(GraphicVirtualInput::resourceName); });
}

RT_REGISTER_CLASS(VirtualInputData, "px.system.VirtualInputData", rt::Object) {
    b.constructor<>();
    b.staticProperty("resourceName", [] { return rt::Value(VirtualInputData::resourceName); });
    b.method("toString", &VirtualInputData::toString);
}

}  // namespace px
