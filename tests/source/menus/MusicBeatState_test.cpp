#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "px/util/PxSave.h"
#include "runtime/Json.h"
#include "source/data/PlayerSettings.h"
#include "source/data/SettingsAccess.h"
#include "source/menus/CustomFadeTransition.h"
#include "source/menus/MusicBeatState.h"
#include "source/menus/MusicBeatSubstate.h"
#include "source/play/Conductor.h"
#include "source/play/PlayStateAccess.h"
#include "tests/px/addons/transition/TransitionGame.h"
#include "xscript/Interp.h"
#include "xscript/Parser.h"

using game::Conductor;
using game::CustomFadeTransition;
using game::MusicBeatState;
using transitiontest::TransitionGame;

namespace {

// A screen that records its hooks.
class Screen : public MusicBeatState {
public:
    std::vector<std::string> hooks;
    void stepHit() override {
        hooks.push_back("step " + std::to_string(curStep));
        MusicBeatState::stepHit();
    }
    void beatHit() override { hooks.push_back("beat " + std::to_string(curBeat)); }
    void sectionHit() override { hooks.push_back("section " + std::to_string(curSection)); }
};

// The song clock, the settings and the loaded chart as every test found them.
struct ClockReset {
    ~ClockReset() {
        Conductor::reset();
        game::SettingsAccess::resetSettings();
        game::PlayStateAccess::SONG = rt::Value();
        CustomFadeTransition::finishCallback = nullptr;
        CustomFadeTransition::nextCamera = nullptr;
        MusicBeatState::camBeat = nullptr;
    }
};

// Moves the clock to a step (at 100 bpm a step is 150 ms) and runs one update of the screen.
void stepTo(Screen& s, double step) {
    Conductor::songPosition = step * 150 + 1;
    s.update(1.0 / 60);
}

rt::Value chart(const char* json) {
    return rt::Json::parse(json);
}

}  // namespace

TEST(MusicBeatState, StepAndBeatFromTheSongClock) {
    ClockReset reset;
    Conductor::reset();
    struct Case {
        double bpm;
        double position;
        int noteOffset;
        std::vector<game::BpmChangeEntry> changes;
        double decStep;
        int32_t step, beat;
    } cases[] = {
        {100, 1000, 0, {}, 1000.0 / 150, 6, 1},
        {120, 100, 100, {}, 0, 0, 0},
        {120, 224, 100, {}, 124.0 / 125, 0, 0},
        {120, 225, 100, {}, 1, 1, 0},
        // After a tempo change at step 64, 16 s in, the steps count from there at its length.
        {100, 16250, 0, {{0, 0, 100, 150}, {64, 16000, 150, 100}}, 66.5, 66, 16},
        {100, -200, 0, {}, -200.0 / 150, -2, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "position " << c.position);
        Conductor::changeBPM(c.bpm);
        Conductor::bpmChangeMap = c.changes;
        Conductor::songPosition = c.position;
        game::SettingsAccess::setSetting("noteOffset", rt::Value(c.noteOffset));
        auto s = rt::make<MusicBeatState>();
        s->updateCurStep();
        s->updateBeat();
        EXPECT_NEAR(s->curDecStep, c.decStep, 1e-9);
        EXPECT_EQ(s->curStep, c.step);
        EXPECT_EQ(s->curBeat, c.beat);
        EXPECT_NEAR(s->curDecBeat, c.decStep / 4, 1e-9);
    }
}

TEST(MusicBeatState, StepAndBeatHooks) {
    ClockReset reset;
    Conductor::reset();
    struct Case {
        double from, to;
        std::vector<std::string> hooks;
    } cases[] = {
        {3, 4, {"step 4", "beat 1"}},
        {4, 7, {"step 7"}},
        {5, 4, {"step 4", "beat 1"}},
        {1, 0, {}},
        {1, -2, {}},
        {6, 6, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " to " << c.to);
        auto s = rt::make<Screen>();
        stepTo(*s, c.from);
        s->hooks.clear();
        stepTo(*s, c.to);
        EXPECT_EQ(s->hooks, c.hooks);
    }
}

