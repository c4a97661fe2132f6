// PlayState: chart events: the preloading an event asks for when the chart is read, firing the
// due events each frame, and the built-in events by name. Every event, built in or not, then
// reaches the scripts through "onEvent".
#include <cmath>
#include <optional>

#include "px/PxG.h"
#include "px/tweens/PxTween.h"
#include "px/tweens/misc/VarTween.h"
#include "runtime/Number.h"
#include "runtime/Text.h"
#include "runtime/Trace.h"
#include "source/data/Song.h"
#include "source/play/Conductor.h"
#include "source/play/PlayState.h"
#include "source/play/PlayState.internal.h"
#include "source/scripting/TavrinLua.h"

namespace game {

using namespace playstate;

namespace {

// A value read as a keyword: trimmed and lower-cased.
std::string keyword(const std::string& value) {
    return rt::toLowerAscii(rt::trim(value));
}

// A value read leniently as a whole number: its leading digits, else 0.
int32_t wholeNumber(const std::string& value) {
    return rt::parseInt(value).value_or(0);
}

// A value read as a number; `fallback` when it is none.
double number(const std::string& value, double fallback) {
    const double v = rt::parseFloat(value);
    return std::isnan(v) ? fallback : v;
}

// The red line of an event's number that is not finite ("Change Scroll Speed: value 1 cannot be
// Infinity"): the event leaves what that number drives as it was.
void refuseEventNumber(PlayState& state, const std::string& event, const std::string& what, double v) {
    state.addTextToDebug(event + ": " + what + " " + rt::NotFinite(what, v).reason(), int32_t(0xFFFF0000));
}

// An event's value as a finite number: `fallback` when it holds none, nothing (after a red line)
// when it reads as an infinity ("1e309", "inf").
std::optional<double> eventNumber(PlayState& state, const std::string& event, const std::string& what,
                                  const std::string& value, double fallback) {
    const double v = number(value, fallback);
    if (std::isfinite(v)) return v;
    refuseEventNumber(state, event, what, v);
    return std::nullopt;
}

// "duration, intensity" read for a camera shake.
void shakeFrom(PlayState& state, px::PxCamera* camera, const std::string& value, const char* which) {
    if (!camera) return;
    const std::vector<std::string> pieces = rt::split(value, ",");
    const std::string what = std::string("value ") + which;
    const auto duration = eventNumber(state, "Screen Shake", what, pieces.empty() ? "" : rt::trim(pieces[0]), 0);
    const auto intensity =
        eventNumber(state, "Screen Shake", what, pieces.size() > 1 ? rt::trim(pieces[1]) : std::string(), 0);
    if (duration && intensity && *duration > 0 && *intensity != 0) camera->shake(*intensity, *duration, nullptr, true);
}

// The character an event's value names: "bf"/"boyfriend" or 1 the player, "gf"/"girlfriend" or 2
// the girlfriend (null when the stage has none), anything else the opponent.
Character* namedCharacter(PlayState& state, const std::string& value) {
    const std::string who = keyword(value);
    if (who == "bf" || who == "boyfriend") return state.boyfriend.get();
    if (who == "gf" || who == "girlfriend") return state.gf.get();
    const int32_t n = wholeNumber(value);
    if (n == 1) return state.boyfriend.get();
    if (n == 2) return state.gf.get();
    return state.dad.get();
}

// Shows the preloaded character `name` of a role in place of `shown` (preloading it first when
// needed); the old one stays in its group, drawn almost invisibly. False when nothing was swapped.
template <class T>
bool swapShown(PlayState& state, rt::Ref<T>& shown, rt::Map& map, const std::string& name, int32_t type) {
    if (!map.exists(rt::Value(name))) state.addCharacterToList(name, type);
    auto* next = map.get(rt::Value(name)).template as<T>();
    if (!next) return false;
    const double alpha = shown->alpha;
    shown->set_alpha(0.00001);
    shown = rt::Ref<T>(next);
    shown->set_alpha(alpha);
    return true;
}

}  // namespace

int32_t PlayState::characterSlot(const std::string& value) {
    const std::string k = keyword(value);
    if (k == "gf" || k == "girlfriend") return 2;
    if (k == "dad" || k == "opponent") return 1;
    return wholeNumber(value);
}

void PlayState::eventPushed(const EventNote& event) {
    if (event.event == "Change Character")
        addCharacterToList(event.value2.value_or(""), characterSlot(event.value1.value_or("")));
    else
        prepareStageEvent(event.event);
    eventPushedMap->set(rt::Value(event.event), rt::Value(true));
}

void PlayState::checkEventNote() {
    // A hook run by an event may change the queue: read it anew on every turn.
    while (!eventNotes.empty() && eventNotes.front().strumTime <= Conductor::songPosition) {
        EventNote event = std::move(eventNotes.front());
        eventNotes.pop_front();
        triggerEventNote(event.event, event.value1.value_or(""), event.value2.value_or(""));
    }
}

void PlayState::triggerEventNote(const std::string& eventName, const std::string& value1, const std::string& value2) {
    // With a constant scroll speed the speed event is dropped whole: no script hears it.
    if (eventName == "Change Scroll Speed" && songSpeedType == "constant") return;
    builtInEvent(eventName, value1, value2);
    // The events on built-in stage props ("Kill Henchmen", "Trigger BG Ghouls", "BG Freaks
    // Expression", the mall crowd's "Hey!").
    stageEvent(eventName, value1, value2);
    callOnLuas("onEvent", list({rt::Value(eventName), rt::Value(value1), rt::Value(value2)}));
}

void PlayState::builtInEvent(const std::string& eventName, const std::string& value1, const std::string& value2) {
    if (eventName == "Hey!") {
        const std::string who = keyword(value1);
        const int32_t side = who == "bf" || who == "boyfriend" || who == "0"    ? 0
                             : who == "gf" || who == "girlfriend" || who == "1" ? 1
                                                                                : 2;
        // A cheer that would last for ever lasts the usual time.
        double time = eventNumber(*this, eventName, "value 2", value2, 0.6).value_or(0.6);
        if (time <= 0) time = 0.6;
        // Playing an animation clears the special flag, so it is set afterwards.
        auto cheer = [time](Character* c, const char* anim) {
            c->playAnim(anim, true);
            c->specialAnim = true;
            c->heyTimer = time;
        };
        if (side != 0) {
            if (dad && startsWith(dad->curCharacter, "gf"))
                cheer(dad.get(), "cheer");
            else if (gf)
                cheer(gf.get(), "cheer");
        }
        if (side != 1 && boyfriend) cheer(boyfriend.get(), "hey");
    } else if (eventName == "Set GF Speed") {
        gfSpeed = std::max(1, wholeNumber(value1));
    } else if (eventName == "Add Camera Zoom") {
        px::PxCamera* game = dynamic_cast<px::PxCamera*>(px::PxG::camera.get());
        if (ClientPrefs::camZooms && game && game->zoom < 1.35) {
            // A zoom that would reach an infinity is left as it is.
            auto add = [&](px::PxCamera& camera, const std::string& value, const char* what, double fallback) {
                const std::optional<double> by = eventNumber(*this, eventName, what, value, fallback);
                if (!by) return;
                const double zoom = camera.zoom + *by;
                if (std::isfinite(zoom))
                    camera.set_zoom(zoom);
                else
                    refuseEventNumber(*this, eventName, "the zoom", zoom);
            };
            add(*game, value1, "value 1", 0.015);
            if (camHUD) add(*camHUD, value2, "value 2", 0.03);
        }
    } else if (eventName == "Play Animation") {
        if (Character* target = namedCharacter(*this, value2)) {
            target->playAnim(value1, true);
            target->specialAnim = true;
        }
    } else if (eventName == "Camera Follow Pos") {
        if (camFollow) {
            const double x = rt::parseFloat(value1), y = rt::parseFloat(value2);
            // An infinite point: the camera goes on as it was.
            if (std::isinf(x) || std::isinf(y)) {
                refuseEventNumber(*this, eventName, std::isinf(x) ? "value 1" : "value 2", std::isinf(x) ? x : y);
                return;
            }
            isCameraOnForcedPos = false;
            if (!std::isnan(x) || !std::isnan(y)) {
                camFollow->set(std::isnan(x) ? 0 : x, std::isnan(y) ? 0 : y);
                isCameraOnForcedPos = true;
            }
        }
    } else if (eventName == "Alt Idle Animation") {
        if (Character* target = namedCharacter(*this, value1)) {
            target->idleSuffix = value2;
            target->recalculateDanceIdle();
        }
    } else if (eventName == "Screen Shake") {
        shakeFrom(*this, camGame.get(), value1, "1");
        shakeFrom(*this, camHUD.get(), value2, "2");
    } else if (eventName == "Change Character") {
        changeCharacter(characterSlot(value1), value2);
    } else if (eventName == "Change Scroll Speed") {
        const std::optional<double> mult = eventNumber(*this, eventName, "value 1", value1, 1);
        const std::optional<double> time = eventNumber(*this, eventName, "value 2", value2, 0);
        if (!mult || !time) return;
        // The chart's speed (the one the song started with) times a huge factor may overflow: the
        // speed stays as it is.
        const double target = Song::checkSpeed(PlayStateAccess::SONG) * gameplayNumber("scrollspeed", 1) * *mult;
        const double duration = *time / playbackRate;
        if (!std::isfinite(target) || !std::isfinite(duration)) {
            refuseEventNumber(*this, eventName, std::isfinite(target) ? "the duration" : "the speed",
                              std::isfinite(target) ? duration : target);
            return;
        }
        if (*time <= 0) {
            set_songSpeed(target);
        } else {
            px::TweenOptions options;
            // Only the tween that still holds the handle clears it: an older one ending while a
            // newer one runs must leave the newer one's handle alone.
            auto self = std::make_shared<rt::WeakRef<px::PxTween>>();
            options.onComplete = px::PxTween::callback([this, self](px::PxTween&) {
                if (songSpeedTween.get() == self->get()) songSpeedTween = nullptr;
            });
            songSpeedTween = rt::Ref<px::PxTween>(px::PxTween::tween(
                rt::Value(this), rt::Value(rt::newRecord({{"songSpeed", rt::Value(target)}})), duration, options));
            *self = songSpeedTween.get();
        }
    } else if (eventName == "Set Property") {
        setPropertyFromEvent(value1, value2);
    } else if (eventName == "Dedodadoz Spotlight") {
        dedodadozSpotlight(wholeNumber(value1));
    } else if (eventName == "Zudavo Glow") {
        zudavoGlow(wholeNumber(value1));
    }
}

void PlayState::changeCharacter(int32_t slot, const std::string& name) {
    auto swap = [&](auto& shown, rt::Map& map, int32_t type) { return swapShown(*this, shown, map, name, type); };
    switch (slot) {
        case 0:
            if (!boyfriend) return;
            if (boyfriend->curCharacter != name && swap(boyfriend, *boyfriendMap, 0) && iconP1)
                iconP1->changeIcon(boyfriend->healthIcon.value_or("face"));
            setOnLuas("boyfriendName", rt::Value(boyfriend->curCharacter));
            break;
        case 1:
            if (!dad) return;
            if (dad->curCharacter != name) {
                const bool wasGf = startsWith(dad->curCharacter, "gf");
                if (swap(dad, *dadMap, 1)) {
                    const bool isGf = startsWith(dad->curCharacter, "gf");
                    if (gf && wasGf && !isGf) gf->set_visible(true);
                    if (gf && isGf) gf->set_visible(false);
                    if (iconP2) iconP2->changeIcon(dad->healthIcon.value_or("face"));
                }
            }
            setOnLuas("dadName", rt::Value(dad->curCharacter));
            break;
        case 2:
            if (!gf) return;
            if (gf->curCharacter != name) swap(gf, *gfMap, 2);
            setOnLuas("gfName", rt::Value(gf->curCharacter));
            break;
        default:
            return;
    }
    reloadHealthBarColors();
}

void PlayState::setPropertyFromEvent(const std::string& path, const std::string& value) {
    // Only the play state's own object graph through the class registry: its fields, script
    // objects by tag and `variables`; never class statics or methods.
    const std::vector<std::string> parts = rt::split(path, ".");
    try {
        if (parts.size() > 1) {
            rt::Value target = TavrinLua::getPropertyLoopThingWhatever(parts, true, true);
            if (target.isNull()) {
                RT_TRACE("Set Property: nothing at " + path);
                return;
            }
            TavrinLua::setVarInArray(target, parts.back(), rt::Value(value));
        } else {
            TavrinLua::setVarInArray(rt::Value(this), path, rt::Value(value));
        }
    } catch (const rt::NotFinite& e) {
        addTextToDebug("Set Property: " + path + " " + e.reason(), int32_t(0xFFFF0000));
    } catch (const rt::Exception& e) {
        RT_TRACE("Set Property " + path + ": " + e.value().toString());
    }
}

}  // namespace game
