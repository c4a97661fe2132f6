// Working folder, libraries, headless game, players and sound of the menu fixture.
#include "MenuTree_support.h"

#include "platform/app/Event.h"
#include "platform/assets/Assets.h"
#include "px/PxG.h"
#include "px/math/PxRandom.h"
#include "px/system/PxAssets.h"
#include "px/system/frontEnds/BitmapFrontEnd.h"
#include "source/data/ClientPrefs.h"
#include "source/startup/ManifestResources.h"
#include "source/data/Paths.h"
#include "source/play/PlayStateAccess.h"
#include "source/data/PlayerSettings.h"
#include "tests/px/addons/transition/TransitionGame.h"
#include "tests/source/MenuSounds_support.h"

namespace game::testing {

namespace {

// Run at both ends of a test, so that neither assets cached earlier nor those of this fixture are
// found under the same names in another folder.
void resetAssets() {
    assets::Assets::reset();
    px::BitmapFrontEnd::instance().reset();
    Paths::reset();
}

}  // namespace

// Constructor and destructor are defined here because the header only declares TransitionGame, and
// the unique_ptr to it needs the full type to destroy it.
MenuTreeTest::MenuTreeTest() = default;
MenuTreeTest::~MenuTreeTest() = default;

// What the test will change is saved first. The folder is switched before the libraries load
// because their root path is the relative ".".
void MenuTreeTest::SetUp() {
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(std::filesystem::path(PX_FIXTURES_DIR) / "menus");
    previousClock_ = app::setClock(&clock);
    seed_ = px::PxG::random->get_currentSeed();
    previousSong_ = PlayStateAccess::SONG;

    game_ = std::make_unique<transitiontest::TransitionGame>(nullptr);
    // The count helpers dereference this without a check, so they can be used only between SetUp
    // and TearDown.
    sound = dynamic_cast<px::SoundFrontEnd*>(px::PxG::sound.get());
    ClientPrefs::resetToDefaults();
    PlayerSettings::reset();
    PlayerSettings::init();

    resetAssets();
    auto config = rt::make<rt::Record>();
    config->set("rootPath", rt::Value("."));
    ManifestResources::init(rt::Value(config));
    for (const auto& name : ManifestResources::preloadLibraryNames) ManifestResources::loadLibrary(name);
    // The engine's own images (the default button among them), as the game's start-up adds them.
    px::PxAssets::registerEngineAssets();
}

// The reference to the sound front end goes first, then the game, and only then are the clock and
// the folder they ran with put back.
void MenuTreeTest::TearDown() {
    sound = nullptr;
    game_.reset();
    PlayerSettings::reset();
    ClientPrefs::resetToDefaults();
    PlayStateAccess::SONG = previousSong_;
    px::PxG::random->set_currentSeed(seed_);
    app::setClock(previousClock_);
    resetAssets();
    std::filesystem::current_path(previous_);
}

int32_t MenuTreeTest::soundsPlayed(const std::string& key) {
    return livingSounds(*sound, key);
}

void MenuTreeTest::clearSounds() {
    stopSounds(*sound);
}

void MenuTreeTest::key(bool down, int32_t keyCode) {
    auto e = rt::make<app::KeyboardEvent>(down ? app::KeyboardEvent::KEY_DOWN : app::KeyboardEvent::KEY_UP, true, false,
                                          0, keyCode);
    game_->host.stage->dispatchEvent(*e);
}

void MenuTreeTest::tick() {
    game_->step();
}

void MenuTreeTest::frames(px::PxBasic& object, int n, double dt) {
    for (int i = 0; i < n; ++i) {
        // The game steps first, so a key sent before the call is already seen by the object's
        // update in the same frame.
        tick();
        object.update(dt);
    }
}

void MenuTreeTest::accept(px::PxBasic& object) {
    key(true, 13);
    frames(object, 1);
    // Released only after the frame, so the update sees the key down and a later accept is a new
    // press.
    key(false, 13);
}

}  // namespace game::testing
