// Working folder, libraries and statics of the play-field fixture.
#include "Playfield_support.h"

#include "platform/assets/Assets.h"
#include "px/PxG.h"
#include "px/math/PxRandom.h"
#include "px/system/frontEnds/BitmapFrontEnd.h"
#include "source/Character.h"
#include "source/Conductor.h"
#include "source/ManifestResources.h"
#include "source/Paths.h"
#include "source/PlayStateAccess.h"
#include "source/SettingsAccess.h"

namespace game::testing {

void resetPlayfieldStatics() {
    assets::Assets::reset();
    px::BitmapFrontEnd::instance().reset();
    Paths::reset();
    SettingsAccess::resetSettings();
    Conductor::reset();
    PlayStateAccess::SONG = rt::Value();
    PlayStateAccess::isPixelStage = false;
    PlayStateAccess::instance = nullptr;
    Character::DEFAULT_CHARACTER = "bf";
}

void PlayfieldTest::SetUp() {
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(std::filesystem::path(PX_FIXTURES_DIR) / "playfield");
    resetPlayfieldStatics();
    auto config = rt::make<rt::Record>();
    config->set("rootPath", rt::Value("."));
    ManifestResources::init(rt::Value(config));
    for (const auto& name : ManifestResources::preloadLibraryNames) ManifestResources::loadLibrary(name);
    chart = rt::make<rt::Record>();
    chart->set("song", rt::Value("Test"));
    chart->set("bpm", rt::Value(120));
    PlayStateAccess::SONG = rt::Value(chart);
    Conductor::changeBPM(120);
    seed_ = px::PxG::random->get_currentSeed();
}

void PlayfieldTest::TearDown() {
    resetPlayfieldStatics();
    px::PxG::random->set_currentSeed(seed_);
    std::filesystem::current_path(previous_);
}

rt::Ref<rt::Record> PlayfieldTest::playState() {
    auto state = rt::make<rt::Record>();
    state->set("songSpeed", rt::Value(1.0));
    state->set("playbackRate", rt::Value(1.0));
    PlayStateAccess::instance = state;
    return state;
}

}  // namespace game::testing
