// Working folder, libraries, game size, sound and keyboard of the menu fixture.
#include "MenuTree_support.h"

#include "platform/assets/Assets.h"
#include "px/PxG.h"
#include "px/input/PxInput.h"
#include "px/input/keyboard/PxKeyboard.h"
#include "px/math/PxRandom.h"
#include "px/system/PxAssets.h"
#include "px/system/frontEnds/BitmapFrontEnd.h"
#include "px/tweens/PxTween.h"
#include "source/ClientPrefs.h"
#include "source/ManifestResources.h"
#include "source/Paths.h"
#include "source/PlayStateAccess.h"

namespace game::testing {

namespace {

void resetAssets() {
    assets::Assets::reset();
    px::BitmapFrontEnd::instance().reset();
    Paths::reset();
}

}  // namespace

void MenuTreeTest::SetUp() {
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(std::filesystem::path(PX_FIXTURES_DIR) / "menus");
    resetAssets();
    auto config = rt::make<rt::Record>();
    config->set("rootPath", rt::Value("."));
    ManifestResources::init(rt::Value(config));
    for (const auto& name : ManifestResources::preloadLibraryNames) ManifestResources::loadLibrary(name);
    // The engine's own images (the default button among them), as the game's start-up adds them.
    px::PxAssets::registerEngineAssets();

    width_ = px::PxG::width;
    height_ = px::PxG::height;
    px::PxG::width = 1280;
    px::PxG::height = 720;
    antialiasing_ = ClientPrefs::globalAntialiasing;
    seed_ = px::PxG::random->get_currentSeed();

    previousClock_ = app::setClock(&clock);
    px::SoundFrontEnd::keyJustReleased = [](int32_t) { return false; };
    sound = rt::make<px::SoundFrontEnd>();
    px::PxG::sound = sound;
    px::PxG::keys = rt::make<px::PxKeyboard>();
    previousTimers_ = px::PxTimer::globalManager;
    timers = rt::make<px::PxTimerManager>();
    px::PxTimer::globalManager = timers;
    previousTweens_ = px::PxTween::globalManager;
    tweens = rt::make<px::PxTweenManager>();
    px::PxTween::globalManager = tweens;
    previousSong_ = PlayStateAccess::SONG;
}

void MenuTreeTest::TearDown() {
    PlayStateAccess::SONG = previousSong_;
    px::PxTween::globalManager = previousTweens_;
    px::PxTimer::globalManager = previousTimers_;
    timers = nullptr;
    tweens = nullptr;
    px::PxG::keys = nullptr;
    if (sound) sound->destroy(true);
    px::PxG::sound = nullptr;
    sound = nullptr;
    px::SoundFrontEnd::keyJustReleased = {};
    app::setClock(previousClock_);
    px::PxG::width = width_;
    px::PxG::height = height_;
    ClientPrefs::globalAntialiasing = antialiasing_;
    px::PxG::random->set_currentSeed(seed_);
    resetAssets();
    std::filesystem::current_path(previous_);
}

int32_t MenuTreeTest::soundsPlayed(const std::string& key) {
    auto wanted = Paths::sound(key);
    int32_t count = 0;
    for (auto& v : sound->list->members->items) {
        auto* s = dynamic_cast<px::PxSound*>(v.object());
        if (s && s->exists && s->_sound && s->_sound == wanted) ++count;
    }
    return count;
}

void MenuTreeTest::clearSounds() {
    for (auto& v : sound->list->members->items)
        if (auto* s = dynamic_cast<px::PxSound*>(v.object())) s->destroy();
}

void MenuTreeTest::tick(double seconds) {
    timers->update(seconds);
    tweens->update(seconds);
}

void MenuTreeTest::frames(px::PxBasic& object, int n, double dt) {
    for (int i = 0; i < n; ++i) {
        object.update(dt);
        tick(dt);
    }
}

void MenuTreeTest::accept(px::PxBasic& object) {
    pressKey(13);
    object.update(1.0 / 60);
    releaseKeys();
}

void MenuTreeTest::pressKey(int32_t keyCode) {
    px::PxG::keys->getKey(keyCode)->press();
}

void MenuTreeTest::releaseKeys() {
    for (auto& key : px::PxG::keys->_keyListArray) {
        if (!key) continue;
        if (key->get_pressed()) key->release_();
        key->update();
        key->update();
    }
}

}  // namespace game::testing
