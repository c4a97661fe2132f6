/*
 * Checks how label and value pairs become one line of debug text and what happens to the pairs
 * afterwards. The call uses the pairs up, clearing them and handing them back to their pool, so a
 * list serves one call.
 */
#include <gtest/gtest.h>

#include "px/util/PxStringUtil.h"

namespace {

using px::LabelValuePair;
using px::PxStringUtil;

TEST(PxStringUtilDebug, Texts) {
    struct Case {
        std::vector<std::pair<std::string, rt::Value>> pairs;
        // Decimals kept when a number is rounded. Halves go up, so at 0 decimals 2.5 gives 3 and
        // -2.5 gives -2.
        int precision;
        const char* text;
    } cases[] = {
        {{{"x", rt::Value(1)}}, 3, "(x: 1)"},
        {{{"x", rt::Value(1)}, {"y", rt::Value(2.34567)}}, 3, "(x: 1 | y: 2.346)"},
        {{{"v", rt::Value(0.1 + 0.2)}}, 3, "(v: 0.3)"},
        {{{"a", rt::Value(true)}, {"b", rt::Value("text")}}, 3, "(a: true | b: text)"},
        {{{"n", rt::Value(7)}}, 3, "(n: 7)"},
        {{{"h", rt::Value(2.5)}, {"m", rt::Value(-2.5)}}, 0, "(h: 3 | m: -2)"},
        {{{"p", rt::Value(1.0005)}}, 3, "(p: 1.001)"},
        {{{"z", rt::Value()}}, 3, "(z: null)"},
        // The trim drops white space at the end of the last value.
        {{{"s", rt::Value("a  ")}}, 3, "(s: a)"},
    };
    for (auto& c : cases) {
        std::vector<rt::Ref<LabelValuePair>> list;
        for (auto& [l, v] : c.pairs) list.push_back(LabelValuePair::weak(l, v));
        EXPECT_EQ(PxStringUtil::getDebugString(list, c.precision), c.text);
    }
}

TEST(PxStringUtilDebug, PairsGoBackToTheirPoolDestroyed) {
    // Starts from an empty pool, so the length of 2 below counts just these two pairs.
    LabelValuePair::pool().clearStorage();
    auto a = LabelValuePair::weak("a", rt::Value(true));
    auto b = LabelValuePair::weak("b", rt::Value("text"));
    PxStringUtil::getDebugString({a, b});
    EXPECT_TRUE(a->label.empty());
    EXPECT_TRUE(a->value.isNull());
    EXPECT_TRUE(b->value.isNull());
    EXPECT_EQ(LabelValuePair::pool().get_length(), 2);
    // The pair returned last comes out first: b went in after a.
    EXPECT_EQ(LabelValuePair::weak("c", rt::Value(1)), b);
    EXPECT_EQ(LabelValuePair::weak("d", rt::Value(2)), a);
}

}  // namespace
