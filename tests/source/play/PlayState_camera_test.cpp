// Where the game camera looks, section by section, and the tutorial's zoom.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/Containers.h"
#include "source/play/Conductor.h"
#include "source/play/PlayState.h"
#include "tests/source/PlayState_support.h"

using game::Conductor;
using game::PlayState;
using game::testing::RecordingScript;

namespace {

class PlayStateCameraTest : public game::testing::PlayStateTest {
protected:
    struct Section {
        bool mustHit;
        bool gfSection = false;
    };
    // Sections of four beats (2 s at 120 beats per minute), without notes.
    void setSections(const std::vector<Section>& list) {
        setChart({});
        auto sections = rt::make<rt::Array>();
        for (const Section& s : list)
            sections->push(rt::Value(rt::newRecord({{"sectionNotes", rt::Value(rt::make<rt::Array>())},
                                                    {"mustHitSection", rt::Value(s.mustHit)},
                                                    {"gfSection", rt::Value(s.gfSection)},
                                                    {"sectionBeats", rt::Value(4)}})));
        chart->set("notes", rt::Value(sections));
    }

    struct Aim {
        double x, y;
    };
    // Where each character's sections aim the camera.
    static Aim dadAim(PlayState& s) {
        auto mid = s.dad->getMidpoint();
        return {mid->x + 150 + s.dad->cameraPosition[0] + s.opponentCameraOffset[0],
                mid->y - 100 + s.dad->cameraPosition[1] + s.opponentCameraOffset[1]};
    }
    static Aim bfAim(PlayState& s) {
        auto mid = s.boyfriend->getMidpoint();
        return {mid->x - 100 - (s.boyfriend->cameraPosition[0] - s.boyfriendCameraOffset[0]),
                mid->y - 100 + s.boyfriend->cameraPosition[1] + s.boyfriendCameraOffset[1]};
    }
    static Aim gfAim(PlayState& s) {
        auto mid = s.gf->getMidpoint();
        return {mid->x + s.gf->cameraPosition[0] + s.girlfriendCameraOffset[0],
                mid->y + s.gf->cameraPosition[1] + s.girlfriendCameraOffset[1]};
    }
};

TEST_F(PlayStateCameraTest, EachSectionAimsAtItsCharacter) {
    setSections({{false}, {true}, {true, true}, {false, true}});
    PlayState& s = open();
    auto script = rt::make<RecordingScript>("watch", "", rt::Value());
    s.luaArray().push_back(script);
    // Creation already aimed at the first section's opponent.
    EXPECT_DOUBLE_EQ(s.camFollow->x, dadAim(s).x);
    EXPECT_DOUBLE_EQ(s.camFollow->y, dadAim(s).y);

    const struct {
        double time;
        const char* who;
        Aim (*aim)(PlayState&);
    } steps[] = {{2000, "boyfriend", bfAim}, {4000, "gf", gfAim}, {6000, "gf", gfAim}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.time);
        // A frame counts the steps before it moves the clock: the section starts a frame on.
        runTo(step.time);
        harness->frame(16);
        const Aim aim = step.aim(s);
        EXPECT_DOUBLE_EQ(s.camFollow->x, aim.x);
        EXPECT_DOUBLE_EQ(s.camFollow->y, aim.y);
        ASSERT_FALSE(script->argsOf("onMoveCamera").empty());
        EXPECT_EQ(script->argsOf("onMoveCamera").back()->get(0), rt::Value(step.who));
    }
    // The player's camera x moves left as the character's camera x grows, right with the stage's.
    const double before = bfAim(s).x;
    s.boyfriend->cameraPosition[0] += 10;
    s.boyfriendCameraOffset[0] += 4;
    s.moveCamera(false);
    EXPECT_DOUBLE_EQ(s.camFollow->x, before - 10 + 4);

    // Past the last section: the camera stays and no hook is called.
    const size_t hooks = script->argsOf("onMoveCamera").size();
    const double x = s.camFollow->x;
    s.curSection = 9;
    s.moveCameraSection();
    EXPECT_EQ(s.camFollow->x, x);
    EXPECT_EQ(script->argsOf("onMoveCamera").size(), hooks);
}

TEST_F(PlayStateCameraTest, AGirlfriendSectionWithoutGirlfriendFallsThrough) {
    setSections({{false, true}});
    PlayState& s = open();
    rt::Ref<game::Character> gf = s.gf;
    s.gf = nullptr;
    s.moveCameraSection();
    EXPECT_DOUBLE_EQ(s.camFollow->x, dadAim(s).x);
    s.gf = gf;
}

TEST_F(PlayStateCameraTest, ForcedCameraPositionHoldsThroughSections) {
    setSections({{false}, {true}});
    PlayState& s = open();
    s.triggerEventNote("Camera Follow Pos", "10", "20");
    runTo(2100);
    EXPECT_EQ(s.camFollow->x, 10);
    EXPECT_EQ(s.camFollow->y, 20);
}

TEST_F(PlayStateCameraTest, TheTutorialZoomsInOnTheOpponentAndOutOnThePlayer) {
    setSections({{true}, {false}, {true}});
    chart->set("song", rt::Value("Tutorial"));
    PlayState& s = open();
    s.camGame->set_zoom(1.3);
    s.moveCamera(false);
    ASSERT_TRUE(s.cameraTwn);
    rt::Ref<px::PxTween> zoomOut = s.cameraTwn;
    EXPECT_NEAR(zoomOut->duration, Conductor::stepCrochet * 4 / 1000, 1e-9);
    // An opponent section while it runs keeps the running zoom.
    s.moveCamera(true);
    EXPECT_EQ(s.cameraTwn.get(), zoomOut.get());
    for (int i = 0; i < 40; ++i) harness->frame(16);
    EXPECT_FALSE(s.cameraTwn);
    EXPECT_NEAR(s.camGame->zoom, 1, 1e-9);
    // Now the opponent zooms in.
    s.moveCamera(true);
    ASSERT_TRUE(s.cameraTwn);
    for (int i = 0; i < 40; ++i) harness->frame(16);
    EXPECT_NEAR(s.camGame->zoom, 1.3, 1e-9);
}

TEST_F(PlayStateCameraTest, OtherSongsNeverZoomHere) {
    setSections({{true}});
    PlayState& s = open();
    s.camGame->set_zoom(1.3);
    s.moveCamera(false);
    s.moveCamera(true);
    EXPECT_FALSE(s.cameraTwn);
}

}  // namespace
