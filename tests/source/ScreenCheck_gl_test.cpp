// The screen checker on screens built for it, drawn by the GL renderer: each case puts a few
// widgets, texts and check boxes on an empty state and names the fault one check must report
// (or none). The walks stand on these checks, so each fault they name is shown caught here, and
// each layout they allow shown passing. A case looks at its own check's faults only (a stepper's
// field is a text too, which another check reads).
#include "tests/source/ScreenCheck_support.h"

#include <gtest/gtest.h>

#include <functional>

#include "px/PxCamera.h"
#include "px/PxG.h"
#include "px/math/PxRect.h"
#include "px/system/frontEnds/CameraFrontEnd.h"
#include "px/text/PxText.h"
#include "px/ui/PxUIButton.h"
#include "px/ui/PxUIInputText.h"
#include "px/ui/PxUINumericStepper.h"
#include "source/menus/Alphabet.h"
#include "source/menus/CheckboxThingie.h"
#include "support/GLContext_support.h"
#include "tests/source/menus/MenuScreens_support.h"

namespace game::testing {
namespace {

class ScreenCheckTest : public MenuScreensTest {
protected:
    void SetUp() override {
        if (!testsupport::ensureGLWindow(1280, 720)) GTEST_SKIP() << "no GL context";
        MenuScreensTest::SetUp();
        enter(fixture("menus"));
        check = std::make_unique<ScreenCheck>();
    }
    void TearDown() override {
        check.reset();
        MenuScreensTest::TearDown();
    }
    std::unique_ptr<ScreenCheck> check;
};

// A text of the kit's font at (x, y), 16 pixels high.
rt::Ref<px::PxText> text(double x, double y, const std::string& words) {
    return rt::make<px::PxText>(x, y, 0, words, 16);
}

// The part of a text's picture that its clip rectangle lets through: (left, top) cut away, and
// `width` by `height` kept (-1: to the picture's edge).
void clip(px::PxText& t, double left, double top, double width = -1, double height = -1) {
    t.get_width();
    t.set_clipRect(rt::make<px::PxRect>(left, top, width < 0 ? t.frameWidth - left : width,
                                        height < 0 ? t.frameHeight - top : height));
}

TEST_F(ScreenCheckTest, ReportsWhatIsCutCoveredOrOnTopOfAnother) {
    // What each check's faults say.
    static constexpr const char* kWidgets = ": widgets ";
    static constexpr const char* kCut = " has ink cut away ";
    static constexpr const char* kBoxes = " covers ink of its label ";
    struct Case {
        const char* what;
        const char* check;  // kWidgets, kCut or kBoxes
        std::function<void(px::PxState&)> build;
        const char* fault;  // a piece of the one fault that check reports; null: none
        // Widgets the screen lets lie on one another, by name.
        std::vector<std::pair<std::string, std::string>> widgetsMayOverlap = {};
    };
    const Case cases[] = {
        {"two buttons a row apart", kWidgets,
         [](px::PxState& s) {
             s.add(rt::make<px::PxUIButton>(100, 100, std::string("One")).get());
             s.add(rt::make<px::PxUIButton>(100, 140, std::string("Two")).get());
         },
         nullptr},
        {"a button over another", kWidgets,
         [](px::PxState& s) {
             s.add(rt::make<px::PxUIButton>(100, 100, std::string("One")).get());
             s.add(rt::make<px::PxUIButton>(150, 110, std::string("Two")).get());
         },
         "widgets overlap: button \"One\" [100,100 - 180,120] and button \"Two\""},
        {"a button over another, on purpose",
         kWidgets,
         [](px::PxState& s) {
             s.add(rt::make<px::PxUIButton>(100, 100, std::string("One")).get());
             s.add(rt::make<px::PxUIButton>(150, 110, std::string("Two")).get());
         },
         nullptr,
         {{"Two", "One"}}},
        {"a button against another", kWidgets,
         [](px::PxState& s) {
             auto one = rt::make<px::PxUIButton>(100, 100, std::string("One"));
             s.add(one.get());
             s.add(rt::make<px::PxUIButton>(100 + one->get_width(), 100, std::string("Two")).get());
         },
         "widgets touch: button \"One\" [100,100 - 180,120] and button \"Two\""},
        {"a stepper, whose field and buttons meet", kWidgets,
         [](px::PxState& s) { s.add(rt::make<px::PxUINumericStepper>(100, 100, 1, 5, 0, 10).get()); }, nullptr},
        {"a stepper against another", kWidgets,
         [](px::PxState& s) {
             auto first = rt::make<px::PxUINumericStepper>(100, 100, 1, 5, 0, 10);
             s.add(first.get());
             const double right = first->button_minus->x + first->button_minus->get_width();
             s.add(rt::make<px::PxUINumericStepper>(right, 100, 1, 6, 0, 10).get());
         },
         "widgets touch: stepper button \"- (stepper 5)\" [145,100 - 165,120] and stepper field \"6\""},
        {"a stepper over another's button", kWidgets,
         [](px::PxState& s) {
             s.add(rt::make<px::PxUINumericStepper>(100, 100, 1, 5, 0, 10).get());
             s.add(rt::make<px::PxUINumericStepper>(150, 100, 1, 6, 0, 10).get());
         },
         "widgets overlap: stepper button \"- (stepper 5)\" [145,100 - 165,120] and stepper field \"6\""},
        {"a text whose clip cuts its first column", kCut,
         [](px::PxState& s) {
             auto t = text(100, 100, "bf");
             clip(*t, 3, 0);
             s.add(t.get());
         },
         "has ink cut away (left by"},
        {"a text whose clip cuts its descenders", kCut,
         [](px::PxState& s) {
             auto t = text(100, 100, "gap");
             clip(*t, 0, 0, -1, 16);  // down to the bottom of the x-height
             s.add(t.get());
         },
         "has ink cut away (bottom by"},
        {"a text whose clip holds all its ink", kCut,
         [](px::PxState& s) {
             auto t = text(100, 100, "bf");
             clip(*t, 1, 1, t->frameWidth - 2, t->frameHeight - 2);
             s.add(t.get());
         },
         nullptr},
        {"a text past the right edge of its camera", kCut,
         [](px::PxState& s) {
             auto narrow = rt::make<px::PxCamera>(0, 0, 120, 720);
             narrow->bgColor &= 0x00FFFFFF;
             dynamic_cast<px::CameraFrontEnd&>(*px::PxG::cameras).add(narrow.get(), false);
             auto t = text(100, 100, "wide words");
             t->set_camera(narrow.get());
             s.add(t.get());
         },
         "has ink cut away (right by"},
        {"a field scrolled to the end of a long text", kCut,
         [](px::PxState& s) {
             s.add(rt::make<px::PxUIInputText>(100, 100, 60, std::string("a name much longer than its field")).get());
         },
         nullptr},
        {"a check box over its row's letters", kBoxes,
         [](px::PxState& s) {
             auto row = rt::make<Alphabet>(400, 300, "ab", true);
             s.add(row.get());
             auto box = rt::make<CheckboxThingie>();
             box->sprTracker = row.get();
             box->offsetX = 140;  // at the row's x + 10
             box->offsetY = -30;  // at its y
             s.add(box.get());
         },
         "covers ink of its label \"ab\""},
        {"a check box left of its row", kBoxes,
         [](px::PxState& s) {
             auto row = rt::make<Alphabet>(400, 300, "ab", true);
             s.add(row.get());
             auto box = rt::make<CheckboxThingie>();
             box->sprTracker = row.get();
             box->offsetX = -100;
             box->offsetY = -30;
             s.add(box.get());
         },
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto state = rt::make<px::PxState>();
        open(state);
        c.build(*state);
        step(2);
        ScreenRules rules;
        rules.widgetsMayOverlap = c.widgetsMayOverlap;
        std::vector<std::string> found = check->faults(c.what, rules);
        std::erase_if(found, [&](const std::string& f) { return f.find(c.check) == std::string::npos; });
        if (!c.fault) {
            EXPECT_EQ(found, std::vector<std::string>{});
        } else {
            ASSERT_EQ(found.size(), 1u) << ::testing::PrintToString(found);
            EXPECT_NE(found[0].find(c.fault), std::string::npos) << found[0];
        }
        // The texts drawn in the marker colour for the check are drawn in their own again after it.
        step();
        rt::Ref<gfx::BitmapData> after = check->picture();
        ASSERT_NE(after, nullptr);
        int marker = 0;
        for (int y = 0; y < after->get_height(); ++y)
            for (int x = 0; x < after->get_width(); ++x) marker += (after->getPixel32(x, y) & 0xFFFFFF) == 0xFF00FF;
        EXPECT_EQ(marker, 0) << "pixels in the marker colour";
    }
}

}  // namespace
}  // namespace game::testing
