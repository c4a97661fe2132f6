// Option: one row of a settings page, bound by name to a static field of ClientPrefs. It keeps no
// copy of the value: getValue and setValue go to the settings store every time. The page that
// made it owns it; `child` (the value text) belongs to the page's group, the row only points at it.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "runtime/ClassInfo.h"
#include "runtime/Value.h"
#include "source/menus/Alphabet.h"

namespace game {

class Option : public rt::Object {
    RT_CLASS(Option)
public:
    // The default a row gets when none is given; replaced by one chosen from the kind.
    static constexpr const char* kNoDefault = "null variable value";

    Option(const std::string& name, const std::string& description = "", const std::string& variable = "",
           const std::string& type = "bool", const rt::Value& defaultValue = rt::Value(kNoDefault),
           const std::optional<std::vector<std::string>>& options = std::nullopt);

    rt::WeakRef<Alphabet> child;
    std::function<void()> onChange;
    std::string type = "bool";
    bool showBoyfriend = false;
    double scrollSpeed = 50;
    std::string variable;
    rt::Value defaultValue;
    int32_t curOption = 0;
    std::optional<std::vector<std::string>> options;
    rt::Value changeValue = rt::Value(1);
    rt::Value minValue;  // null: no lower bound
    rt::Value maxValue;  // null: no upper bound
    int32_t decimals = 1;
    std::string displayFormat = "%v";
    std::string description;
    std::string name;

    rt::Value getValue() const;
    void setValue(const rt::Value& value);
    void change();
    void setChild(Alphabet* text);
    // The value text's text; null for a row without one.
    rt::Value get_text() const;
    rt::Value set_text(const std::string& value = "");
    // The kind, normalised ("fl" float, "integer" int, "str" string, anything unknown bool).
    const std::string& get_type();
    // Index of the current value among `options`, -1 when absent.
    int32_t indexOfValue() const;
};

}  // namespace game
