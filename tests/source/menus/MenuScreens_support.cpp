// The menu screens' headless game and the statics they touch.
#include "tests/source/menus/MenuScreens_support.h"

#include <cmath>

#include "platform/assets/Assets.h"
#include "platform/media/AudioSystem.h"
#include "px/input/keyboard/PxKey.h"
#include "px/system/frontEnds/BitmapFrontEnd.h"
#include "px/system/frontEnds/SoundFrontEnd.h"
#include "source/data/Achievements.h"
#include "source/data/ClientPrefs.h"
#include "source/data/CoolUtil.h"
#include "source/data/Highscore.h"
#include "source/data/Paths.h"
#include "source/data/PlayerSettings.h"
#include "source/data/SettingsAccess.h"
#include "source/data/StageData.h"
#include "source/data/WeekData.h"
#include "source/menus/FlashingState.h"
#include "source/menus/FreeplayState.h"
#include "source/menus/MainMenuState.h"
#include "source/menus/StoryMenuState.h"
#include "source/menus/TitleState.h"
#include "source/play/Conductor.h"
#include "source/play/PlayState.h"
#include "source/play/PlayStateAccess.h"
#include "source/startup/ManifestResources.h"
#include "tests/source/MenuSounds_support.h"
#include "tests/source/content/GameAssets_support.h"

namespace game::testing {

namespace fs = std::filesystem;

namespace {

// The screens keep selections, flags and caches in statics that outlive them. This runs both on
// entering and on leaving, so a test neither inherits state nor passes it on; a new static that a
// screen changes belongs here too.
void resetScreens() {
    assets::Assets::reset();
    px::BitmapFrontEnd::instance().reset();
    Paths::reset();
    CoolUtil::reset();
    WeekData::reset();
    Highscore::reset();
    Achievements::reset();
    SettingsAccess::resetSettings();
    Conductor::reset();
    PlayStateAccess::SONG = rt::Value();
    PlayStateAccess::isStoryMode = false;
    PlayStateAccess::storyWeek = 0;
    PlayStateAccess::storyDifficulty = 1;
    PlayStateAccess::instance = nullptr;
    StageData::forceNextDirectory.reset();
    TitleState::initialized = false;
    FlashingState::leftState = false;
    TitleState::closedState = false;
    TitleState::playJingle = false;
    TitleState::muteKeys = {px::PxKey::NUMPADZERO, px::PxKey::ZERO};
    TitleState::volumeDownKeys = {px::PxKey::NUMPADMINUS, px::PxKey::MINUS};
    TitleState::volumeUpKeys = {px::PxKey::NUMPADPLUS, px::PxKey::PLUS};
    MainMenuState::curSelected = 0;
    FreeplayState::curSelected = 0;
    FreeplayState::lastDifficultyName.clear();
    FreeplayState::vocals = nullptr;
    // A new map is made instead of emptying the old one, so anything still holding the old map
    // does not share the next test's entries.
    StoryMenuState::weekCompleted = rt::make<rt::Map>();
    StoryMenuState::curWeek = 0;
    StoryMenuState::lastDifficultyName.clear();
    PlayState::resetStatics();
}

}  // namespace

fs::path MenuScreensTest::repositoryRoot() {
    return fs::path(PX_FIXTURES_DIR) / ".." / "..";
}

fs::path MenuScreensTest::fixture(const std::string& name) {
    return fs::path(PX_FIXTURES_DIR) / name;
}

// Asset paths such as "assets/images" are relative, so the working directory changes before the
// libraries are scanned, and the reset comes before both the scan and the new game. Call it once
// per test: a second call would overwrite previous_ with the first root.
void MenuScreensTest::enter(const fs::path& root) {
    previous_ = fs::current_path();
    fs::current_path(root);
    entered_ = true;
    resetScreens();
    ManifestResources::registerScannedLibraries();
    game_ = std::make_unique<controlstest::ControlsGame>();
    // The sounds follow this fixture's clock, which step() moves by 1/60 s with the game.
    media::AudioSystem::setClock([this] { return now; });
    // The title screen makes player 1 on every visit; screens opened directly need it too.
    PlayerSettings::init();
}

void MenuScreensTest::TearDown() {
    // The game goes first, while the clock, the statics and the directory it ran with are still in
    // place. The clock is then cleared because its lambda holds this fixture's pointer.
    game_.reset();
    media::AudioSystem::setClock({});
    // A test skipped before enter() still reaches this point; it has no saved directory to go back
    // to.
    if (entered_) {
        resetScreens();
        ClientPrefs::resetToDefaults();
        fs::current_path(previous_);
    }
    SaveFolderTest::TearDown();
}

void MenuScreensTest::step(int n) {
    for (int i = 0; i < n; ++i) {
        const double before = now;
        now += 1000.0 / 60;
        // The play state runs on the frame time, as the game does while a song plays.
        if (px::PxG::fixedTimestep)
            game_->step();
        else
            game_->game.frame(int32_t(std::lround(now) - std::lround(before)));
    }
}

void MenuScreensTest::keyDown(int32_t code) {
    game_->key(true, code);
}

void MenuScreensTest::keyUp(int32_t code) {
    game_->key(false, code);
}

// The key is held for exactly one step. The release is sent after it, so the game runs no frame
// with the key up until the caller steps again.
void MenuScreensTest::press(int32_t code) {
    keyDown(code);
    step();
    keyUp(code);
}

void MenuScreensTest::dispatch(app::Event& event) {
    game_->game.host.stage->dispatchEvent(event);
}

int32_t MenuScreensTest::soundsPlaying(const std::string& key) {
    // The cast gives null when there is no sound front end or it is of another type, and the count
    // is then 0.
    auto* front = dynamic_cast<px::SoundFrontEnd*>(px::PxG::sound.get());
    return front ? livingSounds(*front, key) : 0;
}

void MenuScreensTest::clearSounds() {
    if (auto* front = dynamic_cast<px::SoundFrontEnd*>(px::PxG::sound.get())) stopSounds(*front);
}

void MenuScreensTest::open(const rt::Ref<px::PxState>& next, int limit) {
    px::PxG::switchState(next.get());
    // The switch takes effect during a later step, so this steps until the state is current, at
    // most limit times. It stops at once when that happens, leaving the screen with no extra
    // frames.
    for (int i = 0; i < limit && px::PxG::get_state() != next.get(); ++i) step();
    // A failed assertion returns only from this helper; the calling test carries on unless it
    // checks for the failure.
    ASSERT_EQ(px::PxG::get_state(), next.get());
}

}  // namespace game::testing
