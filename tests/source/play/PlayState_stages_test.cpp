// The built-in stages on the manual clock: which props each one builds and where they sit among
// the characters, and the props' state machines (car, henchmen kill, train, lightning, tank, the
// mall crowd and the ghouls).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "px/PxCamera.h"
#include "px/PxG.h"
#include "px/addons/effects/PxTrail.h"
#include "px/animation/PxAnimation.h"
#include "px/animation/PxAnimationController.h"
#include "px/math/PxRandom.h"
#include "px/math/PxRect.h"
#include "runtime/Containers.h"
#include "source/data/Achievements.h"
#include "source/data/ClientPrefs.h"
#include "source/data/Song.h"
#include "source/play/GameOverSubstate.h"
#include "source/play/PlayState.h"
#include "source/play/PlayStateAccess.h"
#include "source/stages/BGSprite.h"
#include "tests/source/PlayState_support.h"

using game::ClientPrefs;
using game::PlayState;

namespace {

using PlayStateStagesTest = game::testing::PlayStateTest;

// Scans the state's member list front to back and gives the index of the entry with the same
// address as b, or -1 when it isn't there. A higher index means a later member. Since -1 sorts
// below every real index, a test that uses "less than" should first know that its reference object
// was found.
int32_t layer(PlayState& s, px::PxBasic* b) {
    for (int32_t i = 0; i < s.members->length(); ++i)
        if (s.memberAt(i) == b) return i;
    return -1;
}

// One row of the table: the stage name written into the chart, the quality setting, and a
// predicate run on the opened state. The predicates check absences as well as presences, so a prop
// built on the wrong stage or at the wrong quality fails too.
struct StageCase {
    const char* stage;
    bool lowQuality;
    std::function<bool(PlayState&)> props;  // the props the stage must have (and lack)
};

// For each row it sets the quality, writes the stage into an empty chart, opens the state and then
// runs the predicate. The last two rows differ from a real name only by a capital or a trailing
// space and must get none of that stage's props.
TEST_F(PlayStateStagesTest, EachBuiltInStageBuildsItsProps) {
    const StageCase cases[] = {
        {"stage", false, [](PlayState& s) { return s.dedodadozSmokes && !s.halloweenBG; }},
        {"spooky", false,
         [](PlayState& s) { return s.halloweenBG && s.halloweenWhite && s.halloweenWhite->alpha == 0; }},
        {"zudavo", false,
         [](PlayState& s) {
             // The window starts fully transparent and the train parked at 2000, the position the
             // train test below expects it to keep until the sound lets it go.
             return s.zudavoWindow && s.zudavoWindow->alpha == 0 && s.zudavoTrain && s.zudavoTrain->x == 2000 &&
                    s.trainSound && s.zudavoStreet && s.zudavoLightsColors.size() == 5;
         }},
        {"limo", false,
         [](PlayState& s) {
             // The pole exists from the start but is hidden until the kill begins. The single
             // particle already in its group matters to the kill test, which counts it on top of
             // the eight pieces. The car's x of -12600 is also where the race test expects it to
             // return.
             return s.limoMetalPole && !s.limoMetalPole->visible && s.limoMetalPole->x == -500 && s.bgLimo &&
                    s.grpLimoDancers && s.grpLimoDancers->length == 5 && s.grpLimoParticles &&
                    s.grpLimoParticles->length == 1 && s.limo && s.fastCar && s.fastCar->x == -12600 &&
                    s.fastCarCanDrive;
         }},
        {"limo", true,
         [](PlayState& s) {
             // Low quality drops the pole, the dancers and the particles but keeps the limousine
             // and the car, so the car can still race while the henchmen kill has nothing to work
             // on.
             return !s.limoMetalPole && !s.grpLimoDancers && !s.grpLimoParticles && s.limo && s.fastCar;
         }},
        {"mall", false, [](PlayState& s) { return s.upperBoppers && s.bottomBoppers && s.santa; }},
        {"mall", true, [](PlayState& s) { return !s.upperBoppers && s.bottomBoppers && s.santa; }},
        {"mallEvil", false, [](PlayState& s) { return !s.santa && !s.bottomBoppers; }},
        {"school", false, [](PlayState& s) { return s.bgGirls && !s.bgGirls->antialiasing; }},
        {"school", true, [](PlayState& s) { return !s.bgGirls; }},
        {"zovoraVado", false, [](PlayState& s) { return s.bgGhouls && !s.bgGhouls->visible; }},
        {"zovoraVado", true, [](PlayState& s) { return !s.bgGhouls; }},
        {"tank", false,
         [](PlayState& s) {
             // At full quality the foreground holds six sprites. The low quality row below expects
             // three and no watchtower, while the rolling tank stays in both.
             return s.tankWatchtower && s.tankGround && s.tankmanRun && s.foregroundSprites &&
                    s.foregroundSprites->length == 6;
         }},
        {"tank", true,
         [](PlayState& s) { return !s.tankWatchtower && s.tankGround && s.foregroundSprites->length == 3; }},
        // Names are matched exactly.
        {"Stage", false, [](PlayState& s) { return !s.dedodadozSmokes; }},
        {"tank ", false, [](PlayState& s) { return !s.tankGround && !s.foregroundSprites; }},
    };
    for (const StageCase& c : cases) {
        SCOPED_TRACE(std::string(c.stage) + (c.lowQuality ? " (low quality)" : ""));
        // The quality has to be set before open(), because the props are chosen while the state is
        // being created. Changing it afterwards would not add or remove them.
        ClientPrefs::lowQuality = c.lowQuality;
        setChart({});
        chart->set("stage", rt::Value(c.stage));
        PlayState& s = open();
        EXPECT_EQ(PlayState::curStage, c.stage);
        EXPECT_TRUE(c.props(s));
        // The harness is reset before the fixture's pointer is cleared, so the next row opens a
        // fresh state. The reference s belongs to the state of this round and must not be used
        // past this point.
        harness.reset();
        state = nullptr;
    }
}

// Compares positions in the member list to pin which props lie behind, between and in front of the
// three character groups.
TEST_F(PlayStateStagesTest, PropsAmongTheCharactersSitInTheirLayers) {
    for (const char* stage : {"limo", "spooky", "tank"}) {
        SCOPED_TRACE(stage);
        setChart({});
        chart->set("stage", rt::Value(stage));
        PlayState& s = open();
        const int32_t gf = layer(s, s.gfGroup.get()), dad = layer(s, s.dadGroup.get()),
                      bf = layer(s, s.boyfriendGroup.get());
        // layer() gives -1 for an object that isn't a member, so this makes sure the girlfriend's
        // group has a real index before the comparisons below lean on it.
        ASSERT_GE(gf, 0);
        if (std::string(stage) == "limo") {
            // The expected order is car, girlfriend, limousine, opponent. The limousine therefore
            // has to be inserted between two character groups and can't simply be added with the
            // rest of the background.
            EXPECT_LT(layer(s, s.fastCar.get()), gf);
            EXPECT_GT(layer(s, s.limo.get()), gf);
            EXPECT_LT(layer(s, s.limo.get()), dad);
            // The roof dancers stand behind the limousine the characters ride.
            EXPECT_LT(layer(s, s.grpLimoDancers.get()), gf);
        } else if (std::string(stage) == "spooky") {
            // The white flash lies above the boyfriend's group, so it covers the player as well as
            // the scenery.
            EXPECT_GT(layer(s, s.halloweenWhite.get()), bf);
        } else {
            EXPECT_GT(layer(s, s.foregroundSprites.get()), bf);
            EXPECT_LT(layer(s, s.tankGround.get()), gf);
        }
        harness.reset();
        state = nullptr;
    }
}

TEST_F(PlayStateStagesTest, FastCarRacesForTwoSecondsAndNeverDividesByAZeroFrame) {
    setChart({});
    chart->set("stage", rt::Value("limo"));
    PlayState& s = open();
    const double saved = px::PxG::elapsed;
    // The car's speed is worked out from the frame time, so a drive started in a frame of length
    // zero is the risky case. The global is put back right after the call, because the frames run
    // below go through the same engine state.
    px::PxG::elapsed = 0;
    s.fastCarDrive();
    px::PxG::elapsed = saved;
    EXPECT_TRUE(std::isfinite(s.fastCar->velocity->x));
    EXPECT_GT(s.fastCar->velocity->x, 0);
    EXPECT_FALSE(s.fastCarCanDrive);
    // 120 frames of 16 ms make 1920 ms, just short of the two seconds, so the car must still count
    // as busy. The ten frames that follow bring the total to 2080 ms, past the timer.
    for (int i = 0; i < 120; ++i) harness->frame(16);  // 1.92 s
    EXPECT_FALSE(s.fastCarCanDrive);
    for (int i = 0; i < 10; ++i) harness->frame(16);
    EXPECT_TRUE(s.fastCarCanDrive);
    // When the timer fires, the car is parked at its starting x with no speed and a height between
    // 140 and 250, and the timer reference is dropped. A second drive thus starts from the same
    // conditions as the first.
    EXPECT_EQ(s.fastCar->x, -12600);
    EXPECT_EQ(s.fastCar->velocity->x, 0);
    EXPECT_GE(s.fastCar->y, 140);
    EXPECT_LE(s.fastCar->y, 250);
    EXPECT_FALSE(s.carTimer);
}

TEST_F(PlayStateStagesTest, HenchmenKillSweepsTheDancersAndTheLimoComesBack) {
    setChart({});
    chart->set("stage", rt::Value("limo"));
    PlayState& s = open();
    // The death counter is static and outlives a single state, so the test compares against the
    // value it found instead of expecting a fixed number.
    const int32_t before = game::Achievements::henchmenDeath;
    // The first kill goes through the event's name, which covers the dispatch as well. The repeat
    // below calls the method directly while the state is already 1.
    s.triggerEventNote("Kill Henchmen", "", "");
    EXPECT_EQ(s.limoKillingState, 1);
    EXPECT_TRUE(s.limoMetalPole->visible);
    EXPECT_EQ(game::Achievements::henchmenDeath, before + 1);
    s.killHenchmen();  // a second kill mid-sweep neither restarts nor counts
    EXPECT_EQ(game::Achievements::henchmenDeath, before + 1);

    // Collects the kill's states in the order they appear, starting with the 1 checked above. A
    // new entry is added only when the value changes, so many frames in one state leave one entry.
    std::vector<int32_t> phases{1};
    bool corpseShown = false;
    int32_t mostParticles = 0;
    // The loop ends when the state is back at 0 after at least one change. The cap of 2000 steps,
    // about 33 seconds of stage time, keeps a sequence that gets stuck from hanging the test; the
    // phase list then shows where it stopped.
    for (int i = 0; i < 2000 && !(phases.size() > 1 && s.limoKillingState == 0); ++i) {
        s.stageUpdate(1.0 / 60);
        if (s.limoKillingState != phases.back()) phases.push_back(s.limoKillingState);
        // The flag latches and the particle count keeps its peak, since both may be gone again by
        // the time the sequence has ended.
        corpseShown = corpseShown || s.limoCorpse->visible;
        mostParticles = std::max(mostParticles, s.grpLimoParticles->length);
    }
    EXPECT_EQ(phases, (std::vector<int32_t>{1, 2, 3, 4, 0}));
    EXPECT_TRUE(corpseShown);
    // Dancers 0 and 3 burst into four pieces each, next to the one idle particle.
    EXPECT_EQ(mostParticles, 9);
    // The resting x of the limousine also feeds the dancers' check below. With -150 the first
    // dancer belongs at 0 - 150 + 280 = 130 and the fifth at 1480 - 150 + 280 = 1610.
    EXPECT_EQ(s.bgLimo->x, -150);
    EXPECT_FALSE(s.limoMetalPole->visible);
    // The dancers rode back with the limousine (placed on the frame before it settled).
    for (int32_t i = 0; i < 5; ++i) EXPECT_NEAR(s.grpLimoDancers->member(i)->x, 370 * i - 150 + 280, 1);
}

// Each row breaks exactly one of the three conditions: violence switched off, low quality, or a
// stage without the limousine. With any one missing, the event must leave the state at 0 and the
// counter alone.
TEST_F(PlayStateStagesTest, HenchmenKillNeedsViolenceFullQualityAndTheLimo) {
    struct Case {
        const char* stage;
        bool violence, lowQuality;
    };
    for (const Case& c : {Case{"limo", false, false}, Case{"limo", true, true}, Case{"stage", true, false}}) {
        SCOPED_TRACE(c.stage);
        ClientPrefs::violence = c.violence;
        ClientPrefs::lowQuality = c.lowQuality;
        setChart({});
        chart->set("stage", rt::Value(c.stage));
        PlayState& s = open();
        const int32_t before = game::Achievements::henchmenDeath;
        s.triggerEventNote("Kill Henchmen", "", "");
        EXPECT_EQ(s.limoKillingState, 0);
        EXPECT_EQ(game::Achievements::henchmenDeath, before);
        harness.reset();
        state = nullptr;
    }
}

TEST_F(PlayStateStagesTest, TrainWaitsForItsSoundThenPassesEightCarsAndResets) {
    setChart({});
    chart->set("stage", rt::Value("zudavo"));
    PlayState& s = open();
    s.trainStart();
    EXPECT_TRUE(s.trainMoving);
    // Steps come at most 24 times a second; before the sound reaches the train nothing moves.
    s.stageUpdate(0.02);
    // 0.02 s alone is shorter than a step of 1/24 s, about 0.042 s, but the two calls add up to
    // 0.05 s. A step has come due by now, so the unmoved train shows that it is waiting for the
    // sound and not for the clock.
    s.stageUpdate(0.03);
    EXPECT_EQ(s.zudavoTrain->x, 2000);
    EXPECT_FALSE(s.startedMoving);

    // Sets by hand what the sound would otherwise trigger. From here each call to updateTrainPos()
    // is one step, so the steps can be counted without any frame timing.
    s.startedMoving = true;
    // The expected total is 11 + 21 + 8 = 40, which fits a step of 400: 2000 - 11 x 400 = -2400
    // passes -2000, -1150 - 3 x 400 = -2350 passes it again, and -1150 - 8 x 400 = -4350 passes
    // -4000. Changing the step size or the wrap position changes this count.
    int steps = 0;
    while (s.trainMoving && steps < 1000) {
        s.updateTrainPos();
        ++steps;
    }
    EXPECT_FALSE(s.trainMoving);
    EXPECT_EQ(s.trainCars, 8);
    EXPECT_FALSE(s.trainFinishing);
    // The reset parks the train just past the right edge, measured from the screen width, and not
    // at the 2000 it was built with. The car count is back at 8 and the finishing flag is cleared,
    // so another pass can start.
    EXPECT_EQ(s.zudavoTrain->x, px::PxG::width + 200);
    // 2000 to below -2000 (11 steps), 8 wraps from -1150 (3 steps each), then on to below -4000.
    EXPECT_EQ(steps, 11 + 7 * 3 + 8);
}

TEST_F(PlayStateStagesTest, WindowLightsOnTheBarAndFadesEachFrame) {
    setChart({});
    chart->set("stage", rt::Value("zudavo"));
    PlayState& s = open();
    // The beat is set by hand and the handler called directly, so no song has to play. Beats 4 and
    // 8 are two neighbouring bar starts, and the second must choose a different light from the
    // first.
    s.curBeat = 4;
    s.stageBeatHit();
    EXPECT_EQ(s.zudavoWindow->alpha, 1);
    ASSERT_GE(s.curLight, 0);
    const int32_t first = s.curLight;
    s.curBeat = 8;
    s.stageBeatHit();
    EXPECT_NE(s.curLight, first);
    // The fade depends on the time passed, so this one long frame takes 0.075 from the full alpha
    // and leaves 0.925.
    s.stageUpdate(0.1);  // a beat of 500 ms: 0.5 x 0.1 x 1.5 gone
    EXPECT_NEAR(s.zudavoWindow->alpha, 1 - 0.075, 1e-9);
}

TEST_F(PlayStateStagesTest, LightningFlashesAndWaitsBeforeTheNextStrike) {
    setChart({});
    chart->set("stage", rt::Value("spooky"));
    PlayState& s = open();
    s.curBeat = 12;
    // Calls the strike itself, so the test doesn't depend on when a beat would choose to strike.
    // The strike stores the current beat and a new wait of 8 to 24 beats, which together hold back
    // the next one.
    s.lightningStrikeShit();
    EXPECT_EQ(s.lightningStrikeBeat, 12);
    EXPECT_GE(s.lightningOffset, 8);
    EXPECT_LE(s.lightningOffset, 24);
    EXPECT_DOUBLE_EQ(s.halloweenWhite->alpha, 0.4);
    // 40 frames of 16 ms are 640 ms, by which time the flash has to be fully transparent again.
    for (int i = 0; i < 40; ++i) harness->frame(16);
    EXPECT_NEAR(s.halloweenWhite->alpha, 0, 1e-9);
    // The next beat can never strike.
    s.curBeat = 13;
    // Fifty tries at beat 13, one beat after the strike at 12. The shortest wait is 8 beats, so if
    // the stored beat moves away from 12 here, the wait was ignored.
    for (int i = 0; i < 50; ++i) s.stageBeatHit();
    EXPECT_EQ(s.lightningStrikeBeat, 12);
}

TEST_F(PlayStateStagesTest, TankCirclesUnlessACutsceneRuns) {
    setChart({});
    chart->set("stage", rt::Value("tank"));
    PlayState& s = open();
    // Replaces the angle and speed drawn at construction with round numbers, so that the positions
    // below can be worked out exactly.
    s.tankAngle = 0;
    s.tankSpeed = 6;
    // Without an argument no time passes: the angle stays 0 and the call only places the sprite
    // for that angle, at x = 400 - 1500 = -1100.
    s.moveTank();
    EXPECT_EQ(s.tankAngle, 0);
    EXPECT_NEAR(s.tankGround->x, 400 - 1500, 1e-9);
    EXPECT_NEAR(s.tankGround->y, 1300, 1e-6);
    EXPECT_EQ(s.tankGround->angle, -75);
    // Half a second at speed 6 adds 3 to the angle. The same call during a cutscene would bring it
    // to 6, so the unchanged 3 at the end shows that the cutscene flag stops the movement.
    s.moveTank(0.5);
    EXPECT_DOUBLE_EQ(s.tankAngle, 3);
    s.inCutscene = true;
    s.moveTank(0.5);
    EXPECT_DOUBLE_EQ(s.tankAngle, 3);
}

TEST_F(PlayStateStagesTest, MallCrowdCheersForTheHeyTimeAndGhoulsShowOnTheirEvent) {
    setChart({});
    chart->set("stage", rt::Value("mall"));
    PlayState& s = open();
    // The event's second value is the cheering time in seconds. It counts down with the stage
    // updates: 1 - 0.6 leaves 0.4, and the next 0.6 would go to -0.2 but stops at exactly 0.
    s.triggerEventNote("Hey!", "bf", "1");
    EXPECT_DOUBLE_EQ(s.heyTimer, 1);
    s.stageUpdate(0.6);
    EXPECT_NEAR(s.heyTimer, 0.4, 1e-9);
    s.stageUpdate(0.6);
    EXPECT_EQ(s.heyTimer, 0);
    harness.reset();
    state = nullptr;

    setChart({});
    chart->set("stage", rt::Value("zovoraVado"));
    PlayState& evil = open();
    evil.triggerEventNote("Trigger BG Ghouls", "", "");
    EXPECT_TRUE(evil.bgGhouls->visible);
}

// The chart's events as [time, [[name, value 1, value 2]]] entries.
void setEvents(rt::Record& chart, const std::vector<std::string>& names) {
    // For one name the result is [[60000, [[name, "1", ""]]]]. The events share one time, and the
    // tests that use this look at the props right after opening and fire an event by hand where
    // they need one.
    auto list = rt::make<rt::Array>();
    for (const std::string& name : names) {
        auto event = rt::newArray({rt::Value(name), rt::Value("1"), rt::Value("")});
        list->push(rt::Value(rt::newArray({rt::Value(60000), rt::Value(rt::newArray({rt::Value(event)}))})));
    }
    // Replaces the chart's event list, so this has to come after setChart() and before open(),
    // which reads the chart.
    chart.set("events", rt::Value(list));
}

TEST_F(PlayStateStagesTest, SpotlightPropsAreMadeWhenTheChartIsRead) {
    setChart({});
    chart->set("stage", rt::Value("stage"));
    // Two identical events tell apart what is made per event (black, light and two clouds) from
    // what is shared (the smoke group). One event couldn't show the difference.
    setEvents(*chart, {"Dedodadoz Spotlight", "Dedodadoz Spotlight"});
    PlayState& s = open();
    ASSERT_TRUE(s.dedodadozBlack);
    ASSERT_TRUE(s.dedodadozLight);
    // Reading the chart only prepares the props. They stay hidden until the event fires, which the
    // end of this test does by hand.
    EXPECT_FALSE(s.dedodadozBlack->visible);
    EXPECT_DOUBLE_EQ(s.dedodadozBlack->alpha, 0.25);
    EXPECT_EQ(s.dedodadozBlack->get_width(), px::PxG::width * 2);
    EXPECT_FALSE(s.dedodadozLight->visible);
    EXPECT_DOUBLE_EQ(s.dedodadozLight->alpha, 0.375);
    EXPECT_EQ(s.dedodadozLight->blend, gfx::BlendMode::ADD);
    EXPECT_FALSE(s.dedodadozSmokes->visible);
    // Each event adds its two clouds to the one smoke group: left drifting right, right drifting
    // left and mirrored.
    ASSERT_EQ(s.dedodadozSmokes->get_length(), 4);
    // Indexes 0 and 1 are the first event's clouds, so 2 and 3 are the pair made by the second.
    // The casts are needed because the group hands out its members as the base type.
    auto* left = dynamic_cast<px::PxSprite*>(s.dedodadozSmokes->get_members()->get(2).as<px::PxBasic>());
    auto* right = dynamic_cast<px::PxSprite*>(s.dedodadozSmokes->get_members()->get(3).as<px::PxBasic>());
    ASSERT_TRUE(left && right);
    EXPECT_GE(left->velocity->x, 15);
    EXPECT_LE(right->velocity->x, -15);
    EXPECT_TRUE(right->flipX);
    // The black, then the light, then the smoke group (added once, with the first set) on top of
    // the stage art; the fields keep the last set.
    const int32_t black = layer(s, s.dedodadozBlack.get()), light = layer(s, s.dedodadozLight.get()),
                  smokes = layer(s, s.dedodadozSmokes.get());
    EXPECT_GT(black, 0);
    EXPECT_LT(black, light);
    // The list runs first black, first light, smoke group, second black, second light. The fields
    // point at the second set, so the group must lie below the black they name; had the group been
    // added last, it would lie above.
    EXPECT_GT(smokes, 0);
    EXPECT_LT(smokes, black);

    s.triggerEventNote("Dedodadoz Spotlight", "1", "");
    EXPECT_TRUE(s.dedodadozBlack->visible);
    EXPECT_TRUE(s.dedodadozLight->visible);
    EXPECT_TRUE(s.dedodadozSmokes->visible);
}

TEST_F(PlayStateStagesTest, GlowPropsGoBetweenTheCityAndTheStreet) {
    setChart({});
    chart->set("stage", rt::Value("zudavo"));
    setEvents(*chart, {"Zudavo Glow"});
    PlayState& s = open();
    ASSERT_TRUE(s.blammedLightsBlack && s.zudavoWindowEvent && s.zudavoGlowGradient && s.zudavoGlowParticles);
    for (px::PxBasic* b :
         {static_cast<px::PxBasic*>(s.blammedLightsBlack.get()), static_cast<px::PxBasic*>(s.zudavoWindowEvent.get()),
          static_cast<px::PxBasic*>(s.zudavoGlowGradient.get()),
          static_cast<px::PxBasic*>(s.zudavoGlowParticles.get())})
        EXPECT_FALSE(b->visible);
    // Everything here is counted from the black's index. The chain has no gaps: black, gradient,
    // particles, event window, street. The glow so covers the city and its ordinary window while
    // the street stays in front of it.
    const int32_t black = layer(s, s.blammedLightsBlack.get());
    EXPECT_EQ(layer(s, s.zudavoGlowGradient.get()), black + 1);
    EXPECT_EQ(layer(s, s.zudavoGlowParticles.get()), black + 2);
    EXPECT_EQ(layer(s, s.zudavoWindowEvent.get()), black + 3);
    EXPECT_EQ(layer(s, s.zudavoStreet.get()), black + 4);
    EXPECT_GT(black, layer(s, s.zudavoWindow.get()));
    // The event's window has to sit exactly over the ordinary one, so it takes over its x instead
    // of having a position of its own.
    EXPECT_EQ(s.zudavoWindowEvent->x, s.zudavoWindow->x);
    EXPECT_EQ(s.zudavoWindowEvent->scrollFactor->x, 0.3);
    // This is the strength with flashing lights allowed; a later test expects 0.7 when they are
    // switched off.
    EXPECT_EQ(s.zudavoGlowGradient->intendedAlpha, 1);
    // Opening the chart alone must put the particle picture on the precache list, before any glow
    // event has fired.
    EXPECT_TRUE(s.precacheList->exists(rt::Value("zudavo/particle")));

    s.triggerEventNote("Zudavo Glow", "1", "");
    EXPECT_TRUE(s.blammedLightsBlack->visible);
    EXPECT_TRUE(s.zudavoGlowGradient->visible);
    EXPECT_GE(s.curLightEvent, 0);
}

// Runs both kinds of light event a thousand times in one chart and counts the sets of props that
// were really added to the state.
TEST_F(PlayStateStagesTest, AChartFullOfLightEventsMakesABoundedNumberOfPropSets) {
    // Each event makes its own set of props up to the bound; a thousand events make no more, and
    // all of them still reach the queue.
    struct Case {
        const char* stage;
        const char* event;
    } cases[] = {{"stage", "Dedodadoz Spotlight"}, {"zudavo", "Zudavo Glow"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        setChart({});
        chart->set("stage", rt::Value(c.stage));
        setEvents(*chart, std::vector<std::string>(1000, c.event));
        PlayState& s = open();
        // The state's fields only remember the last set, so the sets are counted by finding the
        // blacks among the members. They are recognised by their size, twice the screen in both
        // directions.
        int32_t blacks = 0;
        for (int32_t i = 0; i < s.members->length(); ++i) {
            // The cast gives null for members that aren't sprites, such as groups, and also for an
            // empty slot, so the size is only read from real sprites.
            auto* sprite = dynamic_cast<px::PxSprite*>(s.memberAt(i));
            blacks += sprite && sprite->get_width() == px::PxG::width * 2 && sprite->get_height() == px::PxG::height * 2
                          ? 1
                          : 0;
        }
        EXPECT_EQ(blacks, PlayState::kMaxStagePropSets);
        // Only the first case has a smoke group; on the other stage the pointer is null. With two
        // clouds to a set, the group's size gives a second count of the sets.
        if (s.dedodadozSmokes) {
            EXPECT_EQ(s.dedodadozSmokes->get_length(), 2 * PlayState::kMaxStagePropSets);
        }
        // The bound applies to props and not to events: dropping events beyond it would silently
        // change how the song plays.
        EXPECT_EQ(s.eventNotes.size(), 1000u);
        harness.reset();
        state = nullptr;
    }
}

TEST_F(PlayStateStagesTest, StageEventPropsNeedTheirStageAndFlashingSoftensTheGlow) {
    struct Case {
        const char* stage;
        const char* event;
        bool flashing;
        std::function<bool(PlayState&)> expected;
    };
    const Case cases[] = {
        // Off their stage the events find nothing to light, so nothing is made.
        {"zudavo", "Dedodadoz Spotlight", true, [](PlayState& s) { return !s.dedodadozBlack && !s.dedodadozLight; }},
        {"stage", "Zudavo Glow", true, [](PlayState& s) { return !s.blammedLightsBlack && !s.zudavoGlowGradient; }},
        {"zudavo", "Zudavo Glow", false,
         [](PlayState& s) { return s.zudavoGlowGradient && s.zudavoGlowGradient->intendedAlpha == 0.7; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.stage) + " / " + c.event);
        // Has to be set before open(), because the gradient gets its intended strength when it is
        // made from the chart.
        ClientPrefs::flashing = c.flashing;
        setChart({});
        chart->set("stage", rt::Value(c.stage));
        setEvents(*chart, {c.event});
        PlayState& s = open();
        EXPECT_TRUE(c.expected(s));
        // Fired, the event finds no props to light and changes nothing.
        const double zoom = s.defaultCamZoom;
        s.triggerEventNote(c.event, "1", "");
        EXPECT_EQ(s.defaultCamZoom, zoom);
        harness.reset();
        state = nullptr;
    }
}

TEST_F(PlayStateStagesTest, PixelStagesLoseWithThePixelPlayer) {
    struct Case {
        const char* stage;
        const char* character;
        const char* deathSound;
    };
    // The order of the rows matters: the ordinary stage comes after two pixel stages, so it fails
    // if their static names carry over into the next song.
    const Case cases[] = {
        {"school", "bf-pixel-dead", "mkt_loss_sfx-pixel"},
        {"zovoraVado", "bf-pixel-dead", "mkt_loss_sfx-pixel"},
        // Every other stage starts from the defaults again.
        {"stage", "bf-dead", "mkt_loss_sfx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stage);
        setChart({});
        chart->set("stage", rt::Value(c.stage));
        open();
        EXPECT_EQ(game::GameOverSubstate::characterName, c.character);
        EXPECT_EQ(game::GameOverSubstate::deathSoundName, c.deathSound);
        // Derives the other two sound names from the character, since the pixel variants must
        // change together.
        const bool pixel = std::string(c.character) == "bf-pixel-dead";
        EXPECT_EQ(game::GameOverSubstate::loopSoundName, pixel ? "gameOver-pixel" : "gameOver");
        EXPECT_EQ(game::GameOverSubstate::endSoundName, pixel ? "gameOverEnd-pixel" : "gameOverEnd");
        harness.reset();
        state = nullptr;
    }
    // These names are static and outlive the harness, so the defaults are put back for whatever
    // test runs next.
    game::GameOverSubstate::resetVariables();
}

TEST_F(PlayStateStagesTest, ACarStillRacingWhenTheSongEndsNeverReachesTheOldState) {
    setChart({});
    chart->set("stage", rt::Value("limo"));
    PlayState& s = open();
    s.fastCarDrive();
    // Takes a reference of its own, so the timer can still be inspected after the state has been
    // let go and may have dropped its own.
    rt::Ref<px::PxTimer> timer = s.carTimer;
    ASSERT_TRUE(timer);
    harness->game->letGoOfState();  // the song ends with the car's timer running
    // An inactive timer no longer fires, so its callback can't reach into a state that has gone
    // away.
    EXPECT_FALSE(timer->active);
}

TEST_F(PlayStateStagesTest, PropsMoveOnlyByTheTimeThatPassed) {
    // A frame of no time (the first, or one while paused) moves nothing and divides by nothing.
    setChart({});
    chart->set("stage", rt::Value("limo"));
    PlayState& s = open();
    s.killHenchmen();
    const double pole = s.limoMetalPole->x;
    s.stageUpdate(0);
    EXPECT_EQ(s.limoMetalPole->x, pole);
    // Jumps straight to the limousine's return. It is placed at -300, away from its resting -150,
    // so there is a way to travel and a frame of zero length must still leave it where it is.
    s.limoKillingState = 4;
    s.bgLimo->set_x(-300);
    s.stageUpdate(0);
    EXPECT_EQ(s.bgLimo->x, -300);
    // Negative zero compares equal to zero, but dividing by it gives an infinity of the opposite
    // sign, so both are tried.
    for (double dt : {0.0, -0.0}) {
        const double saved = px::PxG::elapsed;
        px::PxG::elapsed = dt;
        // A drive clears this flag, as the race test shows. Setting it again lets the second round
        // start like the first.
        s.fastCarCanDrive = true;
        s.fastCarDrive();
        px::PxG::elapsed = saved;
        EXPECT_TRUE(std::isfinite(s.fastCar->velocity->x));
    }
}

// A bopper whose dance has played out: finished until the beat starts it again.
bool playedOut(px::PxSprite& s) {
    // A sprite without an animation controller or without a current animation counts as not played
    // out. The setup checks therefore fail for it, instead of a missing animation passing later as
    // dancing.
    px::PxAnimation* anim = s.animation ? s.animation->get_curAnim() : nullptr;
    return anim && anim->finished;
}

TEST_F(PlayStateStagesTest, BoppersDanceOnTheBeatWithTheGameArt) {
    onGameAssets();  // the stage sheets with their animations
    using Sprites = std::vector<px::PxSprite*>;
    // A row lists which sprites must restart on the beat and which must stay finished. The
    // cheering time is part of the row because it moves the bottom boppers from the first list to
    // the second.
    struct Case {
        const char* stage;
        double heyTimer;
        std::function<Sprites(PlayState&)> dancing;  // start their dance again on the beat
        std::function<Sprites(PlayState&)> resting;  // stay played out
    };
    auto none = [](PlayState&) { return Sprites{}; };
    const Case cases[] = {
        {"mall", 0,
         [](PlayState& s) {
             return Sprites{s.upperBoppers.get(), s.bottomBoppers.get(), s.santa.get()};
         },
         none},
        // While the crowd cheers, the bottom boppers keep their cheer.
        {"mall", 1,
         [](PlayState& s) {
             return Sprites{s.upperBoppers.get(), s.santa.get()};
         },
         [](PlayState& s) { return Sprites{s.bottomBoppers.get()}; }},
        {"tank", 0,
         [](PlayState& s) {
             Sprites out{s.tankWatchtower.get()};
             for (int32_t i = 0; i < s.foregroundSprites->slotCount(); ++i)
                 out.push_back(s.foregroundSprites->member(i));
             return out;
         },
         none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.stage) + (c.heyTimer > 0 ? " (cheering)" : ""));
        setChart({});
        chart->set("stage", rt::Value(c.stage));
        PlayState& s = open();
        s.heyTimer = c.heyTimer;
        Sprites all = c.dancing(s), resting = c.resting(s);
        all.insert(all.end(), resting.begin(), resting.end());
        for (px::PxSprite* sprite : all) {
            ASSERT_NE(sprite, nullptr);
            // Ten seconds in one update run the current dance to its end. The check after it makes
            // sure of that, so a sprite found moving after the beat can only have been restarted
            // by the beat.
            sprite->animation->update(10);
            ASSERT_TRUE(playedOut(*sprite));
        }
        s.curBeat = 1;
        s.stageBeatHit();
        for (px::PxSprite* sprite : c.dancing(s)) EXPECT_FALSE(playedOut(*sprite));
        for (px::PxSprite* sprite : resting) EXPECT_TRUE(playedOut(*sprite));
        harness.reset();
        state = nullptr;
    }

    // The limousine's dancers and the school girls swing the other way on every beat.
    for (const char* stage : {"limo", "school"}) {
        SCOPED_TRACE(stage);
        setChart({});
        chart->set("stage", rt::Value(stage));
        PlayState& s = open();
        // Reads the direction from whichever object the stage has: the first dancer on the
        // limousine, or the group of girls. The two beats below must turn it over and back again,
        // which a handler reacting only to every second beat would fail.
        auto direction = [&s, stage] {
            return std::string(stage) == "limo" ? s.grpLimoDancers->member(0)->danceDir : s.bgGirls->danceDir;
        };
        const bool before = direction();
        s.curBeat = 1;
        s.stageBeatHit();
        EXPECT_NE(direction(), before);
        s.curBeat = 2;
        s.stageBeatHit();
        EXPECT_EQ(direction(), before);
        harness.reset();
        state = nullptr;
    }
}

// No beat fires in the count-in (the step counter is at or below 0): the mall's crowd dances on
// each of its ticks instead, the upper boppers only at full quality.
TEST_F(PlayStateStagesTest, TheMallCrowdDancesOnEveryTickOfTheCountdown) {
    onGameAssets();
    for (bool low : {false, true}) {
        SCOPED_TRACE(low ? "low quality" : "full quality");
        ClientPrefs::lowQuality = low;
        setChart({});
        chart->set("stage", rt::Value("mall"));
        PlayState& s = open();
        EXPECT_EQ(s.upperBoppers != nullptr, !low);
        // The upper boppers are null at low quality, so they join the list only when they exist.
        // The check just above already ties that to the setting.
        std::vector<px::PxSprite*> props{s.bottomBoppers.get(), s.santa.get()};
        if (s.upperBoppers) props.push_back(s.upperBoppers.get());
        // The five ticks come a beat (500 ms) apart and the song starts after the last.
        for (double tick : {-2000.0, -1500.0, -1000.0, -500.0, 0.0}) {
            SCOPED_TRACE(tick);
            for (px::PxSprite* prop : props) {
                ASSERT_NE(prop, nullptr);
                // The props are played out again before every tick, so each tick has to restart
                // them itself. A crowd that danced only at -2000 would fail at -1500.
                prop->animation->update(10);
                ASSERT_TRUE(playedOut(*prop));
            }
            runTo(tick);
            for (px::PxSprite* prop : props) EXPECT_FALSE(playedOut(*prop));
        }
        harness.reset();
        state = nullptr;
    }
}

TEST_F(PlayStateStagesTest, TheTankPropsDanceWhenTheSongStarts) {
    onGameAssets();
    for (bool low : {false, true}) {
        SCOPED_TRACE(low ? "low quality" : "full quality");
        ClientPrefs::lowQuality = low;
        setChart({});
        chart->set("stage", rt::Value("tank"));
        PlayState& s = open();
        std::vector<px::PxSprite*> props;
        for (int32_t i = 0; i < s.foregroundSprites->slotCount(); ++i) props.push_back(s.foregroundSprites->member(i));
        ASSERT_FALSE(props.empty());
        EXPECT_EQ(s.tankWatchtower != nullptr, !low);
        if (s.tankWatchtower) props.push_back(s.tankWatchtower.get());
        for (px::PxSprite* prop : props) {
            prop->animation->update(10);
            ASSERT_TRUE(playedOut(*prop));
        }
        // Running to time 0 starts the song without any beat handler being called by the test. The
        // check that follows confirms the start really happened, so the restarted dances belong to
        // it.
        runTo(0);  // the frame that starts the song (no beat of the song has come yet)
        ASSERT_FALSE(s.startingSong);
        for (px::PxSprite* prop : props) EXPECT_FALSE(playedOut(*prop));
        harness.reset();
        state = nullptr;
    }
}

// The rolling tank's start: the constructor draws the angle (a whole number) and then the speed
// from the shared generator, so a seeded run replays them.
TEST_F(PlayStateStagesTest, TheTankStartsAtAnAngleAndSpeedDrawnAtConstruction) {
    // The generator is shared by the whole program. Its current seed is kept here and restored at
    // the end, so this test doesn't shift the random numbers of later ones.
    const int32_t savedSeed = px::PxG::random->get_currentSeed();
    for (int32_t seed : {1, 77, 4096, 123456}) {
        px::PxG::random->set_initialSeed(seed);
        // A second generator with the same seed repeats the constructor's draws in the same order,
        // whole-number angle first and then speed. An extra draw ahead of them in the constructor,
        // or swapping the two, would break the match.
        px::PxRandom same(seed);
        const double angle = same.int_(-90, 45);
        const double speed = same.float_(5, 7);
        // The state is only constructed and never opened, so the numbers must come from the
        // constructor itself.
        auto play = rt::make<PlayState>();
        EXPECT_EQ(play->tankAngle, angle) << seed;
        EXPECT_EQ(play->tankSpeed, speed) << seed;
        EXPECT_EQ(play->tankAngle, std::trunc(play->tankAngle));
        EXPECT_GE(play->tankAngle, -90);
        EXPECT_LE(play->tankAngle, 45);
        EXPECT_GE(play->tankSpeed, 5);
        EXPECT_LE(play->tankSpeed, 7);
    }
    px::PxG::random->set_currentSeed(savedSeed);
}

// Behind "stress" the speaker's chart sends soldiers running: the first at once, then about one
// for every six of its shots, each reaching its mark at its shot's time; none in low quality and
// none for another girlfriend.
TEST_F(PlayStateStagesTest, SoldiersRunBehindTheSpeakerOnStress) {
    onGameAssets();
    struct Case {
        bool lowQuality;
        const char* gfVersion;  // null: the song's own choice (the speaker)
        bool soldiers;
    } cases[] = {{false, nullptr, true}, {true, nullptr, false}, {false, "gf-tankmen", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.gfVersion ? c.gfVersion : "speaker") + (c.lowQuality ? ", low quality" : ""));
        ClientPrefs::lowQuality = c.lowQuality;
        setChart({});
        chart->set("song", rt::Value("Stress"));
        chart->set("stage", rt::Value("tank"));
        if (c.gfVersion) chart->set("gfVersion", rt::Value(c.gfVersion));
        PlayState& s = open(2024);
        ASSERT_TRUE(s.tankmanRun);
        if (!c.soldiers) {
            EXPECT_EQ(s.tankmanRun->length, 0);
        } else {
            // The soldiers depend on the speaker's own shot list, so the test stops here if
            // another girlfriend was chosen.
            ASSERT_EQ(s.gf->curCharacter, "pico-speaker");
            const rt::Array& shots = *s.gf->animationNotes;
            ASSERT_GT(shots.length(), 40);
            auto* first = s.tankmanRun->member(0);
            ASSERT_TRUE(first);
            // Their x follows the song position from their first update; their rows stay.
            EXPECT_EQ(first->strumTime, 10);
            EXPECT_EQ(first->y, 600);
            EXPECT_TRUE(first->goingRight);
            const int32_t more = s.tankmanRun->length - 1;
            // The limits are loose because the selection is by chance. With 120 shots, about 20
            // soldiers are expected, and anything from 7 to 39 passes.
            EXPECT_GT(more, shots.length() / 20);
            EXPECT_LT(more, shots.length() / 3);
            // Starts at 1 because the first soldier isn't tied to a shot: it has the fixed time 10
            // and the row at 600, while the others run between 250 and 300.
            for (int32_t i = 1; i < s.tankmanRun->length; ++i) {
                game::TankmenBG* soldier = s.tankmanRun->member(i);
                ASSERT_TRUE(soldier);
                EXPECT_GE(soldier->y, 250);
                EXPECT_LE(soldier->y, 300);
                const rt::Array* shot = nullptr;
                // Looks up the shot with exactly the soldier's time. Finding none would mean a
                // soldier with a time that didn't come from the chart. The shot's second entry
                // then sets the direction: 0 and 1 run right, 2 and 3 don't.
                for (const rt::Value& entry : shots.items)
                    if (entry.array() && entry.array()->get(0).asFloat() == soldier->strumTime) shot = entry.array();
                ASSERT_TRUE(shot) << soldier->strumTime;
                EXPECT_EQ(soldier->goingRight, shot->get(1).asFloat() < 2);
            }
        }
        harness.reset();
        state = nullptr;
    }
}

// On "zovoraVado" the opponent drags four fading copies of itself, drawn just behind it.
TEST_F(PlayStateStagesTest, TheOpponentLeavesATrailOnTheEvilSchool) {
    for (const char* stage : {"zovoraVado", "school"}) {
        SCOPED_TRACE(stage);
        setChart({});
        chart->set("stage", rt::Value(stage));
        PlayState& s = open();
        px::PxTrail* trail = nullptr;
        int32_t at = -1;
        // Looks for the trail by type among the members and keeps its index, which is needed to
        // compare its layer with the opponent's group.
        for (int32_t i = 0; i < s.members->length(); ++i)
            if (auto* t = dynamic_cast<px::PxTrail*>(s.memberAt(i))) {
                trail = t;
                at = i;
            }
        if (std::string(stage) == "school") {
            EXPECT_EQ(trail, nullptr);
        } else {
            ASSERT_NE(trail, nullptr);
            EXPECT_EQ(trail->target.get(), s.dad.get());
            EXPECT_EQ(trail->get_members()->length(), 4);
            EXPECT_EQ(trail->delay, 24);
            // The copies fade in equal steps of 0.069, from 0.3 through 0.231 and 0.162 to 0.093
            // for the fourth.
            EXPECT_DOUBLE_EQ(trail->member(0)->alpha, 0.3);
            EXPECT_NEAR(trail->member(3)->alpha, 0.3 - 3 * 0.069, 1e-9);
            // The trail must come directly before the opponent's group, so the copies lie behind
            // the opponent but in front of everything that was added earlier.
            EXPECT_EQ(at + 1, layer(s, s.dadGroup.get()));
        }
        harness.reset();
        state = nullptr;
    }
}

}  // namespace