TEST(MusicBeatState, SectionsFollowTheChartAcrossTempoChanges) {
    ClockReset reset;
    Conductor::reset();
    // Sections of 4, 2 and 4 beats: steps 0-15, 16-23 and 24-39.
    game::PlayStateAccess::SONG =
        chart(R"({"notes": [{"sectionBeats": 4}, {"sectionBeats": 2}, {"sectionBeats": 4}]})");
    auto s = rt::make<Screen>();
    stepTo(*s, 10);
    EXPECT_EQ(s->curSection, 0);
    EXPECT_EQ(s->stepsToDo, 16);
    s->hooks.clear();
    stepTo(*s, 30);
    EXPECT_EQ(s->hooks, (std::vector<std::string>{"step 30", "section 1", "section 2"}));
    EXPECT_EQ(s->curSection, 2);
    EXPECT_EQ(s->stepsToDo, 40);
    s->hooks.clear();
    stepTo(*s, 20);
    EXPECT_EQ(s->hooks, (std::vector<std::string>{"step 20", "beat 5"}));
    EXPECT_EQ(s->curSection, 1);
    EXPECT_EQ(s->stepsToDo, 24);

    // A faster tempo from step 16 on: the clock reaches step 24 (section 2) sooner.
    Conductor::bpmChangeMap = {{0, 0, 100, 150}, {16, 2400, 200, 75}};
    s->hooks.clear();
    Conductor::songPosition = 2400 + 8 * 75 + 1;
    s->update(1.0 / 60);
    EXPECT_EQ(s->curStep, 24);
    EXPECT_EQ(s->hooks, (std::vector<std::string>{"step 24", "beat 6", "section 2"}));
    // Back to the start: the sections are worked out again from the chart.
    stepTo(*s, 0);
    EXPECT_EQ(s->curSection, 0);
}

TEST(MusicBeatState, SectionsTooShortForAStepCountOne) {
    ClockReset reset;
    Conductor::reset();
    struct Case {
        double beats;
        int32_t steps;
    } cases[] = {{4, 16}, {2.5, 10}, {3.1, 12}, {3.125, 13}, {0.1, 1}, {0, 1}, {-3, 1}};
    for (const Case& c : cases) EXPECT_EQ(MusicBeatState::stepsOfSection(c.beats), c.steps) << c.beats;

    // A chart of empty sections no longer stops the count: each passes in one step.
    game::PlayStateAccess::SONG =
        chart(R"({"notes": [{"sectionBeats": 0}, {"sectionBeats": -1}, {"sectionBeats": 0.1}]})");
    auto s = rt::make<Screen>();
    stepTo(*s, 5);
    EXPECT_EQ(s->curSection, 3);
    EXPECT_EQ(s->stepsToDo, 3 + 16);
}

namespace {

struct SwitchFixture {
    ClockReset reset;
    rt::Ref<MusicBeatState> first = rt::make<MusicBeatState>();
    TransitionGame game{[this] { return first; }};
    CustomFadeTransition* fade(px::PxState* s) {
        return dynamic_cast<CustomFadeTransition*>(s->subState ? s->subState.get() : s->_requestedSubState.get());
    }
};

}  // namespace

