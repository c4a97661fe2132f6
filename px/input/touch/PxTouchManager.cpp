// PxTouchManager: the stage's touch events, reuse of finished touches and the per-step walk.
#include "px/input/touch/PxTouchManager.h"
#include "platform/input/TouchEvent.h"
#include "px/PxG.h"

#include <algorithm>
#include <unordered_set>

#include "runtime/Bind.h"
#include "runtime/Exception.h"
#include "runtime/Number.h"

namespace px {

// Stays 0 until the first manager is constructed; the value is shared by all managers and scripts
// can write it through the static field registered below.
int32_t PxTouchManager::maxTouchPoints = 0;

// Hooks the three touch events up to the handlers. Each construction sets maxTouchPoints to 10
// again, over whatever a script wrote there.
PxTouchManager::PxTouchManager() {
    // SDL reports every finger it sees; the engine places no limit of its own.
    maxTouchPoints = 10;
    // Wraps a member handler in a listener that ignores events of another class. The listeners
    // capture a bare `this`, so destroy() takes them all off. The `keep` reference holds the
    // manager alive until the handler returns, even if the last other reference to it goes away
    // meanwhile.
    auto on = [this](const char* type, void (PxTouchManager::*handler)(const app::TouchEvent&)) {
        listeners_.add(type, [this, handler](app::Event& e) {
            if (auto* touch = dynamic_cast<app::TouchEvent*>(&e)) {
                rt::Ref<PxTouchManager> keep(this);
                (this->*handler)(*touch);
            }
        });
    };
    on(app::TouchEvent::TOUCH_BEGIN, &PxTouchManager::handleTouchBegin);
    on(app::TouchEvent::TOUCH_END, &PxTouchManager::handleTouchEnd);
    on(app::TouchEvent::TOUCH_MOVE, &PxTouchManager::handleTouchMove);
}

// Finds live touches only: a touch on the reuse stack has no entry in the cache, so its old
// identifier gives null.
PxTouch* PxTouchManager::getByID(int32_t touchPointID) const {
    auto it = _touchesCache.find(touchPointID);
    return it == _touchesCache.end() ? nullptr : it->second.get();
}

// Empties the caller's vector first, then returns that same vector. A touch whose state was taken
// away is skipped, not treated as released.
std::vector<rt::Ref<PxTouch>>& PxTouchManager::collect(std::vector<rt::Ref<PxTouch>>& touches, int32_t state) const {
    touches.clear();
    for (const auto& t : list) {
        if (t->input && t->input->current == state) touches.push_back(t);
    }
    return touches;
}

std::vector<rt::Ref<PxTouch>>& PxTouchManager::justStarted(std::vector<rt::Ref<PxTouch>>& touches) const {
    return collect(touches, InputState::JUST_PRESSED);
}

std::vector<rt::Ref<PxTouch>>& PxTouchManager::justReleased(std::vector<rt::Ref<PxTouch>>& touches) const {
    return collect(touches, InputState::JUST_RELEASED);
}

// Retires touches that were already RELEASED when the step began and steps the others. A touch
// that becomes RELEASED during its own update therefore stays in the list until the next call.
// Walking from the end lets the erase below shift only entries already visited.
void PxTouchManager::update() {
    for (size_t i = list.size(); i-- > 0;) {
        // An owning copy: the erase from the cache and the list drops their references before the
        // stack takes its own.
        rt::Ref<PxTouch> touch = list[i];
        if (touch->input && touch->input->current == InputState::RELEASED) {
            // Ended in an earlier step: kept for the next touch point.
            touch->input->reset();
            // The cache entry has to go together with the list entry. Left behind, it would let
            // handleTouchBegin find this touch and press it on the reuse stack, which this walk
            // never steps.
            _touchesCache.erase(touch->get_touchPointID());
            list.erase(list.begin() + std::ptrdiff_t(i));
            hold(*touch, Held::inactive);
            _inactiveTouches.push_back(touch);
        } else {
            touch->update();
        }
    }
}

// Retires every live touch whatever its state, without stepping it, so no swipe comes from a touch
// cut off here. If a finger is still down, its later move and end events find no entry and do
// nothing until a new begin event arrives.
void PxTouchManager::reset() {
    _touchesCache.clear();
    for (const auto& touch : list) {
        if (touch->input) touch->input->reset();
        hold(*touch, Held::inactive);
        _inactiveTouches.push_back(touch);
    }
    list.clear();
}

void PxTouchManager::destroy() {
    // Comes before any change, so if it raises, the touches, the cache and the listeners are all
    // still in place.
    PxG::refuseEndingInput(this);
    for (const auto& touches : {&list, &_inactiveTouches}) {
        for (const auto& touch : *touches) {
            // Destroying a live touch takes its state away without calling refile, because
            // set_input does that only for a new state. The cache is thus left alone here and
            // cleared as a whole below.
            touch->destroy();
            letGo(*touch);
        }
    }
    list.clear();
    _inactiveTouches.clear();
    _touchesCache.clear();
    listeners_.removeAll();
}

// An identifier can still be live at a begin event: when finger 3 lifts and lands again before
// update() retires its touch, that touch is moved and pressed again instead of a second one being
// made for 3.
void PxTouchManager::handleTouchBegin(const app::TouchEvent& event) {
    int32_t x = rt::toInt(event.stageX), y = rt::toInt(event.stageY);
    PxTouch* touch = getByID(event.touchPointID);
    if (touch) {
        touch->setXY(x, y);
        touch->pressure = event.pressure;
    } else {
        touch = recycle(x, y, event.touchPointID, event.pressure);
    }
    // The position must be set before this, because press() records the touch's current screen
    // position as the start of a possible swipe.
    touch->press();
}

// Only changes the state. The touch stays in the list and the cache, so that update() can step it
// through its release, where PxTouch::update appends the swipe. The event's own position and
// pressure are not read.
void PxTouchManager::handleTouchEnd(const app::TouchEvent& event) {
    PxTouch* touch = getByID(event.touchPointID);
    if (touch && touch->input) touch->input->release_();
}

void PxTouchManager::handleTouchMove(const app::TouchEvent& event) {
    if (PxTouch* touch = getByID(event.touchPointID)) {
        touch->setXY(rt::toInt(event.stageX), rt::toInt(event.stageY));
        touch->pressure = event.pressure;
    }
}

// Expects a touch nobody holds and an identifier without a live touch: a second touch for one
// identifier would take over the cache entry while both stayed in the list. handleTouchBegin makes
// sure with getByID, the script bindings with scriptAddRefusal.
PxTouch* PxTouchManager::add(const rt::Ref<PxTouch>& touch) {
    list.push_back(touch);
    _touchesCache[touch->get_touchPointID()] = touch;
    hold(*touch, Held::live);
    return touch.get();
}

// Takes the most recently retired touch first. If finger 7's touch is on top of the stack and
// finger 2 lands, that object gets identifier 2 and add() files it under 2.
PxTouch* PxTouchManager::recycle(int32_t x, int32_t y, int32_t pointID, double pressure) {
    rt::Ref<PxTouch> touch;
    if (!_inactiveTouches.empty()) {
        touch = _inactiveTouches.back();
        _inactiveTouches.pop_back();
        // Being held nowhere, the touch changes its identifier without touching the cache:
        // PxTouch::refile acts for live touches only.
        letGo(*touch);
        touch->recycle(x, y, pointID, pressure);
    } else {
        touch = rt::make<PxTouch>(x, y, pointID, pressure);
    }
    return add(touch);
}

// Returns the reason to refuse, or nothing when the call may go on. With a touch (add), the
// pointID argument is ignored and the touch's own identifier is used; with null (recycle), pointID
// is the identifier asked for.
std::optional<std::string> PxTouchManager::scriptAddRefusal(const PxTouch* touch, int32_t pointID) const {
    if (touch) {
        // In both lists, or twice in one, the same object would stand for two touch points.
        if (PxTouchManager* holder = touch->holder_.get())
            return std::string(holder == this ? "the touch is held by the manager already"
                                              : "the touch is held by another touch manager");
        if (!touch->input) return std::string("the touch was destroyed");
        pointID = touch->get_touchPointID();
    }
    if (getByID(pointID)) return "touch point " + std::to_string(pointID) + " has a live touch";
    // A recycle that reuses a finished touch makes the manager hold nothing more.
    const bool grows = touch || _inactiveTouches.empty();
    if (grows && list.size() + _inactiveTouches.size() >= kMaxTouches)
        return "the manager holds at most " + std::to_string(kMaxTouches) + " touches";
    return std::nullopt;
}

// Records on the touch where it is held, which PxTouch::refile and the script checks rely on. It
// moves nothing itself: the caller must put the touch into the matching collection. The link back
// is weak, so manager and touch do not keep each other alive.
void PxTouchManager::hold(PxTouch& touch, Held where) {
    touch.holder_ = this;
    touch.held_ = where;
}

void PxTouchManager::letGo(PxTouch& touch) {
    touch.holder_ = nullptr;
    touch.held_ = Held::none;
}

// Runs before the touch's identifier changes, so get_touchPointID() still gives the old one.
// Renaming touch 4 to 9 moves its entry from 4 to 9; if 9 belongs to another live touch it raises
// first and both entries stay as they were.
void PxTouchManager::refile(PxTouch& touch, int32_t id, const char* call) {
    const int32_t from = touch.get_touchPointID();
    if (id == from) return;
    if (PxTouch* other = getByID(id); other && other != &touch)
        rt::throwError(std::string(call) + ": refused, touch point " + std::to_string(id) + " has a live touch");
    // The old entry is removed only if it is this touch's own.
    if (getByID(from) == &touch) _touchesCache.erase(from);
    _touchesCache[id] = rt::Ref<PxTouch>(&touch);
}

namespace {

[[noreturn]] void refuseWrite(const char* field, const std::string& why) {
    rt::throwError(std::string("PxTouchManager.") + field + ": refused, " + why);
}

}  // namespace

// `count` is the size of the collection about to be written; the other collection stays and is
// added to it. Say the bound were 10 and the manager held 12 live and 3 kept touches: a list of 12
// makes 15, no more than now, and passes, while 13 makes 16 and is refused.
void PxTouchManager::checkRoom(size_t count, Held where, const char* field) const {
    const size_t others = where == Held::live ? _inactiveTouches.size() : list.size();
    const size_t held = list.size() + _inactiveTouches.size();
    // The platform's touch points may have taken the manager past the bound: a write that holds
    // no more than before is not refused.
    if (count + others > kMaxTouches && count + others > held)
        refuseWrite(field, "the manager holds at most " + std::to_string(kMaxTouches) + " touches");
}

std::vector<PxTouchManager::Written> PxTouchManager::touchesOf(const rt::Value& array, Held where,
                                                               const char* field) const {
    const rt::Array* items = array.array();
    if (!items) refuseWrite(field, "an array of touches is needed");
    // Checked before the reserve and the copying, so an oversized array is refused without memory
    // being set aside for it.
    checkRoom(items->items.size(), where, field);
    std::vector<Written> touches;
    touches.reserve(items->items.size());
    for (size_t i = 0; i < items->items.size(); ++i) {
        auto* touch = items->items[i].as<PxTouch>();
        if (!touch) refuseWrite(field, "entry " + std::to_string(i) + " is not a touch");
        // The name goes along so that a later refusal in replace() can say which entry is at
        // fault.
        touches.push_back({rt::Ref<PxTouch>(touch), "the touch at " + std::to_string(i)});
    }
    return touches;
}

// Checks every touch in a first pass and changes the collections only in the second, so a refused
// write leaves the manager as it was.
void PxTouchManager::replace(std::vector<Written> touches, Held where, const char* field) {
    std::unordered_set<const PxTouch*> seen;
    std::unordered_set<int32_t> ids;
    for (const Written& w : touches) {
        const PxTouch& touch = *w.touch;
        if (PxTouchManager* holder = touch.holder_.get()) {
            if (holder != this) refuseWrite(field, w.name + " is held by another touch manager");
            // A touch cannot change sides by a write: a live one written to the reuse stack would
            // still be in the live list too.
            if (touch.held_ != where)
                refuseWrite(field, w.name + (where == Held::live ? " is kept for reuse" : " is live"));
        }
        if (!touch.input) refuseWrite(field, w.name + " was destroyed");
        if (!seen.insert(&touch).second) refuseWrite(field, w.name + " is there twice");
        const int32_t id = touch.get_touchPointID();
        // Only live touches need distinct identifiers. Those on the reuse stack may share old
        // ones, since recycle() gives a new one before the touch is live again.
        if (where == Held::live && !ids.insert(id).second)
            refuseWrite(field, "touch point " + std::to_string(id) + " would have two touches");
    }
    std::vector<rt::Ref<PxTouch>>& target = where == Held::live ? list : _inactiveTouches;
    // All are let go before the new ones are held, so a touch in both the old and the new contents
    // ends up held, and one left out ends up free to be added again. The references in `touches`
    // keep the objects alive through the clear.
    for (const auto& touch : target) letGo(*touch);
    target.clear();
    for (Written& w : touches) {
        hold(*w.touch, where);
        // A touch nobody held may come in while pressed; the reset keeps that press from waiting
        // on the stack.
        if (where == Held::inactive) w.touch->input->reset();
        target.push_back(std::move(w.touch));
    }
    // The cache indexes live touches only, so a write to the reuse stack leaves it alone.
    if (where != Held::live) return;
    _touchesCache.clear();
    for (const auto& touch : list) _touchesCache[touch->get_touchPointID()] = touch;
}

void PxTouchManager::writeList(const rt::Value& touches) {
    replace(touchesOf(touches, Held::live, "list"), Held::live, "list");
}

void PxTouchManager::writeInactiveTouches(const rt::Value& touches) {
    replace(touchesOf(touches, Held::inactive, "_inactiveTouches"), Held::inactive, "_inactiveTouches");
}

// Replaces the live list as well as the cache: a live touch missing from the map is let go. Every
// key must be the identifier its touch already has, so this write cannot rename a touch.
void PxTouchManager::writeTouchesCache(const rt::Value& touchesByID) {
    static constexpr const char* kField = "_touchesCache";
    const rt::Map* map = touchesByID.map();
    if (!map) refuseWrite(kField, "a map of touches by identifier is needed");
    checkRoom(map->size(), Held::live, kField);
    std::vector<Written> given;
    std::unordered_set<const PxTouch*> inMap;
    for (const auto& [key, value] : map->entries()) {
        const std::string under = "under " + key.toString();
        auto* touch = value.as<PxTouch>();
        if (!touch) refuseWrite(kField, "the entry " + under + " is not a touch");
        if (!key.isInt()) refuseWrite(kField, "the key " + key.toString() + " is not an identifier");
        if (key.asInt() != touch->get_touchPointID())
            refuseWrite(kField, "the touch " + under + " is touch point " + std::to_string(touch->get_touchPointID()));
        given.push_back({rt::Ref<PxTouch>(touch), "the touch " + under});
        inMap.insert(touch);
    }
    // The touches listed already keep their order; the others follow in the map's.
    std::vector<Written> ordered;
    // With A, B, C listed and a map giving C, D, A, the result is A, C, D: B drops out and D is
    // appended.
    ordered.reserve(given.size());
    for (const auto& touch : list) {
        if (!inMap.count(touch.get())) continue;
        // The search finds its touch: inMap and `given` were filled together, and an entry leaves
        // `given` only when its touch comes up in the list, which holds it once.
        auto it = std::find_if(given.begin(), given.end(), [&](const Written& w) { return w.touch == touch; });
        ordered.push_back(std::move(*it));
        given.erase(it);
    }
    for (Written& w : given) ordered.push_back(std::move(w));
    replace(std::move(ordered), Held::live, kField);
}

namespace {

// Raises the refusal of a script's add or recycle, naming the call.
void refuseScriptAdd(const char* call, const std::optional<std::string>& why) {
    if (why) rt::throwError(std::string("PxTouchManager.") + call + ": refused, " + *why);
}

// The caller's array (its first argument) emptied and filled with the touches, or a new one.
rt::Value refill(rt::Args a, const std::vector<rt::Ref<PxTouch>>& touches) {
    // Replaces the items inside the script's own array, so other references to that array see the
    // result too. Without an array as first argument, the newly made one is returned.
    rt::Value out = rt::toValue(touches);
    if (a.empty() || !a[0].array()) return out;
    a[0].array()->items = out.array()->items;
    return a[0];
}

}  // namespace

RT_REGISTER_CLASS(PxTouchManager, "px.input.touch.PxTouchManager", rt::Object) {
    // Read as copies (a change made to one reaches nothing); a write replaces the collection
    // under the manager's rule (writeList and its siblings).
    b.rawField(
        "list", [](PxTouchManager& m) { return rt::toValue(m.list); },
        [](PxTouchManager& m, const rt::Value& v) { m.writeList(v); });
    b.rawField(
        "_inactiveTouches", [](PxTouchManager& m) { return rt::toValue(m._inactiveTouches); },
        [](PxTouchManager& m, const rt::Value& v) { m.writeInactiveTouches(v); });
    b.rawField(
        "_touchesCache",
        [](PxTouchManager& m) {
            // Built from the list and not from the cache, as a new map for each read.
            auto map = rt::make<rt::Map>(rt::Map::KeyKind::Int);
            for (const auto& t : m.list) map->set(rt::Value(t->get_touchPointID()), rt::Value(t));
            return rt::Value(map);
        },
        [](PxTouchManager& m, const rt::Value& v) { m.writeTouchesCache(v); });
    b.staticField("maxTouchPoints", &PxTouchManager::maxTouchPoints);
    b.rawMethod("getByID", [](PxTouchManager& m, rt::Args a) {
        return rt::Value(static_cast<rt::Object*>(m.getByID(a.empty() ? 0 : a[0].asInt())));
    });
    b.rawMethod("getFirst",
                [](PxTouchManager& m, rt::Args) { return rt::Value(static_cast<rt::Object*>(m.getFirst())); });
    // A script's array is refilled in place: it is shared by reference.
    b.rawMethod("justStarted", [](PxTouchManager& m, rt::Args a) {
        std::vector<rt::Ref<PxTouch>> touches;
        return refill(a, m.justStarted(touches));
    });
    b.rawMethod("justReleased", [](PxTouchManager& m, rt::Args a) {
        std::vector<rt::Ref<PxTouch>> touches;
        return refill(a, m.justReleased(touches));
    });
    // A script's touches are plain touches the manager then owns like the platform's; a touch it
    // holds already, a destroyed one or a second live touch for one identifier would break the
    // walk of the lists, and past kMaxTouches nothing more is held.
    b.rawMethod("add", [](PxTouchManager& m, rt::Args a) {
        auto* touch = a.empty() ? nullptr : a[0].as<PxTouch>();
        if (!touch) rt::throwError(rt::kNullObjectReference);
        refuseScriptAdd("add", m.scriptAddRefusal(touch, 0));
        return rt::Value(static_cast<rt::Object*>(m.add(rt::Ref<PxTouch>(touch))));
    });
    b.rawMethod("recycle", [](PxTouchManager& m, rt::Args a) {
        auto arg = [&](size_t i) { return i < a.size() ? a[i] : rt::Value(); };
        const int32_t pointID = arg(2).asInt();
        // Asked before m.recycle, which takes a touch off the stack at once and checks nothing
        // itself.
        refuseScriptAdd("recycle", m.scriptAddRefusal(nullptr, pointID));
        return rt::Value(
            static_cast<rt::Object*>(m.recycle(arg(0).asInt(), arg(1).asInt(), pointID, arg(3).asFloat())));
    });
    b.method("update", &PxTouchManager::update);
    b.method("reset", &PxTouchManager::reset);
    b.method("onFocus", &PxTouchManager::onFocus);
    b.method("onFocusLost", &PxTouchManager::onFocusLost);
    b.method("destroy", &PxTouchManager::destroy);
    // Lets scripts call the handlers by name; a missing argument or one that is not a touch event
    // is ignored.
    for (auto [name, handle] : {std::pair{"handleTouchBegin", &PxTouchManager::handleTouchBegin},
                                std::pair{"handleTouchEnd", &PxTouchManager::handleTouchEnd},
                                std::pair{"handleTouchMove", &PxTouchManager::handleTouchMove}}) {
        // A copy, not the binding itself: clang before 16 cannot capture a structured binding.
        const auto handler = handle;
        b.rawMethod(name, [handler](PxTouchManager& m, rt::Args a) {
            if (auto* e = a.empty() ? nullptr : dynamic_cast<app::TouchEvent*>(a[0].object())) (m.*handler)(*e);
            return rt::Value();
        });
    }
}

}  // namespace px
