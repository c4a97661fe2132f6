#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/app/Application.h"
#include "platform/app/Clock.h"
#include "platform/display/Graphics.h"
#include "platform/display/Stage.h"
#include "px/PxCamera.h"
#include "px/PxG.h"
#include "px/PxGame.h"
#include "px/input/keyboard/PxKeyboard.h"
#include "px/system/PxSplash.h"
#include "px/system/PxVersion.h"
#include "px/system/frontEnds/SoundFrontEnd.h"
#include "px/util/PxSharedObject.h"

using px::PxG;
using px::PxSplash;

namespace {

class TargetState : public px::PxState {};

// A headless application on a manual clock with the display stage, and a game of the stage's
// size (scale 1) on it. The splash's statics and the game's splash factory are put back after.
class SplashGame {
public:
    explicit SplashGame(bool skipSplash) {
        char tmpl[] = "/tmp/pxsplash-XXXXXX";
        if (::mkdtemp(tmpl)) folder_ = tmpl;
        px::PxSharedObject::storageFolderOverride = folder_ + "/";
        px::PxSharedObject::forgetAll();
        PxG::clearAll();
        app::ApplicationOptions options;
        options.headless = true;
        options.audio = false;
        options.messageBoxes = false;
        options.gameControllers = false;
        options.clock = &clock;
        application =
            std::make_unique<app::Application>(app::Metadata{{"company", "PelwickTests"}, {"file", "Splash"}}, options);
        stage = rt::make<display::Stage>(1280, 720, 0xFF000000u);
        stage->attach(*application);
        savedFactory_ = px::PxGame::splashFactory;
        PxSplash::install();
        game = rt::make<px::PxGame>(
            nullptr, 1280, 720, [] { return rt::Ref<px::PxState>(rt::make<TargetState>()); }, 60, 60, skipSplash);
        stage->addChild(game);
    }
    ~SplashGame() {
        stage->removeChild(game);
        game = nullptr;
        PxG::clearAll();
        px::SoundFrontEnd::keyJustReleased = {};
        stage->detach();
        stage = nullptr;
        application.reset();
        px::PxGame::splashFactory = savedFactory_;
        PxSplash::nextState = nullptr;
        PxSplash::muted = false;
        px::PxSharedObject::forgetAll();
        px::PxSharedObject::storageFolderOverride.clear();
        if (!folder_.empty()) std::filesystem::remove_all(folder_);
    }

    // Runs frames of 17 ms until `seconds` of the clock have passed.
    void run(double seconds) {
        for (double t = 0; t < seconds * 1000; t += 17) application->stepFrame(17);
    }
    PxSplash* splash() const { return dynamic_cast<PxSplash*>(PxG::get_state()); }
    bool onStage(display::DisplayObject* o) const { return o && o->get_parent() == stage.get(); }
    int parts() const {
        int n = 0;
        for (const auto& c : splash()->_gfx->commands()) n += c.op == display::Graphics::Op::BeginFill;
        return n;
    }

    app::ManualClock clock{1000};
    std::unique_ptr<app::Application> application;
    rt::Ref<display::Stage> stage;
    rt::Ref<px::PxGame> game;

private:
    std::string folder_;
    std::function<rt::Ref<px::PxState>(px::PxGame::StateFactory)> savedFactory_;
};

}  // namespace

