// Working folder, libraries and statics of the play-field fixture.
#include "Playfield_support.h"

#include "platform/assets/Assets.h"
#include "px/PxG.h"
#include "px/animation/PxAnimation.h"
#include "px/animation/PxAnimationController.h"
#include "px/graphics/frames/PxFrame.h"
#include "px/graphics/frames/PxFramesCollection.h"
#include "px/math/PxRandom.h"
#include "px/system/frontEnds/BitmapFrontEnd.h"
#include "source/characters/Character.h"
#include "source/play/Conductor.h"
#include "source/startup/ManifestResources.h"
#include "source/data/Paths.h"
#include "source/play/PlayStateAccess.h"
#include "source/data/SettingsAccess.h"
#include "source/stages/TankmenBG.h"

namespace game::testing {

// Gives each play-field test a fresh start: the statics are reset both before its set-up and after
// it ends, so nothing a test leaves in them reaches the next. Set-up then loads the fixture
// libraries and installs a chart, while a play state exists only if the test asks for one.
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
    TankmenBG::animationNotes = rt::make<rt::Array>();
}

void PlayfieldTest::SetUp() {
    // Saved before the move, since tear-down returns to it; the root path "." below resolves
    // against the fixture folder.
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
    // The clock is set separately from the chart's own entry: 60000 / 120 / 4 gives steps of 125
    // ms.
    Conductor::changeBPM(120);
    seed_ = px::PxG::random->get_currentSeed();
}

void PlayfieldTest::TearDown() {
    resetPlayfieldStatics();
    playState_ = nullptr;
    // Random draws made by a test thus don't shift those of later ones.
    px::PxG::random->set_currentSeed(seed_);
    std::filesystem::current_path(previous_);
}

rt::Ref<rt::Record> PlayfieldTest::playState() {
    auto state = rt::make<rt::Record>();
    state->set("songSpeed", rt::Value(1.0));
    state->set("playbackRate", rt::Value(1.0));
    // The record returned is the installed one, so fields a test sets on it afterwards are seen
    // too.
    PlayStateAccess::instance = state;
    playState_ = state;
    return state;
}

std::string animFrameName(px::PxSprite& sprite, const std::string& anim, int32_t i) {
    px::PxAnimation* a = sprite.animation->getByName(anim).get();
    if (!a || !sprite.frames || i < 0 || i >= a->get_numFrames()) return {};
    // `i` counts within the animation, not the sheet: with frames {4, 5}, `i` = 1 names sheet
    // frame 5.
    return sprite.frames->frames[size_t(a->frames->get(i).asInt())]->name.value_or("");
}

}  // namespace game::testing
