// PlayState: what creation opens a song with (the countdown, or a story song's own cutscene) and
// the tank songs' intros, timed on a CutsceneHandler that owns the sprites it shows.
//
// Sections: the song's dialogue files; openings; tank intros (shared set-up and ending, "ugh",
// "guns", "stress").
#include <memory>
#include <string_view>

#include "platform/assets/Assets.h"
#include "px/PxCamera.h"
#include "px/PxG.h"
#include "px/animation/PxAnimationController.h"
#include "px/graphics/frames/PxAtlasFrames.h"
#include "px/math/PxRandom.h"
#include "px/system/frontEnds/SoundFrontEnd.h"
#include "px/tweens/PxEase.h"
#include "px/tweens/PxTween.h"
#include "px/util/PxTimer.h"
#include "runtime/Trace.h"
#include "source/animateatlas/AtlasFrameMaker.h"
#include "source/data/ClientPrefs.h"
#include "source/data/CoolUtil.h"
#include "source/play/Conductor.h"
#include "source/play/CutsceneHandler.h"
#include "source/play/PlayState.h"
#include "source/play/PlayState.internal.h"

namespace game {

using namespace playstate;

namespace {

// A data file shipped with the game: in an asset library, or loose under assets/ (never a mod's).
bool packagedText(const std::string& path) {
    // An empty path fails before either store is asked. A path outside "assets/" can pass through
    // the library alone, since the loose-file check applies only to that prefix.
    if (path.empty()) return false;
    return assets::Assets::exists(path, assets::AssetType::TEXT) ||
           (startsWith(path, "assets/") && assets::Assets::fileExists(path));
}

// Builds the set of goals a tween runs towards: {"alpha", 0} names the property and the value it
// ends on.
rt::Value record(std::initializer_list<std::pair<std::string_view, rt::Value>> fields) {
    return rt::Value(rt::newRecord(fields));
}

// A start delay of zero or less leaves the option unset, so callers that want no delay can pass 0
// or nothing.
px::TweenOptions eased(px::PxEaseFunction ease, double startDelay = 0) {
    px::TweenOptions options;
    options.ease = std::move(ease);
    if (startDelay > 0) options.startDelay = startDelay;
    return options;
}

// Adapts a C++ handler to the script function type that finishCallback takes. The first argument
// arrives as the animation's name. A call without arguments passes an empty string, which matches
// none of the names the handlers compare.
rt::Ref<rt::Function> onFinished(std::function<void(const std::string&)> handler) {
    return rt::makeFunction([handler = std::move(handler)](rt::Args a) {
        handler(a.empty() ? std::string() : a[0].toString());
        return rt::Value();
    });
}

// A screen-fixed sprite twice the game's size in one colour.
rt::Ref<px::PxSprite> screenCover(int32_t color) {
    auto s = rt::make<px::PxSprite>();
    s->makeGraphic(px::PxG::width * 2, px::PxG::height * 2, color);
    // A scroll factor of zero keeps the cover in place while the camera target moves, which the
    // openings do while it is showing.
    s->scrollFactor->set(0, 0);
    return s;
}

// A voice line kept ready in the sound front end's list, to be restarted by a cutscene step.
rt::Ref<px::PxSound> cutsceneSound(const std::string& key) {
    auto sound = rt::make<px::PxSound>();
    // When the sound is not found, the object is still returned, just with nothing loaded, so the
    // cutscene steps can call play on it without testing for null.
    if (auto data = Paths::sound(key)) sound->loadEmbedded(data);
    if (px::SoundFrontEnd* front = px::SoundFrontEnd::get()) front->list->add(sound.get());
    return sound;
}

}  // namespace

// ================================================================================================
// the song's dialogue files
// ================================================================================================

rt::Ref<DialogueBox> PlayState::loadDialogueFiles() {
    // The chart's song name in path form is the folder for both files and also the stem of the
    // text file: for "ugh" they are "ugh/dialogue" and "ugh/ughDialogue".
    const std::string song = Paths::formatToSongPath(chartField("song").toString());
    if (const std::string file = Paths::json(song + "/dialogue"); packagedText(file)) {
        // A parse error is traced and swallowed, so dialogueJson keeps its earlier value and the
        // song still loads.
        try {
            dialogueJson = DialogueBoxOrvix::parseDialogue(file);
        } catch (const rt::Exception& e) {
            RT_TRACE(e.value().toString());
        }
    }
    if (const std::string file = Paths::txt(song + "/" + song + "Dialogue"); packagedText(file)) {
        // Lines come from the library when the game was packaged, else from the loose file.
        std::vector<std::string> lines;
        if (assets::Assets::exists(file, assets::AssetType::TEXT)) {
            try {
                lines = CoolUtil::listFromString(assets::Assets::getText(file));
            } catch (const rt::Exception& e) {
                RT_TRACE(e.value().toString());
            }
        } else {
            lines = CoolUtil::coolTextFile(file);
        }
        // Replaced only when the text file was found. If reading it from the library threw, lines
        // is empty and dialogue becomes an empty array, not null.
        dialogue = rt::make<rt::Array>();
        for (const std::string& line : lines) dialogue->push(rt::Value(line));
    }
    // The box is built even when neither file was found. It is returned without being added to the
    // state; schoolIntro adds it once its own covers are done.
    auto box = rt::make<DialogueBox>(false, dialogue);
    box->scrollFactor->set(0, 0);
    // Closing the conversation is what starts the song, so whoever shows this box must not start
    // the countdown as well.
    box->finishThing = [this] { startCountdown(); };
    box->nextDialogueThing = [this] { startNextDialogue(); };
    box->skipDialogueThing = [this] { skipDialogue(); };
    box->set_cameras(rt::newArray({rt::Value(camHUD)}));
    return box;
}

// ================================================================================================
// openings
// ================================================================================================

void PlayState::startOpening(const rt::Ref<DialogueBox>& box) {
    // Openings play in story mode, and once: the flag set at the end of this method sends a later
    // call straight to the countdown for as long as it stays set. Each branch below must reach
    // startCountdown by itself, directly or through a callback.
    if (!PlayStateAccess::isStoryMode || seenCutscene) {
        startCountdown();
        return;
    }
    const std::string song = Paths::formatToSongPath(chartField("song").toString());
    if (song == "monster") {
        // A white flash over the stage as the thunder strikes; the countdown when it has faded.
        auto flash = screenCover(int32_t(0xFFFFFFFFu));
        // Added to the colours beneath, white at full alpha washes the stage out, and as alpha
        // falls to 0 the stage shows through again.
        flash->blend = gfx::BlendMode::ADD;
        add(flash.get());
        camHUD->set_visible(false);
        auto mid = dad->getMidpoint();
        snapCamFollowToPos(mid->x + 150, mid->y - 100);
        inCutscene = true;
        // The fade waits 0.1 seconds and lasts 1, so the HUD returns and the countdown starts
        // about 1.1 seconds after this point.
        px::TweenOptions options = eased(px::PxEase::linear, 0.1);
        options.onComplete = rt::makeFunction([this, flash](rt::Args) {
            camHUD->set_visible(true);
            // Destroyed only if it was still in the display list, so a flash already taken off by
            // something else is left alone.
            if (remove(flash.get(), true)) flash->destroy();
            startCountdown();
            return rt::Value();
        });
        px::PxTween::tween(rt::Value(flash), record({{"alpha", rt::Value(0)}}), 1, options);
        // The random number picks between "thunder_1" and "thunder_2".
        playSound("thunder_" + std::to_string(px::PxG::random->int_(1, 2)), 1);
        // A stage can go without gf, so she is tested before use here, as in the tank intros.
        if (gf) gf->playAnim("scared", true);
        boyfriend->playAnim("scared", true);
    } else if (song == "winter-horrorland") {
        // The lights come on high above the stage, then the camera zooms down to it.
        auto black = screenCover(int32_t(0xFF000000u));
        add(black.get());
        camHUD->set_visible(false);
        inCutscene = true;
        // Called twice, by the fade's end at 0.7 seconds and by the timer at 0.8. Whichever comes
        // first removes and destroys the cover; for the other, remove finds nothing and the
        // destroy is skipped.
        auto takeOff = [this, black] {
            if (remove(black.get(), true)) black->destroy();
        };
        px::TweenOptions fade = eased(px::PxEase::linear);
        fade.onComplete = rt::makeFunction([takeOff](rt::Args) {
            takeOff();
            return rt::Value();
        });
        px::PxTween::tween(rt::Value(black), record({{"alpha", rt::Value(0)}}), 0.7, fade);
        playSound("Lights_Turn_On", 1);
        // The target is placed high above the stage and focusOn puts the camera there at once. The
        // timer below then brings the zoom from 1.5 to the stage's own value.
        snapCamFollowToPos(400, -2050);
        camGame->focusOn(camFollow);
        camGame->set_zoom(1.5);
        auto timer = rt::make<px::PxTimer>();
        // The HUD returns after 0.8 seconds and the zoom takes 2.5 more, so the countdown starts
        // about 3.3 seconds into the opening.
        timer->start(0.8, [this, takeOff](px::PxTimer&) {
            camHUD->set_visible(true);
            takeOff();
            px::TweenOptions zoom = eased(px::PxEase::quadInOut);
            zoom.onComplete = rt::makeFunction([this](rt::Args) {
                startCountdown();
                return rt::Value();
            });
            px::PxTween::tween(rt::Value(camGame), record({{"zoom", rt::Value(defaultCamZoom)}}), 2.5, zoom);
        });
    } else if (song == "senpai" || song == "roses" || song == "thorns") {
        if (song == "roses") playSound("ANGRY", 1);
        // This is the one branch that uses the box; schoolIntro takes over adding it and, if it is
        // null, starting the countdown.
        schoolIntro(box);
    } else if (song == "ugh" || song == "guns" || song == "stress") {
        tankIntro();
    } else {
        startCountdown();
    }
    // Set for songs without an opening too, and as soon as the opening has begun rather than when
    // it ends.
    seenCutscene = true;
}

// ================================================================================================
// tank intros
// ================================================================================================

void PlayState::tankIntro() {
    const std::string song = Paths::formatToSongPath(chartField("song").toString());
    // Adds itself to this state; it owns every sprite pushed into it and destroys them at its end.
    auto cutscene = rt::make<CutsceneHandler>();

    // The tankman sprite made below plays dad's part, so dad's group is made all but transparent
    // until the finish callback sets its alpha back to 1.
    dadGroup->set_alpha(0.00001);
    camHUD->set_visible(false);

    // The shift is relative, so every move needs its opposite later: "stress" lowers the
    // foreground by 100 and its second zoomBack raises it by 100. Without foreground sprites it
    // does nothing.
    auto moveForeground = [this](double dy) {
        if (!foregroundSprites) return;
        for (int32_t i = 0; i < foregroundSprites->length; ++i)
            if (BGSprite* s = foregroundSprites->member(i)) s->set_y(s->y + dy);
    };
    // Without gf the default position stands in, so the sprites placed relative to her still get
    // coordinates.
    const double gfX = gf ? gf->x : GF_X, gfY = gf ? gf->y : GF_Y;
    auto sprite = [](double x, double y) {
        auto s = rt::make<px::PxSprite>(x, y);
        s->antialiasing = ClientPrefs::globalAntialiasing;
        return s;
    };
    // This is the base position, which the songs adjust: "guns" moves it to (20, 330) and "stress"
    // to (-74, 306), while "ugh" leaves it as it is.
    auto tankman = sprite(-20, 320);
    tankman->set_frames(Paths::getSparrowAtlas("cutscenes/" + song));
    addBehindDad(tankman.get());
    auto tankman2 = sprite(16, 312);
    tankman2->set_alpha(0.000001);
    auto gfDance = sprite(gfX - 107, gfY + 140);
    auto gfCutscene = sprite(gfX - 104, gfY + 122);
    auto picoCutscene = sprite(gfX - 849, gfY - 264);
    auto boyfriendCutscene = sprite(boyfriend->x + 5, boyfriend->y + 20);
    // All six are handed over whichever song plays. "ugh" and "guns" display just the first, and
    // the rest still need an owner to destroy them.
    for (const auto& s : {tankman, tankman2, gfDance, gfCutscene, picoCutscene, boyfriendCutscene}) cutscene->push(s);

    cutscene->finishCallback = [this] {
        // The crochet is in milliseconds, so this is 4.5 beats in seconds: a crochet of 600 gives
        // 600 / 1000 * 4.5 = 2.7. The music fade and the zoom back to the stage's value share that
        // length.
        const double t = Conductor::crochet / 1000 * 4.5;
        if (px::PxSound* m = music()) m->fadeOut(t, 0);
        px::PxTween::tween(rt::Value(camGame), record({{"zoom", rt::Value(defaultCamZoom)}}), t,
                           eased(px::PxEase::quadInOut));
        moveCamera(true);
        startCountdown();
        dadGroup->set_alpha(1);
        camHUD->set_visible(true);
        // The scenes leave handlers on these two characters, such as the one replaying "sad" on
        // gf. Left in place, they would keep changing poses during the song.
        boyfriend->animation->finishCallback = nullptr;
        if (gf) {
            gf->animation->finishCallback = nullptr;
            gf->dance();
        }
    };
    // The starting target for "ugh" and "guns"; "stress" overrides it with one 120 further right.
    camFollow->set(dad->x + 280, dad->y + 170);

    // The scene's sprites are reached from their own callbacks by plain pointers: the cutscene owns
    // them, keeps them allocated through the update that ends it and fires nothing after it, and a
    // sprite holding itself would never be freed. An event due in the ending update finds them
    // destroyed, so each one that touches them looks first.
    px::PxSprite* talker = tankman.get();
    if (song == "ugh") {
        // Times here and in the timers are seconds from the start of the cutscene. A new step has
        // to fall before endTime to be seen.
        cutscene->endTime = 12;
        cutscene->music = "DISTORTO";
        for (const char* key : {"wellWellWell", "killYou", "bfBeep"})
            precacheList->set(rt::Value(key), rt::Value("sound"));
        auto wellWellWell = cutsceneSound("wellWellWell");
        tankman->animation->addByPrefix("wellWell", "TANK TALK 1 P1", 24, false);
        tankman->animation->addByPrefix("killYou", "TANK TALK 1 P2", 24, false);
        tankman->animation->play("wellWell", true);
        camGame->set_zoom(camGame->zoom * 1.2);

        cutscene->timer(0.1, [wellWellWell] { wellWellWell->play(true); });
        // A relative pan over to boyfriend. The step at 6 seconds subtracts the same 750 and 100,
        // so changing one means changing the other.
        cutscene->timer(3, [this] { camFollow->set(camFollow->x + 750, camFollow->y + 100); });
        cutscene->timer(4.5, [this] {
            boyfriend->playAnim("singUP", true);
            boyfriend->specialAnim = true;
            playSound("bfBeep", 1);
        });
        cutscene->timer(6, [this, talker] {
            camFollow->set(camFollow->x - 750, camFollow->y - 100);
            if (!talker->destroyed()) talker->animation->play("killYou", true);
            playSound("killYou", 1);
        });
    } else if (song == "guns") {
        cutscene->endTime = 11.5;
        cutscene->music = "DISTORTO";
        tankman->set_x(tankman->x + 40);
        tankman->set_y(tankman->y + 10);
        precacheList->set(rt::Value("tankSong2"), rt::Value("sound"));
        auto tightBars = cutsceneSound("tankSong2");
        tankman->animation->addByPrefix("tightBars", "TANK TALK 2", 24, false);
        tankman->animation->play("tightBars", true);
        // Jumps boyfriend's current animation to its end, so he stands still while the tankman
        // talks.
        boyfriend->animation->finish();

        // Voice and zooms start together from onStart, so the delays below count from the first
        // moment of the line.
        cutscene->onStart = [this, tightBars] {
            tightBars->play(true);
            const double zoom = defaultCamZoom * 1.2;
            // Each delay equals the end of the step before, so the tweens never pull at the zoom
            // together. With defaultCamZoom at 0.9 the zoom reaches 1.08 at 4 seconds, 1.296 at
            // 4.5, and is back at 1.08 at 5.5.
            const struct {
                double delay, target, duration;
            } steps[] = {{0, zoom, 4}, {4, zoom * 1.2, 0.5}, {4.5, zoom, 1}};
            for (const auto& step : steps)
                px::PxTween::tween(rt::Value(camGame), record({{"zoom", rt::Value(step.target)}}), step.duration,
                                   eased(px::PxEase::quadInOut, step.delay));
        };
        cutscene->timer(4, [this] {
            if (!gf) return;
            gf->playAnim("sad", true);
            // The handler is stored in gf's own animation, so a counted reference here would make
            // her hold herself. Replaying "sad" at each finish loops it until the cutscene's
            // finish callback clears the handler.
            Character* girl = gf.get();
            gf->animation->finishCallback = onFinished([girl](const std::string&) { girl->playAnim("sad", true); });
        });
    } else if (song == "stress") {
        cutscene->endTime = 35.5;
        tankman->set_x(tankman->x - 54);
        tankman->set_y(tankman->y - 14);
        gfGroup->set_alpha(0.00001);
        boyfriendGroup->set_alpha(0.00001);
        camFollow->set(dad->x + 400, dad->y + 170);
        // 0.9 * 1.2 = 1.08 is written out here and does not follow defaultCamZoom; the step at
        // 15.2 seconds multiplies by 1.2 again, to 1.296.
        px::PxTween::tween(rt::Value(camGame), record({{"zoom", rt::Value(0.9 * 1.2)}}), 1,
                           eased(px::PxEase::quadInOut));
        moveForeground(100);
        precacheList->set(rt::Value("stressCutscene"), rt::Value("sound"));

        tankman2->set_frames(Paths::getSparrowAtlas("cutscenes/stress2"));
        addBehindDad(tankman2.get());
        // In low quality gfDance gets no frames and is not displayed. The paused gfCutscene then
        // stays visible from the start in its place, which is why it is faded below only when
        // quality is not low.
        if (!ClientPrefs::lowQuality) {
            gfDance->set_frames(Paths::getSparrowAtlas("characters/gfTankmen"));
            gfDance->animation->addByPrefix("dance", "GF Dancing at Gunpoint", 24, true);
            gfDance->animation->play("dance", true);
            addBehindGF(gfDance.get());
        }
        gfCutscene->set_frames(Paths::getSparrowAtlas("cutscenes/stressGF"));
        gfCutscene->animation->addByPrefix("dieBitch", "GF STARTS TO TURN PART 1", 24, false);
        gfCutscene->animation->addByPrefix("getRektLmao", "GF STARTS TO TURN PART 2", 24, false);
        gfCutscene->animation->play("dieBitch", true);
        // Playing and then pausing holds the first frame of the turn until the step at 15.2
        // seconds restarts it.
        gfCutscene->animation->pause();
        addBehindGF(gfCutscene.get());
        if (!ClientPrefs::lowQuality) gfCutscene->set_alpha(0.00001);

        picoCutscene->set_frames(AtlasFrameMaker::construct("cutscenes/stressPico"));
        picoCutscene->animation->addByPrefix("anim", "Pico Badass", 24, false);
        addBehindGF(picoCutscene.get());
        picoCutscene->set_alpha(0.00001);

        boyfriendCutscene->set_frames(Paths::getSparrowAtlas("characters/BOYFRIEND"));
        boyfriendCutscene->animation->addByPrefix("idle", "BF idle dance", 24, false);
        boyfriendCutscene->animation->play("idle", true);
        // Ending the idle at once leaves the double standing still on its last frame.
        boyfriendCutscene->animation->finish();
        addBehindBF(boyfriendCutscene.get());

        auto stressSound = cutsceneSound("stressCutscene");
        tankman->animation->addByPrefix("godEffingDamnIt", "TANK TALK 3", 24, false);
        tankman->animation->play("godEffingDamnIt", true);

        // Back to the whole stage; the second time the foreground also comes back up.
        auto calledTimes = std::make_shared<int32_t>(0);
        auto zoomBack = [this, calledTimes, moveForeground] {
            camFollow->set(630, 425);
            // Moving the followed position along with its target makes the view cut to (630, 425)
            // instead of gliding there.
            camFollowPos->setPosition(630, 425);
            camGame->set_zoom(0.8);
            // Undoes the speed of 12 set by the step at 31.2 seconds, one second before the second
            // call.
            cameraSpeed = 1;
            if (++*calledTimes > 1) moveForeground(-100);
        };
        // The player snaps back to the last frame of his idle after a cutscene pose.
        Boyfriend* player = boyfriend.get();
        auto restToIdle = [player] {
            player->playAnim("idle", true);
            player->animation->finish();
        };

        cutscene->onStart = [stressSound] { stressSound->play(true); };
        px::PxSprite* gunpoint = gfDance.get();
        px::PxSprite* turning = gfCutscene.get();
        px::PxSprite* pico = picoCutscene.get();
        px::PxSprite* bfDouble = boyfriendCutscene.get();
        px::PxSprite* second = tankman2.get();
        cutscene->timer(15.2, [this, gunpoint, turning, pico, bfDouble, player, restToIdle] {
            // Testing one sprite is enough: the cutscene owns all of them and destroys them
            // together.
            if (turning->destroyed()) return;
            px::PxTween::tween(rt::Value(camFollow), record({{"x", rt::Value(650)}, {"y", rt::Value(300)}}), 1,
                               eased(px::PxEase::sineOut));
            px::PxTween::tween(rt::Value(camGame), record({{"zoom", rt::Value(0.9 * 1.2 * 1.2)}}), 2.25,
                               eased(px::PxEase::quadInOut));
            gunpoint->set_visible(false);
            turning->set_alpha(1);
            turning->animation->play("dieBitch", true);
            // One handler serves both halves of the turn. The end of "dieBitch" starts
            // "getRektLmao" and returns; the end of that second half brings pico and the real
            // boyfriend on.
            turning->animation->finishCallback =
                onFinished([this, turning, pico, bfDouble, player, restToIdle](const std::string& name) {
                    if (name == "dieBitch") {
                        turning->animation->play("getRektLmao", true);
                        turning->offset->set(224, 445);
                        return;
                    }
                    turning->set_visible(false);
                    pico->set_alpha(1);
                    pico->animation->play("anim", true);
                    // The real boyfriend appears and his double vanishes in the same call, so
                    // there is no frame with both or neither.
                    boyfriendGroup->set_alpha(1);
                    bfDouble->set_visible(false);
                    player->playAnim("bfCatch", true);
                    player->animation->finishCallback = onFinished([restToIdle](const std::string& done) {
                        // restToIdle itself runs "idle" to its end, so without this test the
                        // handler could set itself off again.
                        if (done != "idle") restToIdle();
                    });
                    pico->animation->finishCallback = onFinished([this, pico](const std::string&) {
                        pico->set_visible(false);
                        gfGroup->set_alpha(1);
                        pico->animation->finishCallback = nullptr;
                    });
                    // Cleared last: this handler is the callback being cleared.
                    turning->animation->finishCallback = nullptr;
                });
        });
        cutscene->timer(17.5, zoomBack);
        // A swap of tankmen for the second half of the speech: the nearly transparent one starts
        // its animation and becomes opaque as the first is hidden.
        cutscene->timer(19.5, [talker, second] {
            if (second->destroyed()) return;
            second->animation->addByPrefix("lookWhoItIs", "TANK TALK 3", 24, false);
            second->animation->play("lookWhoItIs", true);
            second->set_alpha(1);
            talker->set_visible(false);
        });
        cutscene->timer(20, [this] { camFollow->set(dad->x + 500, dad->y + 170); });
        cutscene->timer(31.2, [this, player, restToIdle] {
            player->playAnim("singUPmiss", true);
            // Replaces the handler left from the catch. Matching the pose by name keeps the idle
            // that restToIdle plays from triggering it again.
            player->animation->finishCallback = onFinished([restToIdle](const std::string& done) {
                if (done == "singUPmiss") restToIdle();
            });
            camFollow->set(player->x + 280, player->y + 200);
            // A fast follow and a quarter-second zoom to 1.296 snap the view onto the player;
            // zoomBack returns to the whole stage at 32.2 seconds.
            cameraSpeed = 12;
            px::PxTween::tween(rt::Value(camGame), record({{"zoom", rt::Value(0.9 * 1.2 * 1.2)}}), 0.25,
                               eased(px::PxEase::elasticOut));
        });
        cutscene->timer(32.2, zoomBack);
    }
}

}  // namespace game
