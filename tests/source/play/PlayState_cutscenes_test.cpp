// Story openings on the manual clock: which opening creation picks, the tank intros' timelines
// (what each step shows and when the countdown starts), the school intro before "thorns", the
// song's dialogue files read at creation, and the cutscenes' sprites destroyed with their owner.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "px/PxG.h"
#include "px/PxSprite.h"
#include "px/animation/PxAnimation.h"
#include "px/animation/PxAnimationController.h"
#include "runtime/Containers.h"
#include "source/data/ClientPrefs.h"
#include "source/data/WeekData.h"
#include "source/play/CutsceneHandler.h"
#include "source/play/GameOverSubstate.h"
#include "source/play/PlayState.h"
#include "source/play/PlayStateAccess.h"
#include "tests/source/PlayState_support.h"

using game::ClientPrefs;
using game::CutsceneHandler;
using game::PlayState;

namespace {

class PlayStateCutscenesTest : public game::testing::PlayStateTest {
protected:
    // A story song on `stage` with the fixture's cutscene-ready girlfriend and player.
    PlayState& openStory(const char* song, const char* stage = "plain", bool story = true) {
        setChart({});
        chart->set("song", rt::Value(song));
        chart->set("stage", rt::Value(stage));
        chart->set("player1", rt::Value("bf-cutscene"));
        chart->set("gfVersion", rt::Value("gf-cutscene"));
        game::PlayStateAccess::isStoryMode = story;
        return open();
    }

    CutsceneHandler* cutscene(PlayState& s) {
        for (int32_t i = 0; i < s.members->length(); ++i)
            if (auto* h = dynamic_cast<CutsceneHandler*>(s.memberAt(i))) return h;
        return nullptr;
    }

    // Frames of 20 ms until the cutscene's own clock reaches `time` (or it ends).
    void runCutsceneTo(CutsceneHandler& h, double time) {
        for (int i = 0; i < 5000 && !h.ended() && h.cutsceneTime < time; ++i) harness->frame(20);
    }

    void seconds(double s) {
        for (int i = 0; i < int(std::lround(s * 50)); ++i) harness->frame(20);
    }

    static bool shown(PlayState& s, px::PxBasic* b) {
        for (int32_t i = 0; i < s.members->length(); ++i)
            if (s.memberAt(i) == b) return true;
        return false;
    }

    static int32_t layer(PlayState& s, px::PxBasic* b) {
        for (int32_t i = 0; i < s.members->length(); ++i)
            if (s.memberAt(i) == b) return i;
        return -1;
    }

    static std::string anim(px::PxSprite& sprite) {
        return sprite.animation ? sprite.animation->get_name().value_or("") : "";
    }
};

bool near(double a, double b) {
    return std::abs(a - b) < 1e-6;
}

TEST_F(PlayStateCutscenesTest, CreationPicksTheOpeningOncePerStoryWeek) {
    struct Case {
        const char* song;
        bool story;
        bool seen;
        bool countdownAtOnce;
        bool tankIntro;
    };
    const Case cases[] = {
        {"Ugh", false, false, true, false},  // free play: always the countdown
        {"Ugh", true, true, true, false},    // a retry in the story week
        {"Ugh", true, false, false, true},   // the tank intro
        {"Stress", true, false, false, true},
        {"Senpai", true, false, false, false},   // the school intro
        {"Monster", true, false, false, false},  // the white flash
        {"Winter Horrorland", true, false, false, false},
        {"Tutorial", true, false, true, false},  // no opening of its own
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.song) + (c.story ? " story" : " free play") + (c.seen ? " seen" : ""));
        PlayState::seenCutscene = c.seen;
        PlayState& s = openStory(c.song, "plain", c.story);
        EXPECT_EQ(s.startedCountdown, c.countdownAtOnce);
        EXPECT_EQ(cutscene(s) != nullptr, c.tankIntro);
        EXPECT_EQ(PlayState::seenCutscene, c.story);
        harness.reset();
        state = nullptr;
        PlayState::seenCutscene = false;
        game::PlayStateAccess::isStoryMode = false;
    }
}

