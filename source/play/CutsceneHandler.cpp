// A cutscene's clock, events, music and owned sprites.
#include "source/play/CutsceneHandler.h"

#include <algorithm>

#include "px/PxG.h"
#include "px/PxState.h"
#include "px/group/PxGroup.h"
#include "px/sound/PxSound.h"
#include "px/system/frontEnds/SoundFrontEnd.h"
#include "runtime/Bind.h"
#include "source/data/Paths.h"
#include "source/play/PlayStateAccess.h"

namespace game {

namespace {

px::PxGroup* playStateGroup() {
    return dynamic_cast<px::PxGroup*>(PlayStateAccess::instance.get());
}

}  // namespace

CutsceneHandler::CutsceneHandler() {
    beginConstructionHold();
    timer(0, [this] { start(); });
    if (px::PxGroup* state = playStateGroup()) state->add(this);
    endConstructionHold();
}

void CutsceneHandler::start() {
    if (music) {
        auto* sound = dynamic_cast<px::SoundFrontEnd*>(px::PxG::sound.get());
        auto track = Paths::music(*music);
        if (sound && track) {
            sound->playMusic(rt::Value(track), 0, false);
            if (sound->music) sound->music->fadeIn();
        }
    }
    if (onStart) onStart();
}

void CutsceneHandler::push(const rt::Ref<px::PxSprite>& spr) {
    objects.push_back(spr);
}

void CutsceneHandler::timer(std::optional<double> time, Callback func) {
    timedEvents.push_back({time, std::move(func)});
    std::stable_sort(timedEvents.begin(), timedEvents.end(),
                     [](const TimedEvent& a, const TimedEvent& b) { return sortByTime(a, b) < 0; });
}

int32_t CutsceneHandler::sortByTime(const TimedEvent& a, const TimedEvent& b) {
    // An entry without a time sorts as 0, as a missing number compares.
    const double ta = a.time.value_or(0), tb = b.time.value_or(0);
    return ta < tb ? -1 : ta > tb ? 1 : 0;
}

void CutsceneHandler::update(double elapsed) {
    px::PxBasic::update(elapsed);
    if (ended_) return;
    if (static_cast<rt::Object*>(px::PxG::get_state()) != PlayStateAccess::instance.get() || !firstFrame) {
        firstFrame = true;
        return;
    }
    rt::Ref<CutsceneHandler> keep(this);
    cutsceneTime += elapsed;
    // The sprites the end destroys stay allocated until this update is over: events still due in
    // it fire after the end and may point at them (they find them destroyed).
    std::vector<rt::Ref<px::PxSprite>> endedSprites;
    if (cutsceneTime >= endTime) endedSprites = end();
    while (!timedEvents.empty() && timedEvents.front().time && *timedEvents.front().time <= cutsceneTime) {
        Callback due = std::move(timedEvents.front().callback);
        timedEvents.erase(timedEvents.begin());
        if (due) due();
    }
    if (ended_) {
        // Nothing fires after the ending update.
        timedEvents.clear();
        onStart = nullptr;
    }
}

std::vector<rt::Ref<px::PxSprite>> CutsceneHandler::end() {
    ended_ = true;
    if (finishCallback) finishCallback();
    if (finishCallback2) finishCallback2();
    px::PxGroup* state = playStateGroup();
    std::vector<rt::Ref<px::PxSprite>> owned = std::move(objects);
    objects.clear();
    for (const auto& spr : owned) {
        spr->kill();
        if (state) state->remove(spr.get(), true);
        spr->destroy();
    }
    kill();
    // The events due in this update (the start action among them when the end comes at once) still
    // fire after the end, so the destroy keeps them and the start callback for the caller.
    std::vector<TimedEvent> due = std::move(timedEvents);
    Callback starting = std::move(onStart);
    destroy();
    timedEvents = std::move(due);
    onStart = std::move(starting);
    if (state) state->remove(this, true);
    return owned;
}

void CutsceneHandler::destroy() {
    // Not removed from the state here: the state may be destroying its members right now.
    ended_ = true;
    timedEvents.clear();
    finishCallback = nullptr;
    finishCallback2 = nullptr;
    onStart = nullptr;
    std::vector<rt::Ref<px::PxSprite>> owned = std::move(objects);
    objects.clear();
    for (const auto& spr : owned) spr->destroy();
    px::PxBasic::destroy();
}

RT_REGISTER_CLASS(CutsceneHandler, "CutsceneHandler", px::PxBasic) {
    b.constructor<>();
    b.field("finishCallback", &CutsceneHandler::finishCallback);
    b.field("finishCallback2", &CutsceneHandler::finishCallback2);
    b.field("onStart", &CutsceneHandler::onStart);
    b.field("endTime", &CutsceneHandler::endTime);
    b.field("objects", &CutsceneHandler::objects);
    b.field("music", &CutsceneHandler::music);
    b.field("cutsceneTime", &CutsceneHandler::cutsceneTime);
    b.field("firstFrame", &CutsceneHandler::firstFrame);
    b.rawField(
        "timedEvents",
        [](CutsceneHandler& h) {
            auto list = rt::make<rt::Array>();
            for (const auto& e : h.timedEvents) {
                auto entry = rt::make<rt::Array>();
                entry->push(e.time ? rt::Value(*e.time) : rt::Value());
                entry->push(rt::toValue(e.callback));
                list->push(rt::Value(entry));
            }
            return rt::Value(list);
        },
        [](CutsceneHandler& h, const rt::Value& v) {
            // Entries are [time, callback]; what is missing reads null, and an entry whose
            // time is no number never fires. The list is taken in its own order.
            if (!v.isArray() && !v.isNull())
                rt::throwError("Invalid argument: expected a list of [time, callback], got " + v.toString());
            std::vector<CutsceneHandler::TimedEvent> events;
            if (v.isArray())
                for (const rt::Value& entry : v.array()->items) {
                    const rt::Array* pair = entry.array();
                    if (!pair) rt::throwError("Invalid argument: expected [time, callback], got " + entry.toString());
                    rt::Value time = pair->get(0);
                    events.push_back({time.isNumber() ? std::optional<double>(time.asFloat()) : std::nullopt,
                                      rt::fromValue<CutsceneHandler::Callback>(pair->get(1))});
                }
            h.timedEvents = std::move(events);
        });
    b.method("push", &CutsceneHandler::push);
    b.method("timer", &CutsceneHandler::timer);
    b.method("update", &CutsceneHandler::update);
}

}  // namespace game
