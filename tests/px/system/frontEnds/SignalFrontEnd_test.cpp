#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "px/PxState.h"
#include "px/system/frontEnds/SignalFrontEnd.h"
#include "runtime/Path.h"

using px::PxGameSignal;
using px::SignalFrontEnd;

TEST(SignalFrontEnd, EachSignalIsItsOwnAndTheOldNamesAreAliases) {
    auto f = rt::make<SignalFrontEnd>();
    std::vector<std::string> heard;
    struct Case {
        const char* name;
        PxGameSignal signal;
    };
    const Case cases[] = {
        {"preStateSwitch", PxGameSignal::preStateSwitch},
        {"postStateSwitch", PxGameSignal::postStateSwitch},
        {"preStateCreate", PxGameSignal::preStateCreate},
        {"gameResized", PxGameSignal::gameResized},
        {"preGameReset", PxGameSignal::preGameReset},
        {"postGameReset", PxGameSignal::postGameReset},
        {"preGameStart", PxGameSignal::preGameStart},
        {"postGameStart", PxGameSignal::postGameStart},
        {"preUpdate", PxGameSignal::preUpdate},
        {"postUpdate", PxGameSignal::postUpdate},
        {"preDraw", PxGameSignal::preDraw},
        {"postDraw", PxGameSignal::postDraw},
        {"focusGained", PxGameSignal::focusGained},
        {"focusLost", PxGameSignal::focusLost},
    };
    rt::Value fv(static_cast<rt::Object*>(f.get()));
    for (const auto& c : cases) {
        std::string n = c.name;
        auto* sig = rt::getField(fv, c.name).as<px::PxBaseSignal>();
        ASSERT_NE(sig, nullptr) << c.name;
        sig->add(rt::makeFunction([&heard, n](rt::Args a) {
            std::string s = n;
            for (const auto& v : a) s += " " + v.toString();
            heard.push_back(s);
            return rt::Value();
        }));
    }
    for (const auto& c : cases) f->dispatch(c.signal, nullptr, 640, 360);
    ASSERT_EQ(heard.size(), 14u);  // one listener each: no two fields share a signal
    EXPECT_EQ(heard[1], "postStateSwitch");
    EXPECT_EQ(heard[2], "preStateCreate null");
    EXPECT_EQ(heard[3], "gameResized 640 360");

    EXPECT_EQ(f->get_stateSwitched(), f->preStateSwitch.get());
    EXPECT_EQ(rt::getField(fv, "gameStarted"), rt::getField(fv, "postGameStart"));
    // A written value of the wrong kind is stored as null; dispatch then skips it.
    rt::setField(fv, "preUpdate", rt::Value(3));
    EXPECT_TRUE(rt::getField(fv, "preUpdate").isNull());
    EXPECT_NO_THROW(f->dispatch(PxGameSignal::preUpdate));
    EXPECT_TRUE(rt::resolveClass("px.system.frontEnds.SignalFrontEnd").isClass());
}