TEST_F(PlayStateCutscenesTest, FlashAndLightsOpeningsHideTheHudThenCount) {
    struct Case {
        const char* song;
        double hudBack;    // seconds until the HUD shows again
        double countdown;  // seconds until the countdown starts
    };
    // The flash fades over 1 s after 0.1 s; the lights come on at 0.8 s and the zoom takes 2.5 s.
    const Case cases[] = {{"Monster", 1.1, 1.1}, {"Winter Horrorland", 0.8, 3.3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.song);
        PlayState& s = openStory(c.song);
        const int32_t members = s.members->length();
        auto* cover = dynamic_cast<px::PxSprite*>(s.memberAt(members - 1));
        ASSERT_TRUE(cover);
        rt::Ref<px::PxSprite> keep(cover);
        EXPECT_TRUE(s.inCutscene);
        EXPECT_FALSE(s.camHUD->visible);
        seconds(c.hudBack - 0.1);
        EXPECT_FALSE(s.camHUD->visible);
        EXPECT_FALSE(s.startedCountdown);
        seconds(0.2);
        EXPECT_TRUE(s.camHUD->visible);
        // The cover is taken off and destroyed once its part is over.
        EXPECT_FALSE(shown(s, keep.get()));
        EXPECT_TRUE(keep->destroyed());
        seconds(c.countdown - c.hudBack - 0.2);
        EXPECT_EQ(s.startedCountdown, c.countdown == c.hudBack);
        seconds(0.2);
        EXPECT_TRUE(s.startedCountdown);
        EXPECT_FALSE(s.inCutscene);
        harness.reset();
        state = nullptr;
        PlayState::seenCutscene = false;
    }
}

TEST_F(PlayStateCutscenesTest, TankIntrosHoldTheCountdownUntilTheirEnd) {
    struct Case {
        const char* song;
        double endTime;
    };
    const Case cases[] = {{"Ugh", 12}, {"Guns", 11.5}, {"Stress", 35.5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.song);
        PlayState& s = openStory(c.song, "tank");
        rt::Ref<CutsceneHandler> h(cutscene(s));
        ASSERT_TRUE(h);
        EXPECT_EQ(h->endTime, c.endTime);
        EXPECT_EQ(h->objects->length(), 6);
        // The talking captain, behind the opponent, with the song's own frames.
        rt::Ref<px::PxSprite> talker(h->object(0));
        EXPECT_TRUE(talker->frames);
        EXPECT_GE(layer(s, talker.get()), 0);
        EXPECT_LT(layer(s, talker.get()), layer(s, s.dadGroup.get()));
        EXPECT_FALSE(s.inCutscene);
        EXPECT_FALSE(s.camHUD->visible);
        EXPECT_TRUE(near(s.dadGroup->alpha, 0.00001));

        runCutsceneTo(*h, c.endTime - 0.05);
        EXPECT_FALSE(s.startedCountdown);
        EXPECT_FALSE(h->ended());
        runCutsceneTo(*h, c.endTime);
        EXPECT_TRUE(h->ended());
        EXPECT_TRUE(s.startedCountdown);
        EXPECT_TRUE(s.camHUD->visible);
        EXPECT_EQ(s.dadGroup->alpha, 1);
        EXPECT_FALSE(s.boyfriend->animation->finishCallback);
        EXPECT_FALSE(s.gf->animation->finishCallback);
        // The cutscene took its sprites with it, shown or not.
        EXPECT_EQ(h->objects->length(), 0);
        EXPECT_TRUE(talker->destroyed());
        EXPECT_FALSE(shown(s, h.get()));
        harness.reset();
        state = nullptr;
        PlayState::seenCutscene = false;
    }
}

