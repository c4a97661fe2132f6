// The song-flow, character and camera callbacks as a song's script uses them: every case opens
// the song afresh and runs its steps, each a snippet of Lua, its answer, some milliseconds on the
// manual clock, then what the player would see: the screen that runs, the notes left, the
// characters' places and animations, where the camera looks and the effects of the cameras.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "px/PxCamera.h"
#include "px/PxG.h"
#include "px/sound/PxSound.h"
#include "px/system/frontEnds/SoundFrontEnd.h"
#include "source/characters/Character.h"
#include "source/data/Achievements.h"
#include "source/data/Paths.h"
#include "source/menus/CustomFadeTransition.h"
#include "source/menus/FreeplayState.h"
#include "source/menus/StoryMenuState.h"
#include "source/play/Conductor.h"
#include "source/play/PlayStateAccess.h"
#include "tests/source/scripting/LuaPlay_support.h"

namespace songcases {

using Look = std::function<std::string()>;
using game::testing::LuaStep;

// Fields are filled by position, so a case that needs a later one has to write out those before
// it: the case that passes kHoldCountdown also spells an empty note list and false for story.
struct Case {
    const char* what;
    std::vector<LuaStep> steps;
    std::vector<game::testing::ChartNote> notes = {};
    bool story = false;
    // A third script of the song, when the case needs one.
    const char* script = nullptr;
};

// What stops the countdown once, as a script that shows its own intro would.
const char* const kHoldCountdown = R"(
local held = false
function onStartCountdown()
    if not held then
        held = true
        return Function_Stop
    end
end
)";

