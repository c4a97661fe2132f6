// GameplayOption: one row of the gameplay-modifiers menu. It names one entry of the gameplay
// settings (SettingsAccess::gameplaySettings) and says how the menu steps, limits and shows it;
// reads and writes go straight to that map, so the row holds no value of its own.
//
// Ownership: holds its text object (`child`, the sprite-font text that shows the value) and its
// change callback.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "runtime/ClassInfo.h"
#include "runtime/Containers.h"

namespace game {

class GameplayOption : public rt::Object {
    RT_CLASS(GameplayOption)
public:
    // The text object showing the value (any object with a `text` property).
    rt::Ref<rt::Object> child;
    std::function<void()> onChange;
    // "bool", "int", "float", "percent" or "string" (normalised by get_type).
    std::string type = "bool";
    bool showBoyfriend = false;
    // Value units per second while a key is held.
    double scrollSpeed = 50;
    std::string variable;
    rt::Value defaultValue;
    int32_t curOption = 0;
    rt::Ref<rt::Array> options;
    rt::Value changeValue = rt::Value(1);
    rt::Value minValue;
    rt::Value maxValue;
    int32_t decimals = 1;
    // "%v" stands for the value, "%d" for the default.
    std::string displayFormat = "%v";
    std::string name = "Unknown";

    GameplayOption(std::string name, std::string variable, std::optional<std::string> type = std::nullopt,
                   rt::Value defaultValue = rt::Value(), rt::Ref<rt::Array> options = nullptr);

    void change();
    // The settings entry under `variable`; null when there is none.
    rt::Value getValue() const;
    // Stores the value as it is (bounds are the menu's business) and calls nothing.
    void setValue(const rt::Value& value);
    void setChild(const rt::Ref<rt::Object>& child);
    std::optional<std::string> get_text() const;
    // Null shows as the empty text; without a child nothing happens.
    void set_text(const std::optional<std::string>& newValue);
    // Normalises `type` ("fl" float, "integer" int, "str" string, unknown kinds bool) and stores it.
    std::string get_type();
};

}  // namespace game