TEST_F(PlayStateCutscenesTest, UghMovesTheCameraToThePlayerAndBack) {
    PlayState& s = openStory("Ugh", "tank");
    rt::Ref<CutsceneHandler> h(cutscene(s));
    ASSERT_TRUE(h);
    px::PxSprite* talker = h->object(0);
    EXPECT_EQ(anim(*talker), "wellWell");
    EXPECT_TRUE(near(s.camGame->zoom, s.defaultCamZoom * 1.2));
    const double x = s.dad->x + 280, y = s.dad->y + 170;
    EXPECT_EQ(s.camFollow->x, x);
    EXPECT_EQ(s.camFollow->y, y);
    EXPECT_TRUE(s.precacheList->exists(rt::Value("bfBeep")));

    runCutsceneTo(*h, 2.95);
    EXPECT_EQ(s.camFollow->x, x);
    runCutsceneTo(*h, 3);
    EXPECT_EQ(s.camFollow->x, x + 750);
    EXPECT_EQ(s.camFollow->y, y + 100);
    runCutsceneTo(*h, 4.5);
    EXPECT_EQ(s.boyfriend->currentAnimName(), "singUP");
    EXPECT_TRUE(s.boyfriend->specialAnim);
    runCutsceneTo(*h, 6);
    EXPECT_EQ(s.camFollow->x, x);
    EXPECT_EQ(s.camFollow->y, y);
    EXPECT_EQ(anim(*talker), "killYou");
}

TEST_F(PlayStateCutscenesTest, GunsKeepsTheGirlfriendCryingUntilTheEnd) {
    PlayState& s = openStory("Guns", "tank");
    rt::Ref<CutsceneHandler> h(cutscene(s));
    ASSERT_TRUE(h);
    EXPECT_EQ(anim(*h->object(0)), "tightBars");
    EXPECT_EQ(h->object(0)->x, -20 + 40);
    EXPECT_EQ(h->object(0)->y, 320 + 10);
    EXPECT_TRUE(s.boyfriend->animation->get_finished());

    runCutsceneTo(*h, 3.95);
    EXPECT_NE(s.gf->currentAnimName(), "sad");
    runCutsceneTo(*h, 4);
    EXPECT_EQ(s.gf->currentAnimName(), "sad");
    // Two frames at 24 per second: each finish starts it again.
    runCutsceneTo(*h, 9);
    EXPECT_EQ(s.gf->currentAnimName(), "sad");
    EXPECT_FALSE(s.gf->animation->get_finished());
    runCutsceneTo(*h, 11.5);
    EXPECT_TRUE(h->ended());
    EXPECT_NE(s.gf->currentAnimName(), "sad");  // she dances again
}

