// A cutscene's clock, events, music and owned sprites.
#include "source/play/CutsceneHandler.h"

#include <algorithm>
#include <unordered_map>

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

// The time of an entry of `timedEvents`; none when the entry is no list or its time no number.
std::optional<double> timeOf(const rt::Value& entry) {
    const rt::Array* pair = entry.array();
    if (!pair) return std::nullopt;
    const rt::Value time = pair->get(0);
    if (!time.isNumber()) return std::nullopt;
    return time.asFloat();
}

// A list read by name: null and anything else that is no list give an empty one.
rt::Ref<rt::Array> listOrEmpty(const rt::Value& v) {
    return v.isArray() ? rt::Ref<rt::Array>(v.array()) : rt::make<rt::Array>();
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
    objects->push(rt::Value(spr));
}

px::PxSprite* CutsceneHandler::object(int32_t index) const {
    return dynamic_cast<px::PxSprite*>(objects->get(index).object());
}

void CutsceneHandler::timer(std::optional<double> time, Callback func) {
    timedEvents->push(rt::Value(rt::newArray({time ? rt::Value(*time) : rt::Value(), rt::toValue(func)})));
    std::stable_sort(timedEvents->items.begin(), timedEvents->items.end(),
                     [](const rt::Value& a, const rt::Value& b) { return sortByTime(a, b) < 0; });
}

int32_t CutsceneHandler::sortByTime(const rt::Value& a, const rt::Value& b) {
    const double ta = timeOf(a).value_or(0), tb = timeOf(b).value_or(0);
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
    std::vector<rt::Value> endedSprites;
    if (cutsceneTime >= endTime) endedSprites = end();
    // This update fires, in list order, the entries due when it starts to fire and only those: an
    // entry a callback adds (or puts back) is passed over and waits for the next update, so an
    // event that feeds the list cannot hold the frame.
    std::unordered_map<const rt::Array*, int32_t> pending;
    for (const rt::Value& entry : timedEvents->items) {
        const std::optional<double> time = timeOf(entry);
        if (!time || *time > cutsceneTime) break;
        ++pending[entry.array()];
    }
    // The list is looked up again for each event: a callback may push into it or replace it. The
    // search ends with the run of due entries and costs no more than taking the entry out.
    while (!pending.empty()) {
        rt::Ref<rt::Array> events = timedEvents;
        const rt::ValueList& items = events->items;
        size_t at = 0;
        auto due = pending.end();
        for (; at < items.size(); ++at) {
            const std::optional<double> time = timeOf(items[at]);
            if (!time || *time > cutsceneTime) break;
            due = pending.find(items[at].array());
            if (due != pending.end()) break;
        }
        if (due == pending.end()) break;
        if (--due->second == 0) pending.erase(due);
        const rt::Value entry = items[at];
        events->items.erase(items.begin() + std::ptrdiff_t(at));
        const rt::Value callback = entry.array()->get(1);
        if (callback.isFunction()) rt::callGuarded(*callback.function(), {}, madeBy_.get());
    }
    if (ended_) {
        // Nothing fires after the ending update.
        timedEvents->items.clear();
        onStart = nullptr;
    }
}

std::vector<rt::Value> CutsceneHandler::end() {
    ended_ = true;
    if (finishCallback) finishCallback();
    if (finishCallback2) finishCallback2();
    px::PxGroup* state = playStateGroup();
    std::vector<rt::Value> owned(objects->items.begin(), objects->items.end());
    objects->items.clear();
    for (const rt::Value& value : owned) {
        auto* spr = dynamic_cast<px::PxSprite*>(value.object());
        if (!spr) continue;
        spr->kill();
        if (state) state->remove(spr, true);
        spr->destroy();
    }
    kill();
    // The events due in this update (the start action among them when the end comes at once) still
    // fire after the end, so the destroy keeps them and the start callback for the caller.
    rt::Ref<rt::Array> events = timedEvents;
    rt::ValueList due = std::move(events->items);
    Callback starting = std::move(onStart);
    destroy();
    events->items = std::move(due);
    timedEvents = events;
    onStart = std::move(starting);
    if (state) state->remove(this, true);
    return owned;
}

void CutsceneHandler::destroy() {
    // Not removed from the state here: the state may be destroying its members right now.
    ended_ = true;
    timedEvents->items.clear();
    finishCallback = nullptr;
    finishCallback2 = nullptr;
    onStart = nullptr;
    std::vector<rt::Value> owned(objects->items.begin(), objects->items.end());
    objects->items.clear();
    for (const rt::Value& value : owned)
        if (auto* spr = dynamic_cast<px::PxSprite*>(value.object())) spr->destroy();
    px::PxBasic::destroy();
}

RT_REGISTER_CLASS(CutsceneHandler, "CutsceneHandler", px::PxBasic) {
    b.constructor<>();
    b.field("finishCallback", &CutsceneHandler::finishCallback);
    b.field("finishCallback2", &CutsceneHandler::finishCallback2);
    b.field("onStart", &CutsceneHandler::onStart);
    b.field("endTime", &CutsceneHandler::endTime);
    b.field("music", &CutsceneHandler::music);
    b.field("cutsceneTime", &CutsceneHandler::cutsceneTime);
    b.field("firstFrame", &CutsceneHandler::firstFrame);
    // Both lists are read live: what a script pushes into them the handler plays or owns. A list
    // written by name is taken itself (anything else empties it).
    b.rawField(
        "objects", [](CutsceneHandler& h) { return rt::Value(h.objects); },
        [](CutsceneHandler& h, const rt::Value& v) { h.objects = listOrEmpty(v); });
    b.rawField(
        "timedEvents", [](CutsceneHandler& h) { return rt::Value(h.timedEvents); },
        [](CutsceneHandler& h, const rt::Value& v) {
            // Entries are [time, callback]; what is missing reads null, and an entry whose time is
            // no number never fires. The list is taken in its own order.
            if (!v.isArray() && !v.isNull())
                rt::throwError("Invalid argument: expected a list of [time, callback], got " + v.toString());
            rt::Ref<rt::Array> events = listOrEmpty(v);
            for (const rt::Value& entry : events->items) {
                const rt::Array* pair = entry.array();
                if (!pair) rt::throwError("Invalid argument: expected [time, callback], got " + entry.toString());
                const rt::Value callback = pair->get(1);
                if (!callback.isNull() && !callback.isFunction()) rt::throwError(rt::kNullFunctionPointer);
            }
            h.timedEvents = events;
        });
    b.method("push", &CutsceneHandler::push);
    b.method("timer", &CutsceneHandler::timer);
    b.staticMethod("sortByTime", &CutsceneHandler::sortByTime);
    b.method("update", &CutsceneHandler::update);
}

}  // namespace game
