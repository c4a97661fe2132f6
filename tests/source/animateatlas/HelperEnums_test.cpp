/*
 * Runs a table of texts through both validators, which match exactly and case-sensitively, so each
 * text belongs to one set or to neither.
 */
#include "source/animateatlas/HelperEnums.h"

#include <gtest/gtest.h>

#include "runtime/Path.h"

using game::LoopMode;
using game::SymbolType;

TEST(HelperEnums, OnlyTheExactTextsAreValid) {
    struct Case {
        std::optional<std::string> text;
        bool loopMode, symbolType;
    } cases[] = {
        {"loop", true, false},        {"playonce", true, false},   {"singleframe", true, false},
        {"graphic", false, true},     {"movieclip", false, true},  {"button", false, true},
        {"LOOP", false, false},       {"Graphic", false, false},   {"", false, false},
        {std::nullopt, false, false}, {"play once", false, false},
    };
    for (auto& c : cases) {
        EXPECT_EQ(LoopMode::isValid(c.text), c.loopMode) << c.text.value_or("null");
        EXPECT_EQ(SymbolType::isValid(c.text), c.symbolType) << c.text.value_or("null");
    }
    // The class is also reachable by its registered name, and its constants read as fields by
    // name, so renaming either one breaks lookups made at run time.
    const rt::ClassInfo* info = rt::ClassInfo::find("animateatlas.LoopMode");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(rt::getField(rt::Value::ofClass(info), "SINGLE_FRAME").asString(), "singleframe");
}