// The whole timeline on the manual clock: parts at their times, the fade, then the target state
// with every borrowed setting back.
TEST(PxSplash, TimelineEndsInTheNextStateWithSettingsRestored) {
    SplashGame g(false);
    g.application->stepFrame(17);  // the first step creates the splash
    PxSplash* splash = g.splash();
    ASSERT_NE(splash, nullptr);
    rt::Ref<display::Sprite> sprite = splash->_sprite;
    rt::Ref<text::TextField> text = splash->_text;
    EXPECT_TRUE(g.onStage(sprite.get()));
    EXPECT_TRUE(g.onStage(text.get()));
    EXPECT_EQ(text->get_text(), px::PxVersion::ENGINE_NAME);
    // Borrowed while it runs.
    EXPECT_FALSE(PxG::keys->enabled);
    EXPECT_FALSE(PxG::fixedTimestep);
    EXPECT_FALSE(PxG::autoPause);
    EXPECT_EQ(uint32_t(PxG::cameras->get_bgColor()), 0xFF000000u);
    // Logo centre and text top at scale 1 on 1280 x 720.
    EXPECT_EQ(sprite->get_x(), 640);
    EXPECT_EQ(sprite->get_y(), 340);
    EXPECT_EQ(text->get_y(), 420);

    struct Mark {
        double at;  // seconds since create
        int parts;
        uint32_t color;
    };
    const Mark marks[] = {
        {0.030, 0, 0xFFFFFF}, {0.060, 1, 0x00B922}, {0.200, 2, 0xFFC132}, {0.350, 3, 0xF5274E},
        {0.510, 4, 0x3641FF}, {0.650, 5, 0x04CDFB}, {2.000, 5, 0x04CDFB},
    };
    double now = 0.017;
    for (const Mark& m : marks) {
        g.run(m.at - now);
        now = m.at;
        ASSERT_EQ(g.splash(), splash) << m.at;
        EXPECT_EQ(g.parts(), m.parts) << m.at;
        EXPECT_EQ(text->get_textColor(), m.color) << m.at;
    }
    // Fading: both on their way to transparent.
    EXPECT_GT(sprite->get_alpha(), 0);
    EXPECT_LT(sprite->get_alpha(), 1);
    EXPECT_EQ(text->get_alpha(), sprite->get_alpha());

    g.run(1.7);  // past 0.636 + 3 s and the switch
    EXPECT_NE(dynamic_cast<TargetState*>(PxG::get_state()), nullptr);
    EXPECT_EQ(sprite->get_alpha(), 0);
    EXPECT_FALSE(g.onStage(sprite.get()));
    EXPECT_FALSE(g.onStage(text.get()));
    EXPECT_TRUE(PxG::keys->enabled);
    EXPECT_TRUE(PxG::fixedTimestep);
    EXPECT_TRUE(PxG::autoPause);
    EXPECT_FALSE(g.game->_gameJustStarted);  // the start signals ran with the switch
    g.run(5);
    EXPECT_NE(dynamic_cast<TargetState*>(PxG::get_state()), nullptr);  // shown once only
}

// A program that skips the splash at start can still start a state through it.
TEST(PxSplash, StartsAStateSetAsNextState) {
    SplashGame g(true);
    g.application->stepFrame(17);
    ASSERT_NE(dynamic_cast<TargetState*>(PxG::get_state()), nullptr);
    class Other : public px::PxState {};
    PxSplash::nextState = [] { return rt::Ref<px::PxState>(rt::make<Other>()); };
    PxG::switchState(rt::make<PxSplash>().get());
    g.application->stepFrame(17);
    ASSERT_NE(g.splash(), nullptr);
    g.run(3.8);
    EXPECT_NE(dynamic_cast<Other*>(PxG::get_state()), nullptr);
}

TEST(PxSplash, MutedLoadsNoSound) {
    for (bool muted : {false, true}) {
        SCOPED_TRACE(muted);
        SplashGame g(true);
        g.application->stepFrame(17);
        auto* sound = dynamic_cast<px::SoundFrontEnd*>(PxG::sound.get());
        ASSERT_NE(sound, nullptr);
        int32_t before = sound->list->length;
        PxSplash::muted = muted;
        PxG::switchState(rt::make<PxSplash>().get());
        g.application->stepFrame(17);
        ASSERT_NE(g.splash(), nullptr);
        EXPECT_EQ(sound->list->length, before + (muted ? 0 : 1));
    }
}

TEST(PxSplash, ResizeFollowsTheStageAndTheGamesScale) {
    SplashGame g(true);
    g.application->stepFrame(17);
    PxG::switchState(rt::make<PxSplash>().get());
    g.application->stepFrame(17);
    PxSplash* splash = g.splash();
    ASSERT_NE(splash, nullptr);
    g.game->set_scaleX(2);
    g.game->set_scaleY(0.5);
    splash->onResize(640, 360);
    EXPECT_EQ(splash->_sprite->get_x(), 320);
    EXPECT_EQ(splash->_sprite->get_y(), 170);  // 180 - 20 * 0.5
    EXPECT_EQ(splash->_text->get_y(), 210);    // + 80 * 0.5
    EXPECT_EQ(splash->_text->get_x(), 0);
    EXPECT_EQ(splash->_sprite->get_scaleX(), 2);
    EXPECT_EQ(splash->_text->get_scaleY(), 0.5);
    // The field's own width: the stage's over the scale, so the scaled text spans the stage.
    EXPECT_NEAR(splash->_text->get_width(), 320, 1e-9);
}
