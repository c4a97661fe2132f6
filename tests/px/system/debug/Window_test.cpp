// The debugger window on a test stage: its size and bounds rules, dragging by the header and
// resizing by the handle with synthetic mouse events, the close button, and the visibility it keeps
// in the default save slot, including saved values of the wrong shape.
#include "px/system/debug/Window.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/display/Stage.h"
#include "px/PxG.h"
#include "px/util/PxSave.h"
#include "px/util/PxSharedObject.h"
#include "runtime/Containers.h"
#include "runtime/Path.h"

namespace px {
namespace {

namespace fs = std::filesystem;

// A stage of 400 by 300 with the window on it, listening after the first frame.
struct OnStage {
    rt::Ref<display::Stage> stage = rt::make<display::Stage>(400, 300);
    rt::Ref<Window> window;
    explicit OnStage(rt::Ref<Window> w) : window(std::move(w)) {
        stage->addChild(window);
        stage->enterFrame();
    }
    void mouse(const char* type, double x, double y) {
        app::MouseEvent e(type, true, false, x, y);
        stage->dispatchEvent(e);
    }
};

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedAmount = Window::windowAmount;
        savedSave = PxG::save;
        char tmpl[] = "/tmp/pxwindow-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        root = tmpl;
        PxSharedObject::storageFolderOverride = root + "/";
        PxSharedObject::forgetAll();
        PxG::save = nullptr;
    }
    void TearDown() override {
        Window::windowAmount = savedAmount;
        PxG::save = savedSave;
        PxSharedObject::forgetAll();
        PxSharedObject::storageFolderOverride.clear();
        fs::remove_all(root);
    }
    // Binds a fresh default save; `settings` (when not null) is stored as "windowSettings".
    void bindSave(const rt::Value& settings = {}) {
        PxG::save = rt::make<PxSave>();
        ASSERT_TRUE(PxG::save->bind("windows"));
        if (!settings.isNull()) rt::setField(PxG::save->data, "windowSettings", settings, rt::NullMode::Lenient);
    }
    // The visibility list as the file has it, read back by a new run.
    rt::Value storedSettings() {
        PxSharedObject::forgetAll();
        auto again = rt::make<PxSave>();
        EXPECT_TRUE(again->bind("windows"));
        return rt::getField(again->data, "windowSettings", rt::NullMode::Lenient);
    }
    static rt::Ref<Window> made(int id, double w = 100, double h = 60) {
        Window::windowAmount = id;
        return rt::make<Window>("Test", nullptr, w, h);
    }

    int savedAmount = 0;
    rt::Ref<PxSave> savedSave;
    std::string root;
};

TEST_F(WindowTest, SizeFollowsTheMinimumMaximumAndBounds) {
    struct Case {
        double width, height;
        rt::Ref<gfx::Rectangle> bounds;
        int expectWidth, expectHeight;
    };
    const Case table[] = {
        {120.9, -80.2, nullptr, 120, 80},
        {30, 10, nullptr, 50, 30},                                   // the minimum
        {100, 100, rt::make<gfx::Rectangle>(0, 0, 40, 20), 40, 20},  // bounds smaller than the minimum win
        {500, 20, rt::make<gfx::Rectangle>(0, 0, 300, 200), 300, 30},
    };
    for (const Case& c : table) {
        auto w = rt::make<Window>("T", nullptr, c.width, c.height, true, c.bounds);
        EXPECT_EQ(w->get_windowWidth(), c.expectWidth) << c.width;
        EXPECT_EQ(w->get_windowHeight(), c.expectHeight) << c.height;
    }
    // The parts follow the size: header and body across, the body under the header, the shadow
    // under the body, the handle in the corner.
    auto w = rt::make<Window>("T", nullptr, 120, 80);
    EXPECT_EQ(w->get_width(), 120);
    EXPECT_DOUBLE_EQ(w->handle()->get_x(), 110);
    EXPECT_DOUBLE_EQ(w->handle()->get_y(), 70);
    EXPECT_DOUBLE_EQ(w->get_height(), 83);  // the title 1 pixel above, the 2-pixel shadow below

    // Made 0 by 0, the window stays unsized until its first resize.
    auto empty = rt::make<Window>("T");
    EXPECT_EQ(empty->get_windowWidth(), 0);
    EXPECT_EQ(empty->get_windowHeight(), 0);
    empty->resize(-10.9, 64.99);
    EXPECT_EQ(empty->get_windowWidth(), 50);
    EXPECT_EQ(empty->get_windowHeight(), 64);
}

