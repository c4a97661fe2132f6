// PlayState: conversations before and after a song, and the school songs' scripted intro.
#include "source/play/PlayState.h"
#include <cmath>
#include "px/PxCamera.h"
#include "px/PxG.h"
#include "px/animation/PxAnimationController.h"
#include "px/graphics/frames/PxAtlasFrames.h"
#include "px/system/frontEnds/SoundFrontEnd.h"
#include "px/util/PxTimer.h"
#include "runtime/Containers.h"
#include "runtime/Trace.h"
#include "source/play/PlayState.internal.h"

namespace game {

using namespace playstate;

void PlayState::startDialogue(const rt::Value& dialogueFile, const std::optional<std::string>& song) {
    // One conversation at a time: a call made while another is open is ignored, until finishThing
    // clears the member.
    if (orvixDialogue) return;
    // A missing field, one that is not an array and an empty array are treated alike. The game
    // then goes on to whatever the conversation would have led to, so a bad file cannot leave the
    // song stuck.
    const rt::Array* lines = recordField(dialogueFile, "dialogue").array();
    if (!lines || lines->length() == 0) {
        RT_TRACE("Your dialogue file is badly formatted!");
        if (endingSong)
            endSong();
        else
            startCountdown();
        return;
    }
    inCutscene = true;
    precacheList->set(rt::Value("dialogue"), rt::Value("sound"));
    precacheList->set(rt::Value("dialogueClose"), rt::Value("sound"));
    orvixDialogue = rt::make<DialogueBoxOrvix>(dialogueFile, song);
    orvixDialogue->scrollFactor->set(0, 0);
    // Fixed when the conversation opens, so its end leads to the matching step even if endingSong
    // changes meanwhile.
    const bool after = endingSong;
    orvixDialogue->finishThing = [this, after] {
        // Cleared before moving on, so that a startDialogue call made from the next step gets past
        // the check at the top.
        orvixDialogue = nullptr;
        if (after)
            endSong();
        else
            startCountdown();
    };
    orvixDialogue->nextDialogueThing = [this] { startNextDialogue(); };
    orvixDialogue->skipDialogueThing = [this] { skipDialogue(); };
    orvixDialogue->set_cameras(rt::newArray({rt::Value(camHUD)}));
    add(orvixDialogue.get());
}

void PlayState::startNextDialogue() {
    // Raised before the scripts are called, so from a count of 0 the first advance reports 1. A
    // skip reports the count as it stands.
    ++dialogueCount;
    callOnLuas("onNextDialogue", rt::newArray({rt::Value(dialogueCount)}));
}

void PlayState::skipDialogue() {
    callOnLuas("onSkipDialogue", rt::newArray({rt::Value(dialogueCount)}));
}

namespace {

rt::Ref<px::PxSprite> cover(int32_t color) {
    // Starting 100 pixels up and left leaves a margin on all sides: in a game 1280 wide the cover
    // runs from -100 to 2460.
    auto s = rt::make<px::PxSprite>(-100, -100);
    s->makeGraphic(px::PxG::width * 2, px::PxG::height * 2, color);
    s->scrollFactor->set(0, 0);
    return s;
}

}  // namespace

void PlayState::schoolIntro(const rt::Ref<DialogueBox>& dialogueBox) {
    inCutscene = true;
    // Each cover is held by the timers' closures (and the state's display list while shown) until
    // its part is over; taking one off destroys it.
    auto black = cover(int32_t(0xFF000000u));
    add(black.get());
    auto red = cover(int32_t(0xFFFF1B31u));
    auto crazy = rt::make<px::PxSprite>();
    // Without the atlas the sprite merely lacks these frames, and the rest of the intro runs as
    // usual.
    if (auto atlas = Paths::getSparrowAtlas("weeb/senpaiCrazy")) crazy->set_frames(atlas);
    crazy->animation->addByPrefix("idle", "Senpai Pre Explosion", 24, false);
    // Enlarged six times, to a whole number of pixels. The hitbox is updated before centring so
    // that the centring uses the enlarged size, and the shift of 300 to the right comes after it.
    crazy->setGraphicSize(std::trunc(crazy->get_width() * 6));
    crazy->scrollFactor->set(0, 0);
    crazy->updateHitbox();
    crazy->screenCenter();
    crazy->set_x(crazy->x + 300);

    const std::string song = Paths::formatToSongPath(chartField("song").toString());
    // The intro owns its covers: whether shown or not, one is destroyed when its part is over.
    auto takeOff = [this](const rt::Ref<px::PxSprite>& s) {
        remove(s.get(), true);
        s->destroy();
    };
    // Black leaves the display for these two songs but still serves as the clock: the timer below
    // goes on lowering its alpha unseen, which gives the wait before the conversation.
    if (song == "roses" || song == "thorns") {
        remove(black.get(), true);
        if (song == "thorns") {
            add(red.get());
            if (camHUD) camHUD->set_visible(false);
        }
    }
    auto timer = rt::make<px::PxTimer>();
    // A loop count of 0 repeats until cancelled. From alpha 1, steps of 0.15 leave 0.1 after six
    // ticks and pass zero on the seventh, about 2.1 seconds in.
    timer->start(
        0.3,
        [this, black, red, crazy, dialogueBox, song, takeOff](px::PxTimer& tmr) {
            black->set_alpha(black->alpha - 0.15);
            if (black->alpha > 0) return;
            tmr.cancel();
            if (dialogueBox && song == "thorns") {
                add(crazy.get());
                crazy->set_alpha(0);
                auto step = rt::make<px::PxTimer>();
                step->start(
                    0.3,
                    [this, red, crazy, dialogueBox, takeOff](px::PxTimer& t) {
                        // The mirror of the black fade: 0.9 after six ticks, full on the seventh,
                        // and then the animation plays once.
                        crazy->set_alpha(crazy->alpha + 0.15);
                        if (crazy->alpha < 1) return;
                        t.cancel();
                        crazy->animation->play("idle");
                        // Runs when the death sound ends, or at once if there is no front end or
                        // no sound, so the conversation opens either way.
                        auto done = [this, red, crazy, dialogueBox, takeOff] {
                            takeOff(crazy);
                            takeOff(red);
                            auto* camera = dynamic_cast<px::PxCamera*>(px::PxG::camera.get());
                            auto open = [this, dialogueBox] {
                                add(dialogueBox.get());
                                if (camHUD) camHUD->set_visible(true);
                            };
                            // The box is added as the very short fade from white completes.
                            // Without a camera to fade, open is called directly.
                            if (camera)
                                camera->fade(
                                    int32_t(0xFFFFFFFFu), 0.01, true, [open] { open(); }, true);
                            else
                                open();
                        };
                        px::SoundFrontEnd* front = px::SoundFrontEnd::get();
                        auto sound = Paths::sound("Senpai_Dies");
                        if (front && sound)
                            front->play(rt::Value(sound), 1, false, nullptr, true, done);
                        else
                            done();
                        auto white = rt::make<px::PxTimer>();
                        // Turns the screen white from 3.2 to 4.8 seconds after the sound starts,
                        // ahead of the fade back in done.
                        white->start(3.2, [](px::PxTimer&) {
                            if (auto* camera = dynamic_cast<px::PxCamera*>(px::PxG::camera.get()))
                                camera->fade(int32_t(0xFFFFFFFFu), 1.6, false);
                        });
                    },
                    0);
            } else if (dialogueBox) {
                add(dialogueBox.get());
            } else {
                // No conversation: the song must still be playable, so the HUD comes back and
                // the red cover goes before the countdown.
                takeOff(red);
                if (camHUD) camHUD->set_visible(true);
                startCountdown();
            }
            // Done last, after each of the three branches, and also for a black cover that was
            // taken off display at the start, since it still has to be destroyed.
            takeOff(black);
        },
        0);
}

}  // namespace game
