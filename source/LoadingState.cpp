// The asset level of the next screen, song charts and tracks, and the loading screen.
#include "source/LoadingState.h"

#include "px/PxCamera.h"
#include "px/PxG.h"
#include "px/util/PxTimer.h"
#include "runtime/Bind.h"
#include "runtime/ClassInfo.h"
#include "runtime/Number.h"
#include "runtime/Trace.h"
#include "source/ClientPrefs.h"
#include "source/CoolUtil.h"
#include "source/MenuAudio.h"
#include "source/Paths.h"
#include "source/PlayStateAccess.h"
#include "source/PlayerSettings.h"
#include "source/Song.h"
#include "source/StageData.h"

namespace game {

// In seconds. Scripts can set it, but create reads it once when it starts the timer, so a later
// change does not move a screen already showing.
double LoadingState::MIN_TIME = 1.0;

namespace {

void stopMenuMusic() {
    if (px::PxSound* music = MenuAudio::music()) music->stop();
}

}  // namespace

LoadingState::LoadingState(const rt::Ref<px::PxState>& target, bool stopMusic, const std::string& directory)
    : target(target), stopMusic(stopMusic), directory(directory) {}

// Prepares the switch without making it: the asset level is set and the music stopped, and the
// caller gets the same target back to switch to.
px::PxState* LoadingState::getNextState(px::PxState* target, bool stopMusic) {
    std::string directory = "shared";
    // A noted directory serves one switch only.
    std::optional<std::string> noted = StageData::forceNextDirectory;
    // Cleared even when the noted name is empty. With "week2" noted, this call picks "week2" and
    // the next one falls back to "shared".
    StageData::forceNextDirectory.reset();
    if (noted && !noted->empty()) directory = *noted;
    Paths::setCurrentLevel(directory);
    RT_TRACE("Setting asset folder to " + directory);
    if (stopMusic) stopMenuMusic();
    return target;
}

// The argument is evaluated first, so the asset level is in place before the switch begins.
void LoadingState::loadAndSwitchState(px::PxState* target, bool stopMusic) {
    MusicBeatState::switchState(getNextState(target, stopMusic));
}

namespace {

std::string chartSong() {
    return PlayStateAccess::songText("song");
}

}  // namespace

rt::Ref<media::Sound> LoadingState::getSongPath() {
    return Paths::inst(chartSong());
}

rt::Ref<media::Sound> LoadingState::getVocalPath() {
    return Paths::voices(chartSong());
}

// The difficulty's suffix joins the first argument only; the second stays the bare song name.
rt::Value LoadingState::loadSongChart(const std::string& songName, int32_t difficulty) {
    // The chart loader formats both names; formatting here too would drop a second special
    // character ("What's Up?" would look in "whats-up" instead of "whats-up?").
    return Song::loadFromJson(songName + CoolUtil::getDifficultyFilePath(difficulty), songName);
}

// Does nothing, and says nothing, when the class or the static is not found or the static has no
// setter, so a caller cannot tell that a value was dropped.
void LoadingState::setPlayStateStatic(const std::string& name, const rt::Value& value) {
    const rt::ClassInfo* play = rt::ClassInfo::find("PlayState");
    const rt::StaticInfo* field = play ? play->findStatic(name) : nullptr;
    if (field && field->set) field->set(value);
}

rt::Ref<px::PxState> LoadingState::makeScreen(const std::string& className, rt::Args args) {
    const rt::ClassInfo* cls = rt::ClassInfo::find(className);
    if (!cls) {
        RT_TRACE("No screen " + className + " in this game");
        return nullptr;
    }
    rt::Ref<rt::Object> made = cls->construct(args);
    // A class that is not a screen gives null here, without a trace. The returned reference keeps
    // the new object alive once `made` goes.
    return rt::Ref<px::PxState>(dynamic_cast<px::PxState*>(made.get()));
}

void LoadingState::create() {
    auto bg = rt::make<px::PxSprite>(0, 0);
    bg->makeGraphic(px::PxG::width, px::PxG::height, int32_t(0xFFCAFF4D));
    add(bg.get());

    glimrey = rt::make<px::PxSprite>(0, 0);
    glimrey->loadGraphic(rt::Value(Paths::getPath("images/glimrey.png", assets::AssetType::IMAGE)));
    glimrey->setGraphicSize(0, px::PxG::height);
    glimrey->updateHitbox();
    glimrey->antialiasing = ClientPrefs::globalAntialiasing;
    add(glimrey.get());
    glimrey->scrollFactor->set(0, 0);
    glimrey->screenCenter();

    loadBar = rt::make<px::PxSprite>(0, px::PxG::height - 20);
    loadBar->makeGraphic(px::PxG::width, 10, int32_t(0xFFFF16D2));
    loadBar->screenCenter(0x01);
    loadBar->antialiasing = ClientPrefs::globalAntialiasing;
    add(loadBar.get());

    if (auto* camera = dynamic_cast<px::PxCamera*>(px::PxG::camera.get())) camera->fade(camera->bgColor, 0.5, true);
    // With the default MIN_TIME the screen leaves after 0.5 + 1.0 = 1.5 seconds.
    rt::make<px::PxTimer>()->start(0.5 + MIN_TIME, [this](px::PxTimer&) { onLoad(); });
}

void LoadingState::update(double elapsed) {
    MusicBeatState::update(elapsed);
    const double goal = 0.88 * px::PxG::width;
    // Each update keeps nine tenths of the picture's distance from 88% of the screen width. On a
    // screen 1000 wide the goal is 880, so a width of 980 becomes 880 + 0.9 * 100 = 970. The step
    // ignores `elapsed`, so its pace follows the update rate.
    glimrey->setGraphicSize(rt::toInt(goal + 0.9 * (glimrey->width - goal)));
    glimrey->updateHitbox();
    // Accept only makes the picture jump 60 wider, and the easing above then draws it back; it
    // does not shorten the wait. The check on player1 lets the screen run before a player is set
    // up.
    if (PlayerSettings::player1 && PlayerSettings::player1->controls->get_ACCEPT()) {
        glimrey->setGraphicSize(rt::toInt(glimrey->width + 60));
        glimrey->updateHitbox();
    }
    // Nothing is outstanding but the minimum display time.
    targetShit = 1;
    // Halves the bar's distance to targetShit on each update: from 0 it would go to 0.5, then
    // 0.75.
    loadBar->scale->x += 0.5 * (targetShit - loadBar->scale->x);
}

void LoadingState::onLoad() {
    if (stopMusic) stopMenuMusic();
    MusicBeatState::switchState(target.get());
}

// The strings are the names scripts use, so renaming a C++ member must leave them as they are. The
// false given to two static methods stands in for an omitted stopMusic, matching the defaults in
// the header.
RT_REGISTER_CLASS(LoadingState, "LoadingState", MusicBeatState) {
    b.constructor<rt::Ref<px::PxState>, bool, std::string>();
    b.staticField("MIN_TIME", &LoadingState::MIN_TIME);
    b.field("target", &LoadingState::target);
    b.field("stopMusic", &LoadingState::stopMusic);
    b.field("directory", &LoadingState::directory);
    b.field("targetShit", &LoadingState::targetShit);
    b.field("glimrey", &LoadingState::glimrey);
    b.field("loadBar", &LoadingState::loadBar);
    b.staticMethod("getNextState", &LoadingState::getNextState, {rt::Value(false)});
    b.staticMethod("loadAndSwitchState", &LoadingState::loadAndSwitchState, {rt::Value(false)});
    b.staticMethod("getSongPath", &LoadingState::getSongPath);
    b.staticMethod("getVocalPath", &LoadingState::getVocalPath);
    b.method("onLoad", &LoadingState::onLoad);
}

}  // namespace game
