// A font as the asset library and scripts see it: its family name and style. The face itself
// lives in FontRegistry; text fields find it by this family name.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/text/FontFace.h"
#include "runtime/ClassInfo.h"
#include "runtime/Object.h"

namespace text {

class Font : public rt::Object {
    RT_CLASS(Font)
public:
    Font(std::string fontName = "", std::string fontStyle = "regular")
        : fontName(std::move(fontName)), fontStyle(std::move(fontStyle)) {}

    std::string fontName;
    std::string fontStyle;  // "regular", "bold", "italic", "boldItalic"
    std::string fontType = "embedded";

    // Loads and registers a font file or font bytes (under the asset id `id`); null when the data
    // is not a font.
    static rt::Ref<Font> fromFile(const std::string& path, const std::string& id = "");
    static rt::Ref<Font> fromBytes(std::shared_ptr<const Bytes> bytes, const std::string& id);
    // A font the program names but does not ship: known under `family` (and under the asset id
    // `id`, when given) and drawn with the free family `drawnWith`, in bold when asked. It is
    // listed by enumerateFonts like a loaded one.
    static rt::Ref<Font> standIn(const std::string& family, const std::string& id, const std::string& drawnWith,
                                 bool bold = false);
    // Makes a font known to text fields by its family name (already true for the three above).
    static void registerFont(const rt::Ref<Font>& font);
    static std::vector<rt::Ref<Font>> enumerateFonts();
};

}  // namespace text
