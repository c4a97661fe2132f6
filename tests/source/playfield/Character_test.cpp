// Characters from their files (sparrow, packer and texture-atlas sheets, a mod's copy, missing and
// broken files), their offsets, dance tempo and side, holds, special animations and follow-ups,
// and the player's miss and death steps.
#include "source/characters/Character.h"

#include <gtest/gtest.h>

#include "Playfield_support.h"
#include "px/animation/PxAnimation.h"
#include "px/animation/PxAnimationController.h"
#include "source/characters/Boyfriend.h"
#include "source/data/Paths.h"
#include "source/data/SettingsAccess.h"
#include "source/play/Conductor.h"

namespace game {
namespace {

using testing::PlayfieldTest;

class CharacterTest : public PlayfieldTest {};

std::string animName(const px::PxSprite& s) {
    return s.animation->get_name().value_or("");
}

TEST_F(CharacterTest, CharacterFilesGiveSheetAnimationsAndOffsets) {
    struct Case {
        const char* name;
        std::string image;
        std::vector<std::string> animations;
        int32_t danceEvery;
        double jsonScale;
        bool flipX;
        bool missAnimations;
        bool antialiasing;
        std::string firstPose;
        std::vector<double> firstOffset;
    };
    const Case cases[] = {
        {"bf",
         "characters/BOYFRIEND",
         {"idle", "singLEFT", "singLEFTmiss", "firstDeath", "deathLoop"},
         2,
         1,
         true,
         true,
         true,
         "idle",
         {-5, 0}},
        // Its miss pose has no offsets, so it does not count.
        {"dad",
         "characters/DADDY",
         {"idle", "singUP", "singDOWN", "singUPmiss", "hey", "hey-loop"},
         2,
         1,
         false,
         false,
         true,
         "idle",
         {0, 0}},
        {"gf",
         "characters/GF_assets",
         {"danceLeft", "danceRight", "singLEFT"},
         1,
         0.5,
         false,
         false,
         true,
         "danceRight",
         {0, 0}},
        {"boxer", "characters/boxer", {"idle"}, 2, 1, false, false, false, "idle", {1, 2}},
        // Both a packer text and a texture-atlas export: the export wins.
        {"puppet", "characters/puppet", {"idle", "singUP"}, 2, 1, false, false, true, "idle", {0, 0}},
        // No file: the default character's, under the asked name.
        {"nobody",
         "characters/BOYFRIEND",
         {"idle", "singLEFT", "singLEFTmiss", "firstDeath", "deathLoop"},
         2,
         1,
         true,
         true,
         true,
         "idle",
         {-5, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto ch = rt::make<Character>(0, 0, c.name);
        EXPECT_EQ(ch->curCharacter, c.name);
        EXPECT_EQ(ch->imageFile, c.image);
        ASSERT_NE(ch->frames, nullptr);
        for (const auto& a : c.animations) EXPECT_TRUE(ch->animation->exists(a)) << a;
        EXPECT_EQ(ch->danceEveryNumBeats, c.danceEvery);
        EXPECT_EQ(ch->jsonScale, c.jsonScale);
        EXPECT_EQ(ch->flipX, c.flipX);
        EXPECT_EQ(ch->originalFlipX, c.flipX);
        EXPECT_EQ(ch->hasMissAnimations, c.missAnimations);
        EXPECT_EQ(ch->antialiasing, c.antialiasing);
        EXPECT_EQ(animName(*ch), c.firstPose);
        EXPECT_EQ(ch->offset->x, c.firstOffset[0]);
        EXPECT_EQ(ch->offset->y, c.firstOffset[1]);
    }

    auto dad = rt::make<Character>(0, 0, "dad");
    EXPECT_EQ(dad->positionArray, (std::vector<double>{10, -20}));
    EXPECT_EQ(dad->cameraPosition, (std::vector<double>{150, -5}));
    EXPECT_EQ(dad->healthIcon, std::optional<std::string>("dad"));
    EXPECT_DOUBLE_EQ(dad->singDuration, 6.1);
    dad->playAnim("singUP");
    EXPECT_EQ(dad->offset->x, -6);
    EXPECT_EQ(dad->offset->y, 50);
    // A name without an animation warns, keeps the pose and moves the offset to (0, 0).
    dad->playAnim("nothing");
    EXPECT_EQ(animName(*dad), "singUP");
    EXPECT_EQ(dad->offset->x, 0);

    // The girlfriend's 50-pixel frames at scale 0.5: 25 wide, hitbox recomputed.
    auto gf = rt::make<Character>(0, 0, "gf");
    EXPECT_EQ(gf->get_width(), 25);
    EXPECT_EQ(gf->animation->getByName("danceLeft")->get_numFrames(), 6);

    // Texture-atlas frames are the baked labels.
    auto puppet = rt::make<Character>(0, 0, "puppet");
    puppet->playAnim("singUP");
    EXPECT_EQ(puppet->animation->get_curAnim()->get_numFrames(), 2);
    EXPECT_EQ(puppet->offset->y, 8);
}

TEST_F(CharacterTest, ModFilesBrokenFilesAndSmoothing) {
    Paths::currentModDirectory = "spooky";
    auto modded = rt::make<Character>(0, 0, "dad");
    EXPECT_EQ(modded->healthIcon, std::optional<std::string>("spooky-dad"));
    EXPECT_FALSE(modded->animation->exists("singUP"));
    Paths::currentModDirectory = "";

    // A broken file reads as the default character's; a name that leaves the tree too.
    auto broken = rt::make<Character>(0, 0, "broken");
    EXPECT_EQ(broken->imageFile, "characters/BOYFRIEND");
    auto escaping = rt::make<Character>(0, 0, "../../secret");
    EXPECT_EQ(escaping->imageFile, "characters/BOYFRIEND");

    // Smoothing off in the settings wins over the file.
    SettingsAccess::setSetting("globalAntialiasing", rt::Value(false));
    EXPECT_FALSE(rt::make<Character>(0, 0, "dad")->antialiasing);
}

TEST_F(CharacterTest, DancingSidesAndTempo) {
    auto gf = rt::make<Character>(0, 0, "gf");
    EXPECT_TRUE(gf->danced);
    gf->dance();
    EXPECT_EQ(animName(*gf), "danceLeft");
    gf->dance();
    EXPECT_EQ(animName(*gf), "danceRight");
    // Her sing poses move her dance side.
    gf->playAnim("singLEFT");
    EXPECT_TRUE(gf->danced);
    gf->playAnim("singUP");
    EXPECT_FALSE(gf->danced);
    auto dad = rt::make<Character>(0, 0, "dad");
    bool before = dad->danced;
    dad->playAnim("singUP");
    EXPECT_EQ(dad->danced, before);

    // A tempo set by a caller keeps its ratio when the dance mode changes.
    gf->danceEveryNumBeats = 4;
    gf->idleSuffix = "-none";
    gf->recalculateDanceIdle();
    EXPECT_EQ(gf->danceEveryNumBeats, 8);
    gf->idleSuffix = "";
    gf->recalculateDanceIdle();
    EXPECT_EQ(gf->danceEveryNumBeats, 4);
    gf->danceEveryNumBeats = 1;
    gf->idleSuffix = "-none";
    gf->recalculateDanceIdle();
    EXPECT_EQ(gf->danceEveryNumBeats, 2);

    // Beats the play state dances on; an interval of 0 or less counts as every beat.
    struct Case {
        int32_t every, beat;
        bool dances;
    };
    const Case beats[] = {{2, 4, true}, {2, 5, false}, {1, 7, true}, {0, 7, true}, {-3, 5, true}};
    for (const auto& c : beats) {
        dad->danceEveryNumBeats = c.every;
        EXPECT_EQ(dad->dancesOnBeat(c.beat), c.dances) << c.every << " " << c.beat;
    }
}

TEST_F(CharacterTest, SingHoldsSpecialAnimationsAndFollowUps) {
    Conductor::changeBPM(120);  // 125 ms steps: a pose with sing_duration 6.1 holds 0.83875 s
    auto dad = rt::make<Character>(0, 0, "dad");
    dad->playAnim("singUP", true);
    dad->update(0.8);
    EXPECT_EQ(animName(*dad), "singUP");
    dad->update(0.05);
    EXPECT_EQ(animName(*dad), "idle");
    EXPECT_EQ(dad->holdTimer, 0);

    // A timed "hey" ends with its timer, scaled by the playback rate.
    playState()->set("playbackRate", rt::Value(2.0));
    dad->playAnim("hey", true);
    dad->specialAnim = true;
    dad->heyTimer = 0.6;
    dad->dance();
    EXPECT_EQ(animName(*dad), "hey");  // no dancing during a special animation
    dad->update(0.1);
    dad->update(0.1);
    EXPECT_EQ(animName(*dad), "hey");
    dad->update(0.11);
    EXPECT_EQ(dad->heyTimer, 0);
    EXPECT_EQ(animName(*dad), "idle");
    EXPECT_FALSE(dad->specialAnim);

    // Without a timer "hey" runs out and its follow-up starts, which ends the special animation.
    dad->playAnim("hey", true);
    dad->specialAnim = true;
    for (int i = 0; i < 10; ++i) dad->update(1.0 / 24);
    EXPECT_FALSE(dad->specialAnim);

    auto other = rt::make<Character>(0, 0, "dad");
    other->playAnim("hey", true);
    for (int i = 0; i < 3; ++i) other->update(1.0 / 24);
    EXPECT_EQ(animName(*other), "hey");
    other->update(0.1);
    other->update(0);
    EXPECT_EQ(animName(*other), "hey-loop");

    // In the editor nothing of this runs.
    other->debugMode = true;
    other->playAnim("singUP", true);
    other->update(5);
    EXPECT_EQ(animName(*other), "singUP");
}

TEST_F(CharacterTest, PlayerMissesAndDeath) {
    auto bf = rt::make<Boyfriend>(0, 0);
    EXPECT_TRUE(bf->isPlayer);
    EXPECT_FALSE(bf->flipX);  // the file's flip, mirrored once for the player
    EXPECT_TRUE(bf->originalFlipX);

    bf->playAnim("singLEFT", true);
    bf->update(0.5);
    bf->update(0.5);
    EXPECT_EQ(animName(*bf), "singLEFT");  // the player never returns by itself
    EXPECT_DOUBLE_EQ(bf->holdTimer, 1);

    bf->playAnim("singLEFTmiss", true);
    bf->update(0.05);
    EXPECT_GT(bf->holdTimer, 1);  // a miss pose still counts as singing
    for (int i = 0; i < 3; ++i) bf->update(0.05);
    EXPECT_EQ(animName(*bf), "idle");
    bf->update(0);
    EXPECT_EQ(bf->holdTimer, 0);

    bf->playAnim("firstDeath", true);
    for (int i = 0; i < 5; ++i) bf->update(0.05);
    EXPECT_EQ(animName(*bf), "firstDeath");
    bf->startedDeath = true;
    bf->update(0);
    EXPECT_EQ(animName(*bf), "deathLoop");
}

}  // namespace
}  // namespace game
