// PlayState: the end of a song (the leftover-note penalty, achievements, the score, then the next
// song of the week, the story screen or free play) and the achievement checks and pop-up.
#include <cmath>

#include "px/PxG.h"
#include "px/addons/transition/PxTransitionableState.h"
#include "px/util/PxSave.h"
#include "px/util/PxTimer.h"
#include "runtime/Path.h"
#include "runtime/Trace.h"
#include "source/data/Achievements.h"
#include "source/data/CoolUtil.h"
#include "source/data/Highscore.h"
#include "source/data/Song.h"
#include "source/data/WeekData.h"
#include "source/menus/CustomFadeTransition.h"
#include "source/menus/FreeplayState.h"
#include "source/menus/LoadingState.h"
#include "source/menus/MenuAudio.h"
#include "source/menus/PelwickStoryState.h"
#include "source/menus/StoryMenuState.h"
#include "source/play/Conductor.h"
#include "source/play/PlayState.h"
#include "source/play/PlayState.internal.h"

namespace game {

using namespace playstate;

namespace {

// The ids the end of a song asks about, in the order they are granted.
const std::vector<std::string> kEndOfSongAchievements = {
    "week1_nomiss", "week2_nomiss", "week3_nomiss", "week4_nomiss", "week5_nomiss", "week6_nomiss", "week7_nomiss",
    "ur_bad",       "ur_good",      "hype",         "two_keys",     "toastie",      "debugger"};

// Stops a fade of the music that a screen started (the next screen plays it at its own volume).
void cancelMusicFade() {
    // There may be no music playing, and a sound need not have a fade, so both are tested. The
    // handle is dropped after the cancel so that a later call finds nothing to stop.
    px::PxSound* m = MenuAudio::music();
    if (m && m->fadeTween) {
        m->fadeTween->cancel();
        m->fadeTween = nullptr;
    }
}

bool practiceUsed() {
    return gameplayFlag("practice") || gameplayFlag("botplay");
}

}  // namespace

// Can run several times for one song. A pass that shows an achievement stops there, and
// achievementEnd calls in again once the pop-up is gone. The pass that finds nothing more to grant
// goes on to the scripts, the score and the next screen.
void PlayState::endSong() {
    if (!startingSong) {
        // The penalty counts opponent notes and notes that cost nothing to let pass as well.
        const double bound = songLength - Conductor::safeZoneOffset;
        // Notes on screen and notes not yet spawned live in separate containers, so both are
        // walked. With healthLoss at 1, ten leftover notes cost 0.5 health, half of the starting
        // value of 1.
        if (notes)
            notes->forEachAlive([this, bound](px::PxBasic* b) {
                if (static_cast<Note*>(b)->strumTime < bound) health -= 0.05 * healthLoss;
            });
        for (const auto& n : unspawnNotes)
            if (n->strumTime < bound) health -= 0.05 * healthLoss;
        // A death here leaves before endingSong is set, so the song does not count as ended and no
        // score is saved.
        if (doDeathCheck()) return;
    }
    for (px::PxBasic* part : std::initializer_list<px::PxBasic*>{timeBarBG.get(), timeBar.get(), timeTxt.get()})
        if (part) part->set_visible(false);
    canPause = false;
    // achievementEnd resumes the ending only while this is true and inCutscene is false, so both
    // are set before a pop-up can start.
    endingSong = true;
    camZooming = false;
    inCutscene = false;
    updateTime = false;
    // deathCounter and seenCutscene are static and outlive this state, so they are cleared here
    // for the next song.
    deathCounter = 0;
    seenCutscene = false;

    // A pop-up on show ends the song again when it is gone; each pass shows at most one.
    if (achievementObj) return;
    // The id is already unlocked when it comes back, so the next pass skips it and finds the
    // following one.
    if (std::optional<std::string> id = checkForAchievement(kEndOfSongAchievements)) {
        startAchievement(*id);
        return;
    }

    rt::Value ret = callOnLuas("onEndSong", list({}), false);
    // A script that answers Function_Stop holds back the score and the screen change. The
    // transitioning test keeps a second call from saving and switching twice.
    if (ret == rt::Value(PlayScript::Function_Stop) || transitioning) return;
    if (chartField("validScore").asBool()) {
        // A rating that is not a number is saved as 0.
        const double rating = std::isnan(ratingPercent) ? 0 : ratingPercent;
        Highscore::saveScore(chartField("song").toString(), songScore, PlayStateAccess::storyDifficulty, rating);
    }
    set_playbackRate(1);

    if (chartingMode) {
        // A song played from the chart editor goes back to it.
        transitioning = true;
        if (onSongEnded) onSongEnded(*this);
        openChartEditor();
        return;
    }

    if (PlayStateAccess::isStoryMode)
        endStorySong();
    else
        endFreeplaySong();
    // After "eggnog" the switch is still 1.5 seconds away; this flag stops another endSong from
    // getting through in the meantime.
    transitioning = true;
}

void PlayState::endStorySong() {
    campaignScore += songScore;
    campaignMisses += songMisses;
    // The front entry is the song just played. Erasing from an empty list would be undefined
    // behaviour, hence the length test.
    if (storyPlaylist->length() > 0) storyPlaylist->items.erase(storyPlaylist->items.begin());

    auto backToStoryMenu = [this] {
        WeekData::loadTheFirstEnabledMod();
        MenuAudio::playMusic("freakyMenu", 1);
        cancelMusicFade();
        if (px::PxTransitionableState::skipNextTransIn) CustomFadeTransition::nextCamera = nullptr;
        if (onSongEnded) onSongEnded(*this);
        MusicBeatState::switchState(rt::make<PelwickStoryState>().get());
    };
    if (storyPlaylist->length() == 0) {
        backToStoryMenu();
        // A week played with practice or botplay still returns to the menu, but is neither marked
        // as completed nor given a week score.
        if (!practiceUsed()) {
            const int32_t week = PlayStateAccess::storyWeek;
            if (WeekData::weeksList && week >= 0 && week < WeekData::weeksList->length())
                StoryMenuState::weekCompleted->set(WeekData::weeksList->get(week), rt::Value(true));
            if (chartField("validScore").asBool())
                Highscore::saveWeekScore(WeekData::getWeekFileName().value_or(""), campaignScore,
                                         PlayStateAccess::storyDifficulty);
            if (px::PxSave* save = px::PxG::save.get(); save && save->data.record()) {
                rt::setField(save->data, "weekCompleted", rt::Value(StoryMenuState::weekCompleted));
                save->flush();
            }
        }
        // Cleared when the week is over, not between its songs: a difficulty change in one song
        // still rules out the no-miss achievement at the end of the week.
        changedDifficulty = false;
        return;
    }

    const std::string suffix = CoolUtil::getDifficultyFilePath();
    const std::string next = storyPlaylist->get(0).toString();
    RT_TRACE("LOADING NEXT SONG");
    RT_TRACE(Paths::formatToSongPath(next) + suffix);
    // Without its chart the week cannot go on: playing the current chart again would pass for the
    // next song.
    rt::Value nextChart;
    // The chart is loaded before the current chart, the music or the transition flags are touched,
    // so a failure can still return to the menu from an unchanged state.
    try {
        nextChart = Song::loadFromJson(next + suffix, next);
    } catch (const rt::Exception& e) {
        RT_TRACE("Could not load the next song " + next + suffix + ": " + e.value().toString() +
                 "; back to the story menu");
        backToStoryMenu();
        changedDifficulty = false;
        return;
    }
    // Taken from the song that just ended, so it must be read before SONG is replaced below.
    const bool lightsOut = Paths::formatToSongPath(chartField("song").toString()) == "eggnog";
    if (lightsOut) {
        // The sprite starts about one screen up and left and is three screens wide and high. At a
        // zoom of 1 and a width of 1280 it spans -1280 to 2560. The zero scroll factor keeps it in
        // place when the camera moves.
        auto black = rt::make<px::PxSprite>(-px::PxG::width * px::PxCamera::defaultZoom,
                                            -px::PxG::height * px::PxCamera::defaultZoom);
        black->makeGraphic(px::PxG::width * 3, px::PxG::height * 3, int32_t(0xFF000000));
        black->scrollFactor->set(0, 0);
        add(black.get());
        camHUD->set_visible(false);
        playSound("Lights_Shut_off", 1);
    }
    px::PxTransitionableState::skipNextTransIn = true;
    px::PxTransitionableState::skipNextTransOut = true;
    // The next play state takes over where the camera looks, as plain values: this state's
    // objects go with it.
    prevCamFollow = rt::make<px::PxPoint>(camFollow->x, camFollow->y);
    prevCamFollowPos = rt::make<px::PxObject>(camFollowPos->x, camFollowPos->y, 1, 1);
    // Must be set before goOn builds the next PlayState, which plays this chart.
    PlayStateAccess::SONG = nextChart;
    if (px::PxSound* m = music()) m->stop();

    auto goOn = [this] {
        cancelMusicFade();
        if (onSongEnded) onSongEnded(*this);
        MusicBeatState::switchState(LoadingState::getNextState(rt::make<PlayState>().get(), false));
    };
    if (lightsOut) {
        nextSongTimer = rt::make<px::PxTimer>();
        // The callback holds its own copy of goOn because the local one is gone when it fires. The
        // timer is kept in a field.
        nextSongTimer->start(1.5, [goOn](px::PxTimer&) { goOn(); });
    } else {
        goOn();
    }
}

void PlayState::endFreeplaySong() {
    RT_TRACE("WENT BACK TO FREEPLAY??");
    WeekData::loadTheFirstEnabledMod();
    cancelMusicFade();
    if (px::PxTransitionableState::skipNextTransIn) CustomFadeTransition::nextCamera = nullptr;
    if (onSongEnded) onSongEnded(*this);
    MusicBeatState::switchState(rt::make<FreeplayState>().get());
    MenuAudio::playMusic("freakyMenu", 1);
    changedDifficulty = false;
}

std::optional<std::string> PlayState::checkForAchievement(const std::vector<std::string>& ids) {
    if (chartingMode) return std::nullopt;
    const bool practice = practiceUsed();
    const std::optional<std::string> weekFile = WeekData::getWeekFileName();
    for (const std::string& id : ids) {
        // Under cpuControlled no id is granted, not even "toastie", whose own condition looks only
        // at settings.
        if (Achievements::isAchievementUnlocked(id) || cpuControlled) continue;
        bool weekDone = false;
        // The id must contain the week's file name and end in "nomiss": "week1_nomiss" fits a week
        // file "week1". The size test keeps size() - 6 from wrapping round on a short id.
        if (weekFile && id.find(*weekFile) != std::string::npos && id.size() >= 6 &&
            id.compare(id.size() - 6, 6, "nomiss") == 0) {
            // Relies on running before endStorySong. This song's misses are not yet in
            // campaignMisses, so the two are added, and the song is still in the playlist, so a
            // length of 1 means the last song of the week.
            weekDone = PlayStateAccess::isStoryMode && songMisses + campaignMisses < 1 &&
                       CoolUtil::difficultyString() == "HARD" && storyPlaylist->length() <= 1 && !changedDifficulty &&
                       !practice;
        }
        bool earned = false;
        if (id == "ur_bad") {
            // A rating that is not a number fails this comparison and the one for "ur_good", so it
            // earns neither.
            earned = ratingPercent < 0.2 && !practiceMode;
        } else if (id == "ur_good") {
            earned = ratingPercent >= 1 && !practice;
        } else if (id == "roadkill_enthusiast") {
            earned = Achievements::henchmenDeath >= 100;
        } else if (id == "oversinging") {
            earned = boyfriend && boyfriend->holdTimer >= 10 && !practice;
        } else if (id == "hype") {
            earned = !boyfriendIdled && !practice;
        } else if (id == "two_keys") {
            // Counts the lanes flagged as pressed: true, false, true, false gives 2 and passes,
            // and so does a song with no key pressed.
            earned = !practice && std::count(keysPressed.begin(), keysPressed.end(), true) <= 2;
        } else if (id == "toastie") {
            earned = !ClientPrefs::shaders && ClientPrefs::lowQuality && !ClientPrefs::globalAntialiasing;
        } else if (id == "debugger") {
            earned = Paths::formatToSongPath(chartField("song").toString()) == "test" && !practice;
        }
        if (earned || weekDone) {
            Achievements::unlockAchievement(id);
            return id;
        }
    }
    return std::nullopt;
}

void PlayState::startAchievement(const std::string& id) {
    achievementObj = rt::make<AchievementObject>(id, camOther);
    // The end of the pop-up leads back to endSong through achievementEnd.
    achievementObj->onFinish = [this] { achievementEnd(); };
    add(achievementObj.get());
    RT_TRACE("Giving achievement " + id);
}

void PlayState::achievementEnd() {
    // Cleared first, because endSong returns at once while a pop-up is set. A pop-up that ends in
    // mid-song goes no further than this.
    achievementObj = nullptr;
    if (endingSong && !inCutscene) endSong();
}

}  // namespace game
