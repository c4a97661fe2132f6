// PlayState: the built-in stages. Their art is built before the characters; the props that move
// on their own (the car, the henchmen kill, the train, the lightning, the tank) are small state
// machines driven by the beat hook, the frame update and three built-in events.
#include <algorithm>
#include <cmath>

#include "px/PxCamera.h"
#include "px/PxG.h"
#include "px/addons/effects/PxTrail.h"
#include "px/animation/PxAnimation.h"
#include "px/animation/PxAnimationController.h"
#include "px/graphics/frames/PxAtlasFrames.h"
#include "px/math/PxRandom.h"
#include "px/system/frontEnds/SoundFrontEnd.h"
#include "px/tweens/PxTween.h"
#include "px/util/PxColor.h"
#include "px/util/PxSave.h"
#include "px/util/PxTimer.h"
#include "runtime/Number.h"
#include "runtime/Path.h"
#include "runtime/Trace.h"
#include "source/data/Achievements.h"
#include "source/data/ClientPrefs.h"
#include "source/play/Conductor.h"
#include "source/play/GameOverSubstate.h"
#include "source/play/PlayState.h"
#include "source/play/PlayState.internal.h"

namespace game {

using namespace playstate;

namespace {

using Anims = std::optional<std::vector<std::string>>;

// Makes a sprite without adding it, so the caller decides whether it goes in now (through put in
// buildStage), into a group, or later in addStageLayers.
rt::Ref<BGSprite> sprite(const std::string& image, double x, double y, double sx = 1, double sy = 1,
                         Anims anims = std::nullopt, bool loop = false) {
    return rt::make<BGSprite>(image, x, y, sx, sy, anims, loop);
}

// Graphic size (width x k, aspect kept), then the hit box.
void widthTimes(px::PxSprite& s, double k) {
    // The factor applies to the current width, so calls add up: 1000 becomes 850 with 0.85, and a
    // second call gives 722. The hit box must be refreshed last, as the next width read relies on
    // it.
    s.setGraphicSize(std::trunc(s.get_width() * k));
    s.updateHitbox();
}

bool finished(px::PxSprite& s) {
    px::PxAnimation* anim = s.animation ? s.animation->get_curAnim() : nullptr;
    return anim && anim->finished;
}

bool chance(double percent) {
    return px::PxG::random->float_(0, 100) < percent;
}

// The pixel stages lose with the pixel player, sounds and music.
void pixelGameOver() {
    GameOverSubstate::deathSoundName = "mkt_loss_sfx-pixel";
    GameOverSubstate::loopSoundName = "gameOver-pixel";
    GameOverSubstate::endSoundName = "gameOverEnd-pixel";
    GameOverSubstate::characterName = "bf-pixel-dead";
}

}  // namespace

// Draw order is the order of the add calls, so moving a line moves a layer. Props that a stage or
// the low quality setting leaves out stay null, and the beat, update and event methods test for
// that.
void PlayState::buildStage() {
    const bool low = ClientPrefs::lowQuality;
    auto put = [this](const rt::Ref<BGSprite>& s) {
        add(s.get());
        return s;
    };

    if (curStage == "stage") {
        put(sprite("stageback", -600, -400, 0.9, 0.9));
        widthTimes(*put(sprite("stagefront", -650, 600, 0.9, 0.9)), 1.1);
        if (!low) {
            widthTimes(*put(sprite("stage_light", -125, -100, 0.9, 0.9)), 1.1);
            auto right = put(sprite("stage_light", 1225, -100, 0.9, 0.9));
            widthTimes(*right, 1.1);
            right->flipX = true;
            widthTimes(*put(sprite("stagecurtains", -500, -300, 1.3, 1.3)), 0.9);
        }
        // Left empty here; it marks the stage as able to show the spotlight, and prepareStageEvent
        // fills it and adds it to the state.
        dedodadozSmokes = rt::make<px::PxSpriteGroup>();
    } else if (curStage == "spooky") {
        // The low quality image has no strike animation, so lightningStrikeShit leaves the
        // background alone in that mode.
        halloweenBG = low ? sprite("halloween_bg_low", -200, -100)
                          : sprite("halloween_bg", -200, -100, 1, 1,
                                   std::vector<std::string>{"halloweem bg0", "halloweem bg lightning strike"});
        add(halloweenBG.get());
        // Not added here: addStageLayers does it later, so the flash lies above what was added in
        // between. It is twice the screen in each direction and has alpha 0 until a strike.
        halloweenWhite = rt::make<BGSprite>(std::nullopt, -800, -400, 0, 0);
        halloweenWhite->makeGraphic(rt::toInt(px::PxG::width * 2.0), rt::toInt(px::PxG::height * 2.0), 0xFFFFFFFF);
        halloweenWhite->set_alpha(0);
        halloweenWhite->blend = gfx::BlendMode::ADD;
        for (const char* s : {"thunder_1", "thunder_2"}) precacheList->set(rt::Value(s), rt::Value("sound"));
    } else if (curStage == "zudavo") {
        if (!low) put(sprite("zudavo/sky", -100, 0, 0.1, 0.1));
        auto city = put(sprite("zudavo/city", -10, 0, 0.3, 0.3));
        widthTimes(*city, 0.85);
        zudavoLightsColors = {int32_t(0xFF31A2FDu), int32_t(0xFF31FD8Cu), int32_t(0xFFFB33F5u), int32_t(0xFFFD4531u),
                              int32_t(0xFFFBA633u)};
        zudavoWindow = put(sprite("zudavo/window", city->x, city->y, 0.3, 0.3));
        widthTimes(*zudavoWindow, 0.85);
        // Dark until stageBeatHit lights it on a beat divisible by four.
        zudavoWindow->set_alpha(0);
        if (!low) put(sprite("zudavo/behindTrain", -240, 50));
        zudavoTrain = put(sprite("zudavo/train", 2000, 360));
        trainSound = rt::make<px::PxSound>();
        if (auto sound = Paths::sound("train_passes")) trainSound->loadEmbedded(sound);
        if (px::SoundFrontEnd* front = px::SoundFrontEnd::get()) front->list->add(trainSound.get());
        zudavoStreet = put(sprite("zudavo/street", -240, 50));
    } else if (curStage == "limo") {
        put(sprite("limo/limoSunset", -120, -50, 0.1, 0.1));
        if (!low) {
            // The henchmen, the pole and its light are built just in high quality, which is one
            // reason killHenchmen gives up when limoMetalPole is null.
            limoMetalPole = put(sprite("gore/metalPole", -500, 220, 0.4, 0.4));
            bgLimo =
                put(sprite("limo/bgLimo", -150, 480, 0.4, 0.4, std::vector<std::string>{"background limo pink"}, true));
            limoCorpse = put(sprite("gore/noooooo", -500, limoMetalPole->y - 130, 0.4, 0.4,
                                    std::vector<std::string>{"Henchmen on rail"}, true));
            limoCorpseTwo = put(sprite("gore/noooooo", -500, limoMetalPole->y, 0.4, 0.4,
                                       std::vector<std::string>{"henchmen death"}, true));
            grpLimoDancers = rt::make<px::PxTypedGroup<BackgroundDancer>>();
            add(grpLimoDancers.get());
            for (int32_t i = 0; i < 5; ++i) {
                // Dancer i stands at 170 + 370 * i, so 170, 540, 910, 1280 and 1650. The hit test
                // in stageUpdate repeats this formula; change both together.
                auto dancer = rt::make<BackgroundDancer>(370 * i + 170, bgLimo->y - 400);
                dancer->scrollFactor->set(0.4, 0.4);
                grpLimoDancers->add(dancer.get());
            }
            limoLight = put(sprite("gore/coldHeartKiller", limoMetalPole->x - 180, limoMetalPole->y - 80, 0.4, 0.4));
            grpLimoParticles = rt::make<px::PxTypedGroup<BGSprite>>();
            add(grpLimoParticles.get());
            // A nearly transparent blood sprite loads the image with the stage rather than during
            // the first kill.
            auto particle = sprite("gore/stupidBlood", -400, -400, 0.4, 0.4, std::vector<std::string>{"blood"});
            particle->set_alpha(0.01);
            grpLimoParticles->add(particle.get());
            resetLimoKill();
            precacheList->set(rt::Value("dancerdeath"), rt::Value("sound"));
        }
        // The limo and the car are held back for addStageLayers, which places them relative to the
        // characters.
        limo = sprite("limo/limoDrive", -120, 550, 1, 1, std::vector<std::string>{"Limo stage"}, true);
        fastCar = sprite("limo/fastCarLol", -300, 160);
        fastCar->active = true;
        // 0 is idle, 1 the pole sweeping past, 2 the limo leaving to the right, 3 its return, 4
        // its settling at -150.
        limoKillingState = 0;
        resetFastCar();
    } else if (curStage == "mall") {
        widthTimes(*put(sprite("christmas/bgWalls", -1000, -500, 0.2, 0.2)), 0.8);
        if (!low) {
            upperBoppers =
                put(sprite("christmas/upperBop", -240, -90, 0.33, 0.33, std::vector<std::string>{"Upper Crowd Bob"}));
            widthTimes(*upperBoppers, 0.85);
            widthTimes(*put(sprite("christmas/bgEscalator", -1100, -600, 0.3, 0.3)), 0.9);
        }
        put(sprite("christmas/christmasTree", 370, -250, 0.4, 0.4));
        bottomBoppers = put(
            sprite("christmas/bottomBop", -300, 140, 0.9, 0.9, std::vector<std::string>{"Bottom Level Boppers Idle"}));
        bottomBoppers->animation->addByPrefix("hey", "Bottom Level Boppers HEY", 24, false);
        widthTimes(*bottomBoppers, 1);
        put(sprite("christmas/fgSnow", -600, 700));
        santa = put(sprite("christmas/santa", -840, 150, 1, 1, std::vector<std::string>{"santa idle in fear"}));
        precacheList->set(rt::Value("Lights_Shut_off"), rt::Value("sound"));
    } else if (curStage == "mallEvil") {
        widthTimes(*put(sprite("christmas/evilBG", -400, -500, 0.2, 0.2)), 0.8);
        put(sprite("christmas/evilTree", 300, -300, 0.2, 0.2));
        put(sprite("christmas/evilSnow", -200, 700));
    } else if (curStage == "school") {
        pixelGameOver();
        auto sky = put(sprite("weeb/weebSky", 0, 0, 0.1, 0.1));
        auto school = put(sprite("weeb/weebSchool", -200, 0, 0.6, 0.9));
        auto street = put(sprite("weeb/weebStreet", -200, 0, 0.95, 0.95));
        for (auto* s : {sky.get(), school.get(), street.get()}) s->antialiasing = false;
        // Six times the unscaled sky width is the base for the other layers, so it must be read
        // before the sky is resized. A sky 300 wide gives 1800, with the back trees at 1440 and
        // the trees at 2520.
        const int32_t w = rt::toInt(std::trunc(sky->get_width() * 6));
        if (!low) {
            // From the school's own left edge: at -30 the row's end showed sky beside the opponent.
            auto back = put(sprite("weeb/weebTreesBack", -200, 130, 0.9, 0.9));
            back->antialiasing = false;
            back->setGraphicSize(rt::toInt(std::trunc(w * 0.8)));
            back->updateHitbox();
        }
        auto trees = rt::make<px::PxSprite>(-580, -800);
        if (auto atlas = Paths::getPackerAtlas("weeb/weebTrees")) trees->set_frames(atlas);
        std::vector<int32_t> frames;
        for (int32_t i = 0; i <= 18; ++i) frames.push_back(i);
        trees->animation->add("treeLoop", frames, 12);
        trees->animation->play("treeLoop");
        trees->scrollFactor->set(0.85, 0.85);
        trees->antialiasing = false;
        add(trees.get());
        if (!low) {
            auto petals =
                put(sprite("weeb/petals", -200, -40, 0.85, 0.85, std::vector<std::string>{"PETALS ALL"}, true));
            petals->antialiasing = false;
            petals->setGraphicSize(w);
            petals->updateHitbox();
        }
        for (px::PxSprite* s : {static_cast<px::PxSprite*>(sky.get()), static_cast<px::PxSprite*>(school.get()),
                                static_cast<px::PxSprite*>(street.get())})
            s->setGraphicSize(w);
        trees->setGraphicSize(rt::toInt(std::trunc(w * 1.4)));
        for (px::PxSprite* s : {static_cast<px::PxSprite*>(sky.get()), static_cast<px::PxSprite*>(school.get()),
                                static_cast<px::PxSprite*>(street.get()), trees.get()})
            s->updateHitbox();
        if (!low) {
            bgGirls = rt::make<BackgroundGirls>(-100, 190);
            bgGirls->scrollFactor->set(0.9, 0.9);
            bgGirls->setGraphicSize(rt::toInt(std::trunc(bgGirls->get_width() * daPixelZoom)));
            bgGirls->updateHitbox();
            add(bgGirls.get());
        }
    } else if (curStage == "zovoraVado") {
        pixelGameOver();
        auto school =
            low ? sprite("weeb/animatedEvilSchool_low", 400, 200, 0.8, 0.9)
                : sprite("weeb/animatedEvilSchool", 400, 200, 0.8, 0.9, std::vector<std::string>{"background 2"}, true);
        school->scale->set(6, 6);
        school->antialiasing = false;
        add(school.get());
        if (!low) {
            bgGhouls =
                sprite("weeb/bgGhouls", -100, 190, 0.9, 0.9, std::vector<std::string>{"BG freaks glitch instance"});
            bgGhouls->setGraphicSize(rt::toInt(std::trunc(bgGhouls->get_width() * daPixelZoom)));
            bgGhouls->updateHitbox();
            bgGhouls->set_visible(false);
            bgGhouls->antialiasing = false;
            add(bgGhouls.get());
        }
    } else if (curStage == "tank") {
        put(sprite("tankSky", -400, -400, 0, 0));
        if (!low) {
            auto clouds =
                put(sprite("tankClouds", px::PxG::random->int_(-700, -100), px::PxG::random->int_(-20, 20), 0.1, 0.1));
            clouds->active = true;
            clouds->velocity->x = px::PxG::random->float_(5, 15);
            widthTimes(*put(sprite("tankMountains", -300, -20, 0.2, 0.2)), 1.2);
            widthTimes(*put(sprite("tankBuildings", -200, 0, 0.3, 0.3)), 1.1);
        }
        widthTimes(*put(sprite("tankRuins", -200, 0, 0.35, 0.35)), 1.1);
        if (!low) {
            put(sprite("smokeLeft", -200, -100, 0.4, 0.4, std::vector<std::string>{"SmokeBlurLeft"}, true));
            put(sprite("smokeRight", 1100, -100, 0.4, 0.4, std::vector<std::string>{"SmokeRight"}, true));
            tankWatchtower =
                put(sprite("tankWatchtower", 100, 50, 0.5, 0.5, std::vector<std::string>{"watchtower gradient color"}));
        }
        // The member tankGround is the rolling tank; the image named "tankGround", added further
        // down, is a different sprite that no member keeps.
        tankGround =
            put(sprite("tankRolling", 300, 300, 0.5, 0.5, std::vector<std::string>{"BG tank w lighting"}, true));
        // Empty until addRunningSoldiers; its place in the list draws the soldiers in front of the
        // rolling tank and behind the sprite added after it.
        tankmanRun = rt::make<px::PxTypedGroup<TankmenBG>>();
        add(tankmanRun.get());
        widthTimes(*put(sprite("tankGround", -420, -150)), 1.15);
        moveTank();
        foregroundSprites = rt::make<px::PxTypedGroup<BGSprite>>();
        // lowQuality marks the props that are kept in low quality: tank0, tank2 and tank5 of the
        // six. The table's order is the drawing order.
        struct Fg {
            const char* image;
            double x, y, sx, sy;
            const char* anim;
            bool lowQuality;
        };
        static const Fg fg[] = {
            {"tank0", -500, 650, 1.7, 1.5, "fg", true},        {"tank1", -300, 750, 2, 0.2, "fg", false},
            {"tank2", 450, 940, 1.5, 1.5, "foreground", true}, {"tank4", 1300, 900, 1.5, 1.5, "fg", false},
            {"tank5", 1620, 700, 1.5, 1.5, "fg", true},        {"tank3", 1300, 1200, 3.5, 2.5, "fg", false},
        };
        for (const Fg& f : fg)
            if (!low || f.lowQuality)
                foregroundSprites->add(sprite(f.image, f.x, f.y, f.sx, f.sy, std::vector<std::string>{f.anim}).get());
    }
}

// Call this once the characters are in the state, since the limo and the car are inserted behind
// dad and gf. The white sheet and the foreground go on top of what is there.
void PlayState::addStageLayers() {
    if (limo) addBehindDad(limo.get());
    if (fastCar) addBehindGF(fastCar.get());
    if (halloweenWhite) add(halloweenWhite.get());
    if (foregroundSprites) add(foregroundSprites.get());
}

// Reads TankmenBG::animationNotes, so those must be loaded first; with none, just the first
// soldier is made.
void PlayState::addRunningSoldiers() {
    if (!tankmanRun) return;
    auto first = rt::make<TankmenBG>(20, 500, true);
    first->strumTime = 10;
    first->resetShit(20, 600, true);
    tankmanRun->add(first.get());
    const rt::Ref<rt::Array> shots = TankmenBG::animationNotes;
    for (int32_t i = 0; shots && i < shots->length(); ++i) {
        // Skips about 84 shots in 100: a list of 200 shots gives around 32 soldiers.
        if (px::PxG::random->float_(0, 100) >= 16) continue;
        const rt::Array* shot = shots->get(i).array();
        TankmenBG* soldier = tankmanRun->recycle<TankmenBG>([] { return rt::make<TankmenBG>(0, 0, false); });
        if (!soldier) continue;
        // Entry 0 of a shot is its time; entry 1 below 2 sets the flag given to resetShit. A shot
        // that is not an array counts as time 0 with the flag false. The height falls between 250
        // and 300.
        soldier->strumTime = shot ? shot->get(0).asFloat() : 0;
        const int32_t y = 200 + px::PxG::random->int_(50, 100);
        soldier->resetShit(500, y, shot && shot->get(1).asFloat() < 2);
        tankmanRun->add(soldier);
    }
}

void PlayState::addOpponentTrail() {
    if (curStage != "zovoraVado" || !dad) return;
    addBehindDad(rt::make<px::PxTrail>(dad, rt::Value(), 4, 24, 0.3, 0.069).get());
}

// ---- beat hook ----------------------------------------------------------------------------------

void PlayState::danceTankProps() {
    if (!ClientPrefs::lowQuality && tankWatchtower) tankWatchtower->dance();
    // The cast is unchecked, so the group may hold nothing but BGSprites.
    if (foregroundSprites) foregroundSprites->forEach([](px::PxBasic* b) { static_cast<BGSprite*>(b)->dance(); });
}

void PlayState::stageBeatHit() {
    const bool low = ClientPrefs::lowQuality;
    if (curStage == "tank") {
        danceTankProps();
    } else if (curStage == "school") {
        if (!low && bgGirls) bgGirls->dance();
    } else if (curStage == "mall") {
        if (!low && upperBoppers) upperBoppers->dance(true);
        // While heyTimer runs, a beat must not restart the dance, or it would cut the "hey"
        // animation short.
        if (heyTimer <= 0 && bottomBoppers) bottomBoppers->dance(true);
        if (santa) santa->dance(true);
    } else if (curStage == "limo") {
        if (!low && grpLimoDancers)
            grpLimoDancers->forEach([](px::PxBasic* b) { static_cast<BackgroundDancer*>(b)->dance(); });
        if (chance(10) && fastCarCanDrive && fastCar) fastCarDrive();
    } else if (curStage == "zudavo") {
        // Counts beats without a train. A start needs more than 8, and starting sets the count to
        // between -4 and 0, so 9 to 13 quiet beats must pass before another.
        if (!trainMoving) ++trainCooldown;
        if (curBeat % 4 == 0 && !zudavoLightsColors.empty() && zudavoWindow) {
            const int32_t last = int32_t(zudavoLightsColors.size()) - 1;
            std::optional<std::vector<int32_t>> excluded;
            if (last > 0 && curLight >= 0 && curLight <= last) excluded = std::vector<int32_t>{curLight};
            curLight = px::PxG::random->int_(0, last, excluded);
            zudavoWindow->set_color(zudavoLightsColors[size_t(curLight)]);
            zudavoWindow->set_alpha(1);
        }
        // Starts fall on beats 4, 12, 20 and so on, with a 30 in 100 chance at each. The draw is
        // skipped on the other beats.
        if (curBeat % 8 == 4 && chance(30) && !trainMoving && trainCooldown > 8) {
            trainCooldown = px::PxG::random->int_(-4, 0);
            trainStart();
        }
    }
    if (curStage == "spooky" && chance(10) && curBeat > lightningStrikeBeat + lightningOffset) lightningStrikeShit();
}

// ---- frame update ---------------------------------------------------------------------------------

void PlayState::stageUpdate(double elapsed) {
    const bool low = ClientPrefs::lowQuality;
    if (curStage == "tank") {
        moveTank(elapsed);
    } else if (curStage == "zudavo") {
        if (trainMoving) {
            // Moves the train in steps, at most one per frame. The timer goes back to 0 and any
            // excess is dropped, so at 60 frames a second a step comes on every third frame, 20
            // steps a second.
            trainFrameTiming += elapsed;
            if (trainFrameTiming >= 1.0 / 24.0) {
                updateTrainPos();
                trainFrameTiming = 0;
            }
        }
        // The alpha lost per second is 1.5 times the crochet in seconds. With crochet at 500 it
        // drops 0.75 a second, so a lit window is dark after about 1.33 seconds.
        if (zudavoWindow) zudavoWindow->set_alpha(zudavoWindow->alpha - Conductor::crochet / 1000 * elapsed * 1.5);
        if (zudavoGlowParticles) {
            // A particle's opacity stops at 0, never below: the faded ones are the ones gone.
            // Kept, they would pile up, one burst after another, for the rest of the song.
            rt::Array* members = zudavoGlowParticles->members.get();
            // Runs backwards because removal closes the gap: going forwards, the particle after a
            // removed one would be skipped.
            for (int32_t i = members ? members->length() - 1 : -1; i >= 0; --i) {
                auto* particle = zudavoGlowParticles->member(i);
                if (particle && particle->lifeTime <= 0 && particle->alpha <= 0) {
                    rt::Ref<ZudavoGlowParticle> keep(particle);  // the group held the last reference
                    particle->kill();
                    zudavoGlowParticles->remove(particle, true);
                    particle->destroy();
                }
            }
        }
    } else if (curStage == "limo" && !low) {
        const double w = px::PxG::width;
        if (grpLimoParticles) {
            // Finished pieces are collected first and removed afterwards, so the group is not
            // changed while forEach walks it. The keep reference holds a piece until destroy is
            // done.
            std::vector<BGSprite*> done;
            grpLimoParticles->forEach([&done](px::PxBasic* b) {
                if (auto* s = static_cast<BGSprite*>(b); finished(*s)) done.push_back(s);
            });
            for (BGSprite* s : done) {
                rt::Ref<BGSprite> keep(s);
                s->kill();
                grpLimoParticles->remove(s, true);
                s->destroy();
            }
        }
        if (limoKillingState == 1 && limoMetalPole) {
            // The light and the corpses ride with the pole; a script may have taken any of them.
            limoMetalPole->set_x(limoMetalPole->x + 5000 * elapsed);
            const double lightX = limoMetalPole->x - 180;
            if (limoLight) limoLight->set_x(lightX);
            if (limoCorpse) limoCorpse->set_x(lightX - 50);
            if (limoCorpseTwo) limoCorpseTwo->set_x(lightX + 35);
            for (int32_t i = 0; grpLimoDancers && i < grpLimoDancers->slotCount(); ++i) {
                BackgroundDancer* dancer = grpLimoDancers->member(i);
                // A dancer is hit once the light passes its home position: dancer 2 at 910, when
                // the pole is beyond 1090. The test on its own x keeps a dancer already thrown
                // aside from being hit again.
                if (!dancer || !(dancer->x < w * 1.5 && lightX > 370 * i + 170)) continue;
                // Dancers 0 and 3 fall to pieces, 1 and 2 reveal a corpse riding with the pole,
                // and 4 is just moved off.
                if (i == 0 || i == 3) {
                    if (i == 0) playSound("dancerdeath", 0.5);
                    // Selects the animation set: "hench leg spin PINK" for dancer 0, "hench leg
                    // spin 2 PINK" for dancer 3.
                    const std::string infix = i == 0 ? " " : " 2 ";
                    struct Piece {
                        const char* image;
                        double dx, dy;
                        std::string anim;
                    };
                    const Piece pieces[] = {{"gore/noooooo", 200, 0, "hench leg spin" + infix + "PINK"},
                                            {"gore/noooooo", 160, 200, "hench arm spin" + infix + "PINK"},
                                            {"gore/noooooo", 0, 50, "hench head spin" + infix + "PINK"},
                                            {"gore/stupidBlood", -110, 20, "blood"}};
                    for (const Piece& p : pieces) {
                        if (!grpLimoParticles) break;
                        auto part = sprite(p.image, dancer->x + p.dx, dancer->y + p.dy, 0.4, 0.4,
                                           std::vector<std::string>{p.anim});
                        if (p.dx < 0) {
                            part->flipX = true;
                            part->set_angle(-57.5);
                        }
                        grpLimoParticles->add(part.get());
                    }
                } else if (i == 1 && limoCorpse) {
                    limoCorpse->set_visible(true);
                } else if (i == 2 && limoCorpseTwo) {
                    limoCorpseTwo->set_visible(true);
                }
                // Thrown two screens to the right rather than removed, as states 3 and 4 bring the
                // same dancers back with the limo.
                dancer->set_x(dancer->x + w * 2);
            }
            if (limoMetalPole->x > w * 2) {
                resetLimoKill();
                limoSpeed = 800;
                limoKillingState = 2;
            }
        } else if (limoKillingState == 2 && bgLimo) {
            // A positive speed moves the limo left, so from 800 it backs off for 0.2 seconds, then
            // speeds away to the right as the value turns negative.
            limoSpeed -= 4000 * elapsed;
            bgLimo->set_x(bgLimo->x - limoSpeed * elapsed);
            if (bgLimo->x > w * 1.5) {
                limoSpeed = 3000;
                limoKillingState = 3;
            }
        } else if (limoKillingState == 3 && bgLimo) {
            // Coming back in from the right, it slows from 3000 to no less than 1000 a second, and
            // runs past its resting place to beyond -275 before state 4 pulls it back.
            limoSpeed = std::max(1000.0, limoSpeed - 2000 * elapsed);
            bgLimo->set_x(bgLimo->x - limoSpeed * elapsed);
            if (bgLimo->x < -275) {
                limoKillingState = 4;
                limoSpeed = 800;
            }
        } else if (limoKillingState == 4 && bgLimo) {
            // Closes a share of the remaining distance per frame, 15 in 100 at 60 frames a second.
            // The clamp to 1 stops a long frame from overshooting.
            bgLimo->set_x(bgLimo->x + (-150 - bgLimo->x) * std::clamp(9 * elapsed, 0.0, 1.0));
            // Easing alone may never land on -150, so a position that rounds to it is snapped
            // there and the cycle may start again.
            if (std::round(bgLimo->x) == -150) {
                bgLimo->set_x(-150);
                limoKillingState = 0;
            }
        }
        // The dancers ride on the returning limo; dancer 2 stands at 870 when the limo is at -150.
        if ((limoKillingState == 3 || limoKillingState == 4) && bgLimo && grpLimoDancers)
            for (int32_t i = 0; i < grpLimoDancers->slotCount(); ++i)
                if (BackgroundDancer* dancer = grpLimoDancers->member(i)) dancer->set_x(370 * i + bgLimo->x + 280);
    } else if (curStage == "mall") {
        if (heyTimer > 0) {
            heyTimer -= elapsed;
            // When the time runs out the dance resumes at once instead of at the next beat, and
            // the timer rests at exactly 0.
            if (heyTimer <= 0) {
                if (bottomBoppers) bottomBoppers->dance(true);
                heyTimer = 0;
            }
        }
    } else if (curStage == "zovoraVado" && !low) {
        if (bgGhouls && finished(*bgGhouls)) bgGhouls->set_visible(false);
    }
}

// ---- built-in events on stage props ---------------------------------------------------------------

void PlayState::stageEvent(const std::string& eventName, const std::string&, const std::string& value2) {
    if (eventName == "Kill Henchmen") {
        killHenchmen();
    } else if (eventName == "Trigger BG Ghouls") {
        if (curStage == "zovoraVado" && !ClientPrefs::lowQuality && bgGhouls) {
            // The forced restart comes before showing: while the last run still counts as
            // finished, stageUpdate would hide the sprite again.
            bgGhouls->dance(true);
            bgGhouls->set_visible(true);
        }
    } else if (eventName == "BG Freaks Expression") {
        if (bgGirls) bgGirls->swapDanceType();
    } else if (eventName == "Hey!" && curStage == "mall" && bottomBoppers && bottomBoppers->animation) {
        const double time = rt::parseFloat(value2);
        bottomBoppers->animation->play("hey", true);
        // A value that is not a finite number above 0 gives 0.6 seconds: "1.5" gives 1.5, "-1"
        // gives 0.6. Until it runs out, beats leave these boppers alone.
        heyTimer = std::isfinite(time) && time > 0 ? time : 0.6;
    }
}

// ---- the props' state machines ---------------------------------------------------------------------

// The car a script took away or destroyed no longer drives.
void PlayState::fastCarDrive() {
    if (!fastCar || fastCar->destroyed()) return;
    playSound("carPass" + std::to_string(px::PxG::random->int_(0, 1)), 0.7);
    // The speed is per frame: a frame of no time (a paused or first frame) would divide by zero,
    // so it counts as the engine's longest step instead.
    const double dt = px::PxG::elapsed > 0 ? px::PxG::elapsed : px::PxG::maxElapsed;
    // At 60 frames a second a draw of 200 gives 36000 pixels a second, 600 per frame. The 1/60 is
    // the last resort if maxElapsed is not above 0 either.
    fastCar->velocity->x = px::PxG::random->int_(170, 220) / (dt > 0 ? dt : 1.0 / 60) * 3;
    fastCarCanDrive = false;
    carTimer = rt::make<px::PxTimer>();
    carTimer->start(2, [this](px::PxTimer&) {
        resetFastCar();
        carTimer = nullptr;
    });
}

void PlayState::resetFastCar() {
    if (!fastCar || fastCar->destroyed()) return;
    fastCar->set_x(-12600);
    fastCar->set_y(px::PxG::random->int_(140, 250));
    fastCar->velocity->x = 0;
    fastCarCanDrive = true;
}

void PlayState::trainStart() {
    // This starts just the stepping and the sound; the train itself waits for the sound in
    // updateTrainPos.
    trainMoving = true;
    if (trainSound && !trainSound->get_playing()) trainSound->play(true);
}

void PlayState::updateTrainPos() {
    // The train stays put until the sound's time reaches 4700, so it is heard before it is seen.
    // From then on gf's hairBlow is asked for again at each step.
    if (trainSound && trainSound->get_time() >= 4700) {
        startedMoving = true;
        if (gf) {
            gf->playAnim("hairBlow");
            gf->specialAnim = true;
        }
    }
    if (!startedMoving || !zudavoTrain) return;
    zudavoTrain->set_x(zudavoTrain->x - 400);
    // Each wrap back to -1150 passes for another car. From there the train takes three steps, to
    // -2350, before the next wrap. After the last of trainCars it runs on, eight steps to -4350,
    // and trainReset follows.
    if (zudavoTrain->x < -2000 && !trainFinishing) {
        zudavoTrain->set_x(-1150);
        if (--trainCars <= 0) trainFinishing = true;
    }
    if (zudavoTrain->x < -4000 && trainFinishing) trainReset();
}

void PlayState::trainReset() {
    if (gf) {
        gf->danced = false;
        gf->playAnim("hairFall");
        gf->specialAnim = true;
    }
    // Back off the right edge. trainStart sets no more than trainMoving, so the car count and the
    // other two flags must be restored here.
    if (zudavoTrain) zudavoTrain->set_x(px::PxG::width + 200);
    trainMoving = false;
    trainCars = 8;
    trainFinishing = false;
    startedMoving = false;
}

void PlayState::lightningStrikeShit() {
    playSound("thunder_" + std::to_string(px::PxG::random->int_(1, 2)), 1);
    if (!ClientPrefs::lowQuality && halloweenBG && halloweenBG->animation)
        halloweenBG->animation->play("halloweem bg lightning strike");
    // The next strike needs a beat past this one plus the offset: a strike on beat 40 with offset
    // 10 allows another from beat 51, at 10 in 100 per beat.
    lightningStrikeBeat = curBeat;
    lightningOffset = px::PxG::random->int_(8, 24);
    if (boyfriend && boyfriend->animOffsets.count("scared")) boyfriend->playAnim("scared", true);
    if (gf && gf->animOffsets.count("scared")) gf->playAnim("scared", true);
    if (ClientPrefs::camZooms) {
        auto* camera = dynamic_cast<px::PxCamera*>(px::PxG::camera.get());
        if (camera) camera->set_zoom(camera->zoom + 0.015);
        if (camHUD) camHUD->set_zoom(camHUD->zoom + 0.03);
        if (!camZooming) {
            if (camera)
                px::PxTween::tween(rt::Value(camera), rt::Value(rt::newRecord({{"zoom", rt::Value(defaultCamZoom)}})),
                                   0.5);
            if (camHUD) px::PxTween::tween(rt::Value(camHUD), rt::Value(rt::newRecord({{"zoom", rt::Value(1)}})), 0.5);
        }
    }
    if (ClientPrefs::flashing && halloweenWhite) {
        // Up to 0.4 at once and to 0.5 in 0.075 seconds. The fade starts after 0.15, when the
        // first tween is over, so the two do not fight for the alpha, which is back at 0 about 0.4
        // seconds after the strike.
        halloweenWhite->set_alpha(0.4);
        px::PxTween::tween(rt::Value(halloweenWhite), rt::Value(rt::newRecord({{"alpha", rt::Value(0.5)}})), 0.075);
        px::TweenOptions later;
        later.startDelay = 0.15;
        px::PxTween::tween(rt::Value(halloweenWhite), rt::Value(rt::newRecord({{"alpha", rt::Value(0)}})), 0.25, later);
    }
}

void PlayState::killHenchmen() {
    if (ClientPrefs::lowQuality || !ClientPrefs::violence || curStage != "limo" || !limoMetalPole) return;
    // A run under way ignores the event, so the count rises once per run.
    if (limoKillingState >= 1) return;
    // The light and the corpses take their x from the pole on the next stageUpdate; the corpses
    // stay hidden until dancers 1 and 2 are hit.
    limoMetalPole->set_x(-400);
    limoMetalPole->set_visible(true);
    if (limoLight) limoLight->set_visible(true);
    if (limoCorpse) limoCorpse->set_visible(false);
    if (limoCorpseTwo) limoCorpseTwo->set_visible(false);
    limoKillingState = 1;
    ++Achievements::henchmenDeath;
    if (px::PxSave* save = px::PxG::save.get(); save && save->data.record())
        rt::setField(save->data, "henchmenDeath", rt::Value(Achievements::henchmenDeath));
    if (auto id = checkForAchievement({"roadkill_enthusiast"}))
        startAchievement(*id);
    else if (px::PxSave* save = px::PxG::save.get())
        save->flush();
    RT_TRACE("Deaths: " + std::to_string(Achievements::henchmenDeath));
}

void PlayState::resetLimoKill() {
    if (curStage != "limo") return;
    // Any of these may be null, as buildStage skips them in low quality and a script may take one
    // away.
    for (BGSprite* s : {limoMetalPole.get(), limoLight.get(), limoCorpse.get(), limoCorpseTwo.get()}) {
        if (!s) continue;
        s->set_x(-500);
        s->set_visible(false);
    }
}

void PlayState::moveTank(double elapsed) {
    // During a cutscene the tank and its angle stay as they are.
    if (inCutscene || !tankGround) return;
    tankAngle += elapsed * tankSpeed;
    tankGround->set_angle(tankAngle - 90 + 15);
    // The tank follows an ellipse around tankX, 1300, reaching 1500 to either side and 1100 up and
    // down. With tankAngle at 90 the cosine is 0 and the sine -1, so it stands at the top, at x
    // tankX and y 200, tilted by 15 degrees.
    const double rad = (tankAngle + 180) * M_PI / 180;
    tankGround->set_x(tankX + 1500 * std::cos(rad));
    tankGround->set_y(1300 + 1100 * std::sin(rad));
}

}  // namespace game