TEST_F(WindowTest, RepositionKeepsTheWindowInItsBounds) {
    auto w = rt::make<Window>("T", nullptr, 50, 30, true, rt::make<gfx::Rectangle>(10, 20, 200, 100));
    struct Case {
        double x, y, expectX, expectY;
    };
    const Case table[] = {
        {0, 0, 10, 20}, {300, 300, 160, 90}, {50, 60, 50, 60}, {160, 90, 160, 90}, {-5, 95, 10, 90},
    };
    for (const Case& c : table) {
        w->reposition(c.x, c.y);
        EXPECT_EQ(w->get_x(), c.expectX) << c.x;
        EXPECT_EQ(w->get_y(), c.expectY) << c.y;
    }
    // Bounds narrower than the window, no resize since: the right edge wins, left of the bounds.
    w->updateBounds(rt::make<gfx::Rectangle>(0, 0, 30, 40));
    EXPECT_EQ(w->maxSize->x, 30);
    w->reposition(5, 50);
    EXPECT_EQ(w->get_x(), -20);
    EXPECT_EQ(w->get_y(), 10);
    w->updateBounds(nullptr);
    EXPECT_EQ(w->maxSize->x, 1.79e+308);
    w->reposition(-300, 900);
    EXPECT_EQ(w->get_x(), -300);
}

TEST_F(WindowTest, TheHeaderDragsTheWindowUntilAnyRelease) {
    OnStage s(rt::make<Window>("T", nullptr, 100, 60, true, rt::make<gfx::Rectangle>(0, 0, 400, 300)));
    auto other = rt::make<Window>("Other", nullptr, 100, 60);
    other->reposition(250, 200);
    s.stage->addChild(other);  // above the first one, elsewhere
    s.window->reposition(20, 20);

    s.mouse("mouseMove", 30, 25);
    EXPECT_TRUE(s.window->isOverHeader());
    s.mouse("mouseDown", 30, 25);
    EXPECT_TRUE(s.window->isDragging());
    EXPECT_EQ(s.stage->getChildIndex(s.window.get()), 1);  // pressed: on top
    struct Step {
        double x, y, expectX, expectY;
    };
    const Step steps[] = {
        {130, 85, 120, 80},
        {130, 85, 120, 80},
        {395, 10, 300, 5},  // held inside the bounds
        {5, 295, 0, 240},
    };
    for (const Step& step : steps) {
        s.mouse("mouseMove", step.x, step.y);
        EXPECT_EQ(s.window->get_x(), step.expectX) << step.x;
        EXPECT_EQ(s.window->get_y(), step.expectY) << step.y;
    }
    s.mouse("mouseUp", 399, 1);  // far outside the window
    EXPECT_FALSE(s.window->isDragging());
    s.mouse("mouseMove", 200, 200);
    EXPECT_EQ(s.window->get_x(), 0);

    // A press on the body neither drags nor resizes.
    s.window->reposition(50, 50);
    s.mouse("mouseMove", 80, 90);
    s.mouse("mouseDown", 80, 90);
    EXPECT_FALSE(s.window->isDragging());
    EXPECT_FALSE(s.window->isResizing());
}

TEST_F(WindowTest, TheHandleResizesKeepingTheCornerDistance) {
    OnStage s(rt::make<Window>("T", nullptr, 100, 60));
    // The handle covers 90..100 by 50..60; press 3 pixels left of the right edge.
    s.mouse("mouseMove", 97, 55);
    EXPECT_TRUE(s.window->isOverHandle());
    EXPECT_FALSE(s.window->isOverHeader());
    s.mouse("mouseDown", 97, 55);
    ASSERT_TRUE(s.window->isResizing());
    s.mouse("mouseMove", 97, 55);  // no movement: no change
    EXPECT_EQ(s.window->get_windowWidth(), 100);
    EXPECT_EQ(s.window->get_windowHeight(), 60);
    s.mouse("mouseMove", 107, 75);
    EXPECT_EQ(s.window->get_windowWidth(), 110);
    EXPECT_EQ(s.window->get_windowHeight(), 80);
    s.mouse("mouseMove", 10, 10);  // below the minimum
    EXPECT_EQ(s.window->get_windowWidth(), 50);
    EXPECT_EQ(s.window->get_windowHeight(), 30);
    s.mouse("mouseUp", 10, 10);
    s.mouse("mouseMove", 300, 200);
    EXPECT_EQ(s.window->get_windowWidth(), 50);

    // While the parent is hidden, moves only clear the hover flags.
    s.mouse("mouseMove", 10, 5);
    EXPECT_TRUE(s.window->isOverHeader());
    s.stage->set_visible(false);
    s.mouse("mouseMove", 10, 5);
    EXPECT_FALSE(s.window->isOverHeader());
    s.stage->set_visible(true);
}