// The helpers turn the running game into short texts, so that one expected string covers a whole
// situation. They read from two places: state is the song that start opened, harness->state() is
// the screen that runs now. After a restart or an exit these are different objects, and both are
// still looked at.
class SongCallbacksTest : public game::testing::LuaPlayTest {
public:
    // The screen that runs now: "song" (the one opened), "new song", "free play", "story menu".
    std::string screen() const {
        px::PxState* now = harness->state();
        // The pointer is compared before the casts because a restarted song is a PlayState too:
        // only a PlayState other than the opened one is a "new song". With no state running, the
        // casts fail and the name is "other".
        std::string name = now == state.get()                         ? "song"
                           : dynamic_cast<game::PlayState*>(now)      ? "new song"
                           : dynamic_cast<game::FreeplayState*>(now)  ? "free play"
                           : dynamic_cast<game::StoryMenuState*>(now) ? "story menu"
                                                                      : "other";
        // Whatever substate is open counts as a transition here; fadeCamera is the helper that
        // checks its type.
        return name + (now && now->subState ? " under a transition" : "");
    }
    // The camera the fade of a running transition is drawn on.
    std::string fadeCamera() const {
        // A screen must be running when this is called. After a switch it is the new screen's
        // substate that is looked at, so a story menu reached at once gives "no fade".
        auto* fade = dynamic_cast<game::CustomFadeTransition*>(harness->state()->subState.get());
        if (!fade) return ", no fade";
        rt::Ref<px::PxCameraList> on = fade->transBlack ? fade->transBlack->get_cameras() : nullptr;
        // The camera list must hold exactly one camera and that must be camOther. A fade without
        // its black sprite, or one drawn on several cameras, reads as "other cameras".
        return on && on->length() == 1 && on->get(0).as<px::PxCamera>() == state->camOther.get()
                   ? ", fade over camOther"
                   : ", fade over other cameras";
    }
    // Notes are counted in both places they can be, the waiting list and the group on screen,
    // because endSong has to empty both. A negative count of living notes is shown as 0.
    std::string notesLeft() const {
        return "unspawned " + std::to_string(state->unspawnNotes.size()) + ", spawned " +
               std::to_string(state->notes->countLiving() < 0 ? 0 : state->notes->countLiving());
    }
    // A null character and one that has played no animation both read "none", so dances can
    // describe a song that lacks one of the three.
    static std::string anim(game::Character* c) {
        return c && c->animation->get_name() ? *c->animation->get_name() : "none";
    }
    std::string dances() const {
        return "bf " + anim(state->boyfriend.get()) + ", dad " + anim(state->dad.get()) + ", gf " +
               anim(state->gf.get());
    }
    // Which side the camera's follow point is on: the opponent stands left of the player.
    std::string follows() const {
        // The dividing line lies halfway between the two midpoints. With the opponent's at 400 and
        // the player's at 900 it is 650, so a follow point at 500 is the opponent's; one exactly
        // on the line counts as the player's.
        const double between = (state->dad->getMidpoint()->x + state->boyfriend->getMidpoint()->x) / 2;
        return state->camFollow->x < between ? "opponent" : "player";
    }
    // Adds a part for each effect that is running and nothing for the others, so an idle camera is
    // just its name. The buffer is reused, which is why each part is appended to the result before
    // the next is formatted.
    static std::string effects(const char* name, const px::PxCamera& c) {
        char text[160] = "";
        std::string out = name;
        // The shake duration is the time left, not the length asked for: a shake of 1 second reads
        // 0.488 after 512 ms, and one of 0.25 seconds is no longer listed.
        if (c._fxShakeDuration > 0) {
            std::snprintf(text, sizeof text, " shake %g for %g axes %d", c._fxShakeIntensity, c._fxShakeDuration,
                          c._fxShakeAxes);
            out += text;
        }
        // A flash is judged by its alpha, since its duration keeps the full length while it runs:
        // after 512 ms a flash of 1 second still reads "for 1", while one of 0.25 seconds has
        // gone.
        if (c._fxFlashAlpha > 0) {
            std::snprintf(text, sizeof text, " flash %08X for %g", uint32_t(c._fxFlashColor), c._fxFlashDuration);
            out += text;
        }
        // Both values must be above 0, so a fade that has a duration but no alpha yet is left out.
        // The direction is part of the text because cameraFade is expected to fade out to the
        // colour.
        if (c._fxFadeDuration > 0 && c._fxFadeAlpha > 0) {
            std::snprintf(text, sizeof text, " fade %s %08X for %g", c._fxFadeIn ? "in" : "out",
                          uint32_t(c._fxFadeColor), c._fxFadeDuration);
            out += text;
        }
        return out;
    }
    // The order game, hud, other is fixed and all three are always named, so each expected text
    // also proves that the cameras a call did not name stayed idle.
    std::string cameras() const {
        return effects("game", *state->camGame) + "; " + effects("hud", *state->camHUD) + "; " +
               effects("other", *state->camOther);
    }

protected:
    // The base class is set up first, and the test moves to its own folder before any file is
    // written, because the paths under mods are relative.
    void SetUp() override {
        LuaPlayTest::SetUp();
        inOwnFolder();
        // The menu music needs a real file here: the exit cases check that the music playing is
        // the sound Paths gives for this name.
        game::testing::writeOgg("mods/music/freakyMenu.ogg", 2);
        // Unlocked already, so that the end of a song goes on at once.
        for (const char* id : {"hype", "two_keys", "debugger", "ur_bad"})
            game::Achievements::achievementsMap->set(rt::Value(id), rt::Value(true));
    }

    // Runs each case on a song of its own. Whatever the song reads while it opens, the story flag
    // and the third script, has to be in place before start, and whatever outlives the song is put
    // back after stop, so that the cases do not depend on their order.
    void runCases(const std::vector<Case>& cases) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            game::PlayStateAccess::isStoryMode = c.story;
            if (c.script) writeFile("mods/scripts/third.lua", c.script);
            start(c.notes);
            // A fatal assertion inside start only leaves start itself, so it is checked for here
            // before the steps use the song.
            if (HasFatalFailure()) return;
            runSteps(c.steps);
            stop();
            // Removing a file that does not exist is no error, so this also serves the cases
            // without a script. A script left behind would be there for the next case, where
            // kHoldCountdown would stop its countdown.
            std::filesystem::remove("mods/scripts/third.lua");
            // The story flag and the other statics belong to the class, not to the song, so
            // closing the song does not reset them.
            game::PlayStateAccess::isStoryMode = false;
            game::PlayState::resetStatics();
        }
    }
};

