/*
 * Formats the values of a log call in a given style and registers the style class with the
 * runtime. toLogString builds the escaped text line, and toHtmlString calls it and adds the font
 * and emphasis tags. The registration converts loosely typed arguments into the C++ constructor's
 * parameters and exposes the shared styles as static properties that can be replaced. Formatting
 * only reads the style; the sound, console, callback and throw settings are carried here and not
 * acted on.
 */
#include "px/system/debug/log/LogStyle.h"

#include "runtime/Bind.h"

namespace px {

LogStyle::LogStyle(const rt::Value& prefix, const rt::Value& color, int32_t size, bool bold, bool italic,
                   bool underlined, const rt::Value& errorSound, bool openConsole, const rt::Value& callbackFunction,
                   bool throwException)
    : prefix(prefix.isNull() ? std::string() : prefix.toString()),
      color(color.isNull() ? std::string("FFFFFF") : color.toString()),
      size(size),
      bold(bold),
      italic(italic),
      underlined(underlined),
      errorSound(errorSound),
      openConsole(openConsole),
      callbackFunction(callbackFunction),
      throwException(throwException) {}

std::string LogStyle::toLogString(const rt::Array& data) const {
    // The prefix is copied as it stands and brings its own trailing space: "[ERROR] " with the
    // values x and y gives "[ERROR] x y". Empty data gives the prefix alone.
    std::string line = prefix;
    size_t n = data.items.size();
    for (size_t i = 0; i < n; ++i) {
        if (i) line += ' ';
        for (char c : data.items[i].toString()) {
            // Each source character is handled once, so the ampersand of an entity written here is
            // not escaped again. Quotes are left alone, as the text ends up between tags and not
            // in an attribute.
            switch (c) {
                case '&':
                    line += "&amp;";
                    break;
                case '<':
                    line += "&lt;";
                    break;
                case '>':
                    line += "&gt;";
                    break;
                default:
                    line += c;
            }
        }
    }
    return line;
}

std::string LogStyle::toHtmlString(const rt::Array& data) const {
    // The number sign is added here, so color holds the hex digits without it.
    std::string html =
        "<font size='" + std::to_string(size) + "' color='#" + color + "'>" + toLogString(data) + "</font>";
    // Each set flag wraps what has been built so far, so bold lies innermost, right around the
    // font tag.
    if (bold) html = "<b>" + html + "</b>";
    if (italic) html = "<i>" + html + "</i>";
    if (underlined) html = "<u>" + html + "</u>";
    return html;
}

namespace {

// Takes the static reference itself, so one pair of helpers serves all the shared styles.
rt::Value styleStatic(rt::Ref<LogStyle>& s) {
    return rt::Value(s);
}

void setStyleStatic(rt::Ref<LogStyle>& s, const rt::Value& v) {
    // Makes the static point to another style; code that already holds the old one keeps it.
    s = rt::fromValue<rt::Ref<LogStyle>>(v);
}

}  // namespace

RT_REGISTER_CLASS(LogStyle, "px.system.debug.log.LogStyle", rt::Object) {
    b.rawConstructor([](rt::Args a) -> rt::Ref<rt::Object> {
        // A missing trailing argument reads as null, so a caller may pass fewer than ten.
        auto at = [&](size_t i) { return i < a.size() ? a[i] : rt::Value(); };
        auto flag = [&](size_t i) { return at(i).asBool(); };
        // A missing or null size becomes 12, the same default as in the C++ constructor.
        int32_t size = at(2).isNull() ? 12 : at(2).asInt();
        return rt::make<LogStyle>(at(0), at(1), size, flag(3), flag(4), flag(5), at(6), flag(7), at(8), flag(9));
    });
    b.rawField(
        "prefix", [](LogStyle& s) { return rt::Value(s.prefix); },
        [](LogStyle& s, const rt::Value& v) { s.prefix = rt::fromValue<std::string>(v); });
    b.rawField(
        "color", [](LogStyle& s) { return rt::Value(s.color); },
        [](LogStyle& s, const rt::Value& v) { s.color = rt::fromValue<std::string>(v); });
    b.field("size", &LogStyle::size)
        .field("bold", &LogStyle::bold)
        .field("italic", &LogStyle::italic)
        .field("underlined", &LogStyle::underlined)
        .field("errorSound", &LogStyle::errorSound)
        .field("openConsole", &LogStyle::openConsole)
        .field("callbackFunction", &LogStyle::callbackFunction)
        .field("throwException", &LogStyle::throwException);
    b.rawMethod("toLogString", [](LogStyle& s, rt::Args a) {
        // The empty test comes first because the next one reads the first argument. A missing or
        // non-array argument raises the runtime's null reference error before the array is
        // dereferenced.
        if (a.empty() || !a[0].isArray()) rt::throwError(rt::kNullObjectReference);
        return rt::Value(s.toLogString(*a[0].array()));
    });
    b.rawMethod("toHtmlString", [](LogStyle& s, rt::Args a) {
        if (a.empty() || !a[0].isArray()) rt::throwError(rt::kNullObjectReference);
        return rt::Value(s.toHtmlString(*a[0].array()));
    });
    // Getter and setter work on the C++ static directly, so a style assigned through this property
    // is also the one that C++ code reads from then on.
    b.staticProperty(
        "NORMAL", [] { return styleStatic(LogStyle::NORMAL); },
        [](const rt::Value& v) { setStyleStatic(LogStyle::NORMAL, v); });
    b.staticProperty(
        "WARNING", [] { return styleStatic(LogStyle::WARNING); },
        [](const rt::Value& v) { setStyleStatic(LogStyle::WARNING, v); });
    b.staticProperty(
        "ERROR", [] { return styleStatic(LogStyle::ERROR); },
        [](const rt::Value& v) { setStyleStatic(LogStyle::ERROR, v); });
    b.staticProperty(
        "NOTICE", [] { return styleStatic(LogStyle::NOTICE); },
        [](const rt::Value& v) { setStyleStatic(LogStyle::NOTICE, v); });
    b.staticProperty(
        "CONSOLE", [] { return styleStatic(LogStyle::CONSOLE); },
        [](const rt::Value& v) { setStyleStatic(LogStyle::CONSOLE, v); });
}

}  // namespace px
