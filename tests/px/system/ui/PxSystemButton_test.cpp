/*
 * Drives a PxSystemButton with synthetic mouse events and checks what it leaves behind: click
 * count, toggle state, alpha and the pressed flag. The table test feeds scripts of steps through
 * run, which either flips the enabled flag or passes the step to send for dispatch. The later
 * tests cover a null handler, destroy, icon replacement, and construction and calls through
 * runtime class information. Each test builds its own buttons, so no state carries over between
 * them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/app/Event.h"
#include "platform/gfx/BitmapData.h"
#include "px/system/ui/PxSystemButton.h"
#include "runtime/ClassInfo.h"

using px::PxSystemButton;

namespace {

void send(PxSystemButton& b, const char* type) {
    auto e = rt::make<app::MouseEvent>(type);
    b.dispatchEvent(*e);
}

// One step of a mouse script: an event name, or "disable" / "enable".
void run(PxSystemButton& b, const std::vector<std::string>& steps) {
    // Any step other than the two keywords is dispatched as an event type, so a misspelt step
    // raises no error here and shows up only through the expectations.
    for (const std::string& s : steps) {
        if (s == "disable") {
            b.enabled = false;
        } else if (s == "enable") {
            b.enabled = true;
        } else {
            send(b, s.c_str());
        }
    }
}

}  // namespace

TEST(PxSystemButton, ClicksTogglesAndHoverFromMouseEvents) {
    struct Case {
        const char* name;
        bool toggleMode;
        std::vector<std::string> steps;
        int clicks;
        bool toggled;
        double alpha;
        bool mouseDown;
    };
    // Each row gives the state after its last step. The alphas fit a leave that gives back 0.2
    // without passing 1.0: a hover at 0.8 returns to 1.0, a text toggled on at 0.3 ends at 0.5,
    // and a leave with no hover stays at 1.0.
    const Case cases[] = {
        {"click in toggle mode", true, {"mouseDown", "mouseUp"}, 1, true, 0.3, false},
        {"second click toggles back", true, {"mouseDown", "mouseUp", "mouseDown", "mouseUp"}, 2, false, 1.0, false},
        {"toggled without toggle mode keeps its alpha", false, {"mouseDown", "mouseUp"}, 1, true, 1.0, false},
        {"release without a press", true, {"mouseUp"}, 0, false, 1.0, false},
        {"disabled between press and release", true, {"mouseDown", "disable", "mouseUp"}, 0, false, 1.0, true},
        {"the press is remembered while disabled",
         true,
         {"disable", "mouseDown", "enable", "mouseUp"},
         1,
         true,
         0.3,
         false},
        {"hover dims, leaving restores", false, {"mouseOver"}, 0, false, 0.8, false},
        {"hover and leave", false, {"mouseOver", "mouseOut"}, 0, false, 1.0, false},
        {"leave without hover stays opaque", false, {"mouseOut"}, 0, false, 1.0, false},
        {"toggled on while hovered, then left",
         true,
         {"mouseOver", "mouseDown", "mouseUp", "mouseOut"},
         1,
         true,
         0.5,
         false},
        {"disabled hover changes nothing", false, {"disable", "mouseOver"}, 0, false, 1.0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the button because the handler captures it by reference, and inside the
        // loop so that every case counts from zero.
        int clicks = 0;
        auto b = rt::make<PxSystemButton>(
            nullptr, [&] { ++clicks; }, c.toggleMode);
        run(*b, c.steps);
        EXPECT_EQ(clicks, c.clicks);
        EXPECT_EQ(b->toggled, c.toggled);
        EXPECT_NEAR(b->get_alpha(), c.alpha, 1e-12);
        EXPECT_EQ(b->_mouseDown, c.mouseDown);
    }
}

TEST(PxSystemButton, NullHandlerStillTogglesAndDestroyStopsReacting) {
    auto b = rt::make<PxSystemButton>(nullptr, nullptr, true);
    run(*b, {"mouseDown", "mouseUp"});
    EXPECT_TRUE(b->toggled);
    EXPECT_FALSE(b->_mouseDown);

    int clicks = 0;
    // Installed only after the first click, so the counter can move only if the handler survives
    // destroy.
    b->upHandler = [&] { ++clicks; };
    b->destroy();
    EXPECT_EQ(b->upHandler, nullptr);
    // The button enters this run toggled on at alpha 0.3. A press and release that still worked
    // would toggle it off, so the unchanged values below show that the events were ignored.
    run(*b, {"mouseDown", "mouseUp", "mouseOver"});
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(b->_mouseDown);
    EXPECT_TRUE(b->toggled);
    EXPECT_NEAR(b->get_alpha(), 0.3, 1e-12);
    b->destroy();  // twice is harmless
}

TEST(PxSystemButton, IconsAreShownAsTheyAreAndReplaced) {
    auto b = rt::make<PxSystemButton>();
    EXPECT_EQ(b->get_numChildren(), 0);
    EXPECT_EQ(b->_icon, nullptr);

    // The two bitmaps differ in both dimensions, so the 7 by 5 size checked below can't come from
    // the first one.
    auto first = rt::make<gfx::BitmapData>(11, 11, true, 0xFFFF0000u);
    auto second = rt::make<gfx::BitmapData>(7, 5, true, 0xFF00FF00u);
    b->changeIcon(first);
    b->changeIcon(second);
    ASSERT_EQ(b->get_numChildren(), 1);
    EXPECT_EQ(b->getChildAt(0), b->_icon.get());
    EXPECT_EQ(b->_icon->bitmapData, second);  // the very bitmap, not a copy or a resized one
    EXPECT_FALSE(b->_icon->smoothing);
    EXPECT_EQ(b->get_width(), 7);
    EXPECT_EQ(b->get_height(), 5);

    // The icon stays among the children after destroy.
    b->destroy();
    EXPECT_EQ(b->_icon, nullptr);
    EXPECT_EQ(b->get_numChildren(), 1);
}

TEST(PxSystemButton, ReachableByName) {
    const rt::ClassInfo* ci = rt::ClassInfo::find("px.system.ui.PxSystemButton");
    ASSERT_NE(ci, nullptr);
    int clicks = 0;
    // Same order as the constructor's parameters: an empty value for the icon, the release
    // handler, then toggle mode.
    rt::Value args[] = {rt::Value(),
                        rt::Value(rt::makeFunction(
                            [&](rt::Args) {
                                ++clicks;
                                return rt::Value();
                            },
                            "up")),
                        rt::Value(true)};
    rt::Ref<rt::Object> o = ci->construct(args);
    // Borrowed from the reference above, which has to stay in scope while the pointer is used.
    auto* b = dynamic_cast<PxSystemButton*>(o.get());
    ASSERT_NE(b, nullptr);
    // Both mouse methods are called with one empty value in place of an event, so this path must
    // work without a real one.
    rt::Value none[] = {rt::Value()};
    ci->findMethod("onMouseDown")->call(*b, none);
    ci->findMethod("onMouseUp")->call(*b, none);
    EXPECT_EQ(clicks, 1);
    EXPECT_NEAR(b->get_alpha(), 0.3, 1e-12);
    // A property write runs the setter.
    ci->findField("toggled")->set(*b, rt::Value(false));
    EXPECT_NEAR(b->get_alpha(), 1.0, 1e-12);
}
