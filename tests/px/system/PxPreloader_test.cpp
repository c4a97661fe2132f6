/*
 * Drives the loading screen and its host through loading, progress and hand-over on a hand-moved
 * clock. The host starts the libraries and then asks its display to finish; the engine's screen
 * cancels that "complete" event and sends "unload" itself once its progress reaches 1, and that
 * lets the game start. Progress moves on stage frames, so a test has to call enterFrame to get
 * anywhere. Further cases call update directly to check the fades, inspect the layout, and run the
 * host with a plain display, none, or a library that does not exist.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/app/Clock.h"
#include "platform/assets/Assets.h"
#include "platform/display/Preloader.h"
#include "platform/display/Stage.h"
#include "px/PxG.h"
#include "px/system/PxPreloader.h"
#include "px/system/PxVersion.h"
#include "runtime/Exception.h"
#include "runtime/Number.h"

using px::PxPreloader;

namespace {

// Shared by the listener and the destroy override so that their relative order can be checked. It
// is global, so SetUp has to empty it.
std::vector<std::string> gEvents;

// Records what the screen is asked to do, in order.
class RecordingPreloader : public PxPreloader {
public:
    explicit RecordingPreloader(double minDisplayTime = 0) : PxPreloader(minDisplayTime) {
        addEventListener("unload", [](app::Event&) { gEvents.push_back("unload"); });
    }
    std::vector<double> percents;
    void update(double percent) override {
        // Recorded before the base class acts on it, so the value is kept whatever that update
        // sets off.
        percents.push_back(percent);
        PxPreloader::update(percent);
    }
    void destroy() override {
        gEvents.push_back("destroy");
        PxPreloader::destroy();
    }
};

// A stage with the program's root display object on it, on a manual clock.
class PreloaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        gEvents.clear();
        assets::Assets::reset();
        stage->addChild(root);
    }
    void TearDown() override { assets::Assets::reset(); }
    // The order of these members matters: the manual clock must exist before it is installed, and
    // it is installed before the stage is made. Destruction runs the other way round, so the clock
    // is uninstalled while it still exists.
    app::ManualClock clock{1000};
    app::ScopedClock scoped{clock};
    // Odd sizes show the rounding: half of 1281 x 721 is cut down to 640 x 360.
    rt::Ref<display::Stage> stage = rt::make<display::Stage>(1281, 721);
    rt::Ref<display::Sprite> root = rt::make<display::Sprite>();
};

TEST_F(PreloaderTest, NoMinimumTimeEndsOnTheFirstFrameAfterLoading) {
    auto screen = rt::make<RecordingPreloader>();
    // With no minimum time the screen counts as loaded from its construction.
    EXPECT_TRUE(screen->_loaded);
    EXPECT_EQ(screen->_percent, 1);

    display::Preloader host(screen, root);
    bool started = false;
    host.onComplete = [&] { started = true; };
    host.addLibrary("videos", display::Preloader::embeddedLibrary("videos"));
    // On the stage: the screen is built at half the stage size.
    EXPECT_EQ(screen->_width, 640);
    EXPECT_EQ(screen->_height, 360);
    ASSERT_NE(screen->_buffer, nullptr);
    EXPECT_EQ(stage->scaleMode, "noScale");

    host.start();
    EXPECT_NE(assets::Assets::getLibrary("videos"), nullptr);
    // The screen cancelled "complete": the game waits for its "unload".
    EXPECT_FALSE(host.complete());
    EXPECT_FALSE(started);
    // Loading has ended, but no frame has run yet, so the screen has not been updated.
    EXPECT_TRUE(screen->percents.empty());

    stage->enterFrame();
    EXPECT_EQ(screen->percents, std::vector<double>{1});
    // "unload" has to come first: the host lets the game go on from that event, and the screen is
    // torn down after it.
    EXPECT_EQ(gEvents, (std::vector<std::string>{"unload", "destroy"}));
    EXPECT_TRUE(screen->_destroyed);
    EXPECT_EQ(screen->_buffer, nullptr);
    EXPECT_TRUE(host.complete());
    EXPECT_TRUE(started);
    EXPECT_FALSE(root->contains(screen.get()));
    EXPECT_EQ(host.display(), nullptr);

    // Later frames reach nothing.
    stage->enterFrame();
    // The frame listener went with the screen; otherwise a destroyed screen would be updated
    // again.
    EXPECT_EQ(screen->percents.size(), 1u);
}

TEST_F(PreloaderTest, MinimumTimeDrivesTheProgress) {
    auto screen = rt::make<RecordingPreloader>(2);
    display::Preloader host(screen, root);
    host.start();
    // Each frame runs before the clock moves, so frames fall at 0, 500, 1000, 1500 and 2000 ms;
    // out of 2 seconds that gives 0, 0.25, 0.5, 0.75 and 1. The limit of six ends the loop even if
    // the host does not complete.
    for (int i = 0; i < 6 && !host.complete(); ++i) {
        stage->enterFrame();
        clock.advance(500);
    }
    EXPECT_EQ(screen->percents, (std::vector<double>{0, 0.25, 0.5, 0.75, 1}));
    EXPECT_TRUE(host.complete());
    EXPECT_EQ(gEvents.back(), "destroy");
}

TEST_F(PreloaderTest, TheScreenFollowsTheProgress) {
    // The host is not started and no frame runs, so progress comes from the direct update calls
    // alone.
    auto screen = rt::make<PxPreloader>(100);
    display::Preloader host(screen, root);
    struct Case {
        double p;
        const char* percentText;
        double glow, logo, buffer;  // -1: random within 0..1; -2: unchanged
    } cases[] = {
        {0, "0%", 0, 0, 1},          {0.1, "10%", -1, 0, 1},     {0.17, "17%", 0, 0, 1},
        {0.22, "22%", 0, -1, 1},     {0.29, "28%", 0, 1, 1},  // 0.29 * 100 is just below 29
        {0.6, "60%", 1.0 / 3, 1, 1}, {0.75, "75%", -2, -2, 1},   {0.85, "85%", 0.5, 0, 1},
        {0.9, "90%", -2, -2, 1},     {0.95, "95%", -2, -2, 0.5},
    };
    // The rows build on each other and must stay in order. At 0.75 the glow is still the 1/3 and
    // the logo the 1 set at 0.6; at 0.9 they keep the 0.5 and 0 set at 0.85.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.p);
        double glowBefore = screen->_logoGlow->get_alpha(), logoBefore = screen->_logo->get_alpha();
        screen->update(c.p);
        // The full bar is 640 - 8 = 632 wide, so at 0.75 it measures 474.
        EXPECT_NEAR(screen->_bmpBar->get_scaleX(), c.p * (640 - 8), 1e-9);
        EXPECT_EQ(screen->_text->get_text(), px::PxG::VERSION->toString() + " " + c.percentText);
        auto check = [](double expected, double before, double actual) {
            if (expected == -1) {
                EXPECT_GE(actual, 0);
                EXPECT_LE(actual, 1);
            } else {
                EXPECT_NEAR(actual, expected == -2 ? before : expected, 1e-9);
            }
        };
        check(c.glow, glowBefore, screen->_logoGlow->get_alpha());
        check(c.logo, logoBefore, screen->_logo->get_alpha());
        EXPECT_NEAR(screen->_buffer->get_alpha(), c.buffer, 1e-9);
    }
    // The text field is on the screen and shows its text.
    EXPECT_EQ(screen->_text->get_parent(), screen->_buffer.get());
    EXPECT_EQ(screen->_text->get_width(), 200);
    // The bitmap starts fully clear, so a pixel with any alpha must come from the text. Counting
    // such pixels proves glyphs were drawn without depending on their exact shape.
    gfx::BitmapData drawn(200, rt::ceilToInt(screen->_text->get_height()), true, 0);
    drawn.draw(*screen->_text);
    int inked = 0;
    for (int y = 0; y < drawn.get_height(); ++y) {
        for (int x = 0; x < drawn.get_width(); ++x) inked += (drawn.getPixel32(x, y) >> 24) != 0;
    }
    EXPECT_GT(inked, 20);
}

TEST_F(PreloaderTest, TheScreenIsLaidOutOnTheBuffer) {
    auto screen = rt::make<PxPreloader>();
    display::Preloader host(screen, root);
    auto& buffer = *screen->_buffer;
    // The layout is done at half the stage size, and this scale brings it back up to fill the
    // stage.
    EXPECT_EQ(buffer.get_scaleX(), 2);
    // Ground, glow, bar, text, logo, glow logo, vignette, scanlines.
    ASSERT_EQ(buffer.get_numChildren(), 8);
    auto* ground = dynamic_cast<display::Bitmap*>(buffer.getChildAt(0));
    ASSERT_NE(ground, nullptr);
    EXPECT_EQ(ground->bitmapData->getPixel32(5, 5), 0xFF00345Eu);
    auto* light = buffer.getChildAt(1);
    // The glow is as wide as the buffer is high, 360, and centred: (640 - 360) / 2 = 140.
    EXPECT_NEAR(light->get_width(), 360, 1e-9);
    EXPECT_NEAR(light->get_x(), 140, 1e-9);
    EXPECT_EQ(screen->_bmpBar->get_y(), 349);
    EXPECT_EQ(screen->_logoGlow->get_blendMode(), gfx::BlendMode::SCREEN);
    // The logo is centred too: (640 - 180) / 2 = 230.
    EXPECT_NEAR(screen->_logo->get_width(), 180, 1e-6);
    EXPECT_NEAR(screen->_logo->get_x(), 230, 1e-6);
    auto* scan = dynamic_cast<display::Bitmap*>(buffer.getChildAt(7));
    ASSERT_NE(scan, nullptr);
    // Black and white rows alternate, which the overlay blend at a quarter alpha turns into faint
    // scanlines.
    EXPECT_EQ(scan->bitmapData->getPixel(3, 0), 0x000000u);
    EXPECT_EQ(scan->bitmapData->getPixel(3, 1), 0xFFFFFFu);
    EXPECT_EQ(scan->get_blendMode(), gfx::BlendMode::OVERLAY);
    EXPECT_DOUBLE_EQ(scan->get_alpha(), 0.25);
}

TEST_F(PreloaderTest, TheHostEndsAtOnceWithoutAWaitingDisplay) {
    struct Case {
        bool withDisplay;
    } cases[] = {{false}, {true}};
    for (const auto& c : cases) {
        // Created in both rounds, so the listener below has something to attach to even when the
        // host gets no display.
        auto plain = rt::make<display::Sprite>();
        display::Preloader host(c.withDisplay ? plain : nullptr, root);
        int completions = 0;
        host.onComplete = [&] { ++completions; };
        int unloads = 0;
        plain->addEventListener("unload", [&](app::Event&) { ++unloads; });
        host.start();
        // The second start must do nothing: the completion and unload counts below would otherwise
        // reach 2.
        host.start();
        EXPECT_TRUE(host.complete());
        EXPECT_EQ(completions, 1);
        EXPECT_EQ(unloads, c.withDisplay ? 1 : 0);
        EXPECT_FALSE(root->contains(plain.get()));
    }
}

TEST_F(PreloaderTest, AMissingLibraryFailsTheStart) {
    display::Preloader host(nullptr, root);
    // Asking for the unknown library does not fail yet; the error comes when start() loads it, and
    // the host stays incomplete.
    host.addLibrary("nothing", display::Preloader::embeddedLibrary("nothing"));
    EXPECT_THROW(host.start(), rt::Exception);
    EXPECT_FALSE(host.complete());
}

}  // namespace