TEST_F(PlayStateCutscenesTest, StressPlaysTheTurnAndTheZoomBacks) {
    // Where the stage puts its foreground when no cutscene moves it.
    openStory("Stress", "tank", false);
    ASSERT_TRUE(state->foregroundSprites && state->foregroundSprites->length > 0);
    const double foregroundY = state->foregroundSprites->member(0)->y;
    harness.reset();
    state = nullptr;

    PlayState& s = openStory("Stress", "tank");
    rt::Ref<CutsceneHandler> h(cutscene(s));
    ASSERT_TRUE(h);
    std::vector<rt::Ref<px::PxSprite>> sprites;
    for (int32_t i = 0; i < h->objects->length(); ++i) sprites.emplace_back(h->object(i));
    px::PxSprite &talker = *sprites[0], &second = *sprites[1], &gunpoint = *sprites[2], &turning = *sprites[3],
                 &pico = *sprites[4], &bfDouble = *sprites[5];
    auto foregroundMoved = [&] { return s.foregroundSprites->member(0)->y - foregroundY; };

    // Set-up: the girlfriend and the player hidden behind their stand-ins, the foreground down.
    EXPECT_TRUE(near(s.gfGroup->alpha, 0.00001));
    EXPECT_TRUE(near(s.boyfriendGroup->alpha, 0.00001));
    EXPECT_EQ(s.camFollow->x, s.dad->x + 400);
    EXPECT_EQ(talker.x, -20 - 54);
    EXPECT_EQ(anim(talker), "godEffingDamnIt");
    EXPECT_TRUE(near(second.alpha, 0.000001));
    EXPECT_EQ(anim(gunpoint), "dance");
    EXPECT_TRUE(shown(s, &gunpoint));
    EXPECT_TRUE(near(turning.alpha, 0.00001));
    EXPECT_TRUE(turning.animation->get_paused());
    EXPECT_TRUE(near(pico.alpha, 0.00001));
    EXPECT_TRUE(pico.frames);  // baked from the texture-atlas export
    EXPECT_TRUE(bfDouble.animation->get_finished());
    EXPECT_TRUE(shown(s, &bfDouble));
    EXPECT_EQ(foregroundMoved(), 100);

    // 15.2 s: the girlfriend turns; the turn hands over to Pico, then to the girlfriend again.
    runCutsceneTo(*h, 15.2);
    EXPECT_FALSE(gunpoint.visible);
    EXPECT_EQ(turning.alpha, 1);
    EXPECT_EQ(anim(turning), "dieBitch");
    runCutsceneTo(*h, 15.4);
    EXPECT_EQ(anim(turning), "getRektLmao");
    EXPECT_EQ(turning.offset->x, 224);
    EXPECT_EQ(turning.offset->y, 445);
    for (int i = 0; i < 50 && turning.visible; ++i) harness->frame(20);
    EXPECT_FALSE(turning.visible);
    EXPECT_EQ(pico.alpha, 1);
    EXPECT_EQ(anim(pico), "anim");
    EXPECT_EQ(s.boyfriendGroup->alpha, 1);
    EXPECT_FALSE(bfDouble.visible);
    EXPECT_EQ(s.boyfriend->currentAnimName(), "bfCatch");
    runCutsceneTo(*h, 16.2);
    EXPECT_FALSE(pico.visible);
    EXPECT_EQ(s.gfGroup->alpha, 1);
    // After the catch the player rests on the last frame of his idle, and stays there.
    EXPECT_EQ(s.boyfriend->currentAnimName(), "idle");
    EXPECT_TRUE(s.boyfriend->animation->get_finished());

    // 17.5 s: the first zoom-back leaves the foreground down.
    runCutsceneTo(*h, 17.5);
    EXPECT_EQ(s.camFollow->x, 630);
    EXPECT_EQ(s.camFollowPos->x, 630);
    EXPECT_EQ(s.camFollowPos->y, 425);
    EXPECT_EQ(s.camGame->zoom, 0.8);
    EXPECT_EQ(s.cameraSpeed, 1);
    EXPECT_EQ(foregroundMoved(), 100);

    runCutsceneTo(*h, 19.45);
    EXPECT_TRUE(near(second.alpha, 0.000001));
    runCutsceneTo(*h, 19.5);
    EXPECT_EQ(second.alpha, 1);
    EXPECT_EQ(anim(second), "lookWhoItIs");
    EXPECT_FALSE(talker.visible);
    runCutsceneTo(*h, 20);
    EXPECT_EQ(s.camFollow->x, s.dad->x + 500);
    EXPECT_EQ(s.camFollow->y, s.dad->y + 170);

    runCutsceneTo(*h, 31.2);
    EXPECT_EQ(s.boyfriend->currentAnimName(), "singUPmiss");
    EXPECT_EQ(s.cameraSpeed, 12);
    EXPECT_EQ(s.camFollow->x, s.boyfriend->x + 280);
    runCutsceneTo(*h, 31.6);
    EXPECT_EQ(s.boyfriend->currentAnimName(), "idle");

    // 32.2 s: the second zoom-back puts the foreground back where the stage had it.
    runCutsceneTo(*h, 32.15);
    EXPECT_EQ(foregroundMoved(), 100);
    runCutsceneTo(*h, 32.2);
    EXPECT_EQ(foregroundMoved(), 0);
    runCutsceneTo(*h, 35.5);
    EXPECT_TRUE(s.startedCountdown);
    for (const auto& sprite : sprites) EXPECT_TRUE(sprite->destroyed());
}