TEST_F(SongCallbacksTest, EventsCountdownAndTheEndRestartAndExitOfTheSong) {
    // The looks capture the fixture and read state only when called, so one set of them serves
    // every case although each case opens a new song.
    const Look kScreen = [this] { return screen(); };
    const Look gfSpeed = [this] { return std::to_string(state->gfSpeed); };
    // Three decimals hide the rounding of sums such as 0.9 + 0.1, which has to read 1.000.
    const Look zooms = [this] {
        char text[64];
        std::snprintf(text, sizeof text, "%.3f %.3f", state->camGame->zoom, state->camHUD->zoom);
        return std::string(text);
    };
    // Two separate facts: whether the countdown was started, and whether the song position has
    // reached 0. A stopped countdown reads "waiting before the song".
    const Look countdown = [this] {
        return std::string(state->startedCountdown ? "counting" : "waiting") +
               (game::Conductor::songPosition < 0 ? " before the song" : " in the song");
    };
    const Look notes = [this] { return notesLeft(); };
    const Look leaving = [this] {
        px::PxSound* music = px::SoundFrontEnd::get()->music.get();
        // Being loaded is not enough: the music must play, loop and be the menu's own sound. The
        // null check comes first because there may be no music at all.
        const bool menuMusic =
            music && music->get_playing() && music->looped && music->_sound == game::Paths::music("freakyMenu");
        // The screen and the fade come from what runs now, while transitioning is read from the
        // song that was left. chartingMode adds text only when set, so the expected texts also
        // prove that an exit does not leave it on.
        return screen() + (menuMusic ? ", menu music" : ", no menu music") + fadeCamera() +
               (state->transitioning ? ", leaving" : "") + (game::PlayState::chartingMode ? ", charting" : "");
    };
    // A step with empty code only lets time pass or looks. heard() gives the hooks recorded since
    // it was last asked: the countdown case expects a single onStartCountdown at each of its two
    // calls. There the held script stops the first countdown, so the song waits until the step
    // calls startCountdown itself. The 16 ms steps tell what happens at once from what goes
    // through the fade, which is over after 2000 ms.
    runCases({
        {"a built-in event is applied and every script hears it, its values as texts",
         {{"return triggerEvent('Set GF Speed', 3)", "true", 0, gfSpeed, "3"},
          {"return heard()", "onEvent:Set GF Speed:3:", 0, [this] { return lua("return heard()", true); },
           "onEvent:Set GF Speed:3:"},
          {"return getProperty('camGame.zoom'), triggerEvent('Add Camera Zoom', 0.1, 0.2)", "0.9,true", 0, zooms,
           "1.000 1.200"},
          {"return triggerEvent('Hey!', 'BF', 1.5)", "true", 0,
           [this] {
               return std::string(state->boyfriend->specialAnim ? "special " : "") +
                      std::to_string(state->boyfriend->heyTimer);
           },
           "special 1.500000"}}},
        {"an event that is not built in only reaches the scripts; booleans arrive as texts",
         {{"return triggerEvent('My Event', true, false), heard()", "true,onEvent:My Event:true:false", 0, nullptr, ""},
          {"", "", 0, [this] { return lua("return heard()", true); }, "onEvent:My Event:true:false"}}},
        {"startCountdown starts a countdown a script stopped; once started it only tells the scripts again",
         {{"", "", 0, countdown, "waiting before the song"},
          {"return startCountdown(), heard()", "true,onStartCountdown", 32, countdown, "counting before the song"},
          {"return getSongPosition() < 0, startCountdown(), heard()", "true,true,onStartCountdown", 0, countdown,
           "counting before the song"}},
         {},
         false,
         kHoldCountdown},
        {"getSongPosition follows the song's clock through the countdown into the song",
         {{"return getSongPosition() < 0", "true", 3000, nullptr, ""},
          {"return getSongPosition() > 0", "true", 0, nullptr, ""}}},
        {"endSong removes every note left and ends the song as the game does: the hook, then free play",
         {{"", "", 0, notes, "unspawned 2, spawned 0"},
          {"return endSong(), heard()", "true,onEndSong", 0, notes, "unspawned 0, spawned 0"},
          {"", "", 2000, kScreen, "free play"}},
         {{1500, 0}, {3000, 1}}},
        {"restartSong with the flag makes the song anew at once, silent until then",
         {{"return restartSong(true)", "true", 0, [this] { return std::string(state->paused ? "paused" : "running"); },
           "paused"},
          {"", "", 16, kScreen, "new song"}}},
        {"restartSong without the flag runs through the fade first",
         {{"return restartSong()", "true", 16, kScreen, "song under a transition"},
          {"", "", 2000, kScreen, "new song"}}},
        {"exitSong leaves free play for the list after the fade, with the menu music, no end hook",
         {{"return exitSong(), heard()", "true,", 16, leaving,
           "song under a transition, menu music, fade over camOther, leaving"},
          {"", "", 2000, kScreen, "free play"}}},
        {"exitSong with the flag leaves a story song for the story menu at once, over no camera",
         {{"return exitSong(true)", "true", 16, leaving, "story menu, menu music, no fade, leaving"}},
         {},
         true},
    });
}