TEST(MusicBeatState, SwitchFadesOutThenInWithTheirTimes) {
    SwitchFixture f;
    // The first screen fades in for 0.7 s (42 steps), then its fade closes.
    ASSERT_NE(f.fade(f.first.get()), nullptr);
    EXPECT_TRUE(f.fade(f.first.get())->isTransIn);
    int inSteps = f.game.stepUntil([&] { return !f.first->subState && !f.first->_requestedSubState; });
    EXPECT_GE(inSteps, 42);
    EXPECT_LE(inSteps, 44);

    auto next = rt::make<MusicBeatState>();
    MusicBeatState::switchState(next.get());
    int finishes = 0;
    auto change = CustomFadeTransition::finishCallback;
    CustomFadeTransition::finishCallback = [&, change] {
        ++finishes;
        change();
    };
    // 0.6 s of fade-out (36 steps), then the switch at the next step.
    int outSteps = f.game.stepUntil([&] { return f.game.state() == next.get(); });
    EXPECT_GE(outSteps, 36);
    EXPECT_LE(outSteps, 38);
    // Destroying the old screen's fade-out did not ask for the switch again.
    EXPECT_EQ(finishes, 1);
    CustomFadeTransition* fadeIn = f.fade(next.get());
    ASSERT_NE(fadeIn, nullptr);
    EXPECT_TRUE(fadeIn->isTransIn);
    f.game.step(60);
    EXPECT_EQ(f.game.state(), next.get());
    EXPECT_EQ(finishes, 1);
}

TEST(MusicBeatState, EveryUpdateCopiesTheFullScreenFlagIntoTheSave) {
    SwitchFixture f;
    ASSERT_TRUE(px::PxG::save);
    auto data = rt::make<rt::Record>();
    data->set("fullscreen", rt::Value(true));
    px::PxG::save->data = rt::Value(data);
    f.game.step();
    EXPECT_EQ(data->get("fullscreen"), rt::Value(false));  // no window: not full screen
    px::PxG::save->data = rt::Value();
}

TEST(MusicBeatState, SkipFlagsSkipTheFadeOutAndTheFadeIn) {
    SwitchFixture f;
    f.game.step(50);
    // The in flag skips the fade-out; the next screen still fades in.
    px::PxTransitionableState::skipNextTransIn = true;
    auto b = rt::make<MusicBeatState>();
    MusicBeatState::switchState(b.get());
    EXPECT_FALSE(px::PxTransitionableState::skipNextTransIn);
    EXPECT_EQ(f.fade(f.first.get()), nullptr);
    f.game.step();
    EXPECT_EQ(f.game.state(), b.get());
    EXPECT_NE(f.fade(b.get()), nullptr);
    // Both flags: an instant switch with no fade at all.
    f.game.step(50);
    px::PxTransitionableState::skipNextTransIn = true;
    px::PxTransitionableState::skipNextTransOut = true;
    auto c = rt::make<MusicBeatState>();
    MusicBeatState::switchState(c.get());
    f.game.step();
    EXPECT_EQ(f.game.state(), c.get());
    EXPECT_EQ(f.fade(c.get()), nullptr);
    EXPECT_FALSE(px::PxTransitionableState::skipNextTransOut);
}

TEST(MusicBeatState, ResetStateFadesOutToAFreshInstance) {
    SwitchFixture f;
    f.game.step(50);
    MusicBeatState::resetState();
    ASSERT_NE(f.fade(f.first.get()), nullptr);
    f.game.step(40);
    px::PxState* now = f.game.state();
    EXPECT_NE(now, f.first.get());
    EXPECT_NE(dynamic_cast<MusicBeatState*>(now), nullptr);
    f.game.step(5);
    EXPECT_EQ(f.game.state(), now);
}