// Each built-in stage in its first song on the game's own art: with the camera settled on the
// opponent, the player and the girlfriend at the stage's zoom, every point of the view lies on
// the stage's art (the union of its sprites' screen boxes), so no edge shows the camera's
// black. A picture narrower than the camera's reach left a band at the side.
TEST_F(PlayStateStagesTest, TheStageArtFillsTheViewOnEveryCharacter) {
    onGameAssets();
    const std::pair<const char*, const char*> stages[] = {
        {"stage", "ded-odadoz"}, {"spooky", "spookeez"},   {"zudavo", "blammed"},
        {"limo", "vado"},        {"mall", "cocoa"},        {"mallEvil", "winter-horrorland"},
        {"school", "senpai"},    {"zovoraVado", "thorns"}, {"tank", "ugh"},
    };
    for (const auto& [stage, song] : stages) {
        SCOPED_TRACE(stage);
        // Loads the song's real chart instead of the fixture's empty one. The stage check after
        // open() then proves that the chart leads to the stage being measured.
        game::PlayStateAccess::SONG = game::Song::loadFromJson(song, song);
        PlayState& s = open();
        ASSERT_EQ(PlayState::curStage, stage);
        px::PxCamera& camera = *s.camGame;
        struct Focus {
            const char* who;
            std::function<void()> aim;
        };
        const Focus foci[] = {
            {"opponent", [&] { s.moveCamera(true); }},
            {"player", [&] { s.moveCamera(false); }},
            {"girlfriend",
             [&] {
                 // moveCamera() only chooses between opponent and player, so the girlfriend's
                 // target is put together here: her midpoint, plus her own camera offset, plus the
                 // one for the girlfriend's position.
                 auto mid = s.gf->getMidpoint();
                 using game::Character;
                 s.camFollow->set(mid->x + Character::pairEntry(s.gf->cameraPosition, 0) +
                                      Character::pairEntry(s.girlfriendCameraOffset, 0),
                                  mid->y + Character::pairEntry(s.gf->cameraPosition, 1) +
                                      Character::pairEntry(s.girlfriendCameraOffset, 1));
             }},
        };
        for (const Focus& focus : foci) {
            SCOPED_TRACE(focus.who);
            if (std::string(focus.who) == "girlfriend" && !s.gf) continue;
            focus.aim();
            s.snapCamFollowToPos(s.camFollow->x, s.camFollow->y);
            // The zoom is set and the camera snapped before anything is measured, so the view is
            // the settled one and not a stage on the way from the previous focus.
            camera.set_zoom(s.defaultCamZoom);
            camera.snapToTarget();
            std::vector<rt::Ref<px::PxRect>> art;
            for (int32_t i = 0; i < s.members->length(); ++i) {
                // Only background sprites that can be seen count as art. Characters, hidden props
                // and fully transparent overlays must not hide a gap. Their bounds are taken
                // through the same camera, so they share coordinates with the view margins.
                auto* sprite = dynamic_cast<game::BGSprite*>(s.memberAt(i));
                if (sprite && sprite->exists && sprite->visible && sprite->alpha > 0)
                    art.push_back(sprite->getScreenBounds(nullptr, &camera));
            }
            int missed = 0;
            std::string first;
            const double left = camera.get_viewMarginLeft(), right = camera.get_viewMarginRight();
            const double top = camera.get_viewMarginTop(), bottom = camera.get_viewMarginBottom();
            // Samples the view in 24 steps down and 32 across. A view of 1280 by 720 would be
            // checked every 40 across and every 30 down, so a gap narrower than a step can fall
            // between points unless it touches an edge.
            for (double y = top; y <= bottom; y += (bottom - top) / 24) {
                for (double x = left; x <= right; x += (right - left) / 32) {
                    // One rectangle is enough to cover a point, and each is widened by 1 on every
                    // side so that rounding at the seams isn't reported as a gap.
                    bool covered = false;
                    for (const auto& r : art)
                        covered = covered || (x >= r->x - 1 && x <= r->x + r->width + 1 && y >= r->y - 1 &&
                                              y <= r->y + r->height + 1);
                    if (covered) continue;
                    // Only the first uncovered point is kept for the message, while the count goes
                    // on. As the rows run from the top, that is the leftmost miss in the highest
                    // affected row.
                    if (missed++ == 0) first = "(" + std::to_string(int(x)) + ", " + std::to_string(int(y)) + ")";
                }
            }
            EXPECT_EQ(missed, 0) << "view points off the art, the first at " << first;
        }
        harness.reset();
        state = nullptr;
    }
}
