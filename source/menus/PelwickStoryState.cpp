// The story screen: its layers, the confirmation and the story run.
#include "source/menus/PelwickStoryState.h"

#include "px/PxCamera.h"
#include "px/PxG.h"
#include "px/addons/display/PxBackdrop.h"
#include "px/input/mouse/PxMouse.h"
#include "px/tweens/PxEase.h"
#include "px/tweens/PxTween.h"
#include "px/util/PxTimer.h"
#include "runtime/Bind.h"
#include "runtime/Trace.h"
#include "source/data/ClientPrefs.h"
#include "source/data/CoolUtil.h"
#include "source/data/Paths.h"
#include "source/data/PlayerSettings.h"
#include "source/data/WeekData.h"
#include "source/menus/LoadingState.h"
#include "source/menus/MainMenuState.h"
#include "source/menus/MenuAudio.h"
#include "source/play/PlayStateAccess.h"

namespace game {

// Control runs one way: create stacks the layers, update waits for back or a confirmation, the end
// of the camera fade calls startRun, and a timer there opens the play state. Two flags hold it to
// that path: leaving shuts off further input, and confirmed shuts off back and a second fade. The
// run is handed over in static values of PlayStateAccess and LoadingState, which startRun sets
// before the play state is made.
const char* const PelwickStoryState::kPlaylist[2] = {"overload", "eradication"};

namespace {

struct Layer {
    const char* image;
    double vx, vy;
};
// Added in this order over the sky, so a later entry is drawn above an earlier one.
constexpr Layer kLayers[] = {
    {"pelwickstorymenu/buildingandufo", 0, 25},
    {"pelwickstorymenu/blackbox", 25, 25},
    {"pelwickstorymenu/textstuff", 0, 25},
};

// Position in WeekData.weeksList of the week that lists `song`; -1 when none does.
int32_t weekOf(const std::string& song) {
    for (int32_t i = 0; i < WeekData::weeksList->length(); ++i) {
        rt::Ref<WeekData> week = WeekData::loaded(WeekData::weeksList->get(i).toString());
        // The loop condition also passes over a week that is not loaded or lists no songs.
        for (int32_t s = 0; week && week->songs && s < week->songs->length(); ++s) {
            const rt::Value entry = week->songs->get(s);
            // A song entry is either an array with the name first or the bare name.
            const rt::Value name = entry.isArray() ? entry.array()->get(0) : entry;
            // Only the listed name is brought into path form; `song` is compared as given, so
            // callers pass it in that form. The first matching week wins.
            if (Paths::formatToSongPath(name.toString()) == song) return i;
        }
    }
    return -1;
}

px::PxCamera* camera() {
    return dynamic_cast<px::PxCamera*>(px::PxG::camera.get());
}

}  // namespace

PelwickStoryState::PelwickStoryState(px::TransitionData* transIn, px::TransitionData* transOut)
    : MusicBeatState(transIn, transOut) {}

void PelwickStoryState::create() {
    auto sky = rt::make<px::PxSprite>(0, 0);
    sky->loadGraphic(rt::Value(Paths::image("pelwickstorymenu/backgroundsky")));
    sky->updateHitbox();
    sky->antialiasing = ClientPrefs::globalAntialiasing;
    add(sky.get());
    for (const Layer& layer : kLayers) {
        auto backdrop = rt::make<px::PxBackdrop>(rt::Value(Paths::image(layer.image)));
        // With no scroll factor the layer ignores camera scrolling, and its velocity alone moves
        // it.
        backdrop->scrollFactor->set(0, 0);
        backdrop->velocity->set(layer.vx, layer.vy);
        backdrop->set_alpha(1);
        backdrop->antialiasing = false;
        add(backdrop.get());
    }
    // Called once the layers are in place, so the fade-in it may open lies over a complete screen.
    MusicBeatState::create();
}

void PelwickStoryState::update(double elapsed) {
    // The first player must exist before this screen updates, as its controls are read directly.
    Controls& controls = *PlayerSettings::player1->controls;
    if (leaving) {
        // Leaving for the main menu: no second switch, no run.
    } else if (!confirmed && controls.get_BACK()) {
        leaving = true;
        MusicBeatState::switchState(rt::make<MainMenuState>().get());
        MenuAudio::play("cancelMenu");
    } else if (controls.get_ACCEPT() || px::PxG::mouse->get_justPressed()) {
        // Every confirmation is heard; only the first stops the music and starts the fade.
        if (!confirmed)
            if (px::PxSound* music = MenuAudio::music()) music->stop();
        MenuAudio::play("confirmMenu");
        if (!confirmed) {
            confirmed = true;
            // Should the screen be gone when the fade ends, the weak reference makes the callback
            // do nothing; otherwise the lock holds the screen while startRun runs.
            rt::WeakRef<PelwickStoryState> self(this);
            if (px::PxCamera* cam = camera())
                cam->fade(int32_t(0xFF000000u), 2, false, [self] {
                    if (auto screen = self.lock()) screen->startRun();
                });
        }
    }
    // Runs in every case, leaving included, so the counters and layers go on during a fade.
    MusicBeatState::update(elapsed);
}

void PelwickStoryState::startRun() {
    // The camera is looked up when the timer fires, not now, so the tween takes whichever camera
    // is the default by then, or is left out if there is none.
    rt::make<px::PxTimer>()->start(1, [](px::PxTimer&) {
        if (px::PxCamera* cam = camera()) {
            px::TweenOptions options;
            options.ease = px::PxEaseFunction(&px::PxEase::expoOut);
            auto goal = rt::make<rt::Record>();
            goal->set("zoom", rt::Value(1));
            px::PxTween::tween(rt::Value(rt::Ref<px::PxCamera>(cam)), rt::Value(goal), 3.5, options);
        }
    });
    // A copy, so that changes to the run's list leave the defaults as they are.
    CoolUtil::difficulties = CoolUtil::defaultDifficulties->copy();
    // Must come before weekOf below, which searches the loaded weeks.
    WeekData::reloadWeekFiles(true);
    auto playlist = rt::make<rt::Array>();
    for (const char* song : kPlaylist) playlist->push(rt::Value(song));
    PlayStateAccess::isStoryMode = true;
    PlayStateAccess::storyDifficulty = curDifficulty;
    LoadingState::setPlayStateStatic("storyPlaylist", rt::Value(playlist));
    // A new run: its week (for the completion record and the week score) and fresh campaign totals.
    PlayStateAccess::storyWeek = weekOf(kPlaylist[0]);
    LoadingState::setPlayStateStatic("campaignScore", rt::Value(0));
    LoadingState::setPlayStateStatic("campaignMisses", rt::Value(0));
    try {
        // Only the first chart is loaded here; the second song goes along as a name in the
        // playlist.
        PlayStateAccess::SONG = LoadingState::loadSongChart(kPlaylist[0], curDifficulty);
    } catch (const rt::Exception& e) {
        // Without the first chart there is no run: back to the menu.
        RT_TRACE(std::string("Could not load ") + kPlaylist[0] + ": " + e.value().toString());
        MusicBeatState::switchState(rt::make<MainMenuState>().get());
        return;
    }
    // The screen is made when the timer fires, and if makeScreen gives none, no switch follows.
    // The usual 0.6 s fade-out comes on top of this delay.
    rt::make<px::PxTimer>()->start(0.4, [](px::PxTimer&) {
        if (rt::Ref<px::PxState> next = LoadingState::makeScreen("PlayState"))
            MusicBeatState::switchState(LoadingState::getNextState(next.get(), false));
    });
}

RT_REGISTER_CLASS(PelwickStoryState, "PelwickStoryState", MusicBeatState) {
    b.rawConstructor(px::PxTransitionableState::constructByName<PelwickStoryState>);
    b.field("curDifficulty", &PelwickStoryState::curDifficulty);
    b.field("debugKeys", &PelwickStoryState::debugKeys);
    b.method("startRun", &PelwickStoryState::startRun);
}

}  // namespace game
