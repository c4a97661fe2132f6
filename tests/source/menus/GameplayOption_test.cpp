// One gameplay-modifier row: defaults written into the settings, the kinds of value, and the text
// object that shows it.
#include "source/menus/GameplayOption.h"

#include <gtest/gtest.h>

#include "runtime/Bind.h"
#include "runtime/Path.h"
#include "source/data/SettingsAccess.h"

namespace game {
namespace {

// A stand-in for the sprite-font text: a `text` property whose setter counts layouts.
class TextStandIn : public rt::Object {
    RT_CLASS(TextStandIn)
public:
    std::string text;
    // Each set_text call adds one, even for an unchanged text, so a test can tell how often the
    // setter ran and not just what it left behind.
    int layouts = 0;
    std::string get_text() const { return text; }
    void set_text(const std::string& value) {
        text = value;
        ++layouts;
    }
};

// Binding the name to the getter and setter pair means that a write by name, as rt::setField does
// below, runs set_text and is counted like a direct call.
RT_REGISTER_CLASS(TextStandIn, "tests.TextStandIn", rt::Object) {
    b.property("text", &TextStandIn::get_text, &TextStandIn::set_text);
}

// Reads the shared settings directly, without going through a row, so a test sees what the row's
// constructor or setValue really stored.
rt::Value setting(const char* name) {
    return SettingsAccess::gameplaySettings()->get(rt::Value(name));
}

class GameplayOptionTest : public ::testing::Test {
protected:
    // The settings are static and outlive a test. A key left by an earlier test would count as
    // already present, and the row would then not write its default.
    void SetUp() override { SettingsAccess::resetGameplaySettings(); }
    void TearDown() override { SettingsAccess::resetGameplaySettings(); }
};

TEST_F(GameplayOptionTest, DefaultsFillOnlyMissingEntries) {
    SettingsAccess::gameplaySettings()->set(rt::Value("botplay"), rt::Value(false));
    auto botplay = rt::make<GameplayOption>("Botplay", "botplay", "bool");
    EXPECT_EQ(botplay->defaultValue, rt::Value(false));
    EXPECT_EQ(botplay->getValue(), rt::Value(false));

    struct Case {
        std::string type;
        rt::Value expected;
    };
    const Case cases[] = {{"float", rt::Value(0)},   {"int", rt::Value(0)},
                          {"percent", rt::Value(1)}, {"bool", rt::Value(false)},
                          {"string", rt::Value("")}, {"other", rt::Value("null variable value")}};
    for (const auto& c : cases) {
        // The key is built from the type, such as "new_float", so no case finds an entry written
        // by another one.
        std::string key = "new_" + c.type;
        auto row = rt::make<GameplayOption>("Row", key, c.type);
        EXPECT_EQ(row->defaultValue, c.expected) << c.type;
        EXPECT_EQ(setting(key.c_str()), c.expected) << c.type;
        // Compares the kind as well as the value: the "float" row must store the integer 0. Where
        // the expected value is no int, the stored one must not be an int either.
        EXPECT_TRUE(setting(key.c_str()).isInt() == c.expected.isInt()) << c.type;
    }
    // A value already there (also 0 or false) is left alone.
    SettingsAccess::gameplaySettings()->set(rt::Value("healthgain"), rt::Value(0));
    // The default of 1.0 differs from the stored 0, so an overwrite would show in the next check.
    rt::make<GameplayOption>("Gain", "healthgain", "float", rt::Value(1.0));
    EXPECT_EQ(setting("healthgain"), rt::Value(0));
}

TEST_F(GameplayOptionTest, PercentAndStringRowsSetUpTheirSteps) {
    auto percent = rt::make<GameplayOption>("Health", "healthgain", "percent", rt::Value(1));
    EXPECT_EQ(percent->displayFormat, "%v%");
    // The value is kept as a fraction: steps of 0.01 from 0 to 1 make 100 steps, and two decimals
    // are enough to hold one step.
    EXPECT_EQ(percent->changeValue, rt::Value(0.01));
    EXPECT_EQ(percent->minValue, rt::Value(0));
    EXPECT_EQ(percent->maxValue, rt::Value(1));
    EXPECT_EQ(percent->decimals, 2);
    EXPECT_DOUBLE_EQ(percent->scrollSpeed, 0.5);
    percent->setValue(rt::Value(5));  // bounds are the menu's business
    EXPECT_EQ(setting("healthgain"), rt::Value(5));

    auto options = rt::newArray({rt::Value("multiplicative"), rt::Value("constant")});
    SettingsAccess::gameplaySettings()->set(rt::Value("scrolltype"), rt::Value("constant"));
    // "constant" is the second entry of the list, hence index 1. The stored "sideways" below is
    // not in the list, and the index falls back to 0.
    EXPECT_EQ(rt::make<GameplayOption>("Type", "scrolltype", "string", rt::Value(), options)->curOption, 1);
    SettingsAccess::gameplaySettings()->set(rt::Value("scrolltype"), rt::Value("sideways"));
    EXPECT_EQ(rt::make<GameplayOption>("Type", "scrolltype", "string", rt::Value(), options)->curOption, 0);
    // With neither a default nor a stored value, the first entry of the list becomes the default
    // and is written to the settings.
    auto fresh = rt::make<GameplayOption>("Fresh", "freshtype", "string", rt::Value(), options);
    EXPECT_EQ(setting("freshtype"), rt::Value("multiplicative"));
    auto noList = rt::make<GameplayOption>("None", "nolist", "string");
    EXPECT_EQ(noList->curOption, 0);
}

TEST_F(GameplayOptionTest, TypeNamesNormalise) {
    auto row = rt::make<GameplayOption>("Row", "botplay");
    struct Case {
        std::string stored, expected;
    };
    const Case cases[] = {{" FL ", "float"}, {"Integer", "int"}, {"str", "string"}, {" Percent", "percent"},
                          {"INT", "int"},    {"number", "bool"}, {"", "bool"}};
    for (const auto& c : cases) {
        row->type = c.stored;
        // get_type must run before the field is read, because it writes the normalised name back.
        // " FL " is matched without its spaces and case and becomes "float"; unknown or empty
        // names become "bool".
        EXPECT_EQ(row->get_type(), c.expected) << c.stored;
        EXPECT_EQ(row->type, c.expected);
    }
}

TEST_F(GameplayOptionTest, TextGoesThroughTheChildsSetter) {
    auto row = rt::make<GameplayOption>("Row", "botplay");
    EXPECT_EQ(row->get_text(), std::nullopt);
    // Without a child the text is dropped, not kept for later, which is why the count below is 2:
    // "On" and the empty text.
    row->set_text("ignored");
    auto child = rt::make<TextStandIn>();
    row->setChild(child);
    row->set_text("On");
    EXPECT_EQ(child->text, "On");
    EXPECT_EQ(row->get_text(), "On");
    row->set_text(std::nullopt);
    EXPECT_EQ(child->text, "");
    EXPECT_EQ(child->layouts, 2);
    // Scripts reach the same through the property.
    rt::setField(rt::Value(row), "text", rt::Value("Off"));
    EXPECT_EQ(rt::getField(rt::Value(row), "text"), rt::Value("Off"));
    int changes = 0;
    // No callback is set yet, so this call must pass quietly and add nothing to the count.
    row->change();
    row->onChange = [&] { ++changes; };
    row->change();
    EXPECT_EQ(changes, 1);
}

}  // namespace
}  // namespace game