TEST_F(SongCallbacksTest, CharactersMoveDanceAndPreload) {
    // The group and the character are both shown for gf because setCharacterX has to carry the
    // character along: moving the group from 100 to 150 moves gf.x by the same 50.
    const Look places = [this] {
        char text[96];
        std::snprintf(text, sizeof text, "gf group %g, gf %g; dad group %g; bf group y %g", state->gfGroup->x,
                      state->gf->x, state->dadGroup->x, state->boyfriendGroup->y);
        return std::string(text);
    };
    const Look dancing = [this] { return dances(); };
    // Prints the keys of the three character maps, so a character added to the wrong list shows up
    // under the wrong name.
    const Look lists = [this] {
        std::string out;
        // Only the first entry spells out its type; the loop takes the pair type from it and the
        // two braced entries convert to that.
        for (const auto& [name, map] :
             {std::pair{"bf", state->boyfriendMap}, {"dad", state->dadMap}, {"gf", state->gfMap}}) {
            out += std::string(out.empty() ? "" : "; ") + name + ":";
            for (const auto& [key, c] : map->entries()) out += " " + key.toString();
        }
        return out;
    };
    // Names that match no kind fall to the player, and ' dad' with its leading space is such a
    // name. So 'anyone' overwrites the 77 set for 'player' with 88, and 'opponent' adds to the
    // player's list; puppet is added there twice but listed once. In the geometry case the
    // midpoint is 300 + 100 / 2 = 350 and 40 + 60 / 2 = 70.
    runCases({
        {"the kinds of the position callbacks: gf and girlfriend, dad and opponent in any case, else the player",
         {{"setCharacterX('gf', 100) return getCharacterX('girlfriend'), getCharacterX('GF')", "100,100", 0, nullptr,
           ""},
          {"local gfAt = getProperty('gf.x') setCharacterX('GirlFriend', 150) "
           "return getProperty('gf.x') - gfAt",
           "50", 0, nullptr, ""},
          {"setCharacterX('Opponent', -40) setCharacterY('player', 77) setCharacterY('anyone', 88) "
           "return getCharacterX('dad'), getCharacterY('boyfriend'), getCharacterX(' dad') == getCharacterX('bf')",
           "-40,88,true", 0, places, "gf group 150, gf 150; dad group -40; bf group y 88"}}},
        {"characterDance: dad only as dad, opponent makes the player dance",
         {{"playAnim('boyfriend', 'singLEFT', true) playAnim('dad', 'singUP', true) playAnim('gf', 'singLEFT', true)",
           "", 0, dancing, "bf singLEFT, dad singUP, gf singLEFT"},
          {"characterDance('opponent')", "", 0, dancing, "bf idle, dad singUP, gf singLEFT"},
          {"characterDance('DAD') characterDance('girlfriend')", "", 0, dancing, "bf idle, dad idle, gf danceLeft"}}},
        {"addCharacterToList: dad's list only for dad, the girlfriend's for gf, else the player's",
         {{"addCharacterToList('puppet', 'opponent') addCharacterToList('boxer', 'dad') "
           "addCharacterToList('puppet', 'GF') addCharacterToList('puppet', 'bf')",
           "", 0, lists, "bf: puppet; dad: boxer; gf: puppet"}}},
        {"sprite geometry: hitbox and frame centres, the screen position, 0 for what is not a sprite",
         {{"setProperty('boyfriend.x', 300) setProperty('boyfriend.y', 40) setProperty('boyfriend.width', 100) "
           "setProperty('boyfriend.height', 60) setProperty('camGame.scroll.x', 50) setProperty('camGame.scroll.y', 0) "
           "return getMidpointX('boyfriend'), getMidpointY('boyfriend'), getScreenPositionX('boyfriend') == 300 - 50 * "
           "getProperty('boyfriend.scrollFactor.x'), getGraphicMidpointX('boyfriend') == 300 + "
           "getProperty('boyfriend.frameWidth') / 2",
           "350,70,true,true", 0, nullptr, ""},
          {"return getMidpointX('nobody'), getMidpointY('health'), getGraphicMidpointX('camGame'), "
           "getScreenPositionY('nobody')",
           "0,0,0,0", 0, nullptr, ""}}},
    });
}

