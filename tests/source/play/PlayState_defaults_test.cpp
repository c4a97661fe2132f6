// A play state as construction leaves it, before creation builds the screen: every field by the
// name scripts read it through the class registry, at its start value.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "runtime/Containers.h"
#include "runtime/Path.h"
#include "source/play/PlayState.h"
#include "tests/source/PlayState_support.h"

namespace playdefaults {

// Checks start values by turning a field into a short text and comparing it with the text in a
// table row. The first test builds a play state that no game ever opens, reads it by field name,
// then builds fifty more to sample two values that are drawn anew at construction. The second
// reads fields from the class itself, which outlive any one play state, and so does its reading in
// a separate process. Both tables depend on the text form the static helper produces: change its
// quotes, brackets or order of checks and the expected texts must change with it.
class PlayStateDefaultsTest : public game::testing::PlayStateTest {
protected:
    // A value as a short text: lists and maps by their entries, objects by their presence.
    static std::string shown(const rt::Value& v) {
        // Null is the bare word and strings are quoted, so an absent object, an empty string and a
        // string that spells null give three different texts.
        if (v.isNull()) return "null";
        // Entries go through the same function, so strings inside a list are quoted too. The two
        // lines of the dialogue field become ['blah blah blah','coolswag'], with a comma before
        // every entry but the first and no spaces.
        if (const rt::Array* a = v.array()) {
            std::string out = "[";
            for (int32_t i = 0; i < a->length(); ++i) out += (i ? "," : "") + shown(a->get(i));
            return out + "]";
        }
        // A map's entries are not spelled out; one entry is enough to give {...}, which no row
        // expects. The test for a map stands ahead of the general one for objects so that an empty
        // map gets its own text.
        if (const auto* m = v.as<rt::Map>()) return m->size() == 0 ? "{}" : "{...}";
        if (v.isString()) return "'" + v.asString() + "'";
        // No row expects this word. A field that should still be null but already holds an object
        // therefore fails with "object" against "null".
        if (v.object()) return "object";
        // Numbers and booleans arrive here. A whole number shows no decimal point even in a field
        // that takes fractions: playbackRate, set to 1.5 by another test, starts as "1", while
        // defaultCamZoom shows "1.05".
        return v.toString();
    }
};

// The table is the only list of what is checked, so a field added to the play state needs a row
// here before this test notices it. The checks are EXPECT, not ASSERT: one run reports every wrong
// row, each with its field name.
TEST_F(PlayStateDefaultsTest, AFreshPlayStateHasEveryFieldAtItsStartValue) {
    struct Field {
        const char* name;
        const char* value;
    };
    // Expected values are texts in the helper's format, so a string field needs its inner quotes:
    // '?' for ratingName, but a plain 0 for combo.
    const Field fields[] = {
        // characters
        {"boyfriend", "null"},
        {"dad", "null"},
        {"gf", "null"},
        {"boyfriendGroup", "null"},
        {"dadGroup", "null"},
        {"gfGroup", "null"},
        {"boyfriendMap", "{}"},
        {"dadMap", "{}"},
        {"gfMap", "{}"},
        {"BF_X", "770"},
        {"BF_Y", "100"},
        {"DAD_X", "100"},
        {"DAD_Y", "100"},
        {"GF_X", "400"},
        {"GF_Y", "130"},
        {"boyfriendCameraOffset", "[]"},   // a list: empty until creation fills it
        {"opponentCameraOffset", "[]"},    // a list: empty until creation fills it
        {"girlfriendCameraOffset", "[]"},  // a list: empty until creation fills it
        {"gfSpeed", "1"},
        {"singAnimations", "['singLEFT','singDOWN','singUP','singRIGHT']"},
        {"boyfriendIdleTime", "0"},
        {"boyfriendIdled", "false"},
        // script objects
        {"luaArray", "[]"},
        {"luaDebugGroup", "null"},
        {"variables", "{}"},
        {"modchartTweens", "{}"},
        {"modchartSprites", "{}"},
        {"modchartTimers", "{}"},
        {"modchartSounds", "{}"},
        {"modchartTexts", "{}"},
        {"modchartSaves", "{}"},
        {"runtimeShaders", "{}"},
        {"noteTypeMap", "{}"},
        {"eventPushedMap", "{}"},
        {"precacheList", "{}"},
        // song, notes and timing
        {"curSong", "''"},
        {"vocals", "null"},
        {"songSpeed", "1"},
        {"songSpeedType", "'multiplicative'"},
        {"songSpeedTween", "null"},
        {"playbackRate", "1"},
        {"spawnTime", "2000"},
        {"noteKillOffset", "350"},
        {"notes", "null"},
        {"unspawnNotes", "[]"},
        {"eventNotes", "[]"},
        {"generatedMusic", "false"},
        {"startingSong", "false"},
        {"endingSong", "false"},
        {"songLength", "0"},
        {"songTime", "0"},
        {"previousFrameTime", "0"},
        {"lastReportedPlayheadPosition", "0"},
        {"debugNum", "0"},
        {"updateTime", "true"},
        {"songPercent", "0"},
        // strums and input
        {"strumLine", "null"},
        {"strumLineNotes", "null"},
        {"opponentStrums", "null"},
        {"playerStrums", "null"},
        {"grpNoteSplashes", "null"},
        {"strumsBlocked", "[]"},
        {"keysArray", "[]"},     // a list: empty until creation fills it
        {"controlArray", "[]"},  // a list: empty until creation fills it
        {"keysPressed", "[]"},
        {"debugKeysChart", "[]"},      // a list: empty until creation fills it
        {"debugKeysCharacter", "[]"},  // a list: empty until creation fills it
        {"skipArrowStartTween", "false"},
        // cameras
        {"camGame", "null"},
        {"camHUD", "null"},
        {"camOther", "null"},
        {"camFollow", "null"},
        {"camFollowPos", "null"},
        {"cameraSpeed", "1"},
        {"defaultCamZoom", "1.05"},
        {"camZooming", "false"},
        {"camZoomingMult", "1"},
        {"camZoomingDecay", "1"},
        {"isCameraOnForcedPos", "false"},
        {"cameraTwn", "null"},
        // score, health and rating
        {"health", "1"},
        {"healthGain", "1"},
        {"healthLoss", "1"},
        {"instakillOnMiss", "false"},
        {"cpuControlled", "false"},
        {"practiceMode", "false"},
        {"combo", "0"},
        {"songScore", "0"},
        {"songHits", "0"},
        {"songMisses", "0"},
        {"sicks", "0"},
        {"goods", "0"},
        {"bads", "0"},
        {"shits", "0"},
        {"totalPlayed", "0"},
        {"totalNotesHit", "0"},
        {"ratingsData", "[]"},
        {"ratingName", "'?'"},
        {"ratingPercent", "0"},
        {"ratingFC", "null"},
        {"showCombo", "false"},
        {"showComboNum", "true"},
        {"showRating", "true"},
        // HUD
        {"healthBarBG", "null"},
        {"healthBar", "null"},
        {"timeBarBG", "null"},
        {"timeBar", "null"},
        {"timeTxt", "null"},
        {"scoreTxt", "null"},
        {"scoreTxtTween", "null"},
        {"iconP1", "null"},
        {"iconP2", "null"},
        {"botplayTxt", "null"},
        {"botplaySine", "0"},
        // dialogue, cutscenes and countdown
        {"dialogue", "['blah blah blah','coolswag']"},
        {"dialogueJson", "null"},
        {"orvixDialogue", "null"},
        {"dialogueCount", "0"},
        {"inCutscene", "false"},
        {"skipCountdown", "false"},
        {"introSoundsSuffix", "''"},
        {"startTimer", "null"},
        {"finishTimer", "null"},
        {"countdownReady", "null"},
        {"countdownSet", "null"},
        {"countdownGo", "null"},
        // presence texts
        {"storyDifficultyText", "''"},
        {"detailsText", "''"},
        {"detailsPausedText", "''"},
        // flow flags
        {"paused", "false"},
        {"canPause", "true"},
        {"canReset", "true"},
        {"startedCountdown", "false"},
        {"isDead", "false"},
        {"transitioning", "false"},
        {"achievementObj", "null"},
        {"lastStepHit", "-1"},
        {"lastBeatHit", "-1"},
        // built-in stages
        {"dedodadozBlack", "null"},
        {"dedodadozLight", "null"},
        {"dedodadozSmokes", "null"},
        {"halloweenBG", "null"},
        {"halloweenWhite", "null"},
        {"lightningStrikeBeat", "0"},
        {"lightningOffset", "8"},
        {"zudavoLightsColors", "[]"},  // a list: empty until creation fills it
        {"zudavoWindow", "null"},
        {"zudavoStreet", "null"},
        {"zudavoTrain", "null"},
        {"trainSound", "null"},
        {"trainMoving", "false"},
        {"trainFrameTiming", "0"},
        {"trainCars", "8"},
        {"trainFinishing", "false"},
        {"trainCooldown", "0"},
        {"startedMoving", "false"},
        {"curLight", "-1"},
        {"curLightEvent", "-1"},
        {"blammedLightsBlack", "null"},
        {"zudavoWindowEvent", "null"},
        {"zudavoGlowGradient", "null"},
        {"zudavoGlowParticles", "null"},
        {"limo", "null"},
        {"bgLimo", "null"},
        {"limoMetalPole", "null"},
        {"limoLight", "null"},
        {"limoCorpse", "null"},
        {"limoCorpseTwo", "null"},
        {"grpLimoParticles", "null"},
        {"grpLimoDancers", "null"},
        {"limoKillingState", "0"},
        {"limoSpeed", "0"},
        {"fastCar", "null"},
        {"fastCarCanDrive", "true"},
        {"carTimer", "null"},
        {"upperBoppers", "null"},
        {"bottomBoppers", "null"},
        {"santa", "null"},
        {"heyTimer", "0"},
        {"bgGirls", "null"},
        {"bgGhouls", "null"},
        {"tankWatchtower", "null"},
        {"tankGround", "null"},
        {"tankmanRun", "null"},
        {"foregroundSprites", "null"},
        {"tankX", "400"},
    };
    // The object is only constructed, never handed to a game, so nothing that creation makes
    // exists yet. That is why cameras, strums and HUD parts are expected to be null here.
    rt::Value fresh(rt::make<game::PlayState>());
    for (const Field& f : fields) {
        // Presence is checked apart from the value, so that a row expecting "null" cannot pass
        // merely because its name is misspelt or gone.
        EXPECT_TRUE(rt::hasField(fresh, f.name)) << f.name;
        EXPECT_EQ(shown(rt::getField(fresh, f.name, rt::NullMode::Lenient)), f.value) << f.name;
    }
    // The tank's start on its path is drawn: a whole angle from -90 to 45, a speed from 5 to 7.
    for (int i = 0; i < 50; ++i) {
        // The draw happens at construction, so each pass needs a new object; reading one object
        // fifty times would sample a single draw. There are 45 + 90 + 1 = 136 whole angles in the
        // range, so fifty samples make a wrong bound likely to show, not certain.
        rt::Value another(rt::make<game::PlayState>());
        const double angle = rt::getField(another, "tankAngle").asFloat();
        const double speed = rt::getField(another, "tankSpeed").asFloat();
        // The cast drops any fraction: -12.5 would become -12 and differ, while -12 stays equal.
        // Exact comparison is sound because doubles hold whole numbers of this size exactly.
        EXPECT_EQ(angle, double(int32_t(angle)));
        EXPECT_TRUE(angle >= -90 && angle <= 45) << angle;
        // Both ends are allowed. Unlike the angle, the speed is not required to be whole.
        EXPECT_TRUE(speed >= 5 && speed <= 7) << speed;
    }
}

// Other tests change the class fields; a fresh run of the test program shows them as the game
// starts.
TEST_F(PlayStateDefaultsTest, TheClassFieldsStartAsTheGameStarts) {
    // These rows are read from the class, not from an object. The value of instance is part of the
    // check: null means no play state has registered itself in this process.
    struct Field {
        const char* name;
        const char* value;
    };
    static const Field fields[] = {
        {"STRUM_X", "42"},
        {"STRUM_X_MIDDLESCROLL", "-278"},
        {"curStage", "''"},
        {"isPixelStage", "false"},
        {"isStoryMode", "false"},
        {"storyWeek", "0"},
        {"storyPlaylist", "[]"},
        {"storyDifficulty", "1"},
        {"prevCamFollow", "null"},
        {"prevCamFollowPos", "null"},
        {"changedDifficulty", "false"},
        {"chartingMode", "false"},
        {"campaignScore", "0"},
        {"campaignMisses", "0"},
        {"seenCutscene", "false"},
        {"deathCounter", "0"},
        {"daPixelZoom", "6"},
        {"instance", "null"},
        {"lastRating", "null"},
        {"lastCombo", "null"},
        {"lastScore", "[]"},
        {"startOnTime", "0"},
    };
    // The threadsafe style starts the test program again for this one test instead of forking the
    // current process, which would carry over whatever earlier tests wrote to the class. The
    // fixture's SetUp still runs in the new process before the values are read.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // An EXPECT failing inside the child would not fail the parent test, so mismatches are
    // gathered in a string such as "storyWeek is 3; ", written to stderr and turned into exit code
    // 1. No mismatch gives code 0, the only one accepted. ratingStuff is checked just for being a
    // list of ten rows, not for what they hold.
    EXPECT_EXIT(
        {
            std::string wrong;
            const rt::Value type = rt::resolveClass("PlayState");
            for (const Field& f : fields)
                if (std::string v = shown(rt::getField(type, f.name, rt::NullMode::Lenient)); v != f.value)
                    wrong += std::string(f.name) + " is " + v + "; ";
            const rt::Value ranks = rt::getField(type, "ratingStuff", rt::NullMode::Lenient);
            if (!ranks.isArray() || ranks.array()->length() != 10) wrong += "ratingStuff has not 10 rows; ";
            std::fprintf(stderr, "%s", wrong.c_str());
            std::exit(wrong.empty() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace playdefaults
