// PxTouchManager: the stage's touch events, reuse of finished touches and the per-step walk.
#include "px/input/touch/PxTouchManager.h"
#include "platform/input/TouchEvent.h"

#include <algorithm>

#include "runtime/Bind.h"
#include "runtime/Exception.h"
#include "runtime/Number.h"

namespace px {

int32_t PxTouchManager::maxTouchPoints = 0;

PxTouchManager::PxTouchManager() {
    // SDL reports every finger it sees; the engine places no limit of its own.
    maxTouchPoints = 10;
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

PxTouch* PxTouchManager::getByID(int32_t touchPointID) const {
    auto it = _touchesCache.find(touchPointID);
    return it == _touchesCache.end() ? nullptr : it->second.get();
}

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

void PxTouchManager::update() {
    for (size_t i = list.size(); i-- > 0;) {
        rt::Ref<PxTouch> touch = list[i];
        if (touch->input && touch->input->current == InputState::RELEASED) {
            // Ended in an earlier step: kept for the next touch point.
            touch->input->reset();
            _touchesCache.erase(touch->get_touchPointID());
            list.erase(list.begin() + std::ptrdiff_t(i));
            _inactiveTouches.push_back(touch);
        } else {
            touch->update();
        }
    }
}

void PxTouchManager::reset() {
    _touchesCache.clear();
    for (const auto& touch : list) {
        if (touch->input) touch->input->reset();
        _inactiveTouches.push_back(touch);
    }
    list.clear();
}

void PxTouchManager::destroy() {
    for (const auto& touch : list) touch->destroy();
    for (const auto& touch : _inactiveTouches) touch->destroy();
    list.clear();
    _inactiveTouches.clear();
    _touchesCache.clear();
    listeners_.removeAll();
}

void PxTouchManager::handleTouchBegin(const app::TouchEvent& event) {
    int32_t x = rt::toInt(event.stageX), y = rt::toInt(event.stageY);
    PxTouch* touch = getByID(event.touchPointID);
    if (touch) {
        touch->setXY(x, y);
        touch->pressure = event.pressure;
    } else {
        touch = recycle(x, y, event.touchPointID, event.pressure);
    }
    touch->press();
}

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

PxTouch* PxTouchManager::add(const rt::Ref<PxTouch>& touch) {
    list.push_back(touch);
    _touchesCache[touch->get_touchPointID()] = touch;
    return touch.get();
}

PxTouch* PxTouchManager::recycle(int32_t x, int32_t y, int32_t pointID, double pressure) {
    rt::Ref<PxTouch> touch;
    if (!_inactiveTouches.empty()) {
        touch = _inactiveTouches.back();
        _inactiveTouches.pop_back();
        touch->recycle(x, y, pointID, pressure);
    } else {
        touch = rt::make<PxTouch>(x, y, pointID, pressure);
    }
    return add(touch);
}

std::optional<std::string> PxTouchManager::scriptAddRefusal(const PxTouch* touch, int32_t pointID) const {
    auto holds = [touch](const std::vector<rt::Ref<PxTouch>>& touches) {
        return std::any_of(touches.begin(), touches.end(), [touch](const auto& t) { return t.get() == touch; });
    };
    if (touch) {
        // In both lists, or twice in one, the same object would stand for two touch points.
        if (holds(list) || holds(_inactiveTouches)) return std::string("the touch is held by the manager already");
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

namespace {

// Raises the refusal of a script's add or recycle, naming the call.
void refuseScriptAdd(const char* call, const std::optional<std::string>& why) {
    if (why) rt::throwError(std::string("PxTouchManager.") + call + ": refused, " + *why);
}

// The caller's array (its first argument) emptied and filled with the touches, or a new one.
rt::Value refill(rt::Args a, const std::vector<rt::Ref<PxTouch>>& touches) {
    rt::Value out = rt::toValue(touches);
    if (a.empty() || !a[0].array()) return out;
    a[0].array()->items = out.array()->items;
    return a[0];
}

}  // namespace

RT_REGISTER_CLASS(PxTouchManager, "px.input.touch.PxTouchManager", rt::Object) {
    b.rawField("list", [](PxTouchManager& m) { return rt::toValue(m.list); });
    b.rawField("_inactiveTouches", [](PxTouchManager& m) { return rt::toValue(m._inactiveTouches); });
    b.rawField("_touchesCache", [](PxTouchManager& m) {
        auto map = rt::make<rt::Map>(rt::Map::KeyKind::Int);
        for (const auto& t : m.list) map->set(rt::Value(t->get_touchPointID()), rt::Value(t));
        return rt::Value(map);
    });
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
        refuseScriptAdd("recycle", m.scriptAddRefusal(nullptr, pointID));
        return rt::Value(
            static_cast<rt::Object*>(m.recycle(arg(0).asInt(), arg(1).asInt(), pointID, arg(3).asFloat())));
    });
    b.method("update", &PxTouchManager::update);
    b.method("reset", &PxTouchManager::reset);
    b.method("onFocus", &PxTouchManager::onFocus);
    b.method("onFocusLost", &PxTouchManager::onFocusLost);
    b.method("destroy", &PxTouchManager::destroy);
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
