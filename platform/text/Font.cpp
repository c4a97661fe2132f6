#include "platform/text/Font.h"

#include "runtime/Bind.h"

namespace text {

static std::vector<rt::Ref<Font>>& registered() {
    static std::vector<rt::Ref<Font>> fonts;
    return fonts;
}

static rt::Ref<Font> made(const std::string& family, const std::string& id) {
    // An empty family is how FontRegistry reports data it could not load.
    if (family.empty()) return nullptr;
    auto m = FontRegistry::find(id.empty() ? family : id, false, false);
    std::string style = "regular";
    if (m.face && m.face->isBold())
        style = m.face->isItalic() ? "boldItalic" : "bold";
    else if (m.face && m.face->isItalic())
        style = "italic";
    auto f = rt::make<Font>(family, style);
    Font::registerFont(f);
    return f;
}

rt::Ref<Font> Font::fromFile(const std::string& path, const std::string& id) {
    return made(FontRegistry::registerFile(path, id), id);
}

rt::Ref<Font> Font::fromBytes(std::shared_ptr<const Bytes> bytes, const std::string& id) {
    return made(FontRegistry::registerBytes(std::move(bytes), id), id);
}

rt::Ref<Font> Font::standIn(const std::string& family, const std::string& id, const std::string& drawnWith, bool bold) {
    if (family.empty()) return nullptr;
    FontRegistry::addSubstitute(family, drawnWith, bold);
    // Text may ask by family or by asset id, so both names lead to the substitute.
    if (!id.empty()) FontRegistry::addSubstitute(id, drawnWith, bold);
    auto f = rt::make<Font>(family, bold ? "bold" : "regular");
    registerFont(f);
    return f;
}

void Font::registerFont(const rt::Ref<Font>& font) {
    if (!font) return;
    for (auto& f : registered()) {
        // The first record of a pair stays listed; a loader still returns its own new object.
        if (f->fontName == font->fontName && f->fontStyle == font->fontStyle) return;
    }
    registered().push_back(font);
}

std::vector<rt::Ref<Font>> Font::enumerateFonts() {
    // A copy of the list, but of the same Font objects.
    return registered();
}

RT_REGISTER_CLASS(Font, "openfl.text.Font", rt::Object) {
    b.constructor<std::string, std::string>({std::string(), std::string("regular")});
    b.field("fontName", &Font::fontName).field("fontStyle", &Font::fontStyle).field("fontType", &Font::fontType);
    b.staticMethod("registerFont", &Font::registerFont);
}

}  // namespace text
