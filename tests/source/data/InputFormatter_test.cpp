// Key labels for every key the engine names, and the names of every gamepad button as the
// controls show a binding.
#include "source/data/InputFormatter.h"

#include <gtest/gtest.h>

#include "px/input/gamepad/PxGamepadInputID.h"
#include "px/input/keyboard/PxKey.h"
#include "source/data/Controls.h"

using game::InputFormatter;

// The rows mix codes that have no label and must give "---" (-1, 200, 1000), fixed labels such as
// "BckSpc" for 8, and names that are only capitalised, such as "Slash" for 191. A negative code is
// not refused as such: -2 gives "Any".
TEST(InputFormatter, FixedLabelsAndCapitalisedNames) {
    struct Case {
        int32_t key;
        const char* label;
    };
    const Case cases[] = {
        {-1, "---"},    {200, "---"},     {1000, "---"}, {8, "BckSpc"}, {17, "Ctrl"},         {33, "PgUp"},
        {48, "0"},      {57, "9"},        {96, "#0"},    {106, "#*"},   {110, "#."},          {192, "`"},
        {222, "'"},     {301, "PrtScrn"}, {302, "Menu"}, {65, "A"},     {145, "Scroll_lock"}, {111, "Numpadslash"},
        {191, "Slash"}, {187, "Plus"},    {-2, "Any"},   {32, "Space"}, {123, "F12"}};
    for (const Case& c : cases) EXPECT_EQ(InputFormatter::getKeyName(c.key), c.label) << c.key;
}

TEST(InputFormatter, EveryNamedKeyHasAShortLabel) {
    for (const auto& [code, name] : px::PxKey::toStringMap()) {
        std::string label = InputFormatter::getKeyName(code);
        EXPECT_FALSE(label.empty()) << name;
        EXPECT_NE(label, "---") << name;
        // The longest labels in the table above, "Scroll_lock" and "Numpadslash", have exactly 11
        // characters, so the limit leaves no slack.
        EXPECT_LE(label.size(), 11u) << name;
        // Names without a fixed label are the engine's, capitalised.
        if (label.size() > 1 && std::isupper(static_cast<unsigned char>(label[0])) &&
            label.find('#') == std::string::npos && name.size() == label.size() && label != "BckSpc" &&
            label != "PrtScrn" && label != "PgDown") {
            // The condition has already required a capital first letter, so only the tail is
            // compared: a name SLASH must leave "lash".
            EXPECT_EQ(label.substr(1), [&] {
                std::string rest = name.substr(1);
                // tolower is undefined for negative values, hence the cast through unsigned char.
                for (char& ch : rest) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
                return rest;
            }()) << name;
        }
    }
}

TEST(InputFormatter, EveryGamepadButtonHasADialogueName) {
    auto controls = rt::make<game::Controls>("p");
    for (const auto& [id, name] : px::PxGamepadInputID::toStringMap()) {
        // One Controls object serves every button, so the binding of the previous round must go
        // before the next is added.
        controls->_accept->removeAll();
        controls->_accept->addGamepad(id, px::InputState::JUST_PRESSED, 0);
        EXPECT_EQ(game::Controls::getDialogueName(controls->_accept.get()), "(" + name + ")") << id;
    }
}
