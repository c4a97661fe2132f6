// Small texture-atlas exports written in the tests: JSON builders over the committed test sheet
// (tests/fixtures/animateatlas/character/spritemap.png: red 8x8 at (0,0), green 8x4 at (8,0), blue
// 4x8 at (16,0) stored turned, grey elsewhere).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/gfx/BitmapData.h"
#include "runtime/Exception.h"
#include "runtime/Json.h"
#include "source/animateatlas/displayobject/SpriteAnimationLibrary.h"
#include "tests/support/ErrorOf.h"

namespace atlas_test {

inline const std::string kFixtureDir = std::string(PX_FIXTURES_DIR) + "/animateatlas";

inline const char* kSpritemap = R"({"ATLAS": {"SPRITES": [
    {"SPRITE": {"name": "red", "x": 0, "y": 0, "w": 8, "h": 8, "rotated": false}},
    {"SPRITE": {"name": "green", "x": 8, "y": 0, "w": 8, "h": 4, "rotated": false}},
    {"SPRITE": {"name": "blue", "x": 16, "y": 0, "w": 4, "h": 8, "rotated": true}}]}})";

inline std::string joined(const std::vector<std::string>& parts) {
    std::string out;
    for (auto& p : parts) out += (out.empty() ? "" : ",") + p;
    return out;
}

inline std::string sprite(const std::string& name, double x = 0, double y = 0) {
    return R"({"ATLAS_SPRITE_instance": {"name": ")" + name + R"(", "Position": {"x": )" + std::to_string(x) +
           R"(, "y": )" + std::to_string(y) + "}}}";
}

// An instance with an identity matrix; `extra` adds keys (", \"loop\": \"playonce\"").
inline std::string inst(const std::string& symbol, const std::string& extra = "") {
    return R"({"SYMBOL_Instance": {"SYMBOL_name": ")" + symbol + R"(", "Matrix3D": {"m00": 1, "m11": 1})" + extra +
           "}}";
}

inline std::string key(int index, int duration, const std::vector<std::string>& elements,
                       const std::string& label = "") {
    std::string name = label.empty() ? "" : R"(, "name": ")" + label + "\"";
    return R"({"index": )" + std::to_string(index) + R"(, "duration": )" + std::to_string(duration) + name +
           R"(, "elements": [)" + joined(elements) + "]}";
}

inline std::string layer(const std::string& name, const std::vector<std::string>& keys) {
    return R"({"Layer_name": ")" + name + R"(", "Frames": [)" + joined(keys) + "]}";
}

inline std::string symbol(const std::string& name, const std::vector<std::string>& layers) {
    return R"({"SYMBOL_name": ")" + name + R"(", "TIMELINE": {"LAYERS": [)" + joined(layers) + "]}}";
}

// Animation.json text: the main timeline, the dictionary and an optional metadata object.
inline std::string animation(const std::string& main, const std::vector<std::string>& symbols = {},
                             const std::string& metadata = "") {
    return R"({"ANIMATION": )" + main + R"(, "SYMBOL_DICTIONARY": {"Symbols": [)" + joined(symbols) + "]}" +
           (metadata.empty() ? "" : R"(, "metadata": )" + metadata) + "}";
}

using testsupport::errorOf;

inline rt::Ref<gfx::BitmapData> sheet() {
    return gfx::BitmapData::fromFile(kFixtureDir + "/character/spritemap.png");
}

inline rt::Ref<game::SpriteAnimationLibrary> library(const std::string& animationText,
                                                     const std::string& spritemapText = kSpritemap) {
    return rt::make<game::SpriteAnimationLibrary>(rt::Json::parse(animationText), rt::Json::parse(spritemapText),
                                                  sheet());
}

// A main timeline of one layer whose keyframes show one red sprite each, `frames` frames long.
inline std::string plainTimeline(const std::string& name, int frames) {
    return symbol(name, {layer("L", {key(0, frames, {sprite("red")})})});
}

}  // namespace atlas_test
