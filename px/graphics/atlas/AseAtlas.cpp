/*
 * Turns three kinds of export text into a colour, booleans and a count, then registers the same
 * operations for access by name. Native callers get a PxColor or an optional number; callers by
 * name get a plain integer or null, because the registration lambdas unwrap the result. The
 * functions share no state, so they can be called in any order.
 */
#include "px/graphics/atlas/AseAtlas.h"

#include "runtime/Bind.h"
#include "runtime/Number.h"

namespace px {

std::optional<PxColor> AseAtlasColor::toPxColor(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    // The first character is dropped unseen: "#ff8000" becomes "0xff8000", read as 16744448. Empty
    // text is handled apart because substr(1) throws on an empty string.
    std::string hex = "0x" + (text->empty() ? std::string() : text->substr(1));
    // All 32 bits are kept, so "#ff0000ff" and "#ffffffff" stay apart.
    return PxColor(rt::parseInt(hex).value_or(0));
}

bool AseAtlasTagDirection::isForward(const std::optional<std::string>& text) {
    // "pingpong" counts as forward and as ping-pong, "pingpong_reverse" as ping-pong but not
    // forward. The comparison is exact, so "Forward" is not forward.
    return text && (*text == FORWARD || *text == PINGPONG);
}

bool AseAtlasTagDirection::isPingPong(const std::optional<std::string>& text) {
    return text && (*text == PINGPONG || *text == PINGPONG_REVERSE);
}

std::optional<int32_t> AseAtlasTagRepeat::toInt(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    return rt::parseInt(*text);
}

bool AseAtlasTagRepeat::get_loops(const std::optional<std::string>& text) {
    std::optional<int32_t> count = toInt(text);
    // Missing text, text without a number and "0" all give false.
    return count && *count > 0;
}

// ---- Access by name: static functions taking the text first, and the four direction names.

namespace {

rt::Value optionalInt(const std::optional<int32_t>& v) {
    return v ? rt::Value(*v) : rt::Value();
}

}  // namespace

RT_REGISTER_CLASS(AseAtlasColor, "px.graphics.atlas.AseAtlasColor", rt::Object) {
    b.staticMethod(
        "toPxColor", +[](std::optional<std::string> text) {
            std::optional<PxColor> c = AseAtlasColor::toPxColor(text);
            return optionalInt(c ? std::optional<int32_t>(c->value) : std::nullopt);
        });
    b.staticMethod("toString", &AseAtlasColor::toString);
}

RT_REGISTER_CLASS(AseAtlasTagDirection, "px.graphics.atlas.AseAtlasTagDirection", rt::Object) {
    const std::pair<const char*, const char*> named[] = {
        {"FORWARD", AseAtlasTagDirection::FORWARD},
        {"REVERSE", AseAtlasTagDirection::REVERSE},
        {"PINGPONG", AseAtlasTagDirection::PINGPONG},
        {"PINGPONG_REVERSE", AseAtlasTagDirection::PINGPONG_REVERSE},
    };
    for (const auto& [name, value] : named) {
        // The lambda copies the pointer, since `named` is gone by the time the property is read.
        const char* text = value;
        b.staticProperty(name, [text] { return rt::Value(text); });
    }
    b.staticMethod("isForward", &AseAtlasTagDirection::isForward);
    b.staticMethod("isReverse", &AseAtlasTagDirection::isReverse);
    b.staticMethod("isPingPong", &AseAtlasTagDirection::isPingPong);
}

RT_REGISTER_CLASS(AseAtlasTagRepeat, "px.graphics.atlas.AseAtlasTagRepeat", rt::Object) {
    b.staticMethod(
        "toInt", +[](std::optional<std::string> text) { return optionalInt(AseAtlasTagRepeat::toInt(text)); });
    b.staticMethod("get_loops", &AseAtlasTagRepeat::get_loops);
}

}  // namespace px
