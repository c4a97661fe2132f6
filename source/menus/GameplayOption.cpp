// One row of the gameplay-modifiers menu.
#include "source/menus/GameplayOption.h"

#include "runtime/Bind.h"
#include "runtime/Path.h"
#include "runtime/Text.h"
#include "source/data/SettingsAccess.h"

namespace game {

namespace {

// Stands for "no default given". The constructor swaps it for a default that suits the type, so
// this text can't serve as a real default value.
const char* const kNoDefault = "null variable value";

}  // namespace

// Settles the default first, then makes sure the setting exists, and only then looks up the
// current entry, because each step reads the result of the one before. The parameters share names
// with the members and have been moved from, so the body must go through this->.
GameplayOption::GameplayOption(std::string name, std::string variable, std::optional<std::string> type,
                               rt::Value defaultValue, rt::Ref<rt::Array> options)
    : variable(std::move(variable)), options(std::move(options)), name(std::move(name)) {
    this->type = type.value_or("bool");
    this->defaultValue = defaultValue.isNull() ? rt::Value(kNoDefault) : std::move(defaultValue);
    const std::string& kind = this->type;
    // A missing option list counts as empty.
    int32_t optionCount = this->options ? this->options->length() : 0;
    if (this->defaultValue.toString() == kNoDefault) {
        if (kind == "bool") {
            this->defaultValue = rt::Value(false);
        } else if (kind == "int" || kind == "float") {
            this->defaultValue = rt::Value(0);
        } else if (kind == "percent") {
            this->defaultValue = rt::Value(1);
        } else if (kind == "string") {
            // A string row defaults to its first entry, or to empty text when it has no list.
            this->defaultValue = optionCount > 0 ? this->options->get(0) : rt::Value("");
        }
    }
    // A key not yet in the settings gets the default written at once, so creating the row can
    // change the settings. A value already there is kept.
    if (getValue().isNull()) setValue(this->defaultValue);

    if (kind == "string") {
        // Points curOption at the stored entry so that stepping starts from it. If the stored text
        // is not in the list, curOption keeps its initial value.
        std::string current = getValue().toString();
        for (int32_t i = 0; i < optionCount; ++i) {
            if (this->options->get(i).toString() == current) {
                curOption = i;
                break;
            }
        }
    } else if (kind == "percent") {
        // The value is a fraction from 0 to 1 in steps of 0.01, and only the shown text is scaled
        // to 100. At a scrollSpeed of 0.5 a glide across the whole range takes two seconds. Code
        // that wants other limits must set them after construction.
        displayFormat = "%v%";
        changeValue = rt::Value(0.01);
        minValue = rt::Value(0);
        maxValue = rt::Value(1);
        scrollSpeed = 0.5;
        decimals = 2;
    }
}

// setValue does not call this, so whoever changes a value must do so afterwards for onChange to
// run.
void GameplayOption::change() {
    if (onChange) onChange();
}

// Looked up in the gameplay settings on every call, with no copy kept in the row, so a change made
// elsewhere is seen at once.
rt::Value GameplayOption::getValue() const {
    return SettingsAccess::gameplaySettings()->get(rt::Value(variable));
}

// Stores the value as given: limits, rounding, curOption and the shown text are all left to the
// caller.
void GameplayOption::setValue(const rt::Value& value) {
    SettingsAccess::gameplaySettings()->set(rt::Value(variable), value);
}

void GameplayOption::setChild(const rt::Ref<rt::Object>& value) {
    child = value;
}

// Gives nullopt both when no text object is attached and when its text is null.
std::optional<std::string> GameplayOption::get_text() const {
    if (!child) return std::nullopt;
    rt::Value text = rt::getField(rt::Value(child.get()), "text", rt::NullMode::Lenient);
    if (text.isNull()) return std::nullopt;
    return text.isString() ? text.asString() : text.toString();
}

void GameplayOption::set_text(const std::optional<std::string>& newValue) {
    if (!child) return;
    // A property write, so the text object's own setter lays the letters out again.
    rt::setField(rt::Value(child.get()), "text", rt::Value(newValue.value_or("")));
}

// Normalises the type and writes the result back to the field, so reading it can change it. "
// Integer " becomes "int" and "fl" becomes "float"; anything unknown, including an empty string,
// becomes "bool".
std::string GameplayOption::get_type() {
    std::string kind = rt::toLowerAscii(rt::trim(type));
    if (kind == "fl") {
        kind = "float";
    } else if (kind == "integer") {
        kind = "int";
    } else if (kind == "str") {
        kind = "string";
    } else if (kind != "float" && kind != "int" && kind != "percent" && kind != "string") {
        kind = "bool";
    }
    type = kind;
    return type;
}

// A null written to "type" from a script is stored as an empty string, so the next read gives
// "bool".
RT_REGISTER_CLASS(GameplayOption, "GameplayOption", rt::Object) {
    b.field("child", &GameplayOption::child);
    b.field("onChange", &GameplayOption::onChange);
    // Reading normalises; writing stores as given.
    b.rawField(
        "type", [](GameplayOption& o) { return rt::Value(o.get_type()); },
        [](GameplayOption& o, const rt::Value& v) { o.type = v.isNull() ? std::string() : v.toString(); });
    b.field("showBoyfriend", &GameplayOption::showBoyfriend);
    b.field("scrollSpeed", &GameplayOption::scrollSpeed);
    b.field("variable", &GameplayOption::variable);
    b.field("defaultValue", &GameplayOption::defaultValue);
    b.field("curOption", &GameplayOption::curOption);
    b.field("options", &GameplayOption::options);
    b.field("changeValue", &GameplayOption::changeValue);
    b.field("minValue", &GameplayOption::minValue);
    b.field("maxValue", &GameplayOption::maxValue);
    b.field("decimals", &GameplayOption::decimals);
    b.field("displayFormat", &GameplayOption::displayFormat);
    b.field("name", &GameplayOption::name);
    b.property("text", &GameplayOption::get_text, &GameplayOption::set_text);
    // The last three arguments may be left out: the type then falls back to "bool" and the default
    // to false.
    b.constructor<std::string, std::string, std::optional<std::string>, rt::Value, rt::Ref<rt::Array>>(
        {rt::Value(), rt::Value(), rt::Value()});
    b.method("change", &GameplayOption::change);
    b.method("getValue", &GameplayOption::getValue);
    b.method("setValue", &GameplayOption::setValue);
    b.method("setChild", &GameplayOption::setChild);
    b.method("get_text", &GameplayOption::get_text);
    b.method("set_text", &GameplayOption::set_text);
    b.method("get_type", &GameplayOption::get_type);
}

}  // namespace game
