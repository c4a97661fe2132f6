// Tracker profiles' one-line text, and the watch and tracker windows being plain debugger windows
// under their own class names.
#include "px/system/debug/watch/TrackerProfile.h"

#include <gtest/gtest.h>

#include "px/PxSprite.h"
#include "px/system/debug/watch/Tracker.h"
#include "runtime/Containers.h"

namespace px {
namespace {

using rt::Value;

// Each call moves its items into a new array, so no two rows share a list. An empty vector gives
// an empty list, which is not the same thing as the null of a plain Value().
Value list(std::vector<Value> items) {
    return Value(rt::make<rt::Array>(std::move(items)));
}

TEST(TrackerProfile, TextNamesTheVariablesAndExtensions) {
    const Value sprite = Value::ofClass(&PxSprite::staticClassInfo());
    const Value object = Value::ofClass(&PxObject::staticClassInfo());
    struct Case {
        Value variables, extensions;
        const char* expected;
    };
    // Null and empty lists print differently, as null and as [], so each has its own row. The last
    // row shows a class value printed under its registered name, package included.
    const Case table[] = {
        {list({Value("x"), Value("y")}), Value(), "(variables: [x,y] | extensions: null)"},
        {list({}), list({}), "(variables: [] | extensions: [])"},
        {Value(), Value(), "(variables: null | extensions: null)"},
        {list({Value("angle")}), list({object}), "(variables: [angle] | extensions: [px.PxObject])"},
    };
    for (const Case& c : table) {
        TrackerProfile profile(sprite, c.variables, c.extensions);
        EXPECT_EQ(profile.toString(), c.expected);
    }
    // The lists are the caller's own: a later change shows.
    Value vars = list({Value("x")});
    TrackerProfile shared(sprite, vars);
    vars.array()->push(Value("y"));
    EXPECT_EQ(shared.toString(), "(variables: [x,y] | extensions: null)");
    EXPECT_EQ(shared.objectClass.classValue(), &PxSprite::staticClassInfo());
}

TEST(TrackerProfile, WatchAndTrackerAreWindowsUnderTheirOwnNames) {
    // The window count is static and outlives this test, so it is saved here and put back at the
    // end.
    const int saved = Window::windowAmount;
    // The size asked for is 120 by 80 but the bounds are 100 by 60, so the width comes out as 100
    // and the height as 60.
    auto tracker = rt::make<Tracker>("Tracker", nullptr, 120, 80, true, rt::make<gfx::Rectangle>(0, 0, 100, 60));
    EXPECT_EQ(tracker->get_windowWidth(), 100);  // the window's rules, bounds and all
    EXPECT_EQ(tracker->get_windowHeight(), 60);
    EXPECT_EQ(Window::windowAmount, saved + 1);
    EXPECT_EQ(tracker->classInfo()->name(), "px.system.debug.watch.Tracker");
    EXPECT_EQ(tracker->classInfo()->super()->name(), "px.system.debug.watch.Watch");
    EXPECT_EQ(tracker->classInfo()->super()->super()->name(), "px.system.debug.Window");
    Window::windowAmount = saved;
}

}  // namespace
}  // namespace px
