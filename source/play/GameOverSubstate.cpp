// The death screen: construction, the first-death timeline, the retry and leaving.
#include "source/play/GameOverSubstate.h"

#include <algorithm>

#include "px/PxCamera.h"
#include "px/PxG.h"
#include "px/animation/PxAnimation.h"
#include "px/math/PxRandom.h"
#include "px/system/frontEnds/SoundFrontEnd.h"
#include "px/util/PxTimer.h"
#include "runtime/Bind.h"
#include "source/play/Conductor.h"
#include "source/menus/MenuAudio.h"
#include "source/data/Paths.h"
#include "source/play/PauseSubState.h"
#include "source/play/PlayState.h"
#include "source/data/PlayerSettings.h"

namespace game {

// Plays the death scene as a chain of steps that hand over through flags. The constructor places
// the dead character, starts the death sound and parks the camera; create publishes the screen and
// tells the scripts. From then on update drives everything: firstDeathTimeline watches the first
// animation, lets the camera go at frame 12 and starts the music when the animation ends. Accept
// leads to endBullshit, where isEnding guards the retry, and back leads to leave. Script hooks go
// through the play state and are skipped when there is none.
rt::WeakRef<GameOverSubstate> GameOverSubstate::instance;
std::string GameOverSubstate::characterName = "bf-dead";
std::string GameOverSubstate::deathSoundName = "mkt_loss_sfx";
std::string GameOverSubstate::loopSoundName = "gameOver";
std::string GameOverSubstate::endSoundName = "gameOverEnd";

namespace {

// Null when there is no camera or it is of another type, so callers test the result before using
// it.
px::PxCamera* mainCamera() {
    return dynamic_cast<px::PxCamera*>(px::PxG::camera.get());
}

rt::Ref<rt::Array> args(std::initializer_list<rt::Value> values) {
    return rt::newArray(values);
}

void callOnPlay(const std::string& hook, const rt::Ref<rt::Array>& arguments) {
    if (PlayState* play = PlayState::get_instance()) play->callOnLuas(hook, arguments);
}

}  // namespace

// Restores the same four names the statics start with; a default changed in one place has to be
// changed in the other.
void GameOverSubstate::resetVariables() {
    characterName = "bf-dead";
    deathSoundName = "mkt_loss_sfx";
    loopSoundName = "gameOver";
    endSoundName = "gameOverEnd";
}

GameOverSubstate::GameOverSubstate(double x, double y, double, double) {
    beginConstructionHold();
    if (PlayState* play = PlayState::get_instance()) play->setOnLuas("inGameOver", rt::Value(true));
    Conductor::songPosition = 0;

    boyfriend = rt::make<Boyfriend>(x, y, characterName);
    const std::vector<double>& offsets = boyfriend->positionArray;
    // The offsets from the character's file are added back here, each counting as 0 when the list
    // is too short. With x = 700 and a first offset of 10 the character stands at 710.
    boyfriend->set_x(boyfriend->x + (offsets.size() > 0 ? offsets[0] : 0));
    boyfriend->set_y(boyfriend->y + (offsets.size() > 1 ? offsets[1] : 0));
    add(boyfriend.get());

    // Taken after the offsets are applied, so the camera's target is the middle of the character
    // where it really stands.
    auto midpoint = boyfriend->getGraphicMidpoint();
    camFollow = rt::make<px::PxPoint>(midpoint->x, midpoint->y);

    MenuAudio::play(deathSoundName);
    // Beats are counted at 100 BPM from here, 600 ms each, whichever loop music is named.
    Conductor::changeBPM(100);
    camFollowPos = rt::make<px::PxObject>(0, 0, 1, 1);
    if (px::PxCamera* camera = mainCamera()) {
        // The scroll is zeroed before the centre is worked out from it: a 1280 by 720 camera puts
        // camFollowPos at (640, 360), the middle of the view, where the glide begins.
        camera->scroll->set(0, 0);
        camera->follow(nullptr);
        camFollowPos->setPosition(camera->scroll->x + camera->width / 2.0, camera->scroll->y + camera->height / 2.0);
    }
    boyfriend->playAnim("firstDeath");
    add(camFollowPos.get());
    endConstructionHold();
}

void GameOverSubstate::create() {
    // Set before the hook runs, so a script answering onGameOverStart can already reach this
    // screen.
    instance = this;
    callOnPlay("onGameOverStart", args({}));
    MusicBeatSubstate::create();
}

void GameOverSubstate::update(double elapsed) {
    MusicBeatSubstate::update(elapsed);
    callOnPlay("onUpdate", args({rt::Value(elapsed)}));
    if (updateCamera) {
        // The share of the remaining distance covered in this frame: 1/60 s gives 0.01, so 500
        // pixels away moves 5. The clamp keeps a very long frame from carrying the point past its
        // target.
        const double r = std::clamp(elapsed * 0.6, 0.0, 1.0);
        camFollowPos->setPosition(camFollowPos->x + r * (camFollow->x - camFollowPos->x),
                                  camFollowPos->y + r * (camFollow->y - camFollowPos->y));
    }
    Controls& controls = *PlayerSettings::player1->controls;
    if (controls.get_ACCEPT()) endBullshit();
    if (controls.get_BACK()) leave();
    if (boyfriend->currentAnimName() == "firstDeath") firstDeathTimeline();
    px::PxSound* music = MenuAudio::music();
    // The song position follows the music only while it plays; before that it stays at the 0 set
    // in construction.
    if (music && music->get_playing()) Conductor::songPosition = music->get_time();
    callOnPlay("onUpdatePost", args({rt::Value(elapsed)}));
}

void GameOverSubstate::firstDeathTimeline() {
    px::PxAnimation* anim = boyfriend->animation->get_curAnim();
    if (!anim) return;
    // Tested with >= because a slow frame can step over 12; isFollowingAlready makes it happen
    // once.
    if (anim->curFrame >= 12 && !isFollowingAlready) {
        if (px::PxCamera* camera = mainCamera()) camera->follow(camFollowPos.get(), px::PxCameraFollowStyle::LOCKON, 1);
        updateCamera = true;
        isFollowingAlready = true;
    }
    if (!anim->finished || playingDeathSound) return;
    // On this stage the music starts quietly under one of the numbered sounds, and
    // playingDeathSound keeps later frames from starting another.
    if (PlayStateAccess::songText("stage") == "tank") {
        playingDeathSound = true;
        coolStartDeath(0.2);
        const int32_t line = px::PxG::random->int_(1, 25, {});
        // The sound may outlast the screen, so its callback holds a weak reference and does
        // nothing once the screen is gone. It also leaves the music alone when a retry has begun.
        rt::WeakRef<GameOverSubstate> self(this);
        if (px::SoundFrontEnd* front = MenuAudio::front()) {
            front->play(rt::Value(Paths::sound("jeffGameover/jeffGameover-" + std::to_string(line))), 1, false, nullptr,
                        true, [self] {
                            GameOverSubstate* screen = self.get();
                            px::PxSound* music = MenuAudio::music();
                            if (screen && !screen->isEnding && music) music->fadeIn(0.2, 1, 4);
                        });
        }
    } else {
        coolStartDeath();
    }
    boyfriend->startedDeath = true;
}

void GameOverSubstate::leave() {
    if (px::PxSound* music = MenuAudio::music()) music->stop();
    PauseSubState::leaveForMenus();
    // The same hook reports both ways out: false for leaving, true for a retry.
    callOnPlay("onGameOverConfirm", args({rt::Value(false)}));
}

void GameOverSubstate::beatHit() {
    MusicBeatSubstate::beatHit();
}

void GameOverSubstate::coolStartDeath(double volume) {
    MenuAudio::playMusic(loopSoundName, volume);
}

void GameOverSubstate::endBullshit() {
    if (isEnding) return;
    // Set before anything else, so a second accept or a script's call during the ending returns at
    // once.
    isEnding = true;
    boyfriend->playAnim("deathConfirm", true);
    if (px::PxSound* music = MenuAudio::music()) music->stop();
    if (px::SoundFrontEnd* front = MenuAudio::front()) front->play(rt::Value(Paths::music(endSoundName)), 1, false);
    // The fade starts 0.7 s after the accept and takes 2 s, so the restart comes about 2.7 s
    // later. The callbacks capture nothing of this screen and look the camera up when they run.
    rt::make<px::PxTimer>()->start(0.7, [](px::PxTimer&) {
        if (px::PxCamera* camera = mainCamera())
            camera->fade(int32_t(0xFF000000), 2, false, [] { MusicBeatState::resetState(); });
    });
    callOnPlay("onGameOverConfirm", args({rt::Value(true)}));
}

RT_REGISTER_CLASS(GameOverSubstate, "GameOverSubstate", MusicBeatSubstate) {
    b.constructor<double, double, double, double>({rt::Value(0), rt::Value(0)});
    // Has a getter only, so scripts cannot replace it; the weak reference is read anew at each
    // access.
    b.staticProperty("instance",
                     [] { return rt::Value(static_cast<rt::Object*>(GameOverSubstate::instance.get())); });
    b.staticField("characterName", &GameOverSubstate::characterName);
    b.staticField("deathSoundName", &GameOverSubstate::deathSoundName);
    b.staticField("loopSoundName", &GameOverSubstate::loopSoundName);
    b.staticField("endSoundName", &GameOverSubstate::endSoundName);
    b.staticMethod("resetVariables", &GameOverSubstate::resetVariables);
    b.field("boyfriend", &GameOverSubstate::boyfriend);
    b.field("camFollow", &GameOverSubstate::camFollow);
    b.field("camFollowPos", &GameOverSubstate::camFollowPos);
    b.field("updateCamera", &GameOverSubstate::updateCamera);
    b.field("playingDeathSound", &GameOverSubstate::playingDeathSound);
    b.field("isFollowingAlready", &GameOverSubstate::isFollowingAlready);
    b.field("isEnding", &GameOverSubstate::isEnding);
    b.method("coolStartDeath", &GameOverSubstate::coolStartDeath, {rt::Value(1)});
    b.method("endBullshit", &GameOverSubstate::endBullshit);
}

}  // namespace game
