/*
 * Checks optional texts against the fixed loop and symbol type texts, and publishes those texts
 * and both checks to the runtime as static members of the two registered classes.
 */
#include "source/animateatlas/HelperEnums.h"

#include "runtime/Bind.h"

namespace game {

// The presence test comes first, so an absent value is never dereferenced. The comparison is of
// characters, not pointers: "loop" passes, "Loop" and an empty text fail.
bool LoopMode::isValid(const std::optional<std::string>& value) {
    return value && (*value == LOOP || *value == PLAY_ONCE || *value == SINGLE_FRAME);
}

bool SymbolType::isValid(const std::optional<std::string>& value) {
    return value && (*value == GRAPHIC || *value == MOVIE_CLIP || *value == BUTTON);
}

RT_REGISTER_CLASS(LoopMode, "animateatlas.LoopMode", rt::Object) {
    b.staticProperty("LOOP", [] { return rt::Value(LoopMode::LOOP); });
    b.staticProperty("PLAY_ONCE", [] { return rt::Value(LoopMode::PLAY_ONCE); });
    b.staticProperty("SINGLE_FRAME", [] { return rt::Value(LoopMode::SINGLE_FRAME); });
    b.staticMethod("isValid", &LoopMode::isValid);
}

RT_REGISTER_CLASS(SymbolType, "animateatlas.SymbolType", rt::Object) {
    b.staticProperty("GRAPHIC", [] { return rt::Value(SymbolType::GRAPHIC); });
    b.staticProperty("MOVIE_CLIP", [] { return rt::Value(SymbolType::MOVIE_CLIP); });
    b.staticProperty("BUTTON", [] { return rt::Value(SymbolType::BUTTON); });
    b.staticMethod("isValid", &SymbolType::isValid);
}

}  // namespace game
