// A song of the game's own content walked as a player would, drawn by the GL renderer: the play
// state's score line while the song plays, the pause menu at every row (in charting mode, so the
// skip-time readout is among them) and the game-over screen. At each stop no two texts overlap,
// every text meant to be read lies inside the window and stands out from what is under it, and
// no clip cuts ink from a text (ScreenCheck_support.h).
#include <gtest/gtest.h>

#include "source/data/CoolUtil.h"
#include "source/data/Song.h"
#include "source/play/PlayStateAccess.h"
#include "support/GLContext_support.h"
#include "tests/source/PlayStateOverlays_support.h"
#include "tests/source/ScreenCheck_support.h"

namespace game::testing {
namespace {

class PlayOverlaysWalk : public PlayStateOverlayTest {
protected:
    void SetUp() override {
        if (!testsupport::ensureGLWindow(1280, 720)) GTEST_SKIP() << "no GL context";
        PlayStateOverlayTest::SetUp();
        onGameAssets();
        CoolUtil::difficulties = rt::newArray({rt::Value("Easy"), rt::Value("Normal"), rt::Value("Hard")});
        PlayStateAccess::storyDifficulty = 1;
        check = std::make_unique<ScreenCheck>();
    }
    void TearDown() override {
        check.reset();
        PlayState::chartingMode = false;
        PlayStateOverlayTest::TearDown();
        CoolUtil::reset();
    }
    // Opens the song and plays it to 2 s.
    PlayState& playing(const char* song) {
        PlayStateAccess::SONG = Song::loadFromJson(song, song);
        px::PxTransitionableState::skipNextTransOut = true;
        PlayState& s = open();
        runTo(2000);
        return s;
    }
    // Lets the overlay's texts glide and fade in, then checks the screen. The pause menu's rows
    // scroll under its corner texts by design.
    void stop(const std::string& where) {
        for (int i = 0; i < 60; ++i) harness->frame(16);
        ScreenRules rules;
        rules.rowsPassUnder = true;
        check->expectReadable(where, rules);
    }
    std::unique_ptr<ScreenCheck> check;
};

TEST_F(PlayOverlaysWalk, TheScoreLineAndThePauseMenuAtEveryRow) {
    PlayState::chartingMode = true;
    playing("dudod");
    check->expectReadable("dudod playing");
    tapKey(ENTER);
    auto* menu = overlay<PauseSubState>();
    ASSERT_NE(menu, nullptr);
    for (size_t row = 0; row < menu->menuItems->size(); ++row) {
        stop("pause row " + (*menu->menuItems)[size_t(menu->curSelected)]);
        tapKey(DOWN);
    }
}

TEST_F(PlayOverlaysWalk, TheGameOverScreen) {
    PlayState& s = playing("dudod");
    s.health = 0;
    harness->frame(16);
    harness->frame(16);
    ASSERT_NE(overlay<GameOverSubstate>(), nullptr);
    stop("game over");
}

}  // namespace
}  // namespace game::testing