TEST_F(PlayStateCutscenesTest, StressInLowQualityShowsThePausedTurnFromTheStart) {
    ClientPrefs::lowQuality = true;
    PlayState& s = openStory("Stress", "tank");
    rt::Ref<CutsceneHandler> h(cutscene(s));
    ASSERT_TRUE(h);
    px::PxSprite &gunpoint = *h->object(2), &turning = *h->object(3);
    EXPECT_FALSE(gunpoint.frames);
    EXPECT_FALSE(shown(s, &gunpoint));
    EXPECT_EQ(turning.alpha, 1);
    EXPECT_EQ(anim(turning), "dieBitch");
    runCutsceneTo(*h, 10);
    EXPECT_EQ(turning.animation->get_curAnim()->curFrame, 0);
}

TEST_F(PlayStateCutscenesTest, EndingMidCutsceneDestroysItsSprites) {
    PlayState& s = openStory("Ugh", "tank");
    rt::Ref<CutsceneHandler> h(cutscene(s));
    ASSERT_TRUE(h);
    // The second captain is never shown on "ugh": only the cutscene owns it.
    rt::Ref<px::PxSprite> hidden(h->object(1)), talker(h->object(0));
    ASSERT_FALSE(shown(s, hidden.get()));
    runCutsceneTo(*h, 5);
    // Leaving the state (as a switch does) destroys its members, the cutscene among them.
    harness->game->letGoOfState();
    harness.reset();
    state = nullptr;
    EXPECT_TRUE(hidden->destroyed());
    EXPECT_TRUE(talker->destroyed());
    EXPECT_EQ(h->objects->length(), 0);
}

TEST_F(PlayStateCutscenesTest, ThornsRunsTheSpiritThenOpensTheBoxWhenTheSoundEnds) {
    inOwnFolder();
    writeFile("assets/data/thorns/thornsDialogue.txt", ":dad:line one\n:bf:line two\n");
    game::testing::writeOgg("assets/sounds/Senpai_Dies.ogg", 6);
    PlayState& s = openStory("Thorns");
    ASSERT_EQ(s.dialogue->length(), 2);
    EXPECT_TRUE(s.inCutscene);
    EXPECT_FALSE(s.camHUD->visible);
    auto* red = dynamic_cast<px::PxSprite*>(s.memberAt(s.members->length() - 1));
    ASSERT_TRUE(red);
    rt::Ref<px::PxSprite> redCover(red);
    EXPECT_EQ(red->get_width(), px::PxG::width * 2);

    auto spirit = [&]() -> px::PxSprite* {
        auto* last = dynamic_cast<px::PxSprite*>(s.memberAt(s.members->length() - 1));
        return last && last != red ? last : nullptr;
    };
    seconds(2.0);
    EXPECT_FALSE(spirit());
    seconds(0.2);  // 2.2 s: the spirit is in, still transparent
    ASSERT_TRUE(spirit());
    rt::Ref<px::PxSprite> crazy(spirit());
    EXPECT_LT(crazy->alpha, 0.2);
    seconds(2.2);  // 4.4 s: fully shown, its animation and sound started
    EXPECT_EQ(crazy->alpha, 1);
    EXPECT_EQ(anim(*crazy), "idle");
    // The white fade starts 3.2 s after the sound and lasts 1.6 s; the box waits for the sound.
    seconds(5.0);  // 9.4 s
    EXPECT_GT(s.camGame->_fxFadeAlpha, 0.9);
    EXPECT_FALSE(s.camHUD->visible);
    EXPECT_TRUE(shown(s, redCover.get()));
    seconds(1.2);  // 10.6 s: the sound (6 s from 4.2 s) has ended
    EXPECT_FALSE(shown(s, redCover.get()));
    EXPECT_FALSE(shown(s, crazy.get()));
    EXPECT_TRUE(redCover->destroyed());
    EXPECT_TRUE(crazy->destroyed());
    EXPECT_TRUE(s.camHUD->visible);
    bool boxShown = false;
    for (int32_t i = 0; i < s.members->length(); ++i)
        boxShown = boxShown || dynamic_cast<game::DialogueBox*>(s.memberAt(i));
    EXPECT_TRUE(boxShown);
    EXPECT_FALSE(s.startedCountdown);
}

