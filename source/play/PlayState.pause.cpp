// PlayState: pausing, the freeze under a sub-state and the resume, window focus and death.
//
// Opening any sub-state while `paused` freezes what runs on its own clock (the music and voices,
// the countdown and end timers, the scroll-speed tween, the fast car's timer, the characters'
// colour tweens and the scripts' tweens and timers); closing it undoes the freeze in the same order.
#include <functional>

#include "px/PxG.h"
#include "px/system/frontEnds/SoundFrontEnd.h"
#include "px/tweens/PxTween.h"
#include "px/util/PxTimer.h"
#include "source/data/ClientPrefs.h"
#include "source/play/Conductor.h"
#include "source/play/GameOverSubstate.h"
#include "source/play/PauseSubState.h"
#include "source/play/PlayState.h"
#include "source/scripting/ScriptSession.h"
#include "source/startup/DiscordClient.h"
#include "source/startup/Main.h"

namespace game {

namespace {

// The music when one is loaded; a music object without a sound is no music.
px::PxSound* loadedMusic() {
    px::SoundFrontEnd* front = px::SoundFrontEnd::get();
    px::PxSound* m = front ? front->music.get() : nullptr;
    return m && m->_sound ? m : nullptr;
}

void setTweenActive(rt::Object* object, bool active) {
    if (auto* tween = dynamic_cast<px::PxTween*>(object)) tween->set_active(active);
}

// The tweens and then the timers the state's scripts started, each map in its own order. The
// session keeps them by tag; the timers' map is read by its registered name, so a session that
// starts no timers has none.
void forScriptTweensAndTimers(ScriptSession* session, const std::function<void(rt::Object*)>& action) {
    if (!session) return;
    for (const auto& [tag, tween] : session->modchartTweens->entries()) action(tween.object());
    const rt::ClassInfo* cls = session->classInfo();
    const rt::FieldInfo* timersField = cls ? cls->findField("modchartTimers") : nullptr;
    if (!timersField) return;
    if (auto* timers = timersField->get(*session).as<rt::Map>())
        for (const auto& [tag, timer] : timers->entries()) action(timer.object());
}

void setScriptClocksActive(ScriptSession* session, bool active) {
    forScriptTweensAndTimers(session, [active](rt::Object* object) {
        if (auto* timer = dynamic_cast<px::PxTimer*>(object))
            timer->active = active;
        else
            setTweenActive(object, active);
    });
}

// Milliseconds of the song still to play, as the presence counts them down.
double timeLeftIn(const PlayState& play) {
    return play.songLength - Conductor::songPosition - ClientPrefs::noteOffset;
}

}  // namespace

void PlayState::songPresence(const std::string& details, std::optional<double> timeLeft) const {
    const std::string state = PlayStateAccess::songText("song") + " (" + storyDifficultyText + ")";
    const auto icon = iconP2 ? std::optional<std::string>(iconP2->getCharacter()) : std::nullopt;
    if (!timeLeft) return DiscordClient::changePresence(details, state, icon);
    DiscordClient::changePresence(details, state, icon, true, *timeLeft);
}

void PlayState::openPauseMenu() {
    persistentUpdate = false;
    persistentDraw = true;
    paused = true;
    if (px::PxSound* m = loadedMusic()) {
        m->pause();
        if (vocals) vocals->pause();
    }
    double x = 0, y = 0;
    if (boyfriend) {
        auto place = boyfriend->getScreenPosition();
        x = place->x;
        y = place->y;
    }
    openSubState(rt::make<PauseSubState>(x, y).get());
    songPresence(detailsPausedText);
}

void PlayState::openSubState(px::PxSubState* subState) {
    if (paused) {
        if (px::PxSound* m = loadedMusic()) {
            m->pause();
            if (vocals) vocals->pause();
        }
        for (px::PxTimer* timer : {startTimer.get(), finishTimer.get()})
            if (timer && !timer->finished) timer->active = false;
        if (songSpeedTween) songSpeedTween->set_active(false);
        if (carTimer) carTimer->active = false;
        for (Character* character : {static_cast<Character*>(boyfriend.get()), gf.get(), dad.get()})
            if (character) setTweenActive(character->colorTween.get(), false);
        setScriptClocksActive(scriptSession.get(), false);
    }
    MusicBeatState::openSubState(subState);
}

void PlayState::closeSubState() {
    if (paused) {
        if (loadedMusic() && !startingSong) resyncVocals();
        for (px::PxTimer* timer : {startTimer.get(), finishTimer.get()})
            if (timer && !timer->finished) timer->active = true;
        if (songSpeedTween) songSpeedTween->set_active(true);
        // Finished or not: the fast car's timer drops itself when it fires.
        if (carTimer) carTimer->active = true;
        for (Character* character : {static_cast<Character*>(boyfriend.get()), gf.get(), dad.get()})
            if (character) setTweenActive(character->colorTween.get(), true);
        setScriptClocksActive(scriptSession.get(), true);
        paused = false;
        callOnLuas("onResume", rt::newArray({}));
        if (startTimer && startTimer->finished)
            songPresence(detailsText, timeLeftIn(*this));
        else
            songPresence(detailsText);
    }
    MusicBeatState::closeSubState();
}

void PlayState::onFocusLost() {
    if (health > 0 && !paused) songPresence(detailsPausedText);
    MusicBeatState::onFocusLost();
}

void PlayState::onFocus() {
    if (health > 0 && !paused) {
        if (Conductor::songPosition > 0)
            songPresence(detailsText, timeLeftIn(*this));
        else
            songPresence(detailsText);
    }
    MusicBeatState::onFocus();
}

void PlayState::cancelMusicFadeTween() {
    px::SoundFrontEnd* front = px::SoundFrontEnd::get();
    px::PxSound* m = front ? front->music.get() : nullptr;
    if (!m) return;
    if (m->fadeTween) m->fadeTween->cancel();
    m->fadeTween = nullptr;
}

bool PlayState::doDeathCheck(bool skipHealthCheck) {
    if (!(((skipHealthCheck && instakillOnMiss) || health <= 0) && !practiceMode && !isDead)) return false;
    rt::Value ret = callOnLuas("onGameOver", rt::newArray({}), false);
    if (ret == rt::Value(PlayScript::Function_Stop)) return false;

    boyfriend->stunned = true;
    ++deathCounter;
    paused = true;
    if (vocals) vocals->stop();
    if (px::PxSound* m = loadedMusic()) m->stop();
    persistentUpdate = false;
    persistentDraw = false;

    auto place = boyfriend->getScreenPosition();
    const std::vector<double>& offsets = boyfriend->positionArray;
    const double x = place->x - (offsets.size() > 0 ? offsets[0] : 0);
    const double y = place->y - (offsets.size() > 1 ? offsets[1] : 0);
    openSubState(
        rt::make<GameOverSubstate>(x, y, camFollowPos ? camFollowPos->x : 0, camFollowPos ? camFollowPos->y : 0).get());
    // Scripts' tweens and timers go on under the game-over screen: set after the opening, which
    // freezes them as it does under every sub-state opened while paused.
    setScriptClocksActive(scriptSession.get(), true);
    Main::restoreWindowTitle();
    songPresence("Game Over - " + detailsText);
    isDead = true;
    return true;
}

}  // namespace game
