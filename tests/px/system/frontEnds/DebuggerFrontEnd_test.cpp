// The debugging front ends behind PxG: what has an effect (the debugger's precision in debug
// texts, its two stored properties) and that every other operation can be called by name.
#include "px/system/frontEnds/DebuggerFrontEnd.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "px/PxG.h"
#include "px/input/keyboard/PxKey.h"
#include "px/system/frontEnds/BitmapLogFrontEnd.h"
#include "px/system/frontEnds/ConsoleFrontEnd.h"
#include "px/system/frontEnds/WatchFrontEnd.h"
#include "px/util/PxStringUtil.h"
#include "runtime/Containers.h"
#include "runtime/Function.h"
#include "runtime/Path.h"

namespace px {
namespace {

TEST(DebuggerFrontEnd, PrecisionRoundsTheEngineDebugTexts) {
    struct Case {
        int32_t precision;
        double value;
        const char* text;
    };
    // With precision 3, -0.0006 rounds to -0.001 rather than to zero, and 2.0 prints as 2 with no
    // trailing zeros. With precision 0, 2.5 goes up to 3. The null label shows that a value that
    // is no number passes through unrounded.
    const Case cases[] = {
        {3, 1.23456789, "(v: 1.235 | n: null)"},   {3, 2.0, "(v: 2 | n: null)"},
        {3, -0.0006, "(v: -0.001 | n: null)"},     {0, 2.5, "(v: 3 | n: null)"},
        {5, 1.23456789, "(v: 1.23457 | n: null)"},
    };
    // The precision belongs to the shared debugger, so it is put back after the loop. The checks
    // in between are EXPECTs, which let a failing row carry on to that restore. The check below
    // also pins the default of 3.
    const int32_t saved = PxG::debugger->precision;
    EXPECT_EQ(saved, 3);
    for (const Case& c : cases) {
        PxG::debugger->precision = c.precision;
        EXPECT_EQ(PxStringUtil::getDebugString({LabelValuePair::weak("v", c.value), LabelValuePair::weak("n", {})}),
                  c.text)
            << "precision " << c.precision;
    }
    PxG::debugger->precision = saved;
}

TEST(DebuggerFrontEnd, SettersStoreWithoutSignalsAndDefaultsAreKept) {
    // A debugger of its own keeps the stored changes below away from the shared PxG::debugger.
    auto debugger = rt::make<DebuggerFrontEnd>();
    EXPECT_EQ(debugger->toggleKeys, (std::vector<int32_t>{113, 192, 220}));
    EXPECT_FALSE(debugger->visible);
    EXPECT_FALSE(debugger->drawDebug);
    int fired = 0;
    // One counter listens to both signals, so the single check for 0 further down covers either of
    // them firing.
    auto count = rt::makeFunction([&fired](rt::Args) {
        ++fired;
        return rt::Value();
    });
    debugger->visibilityChanged->add(count);
    debugger->drawDebugChanged->add(count);
    // The setter gives back the value it was passed. The first call stores what is already held
    // and the second makes a real change, so silence is checked for both.
    EXPECT_FALSE(debugger->set_visible(false));
    EXPECT_TRUE(debugger->set_visible(true));
    EXPECT_TRUE(debugger->visible);
    // Written by name, as a script would do it, so the field's registration is tested along with
    // the silent store.
    rt::setField(rt::Value(debugger), "drawDebug", rt::Value(true));
    EXPECT_TRUE(debugger->drawDebug);
    EXPECT_EQ(fired, 0);
    // No button and no window are made; callers get null.
    EXPECT_EQ(debugger->addButton(PxHorizontalAlign::LEFT, nullptr, {}), nullptr);
    EXPECT_EQ(debugger->track(debugger.get(), "me"), nullptr);
}

TEST(DebugFrontEnds, EveryOperationIsCallableByNameAndReturnsNothing) {
    struct Case {
        const char* front;
        std::vector<const char*> operations;
    };
    const Case cases[] = {
        {"console",
         {"registerObject", "registerFunction", "registerClass", "registerEnum", "removeObject", "removeFunction",
          "removeClass", "removeEnum", "removeByAlias"}},
        {"watch",
         {"add", "remove", "addQuick", "removeQuick", "addExpression", "removeExpression", "addFunction",
          "removeFunction", "addMouse", "removeMouse"}},
        {"bitmapLog", {"add", "clearAt", "clear", "viewCache"}},
        {"debugger", {"setLayout", "resetLayout", "addButton", "removeButton", "addTrackerProfile", "track"}},
    };
    // Starting from the class value means each front end must be registered as a static field of
    // PxG under the name in the table.
    const rt::Value pxg = rt::Value::ofClass(&PxG::staticClassInfo());
    // Every operation gets the same string, number and null, whatever it expects, and is then
    // called with no arguments at all. Mismatched, surplus and missing arguments must all be
    // accepted and give null.
    const rt::Value args[] = {rt::Value("name"), rt::Value(1), rt::Value()};
    for (const Case& c : cases) {
        const rt::Value front = rt::getField(pxg, c.front);
        // An ASSERT, since the calls below need a real object to work on.
        ASSERT_FALSE(front.isNull()) << c.front;
        for (const char* op : c.operations) {
            EXPECT_TRUE(rt::callMethod(front, op, args).isNull()) << c.front << "." << op;
            EXPECT_TRUE(rt::callMethod(front, op, {}).isNull()) << c.front << "." << op;
        }
    }
    EXPECT_TRUE(rt::getField(rt::getField(pxg, "console"), "autoPause").asBool());
    EXPECT_TRUE(PxG::console->stepAfterCommand);
}

}  // namespace
}  // namespace px