TEST_F(PlayStateCutscenesTest, ThornsWithoutABoxStillShowsTheHudAndCounts) {
    setChart({});
    chart->set("song", rt::Value("Thorns"));
    PlayState& s = open();
    s.startedCountdown = false;
    s.schoolIntro(nullptr);
    EXPECT_FALSE(s.camHUD->visible);
    auto* red = dynamic_cast<px::PxSprite*>(s.memberAt(s.members->length() - 1));
    rt::Ref<px::PxSprite> redCover(red);
    seconds(2.0);
    EXPECT_FALSE(s.camHUD->visible);
    seconds(0.2);
    EXPECT_TRUE(s.camHUD->visible);
    EXPECT_FALSE(shown(s, redCover.get()));
    EXPECT_TRUE(redCover->destroyed());
}

TEST_F(PlayStateCutscenesTest, CreationReadsTheSongsDialogueFiles) {
    struct Case {
        const char* json;  // null: no file
        const char* text;
        bool parsed;
        int32_t lines;  // without a text file, the two stand-in lines
    };
    const Case cases[] = {
        {R"({"dialogue": [{"portrait": "bf", "text": "hi"}]})", ":bf:hi\n:dad:yo\n", true, 2},
        {"{not json", nullptr, false, 2},
        {R"({"dialogue": []})", ":dad:only line\n", false, 1},
        {nullptr, nullptr, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json ? c.json : "(no files)");
        inOwnFolder();
        std::filesystem::remove_all("assets/data");
        if (c.json) writeFile("assets/data/talk/dialogue.json", c.json);
        if (c.text) writeFile("assets/data/talk/talkDialogue.txt", c.text);
        PlayState& s = openStory("Talk", "plain", false);
        EXPECT_EQ(s.dialogueJson.record() != nullptr, c.parsed);
        EXPECT_EQ(s.dialogue->length(), c.lines);
        EXPECT_TRUE(s.startedCountdown);
        harness.reset();
        state = nullptr;
    }
}

}  // namespace

namespace {

// Creation names the story week for presence and gives "stress" the game-over character that holds
// the girlfriend, also when the chart names its own girlfriend.
TEST_F(PlayStateCutscenesTest, CreationNamesTheWeekAndTheStressGameOver) {
    auto week = game::WeekData::createWeekFile();
    week.record()->set("weekName", rt::Value("Tank Week"));
    game::WeekData::weeksLoaded->set(rt::Value("tankWeek"),
                                     rt::Value(rt::make<game::WeekData>(week, std::string("tankWeek"))));
    game::WeekData::weeksList->push(rt::Value("tankWeek"));
    game::PlayStateAccess::storyWeek = game::WeekData::weeksList->length() - 1;
    struct Case {
        const char* song;
        bool story;
        const char* details;
        const char* deadCharacter;
    } cases[] = {
        {"Stress", true, "Story Mode: Tank Week", "bf-holding-gf-dead"},
        {"Stress", false, "Freeplay", "bf-holding-gf-dead"},
        {"Ugh", true, "Story Mode: Tank Week", "bf-dead"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.song) + (c.story ? " story" : " free play"));
        PlayState::seenCutscene = true;
        PlayState& s = openStory(c.song, "plain", c.story);
        EXPECT_EQ(s.detailsText, c.details);
        EXPECT_EQ(s.detailsPausedText, std::string("Paused - ") + c.details);
        EXPECT_EQ(game::GameOverSubstate::characterName, c.deadCharacter);
        harness.reset();
        state = nullptr;
        game::PlayStateAccess::isStoryMode = false;
    }
    game::WeekData::reset();
    game::PlayStateAccess::storyWeek = 0;
}

}  // namespace