TEST_F(WindowTest, TheCloseButtonDestroysTheWindow) {
    OnStage s(rt::make<Window>("T", nullptr, 100, 60, true, nullptr, true));
    display::Sprite* button = s.window->closeButton();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->get_x(), 100 - 8 - 3);
    EXPECT_EQ(button->get_y(), 3);
    EXPECT_EQ(Window::windowAmount, savedAmount);  // closable windows are not numbered

    s.mouse("mouseDown", 92, 5);
    s.mouse("mouseUp", 50, 40);  // released elsewhere: not closed
    EXPECT_NE(s.window->title(), nullptr);
    s.mouse("mouseDown", 92, 5);
    s.mouse("mouseUp", 93, 6);
    EXPECT_EQ(s.window->title(), nullptr);
    EXPECT_EQ(s.window->minSize, nullptr);
    EXPECT_EQ(s.window->get_parent(), s.stage.get());  // removing it is the owner's business
    EXPECT_FALSE(s.stage->hasEventListener("mouseMove"));
    s.mouse("mouseMove", 10, 10);  // no listener left to run on a destroyed window
    s.window->destroy();           // twice is harmless

    // A window dropped without destroy takes its stage listeners with it.
    auto dropped = rt::make<Window>("D", nullptr, 100, 60, true, nullptr, true);
    s.stage->addChild(dropped);
    s.stage->enterFrame();
    EXPECT_EQ(s.stage->listenerCount("mouseMove"), 1u);
    s.stage->removeChild(dropped);
    dropped = nullptr;
    EXPECT_EQ(s.stage->listenerCount("mouseMove"), 0u);
    s.mouse("mouseMove", 20, 20);
}

TEST_F(WindowTest, VisibilityComesFromTheSaveSlot) {
    using rt::Value;
    auto list = [](std::vector<Value> v) { return Value(rt::make<rt::Array>(std::move(v))); };
    struct Case {
        const char* name;
        bool bind;
        Value settings;
        int id;
        bool expectVisible;
    };
    const Case table[] = {
        {"unbound save", false, Value(), 0, true},
        {"no list yet", true, Value(), 3, true},
        {"shown", true, list({Value(true), Value(true)}), 1, true},
        {"hidden", true, list({Value(true), Value(false)}), 1, false},
        {"past the end", true, list({Value(true)}), 4, false},
        {"null entry", true, list({Value(), Value()}), 1, false},
        {"text entry ignored", true, list({Value("no"), Value(std::string("false"))}), 1, true},
        {"number entry ignored", true, list({Value(0)}), 0, true},
        {"settings not a list", true, Value("broken"), 0, true},
        {"settings a record", true, Value(rt::make<rt::Record>()), 0, true},
    };
    for (const Case& c : table) {
        PxG::save = nullptr;
        PxSharedObject::forgetAll();
        fs::remove_all(root);
        fs::create_directories(root);
        if (c.bind) bindSave(c.settings);
        auto w = made(c.id);
        EXPECT_EQ(w->get_visible(), c.expectVisible) << c.name;
        EXPECT_EQ(w->get_id(), c.id) << c.name;
        EXPECT_EQ(Window::windowAmount, c.id + 1) << c.name;
    }
    // With no list the window writes ten shown entries and flushes them.
    PxG::save = nullptr;
    PxSharedObject::forgetAll();
    fs::remove_all(root);
    fs::create_directories(root);
    bindSave();
    made(0);
    Value stored = storedSettings();
    ASSERT_TRUE(stored.isArray());
    EXPECT_EQ(stored.array()->length(), 10);
    // The eleventh window starts hidden while the list has ten entries.
    EXPECT_FALSE(made(10)->get_visible());
}

TEST_F(WindowTest, SetVisibleSavesTheChoiceOfNonClosableWindows) {
    bindSave(rt::Value("broken"));
    auto w = made(2);
    w->setVisible(false);
    rt::Value stored = storedSettings();
    ASSERT_TRUE(stored.isArray());  // the broken value gave way to a fresh list
    EXPECT_EQ(stored.array()->length(), 10);
    EXPECT_EQ(stored.array()->get(2), rt::Value(false));
    EXPECT_EQ(stored.array()->get(1), rt::Value(true));

    w = made(12);
    w->setVisible(true);  // the list grows to take the entry
    stored = storedSettings();
    EXPECT_EQ(stored.array()->length(), 13);
    EXPECT_EQ(stored.array()->get(12), rt::Value(true));

    auto closable = rt::make<Window>("C", nullptr, 100, 60, true, nullptr, true);
    PxG::save->data = rt::Value(rt::make<rt::Record>());
    closable->setVisible(false);
    EXPECT_FALSE(rt::hasField(PxG::save->data, "windowSettings"));

    // Showing an always-on-top window puts it above its siblings; a linked toggle button without
    // a `toggled` field is left alone.
    auto stage = rt::make<display::Stage>(400, 300);
    auto a = made(0), b = made(1);
    stage->addChild(a);
    stage->addChild(b);
    a->toggleButton = rt::make<display::Sprite>();
    a->toggleVisible();
    EXPECT_FALSE(a->get_visible());
    a->toggleVisible();
    EXPECT_EQ(stage->getChildIndex(a.get()), 1);
}

}  // namespace
}  // namespace px