// Screens and overlays hand scripts the first player's action set by name, whichever player
// the title screen made last; before there is one they give null.
TEST(MusicBeatState, ControlsByNameAreTheFirstPlayersSet) {
    auto screen = rt::make<MusicBeatState>();
    auto overlay = rt::make<game::MusicBeatSubstate>();
    xscript::Interp in;
    in.setVar("screen", rt::Value(screen));
    in.setVar("overlay", rt::Value(overlay));
    xscript::Parser parser;
    auto read = [&] { return in.execute(parser.parseString("[screen.controls, overlay.controls]")); };
    const auto savedPlayer = game::PlayerSettings::player1;

    game::PlayerSettings::player1 = nullptr;
    rt::Value none = read();
    EXPECT_TRUE(none.array()->get(0).isNull());
    EXPECT_TRUE(none.array()->get(1).isNull());

    for (int round = 0; round < 2; ++round) {
        game::PlayerSettings::player1 = rt::make<game::PlayerSettings>(round, game::KeyboardScheme::solo());
        rt::Value both = read();
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(both.array()->get(i).object(), game::PlayerSettings::player1->controls.get()) << round;
    }
    // Read-only: a script cannot swap the player's set out.
    EXPECT_ANY_THROW(in.execute(parser.parseString("screen.controls = null")));
    EXPECT_NE(screen->get_controls(), nullptr);
    game::PlayerSettings::player1 = savedPlayer;
}

TEST(CustomFadeTransition, CurtainCoversTheZoomedOutView) {
    SwitchFixture f;
    struct Case {
        double zoom;
        double width, height, x;
        double fadeOutStartY;
    } cases[] = {
        {2, 1280, 720, 0, -720},
        {1, 1280, 720, 0, -720},
        {0.5, 2560, 1440, -640, -1440},
        {0.01, 25600, 14400, -12160, -14400},
    };
    auto* camera = dynamic_cast<px::PxCamera*>(px::PxG::camera.get());
    ASSERT_NE(camera, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zoom);
        camera->zoom = c.zoom;
        auto out = rt::make<CustomFadeTransition>(0.6, false);
        EXPECT_EQ(out->transGradient->get_width(), c.width);
        EXPECT_EQ(out->transGradient->get_height(), c.height);
        EXPECT_EQ(out->transBlack->get_height(), c.height + 400);
        EXPECT_EQ(out->transBlack->x, c.x);
        EXPECT_EQ(out->transGradient->y, c.fadeOutStartY);
        out->destroy();
        auto in = rt::make<CustomFadeTransition>(0.7, true);
        EXPECT_EQ(in->transGradient->y, -(c.height + 400));
        EXPECT_EQ(in->leTween, nullptr);
        in->destroy();
    }
    camera->zoom = 1;
}

TEST(CustomFadeTransition, FinishRunsOnceAndOnlyForAFadeOut) {
    SwitchFixture f;
    int calls = 0;
    CustomFadeTransition::finishCallback = [&] { ++calls; };
    // A fade-in never runs it.
    auto in = rt::make<CustomFadeTransition>(0.1, true);
    f.game.step(10);
    in->destroy();
    EXPECT_EQ(calls, 0);
    // A fade-out destroyed before it covered the screen runs it once, from destroy.
    auto early = rt::make<CustomFadeTransition>(0.6, false);
    f.game.step(3);
    early->destroy();
    EXPECT_EQ(calls, 1);
    // One that covered the screen ran it then, and not again when destroyed.
    auto covered = rt::make<CustomFadeTransition>(0.1, false);
    f.game.step(10);
    EXPECT_EQ(calls, 2);
    covered->destroy();
    EXPECT_EQ(calls, 2);
}

TEST(CustomFadeTransition, NextCameraAppliesToOneTransition) {
    SwitchFixture f;
    auto camera = rt::make<px::PxCamera>();
    CustomFadeTransition::nextCamera = camera;
    auto first = rt::make<CustomFadeTransition>(0.6, false);
    EXPECT_FALSE(CustomFadeTransition::nextCamera);
    ASSERT_TRUE(first->transBlack->_cameras);
    ASSERT_EQ(first->transBlack->_cameras->length(), 1);
    EXPECT_EQ(first->transBlack->_cameras->items[0].object(), camera.get());
    auto second = rt::make<CustomFadeTransition>(0.6, false);
    EXPECT_FALSE(second->transBlack->_cameras);
    first->destroy();
    second->destroy();
    camera->destroy();
}