TEST_F(SongCallbacksTest, CamerasFollowShakeFlashAndFade) {
    const Look looking = [this] { return follows(); };
    const Look effectsNow = [this] { return cameras(); };
    // Most looks come with 0 ms, before an effect has moved on. The expected colours show that
    // text without 0x gets FF put before it and is not padded: 'FFFFFF' gives FFFFFFFF, but '255'
    // gives 000FF255. Text with 0x is taken as it stands, so 0x00FFFFFF keeps an alpha of 0. The
    // second flash and the second fade change nothing because they are not forced, whereas a
    // second shake replaces the first without any flag.
    runCases({
        {"cameraSetTarget: exactly dad points at the opponent, every other text at the player",
         {{"return cameraSetTarget('dad')", "true", 0, looking, "opponent"},
          {"return cameraSetTarget('Dad')", "false", 0, looking, "player"},
          {"return cameraSetTarget('dad'), cameraSetTarget()", "true,false", 0, looking, "player"}}},
        {"cameraShake by camera name, forced over a running shake, on both axes",
         {{"cameraShake('HUD', 0.05, 0.5) cameraShake('', 0.02, 0.25)", "", 0, effectsNow,
           "game shake 0.02 for 0.25 axes 17; hud shake 0.05 for 0.5 axes 17; other"},
          {"cameraShake('hud', 0.01, 1) cameraShake('game', 0.03, 0.25)", "", 0, effectsNow,
           "game shake 0.03 for 0.25 axes 17; hud shake 0.01 for 1 axes 17; other"},
          {"", "", 512, effectsNow, "game; hud shake 0.01 for 0.488 axes 17; other"}}},
        {"cameraFlash: the colour text rule; a running flash is kept unless forced",
         {{"cameraFlash('other', 'FFFFFF', 0.5)", "", 0, effectsNow, "game; hud; other flash FFFFFFFF for 0.5"},
          {"cameraFlash('Other', '0x00FFFFFF', 1)", "", 0, effectsNow, "game; hud; other flash FFFFFFFF for 0.5"},
          {"cameraFlash('camOther', '0x00FFFFFF', 1, true) cameraFlash('', '', 0.25)", "", 0, effectsNow,
           "game flash 000000FF for 0.25; hud; other flash 00FFFFFF for 1"},
          {"", "", 512, effectsNow, "game; hud; other flash 00FFFFFF for 1"}}},
        {"cameraFade: out to the colour; a running fade is kept unless forced",
         {{"cameraFade('hud', '000000', 1)", "", 0, effectsNow, "game; hud fade out FF000000 for 1; other"},
          {"cameraFade('camhud', 'FF0000', 1)", "", 0, effectsNow, "game; hud fade out FF000000 for 1; other"},
          {"cameraFade('hud', '255', 0.5, true)", "", 0, effectsNow, "game; hud fade out 000FF255 for 0.5; other"}}},
    });
}

}  // namespace songcases
