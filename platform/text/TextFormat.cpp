/*
 * Holds text attributes that may each be unset and exposes them by name. A format is filled
 * through the long constructor or, from a list of runtime values, through construct, and can then
 * be layered onto another with merge, where unset attributes leave the target as it was. Alignment
 * is an enum inside and a word outside, so alignFromString and alignToString convert at that
 * border. The registration at the end ties each attribute to its name, with null standing for
 * unset in both directions.
 */
#include "platform/text/TextFormat.h"

#include "runtime/Bind.h"

namespace text {

// The match is exact and case-sensitive: "Left" gives no value, which the callers here store as an
// unset alignment.
std::optional<TextFormatAlign> alignFromString(const std::string& s) {
    if (s == "left") return TextFormatAlign::LEFT;
    if (s == "center") return TextFormatAlign::CENTER;
    if (s == "right") return TextFormatAlign::RIGHT;
    if (s == "justify") return TextFormatAlign::JUSTIFY;
    if (s == "start") return TextFormatAlign::START;
    if (s == "end") return TextFormatAlign::END;
    return std::nullopt;
}

const char* alignToString(TextFormatAlign a) {
    switch (a) {
        case TextFormatAlign::LEFT:
            return "left";
        case TextFormatAlign::CENTER:
            return "center";
        case TextFormatAlign::RIGHT:
            return "right";
        case TextFormatAlign::JUSTIFY:
            return "justify";
        case TextFormatAlign::START:
            return "start";
        case TextFormatAlign::END:
            return "end";
    }
    // Reached only by a value outside the six enumerators, since each case returns.
    return "left";
}

// letterSpacing, blockIndent and kerning have no parameter here and start unset. The order of the
// parameters differs from the order of the members, with leading last.
TextFormat::TextFormat(std::optional<std::string> font, std::optional<double> size, std::optional<uint32_t> color,
                       std::optional<bool> bold, std::optional<bool> italic, std::optional<bool> underline,
                       std::optional<std::string> url, std::optional<std::string> target,
                       std::optional<TextFormatAlign> align, std::optional<double> leftMargin,
                       std::optional<double> rightMargin, std::optional<double> indent, std::optional<double> leading)
    : font(std::move(font)),
      size(size),
      color(color),
      bold(bold),
      italic(italic),
      underline(underline),
      url(std::move(url)),
      target(std::move(target)),
      align(align),
      leading(leading),
      leftMargin(leftMargin),
      rightMargin(rightMargin),
      indent(indent) {}

void TextFormat::merge(const TextFormat& o) {
    auto take = [](auto& dst, const auto& src) {
        // Tests whether a value is present, not what it is, so a set false or 0 does overwrite.
        // Size 12 with bold true, merged with a format that sets only size 20, becomes size 20 and
        // stays bold.
        if (src) dst = src;
    };
    take(font, o.font);
    take(size, o.size);
    take(color, o.color);
    take(bold, o.bold);
    take(italic, o.italic);
    take(underline, o.underline);
    take(url, o.url);
    take(target, o.target);
    take(align, o.align);
    take(leading, o.leading);
    take(letterSpacing, o.letterSpacing);
    take(leftMargin, o.leftMargin);
    take(rightMargin, o.rightMargin);
    take(indent, o.indent);
    take(blockIndent, o.blockIndent);
    take(kerning, o.kerning);
}

rt::Ref<TextFormat> TextFormat::clone() const {
    // A separate object made by the copy constructor, so merging into the clone leaves this format
    // unchanged.
    return rt::make<TextFormat>(*this);
}

namespace {

// A nullable attribute by name: null reads and writes as unset.
template <class T>
void optField(rt::ClassBuilder<TextFormat>& b, const char* name, std::optional<T> TextFormat::*m) {
    b.rawField(
        name, [m](TextFormat& f) { return rt::Conv<std::optional<T>>::to(f.*m); },
        [m](TextFormat& f, const rt::Value& v) { f.*m = rt::Conv<std::optional<T>>::from(v); });
}

rt::Ref<TextFormat> construct(rt::Args args) {
    auto f = rt::make<TextFormat>();
    // Arguments past the end read as null, so a call with two values sets font and size and leaves
    // the rest unset. The positions follow the parameters of the long constructor.
    auto at = [&](size_t i) { return i < args.size() ? args[i] : rt::Value(); };
    f->font = rt::Conv<std::optional<std::string>>::from(at(0));
    f->size = rt::Conv<std::optional<double>>::from(at(1));
    f->color = rt::Conv<std::optional<uint32_t>>::from(at(2));
    f->bold = rt::Conv<std::optional<bool>>::from(at(3));
    f->italic = rt::Conv<std::optional<bool>>::from(at(4));
    f->underline = rt::Conv<std::optional<bool>>::from(at(5));
    f->url = rt::Conv<std::optional<std::string>>::from(at(6));
    f->target = rt::Conv<std::optional<std::string>>::from(at(7));
    // Anything but a string leaves the alignment unset, and so does a string that alignFromString
    // does not know.
    if (at(8).isString()) f->align = alignFromString(at(8).asString());
    f->leftMargin = rt::Conv<std::optional<double>>::from(at(9));
    f->rightMargin = rt::Conv<std::optional<double>>::from(at(10));
    f->indent = rt::Conv<std::optional<double>>::from(at(11));
    f->leading = rt::Conv<std::optional<double>>::from(at(12));
    return f;
}

}  // namespace

RT_REGISTER_CLASS(TextFormat, "openfl.text.TextFormat", rt::Object) {
    b.rawConstructor([](rt::Args args) -> rt::Ref<rt::Object> { return construct(args); });
    optField(b, "font", &TextFormat::font);
    optField(b, "size", &TextFormat::size);
    optField(b, "color", &TextFormat::color);
    optField(b, "bold", &TextFormat::bold);
    optField(b, "italic", &TextFormat::italic);
    optField(b, "underline", &TextFormat::underline);
    optField(b, "url", &TextFormat::url);
    optField(b, "target", &TextFormat::target);
    optField(b, "leading", &TextFormat::leading);
    optField(b, "letterSpacing", &TextFormat::letterSpacing);
    optField(b, "leftMargin", &TextFormat::leftMargin);
    optField(b, "rightMargin", &TextFormat::rightMargin);
    optField(b, "indent", &TextFormat::indent);
    optField(b, "blockIndent", &TextFormat::blockIndent);
    optField(b, "kerning", &TextFormat::kerning);
    // Written out instead of using optField because the value seen by name is the word, not the
    // enum.
    b.rawField(
        "align", [](TextFormat& f) { return f.align ? rt::Value(alignToString(*f.align)) : rt::Value(); },
        [](TextFormat& f, const rt::Value& v) {
            // An unknown word clears the alignment that was there before, just as null does.
            f.align = v.isString() ? alignFromString(v.asString()) : std::nullopt;
        });
}

}  // namespace text
