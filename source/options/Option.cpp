// A settings row: defaults by kind and reading and writing its setting by name.
#include "source/options/Option.h"

#include "runtime/Bind.h"
#include "runtime/Text.h"
#include "source/data/ClientPrefs.h"

namespace game {

// Ties a settings row to a ClientPrefs field by name. The constructor settles the default, writes
// it to the store if the field reads null, and then prepares the stepping and display values of
// the row's kind. Reads and writes go through getValue and setValue with `variable` as the key, so
// that name must be in place before the constructor's body runs. The text calls reach the value
// text through a weak pointer and cope with its absence.
Option::Option(const std::string& name_, const std::string& description_, const std::string& variable_,
               const std::string& type_, const rt::Value& defaultValue_,
               const std::optional<std::vector<std::string>>& options_)
    : type(type_),
      variable(variable_),
      defaultValue(defaultValue_),
      options(options_),
      description(description_),
      name(name_) {
    // The defaults by kind compare the type exactly as given (an alias such as "fl" gets none).
    if (defaultValue.isString() && defaultValue.asString() == kNoDefault) {
        if (type_ == "bool") {
            defaultValue = rt::Value(false);
        } else if (type_ == "int" || type_ == "float") {
            defaultValue = rt::Value(0);
        } else if (type_ == "percent") {
            defaultValue = rt::Value(1);
        } else if (type_ == "string") {
            defaultValue = rt::Value("");
            // With the list {"None", "Breakfast"} the default becomes "None"; without a list, or
            // with an empty one, it stays empty text.
            if (options && !options->empty()) defaultValue = rt::Value((*options)[0]);
        }
    }
    // Only null is replaced, so a stored false or 0 stays. This must come before indexOfValue
    // below, which reads the store.
    if (getValue().isNull()) setValue(defaultValue);

    if (type_ == "string") {
        const int32_t index = indexOfValue();
        // A value that is not in the list gives -1, and curOption then keeps its initial 0.
        if (index >= 0) curOption = index;
    } else if (type_ == "percent") {
        // A percent row holds a fraction from 0 to 1. These are starting values that a page may
        // overwrite once it has the row.
        displayFormat = "%v%";
        changeValue = rt::Value(0.01);
        minValue = rt::Value(0);
        maxValue = rt::Value(1);
        scrollSpeed = 0.5;
        decimals = 2;
    }
}

rt::Value Option::getValue() const {
    return ClientPrefs::getField(variable);
}

void Option::setValue(const rt::Value& value) {
    ClientPrefs::setField(variable, value);
}

void Option::change() {
    if (onChange) onChange();
}

void Option::setChild(Alphabet* text) {
    child = text;
}

rt::Value Option::get_text() const {
    Alphabet* text = child.get();
    return text ? rt::Value(text->get_text()) : rt::Value();
}

rt::Value Option::set_text(const std::string& value) {
    if (Alphabet* text = child.get()) text->set_text(value);
    return rt::Value();
}

const std::string& Option::get_type() {
    // " Percent " becomes "percent". The result is written back to `type`, so later direct reads
    // of the field see the normalised kind too.
    const std::string key = rt::toLowerAscii(rt::trim(type));
    if (key == "fl")
        type = "float";
    else if (key == "integer")
        type = "int";
    else if (key == "str")
        type = "string";
    else if (key == "int" || key == "float" || key == "percent" || key == "string")
        type = key;  // a capital or a stray blank would otherwise match no kind on the page
    else
        type = "bool";
    return type;
}

int32_t Option::indexOfValue() const {
    if (!options) return -1;
    const rt::Value value = getValue();
    for (size_t i = 0; i < options->size(); ++i) {
        // A value that is not a string matches nothing, and with duplicate entries the first index
        // wins.
        if (value.isString() && value.asString() == (*options)[i]) return int32_t(i);
    }
    return -1;
}

RT_REGISTER_CLASS(Option, "options.Option", rt::Object) {
    // Five defaults serve six parameters, so only the name has to be given, as in the C++
    // constructor.
    b.constructor<std::string, std::string, std::string, std::string, rt::Value,
                  std::optional<std::vector<std::string>>>(
        {rt::Value(""), rt::Value(""), rt::Value("bool"), rt::Value(Option::kNoDefault), rt::Value()});
    b.field("type", &Option::type);
    b.field("showBoyfriend", &Option::showBoyfriend);
    b.field("scrollSpeed", &Option::scrollSpeed);
    b.field("variable", &Option::variable);
    b.field("defaultValue", &Option::defaultValue);
    b.field("curOption", &Option::curOption);
    b.field("options", &Option::options);
    b.field("changeValue", &Option::changeValue);
    b.field("minValue", &Option::minValue);
    b.field("maxValue", &Option::maxValue);
    b.field("decimals", &Option::decimals);
    b.field("displayFormat", &Option::displayFormat);
    b.field("description", &Option::description);
    b.field("name", &Option::name);
    b.field("onChange", &Option::onChange);
    b.method("getValue", &Option::getValue);
    b.method("setValue", &Option::setValue);
    b.method("change", &Option::change);
    b.method("setChild", &Option::setChild);
    b.method("get_text", &Option::get_text);
    b.method("set_text", &Option::set_text, {rt::Value("")});
    b.method("get_type", &Option::get_type);
}

}  // namespace game
