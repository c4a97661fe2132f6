// PxMouseEventManager: the registry, display-order rebuild, hit tests and one pass of delivery.
//
// Sections: registry; flags and callbacks; hit tests; display order; update; end; registration.
#include "px/input/mouse/PxMouseEventManager.h"

#include <algorithm>

#include "px/PxCamera.h"
#include "px/PxG.h"
#include "px/PxGame.h"
#include "px/PxSprite.h"
#include "px/PxState.h"
#include "px/group/PxGroup.h"
#include "px/input/PxSwipe.h"
#include "px/input/mouse/PxMouse.h"
#include "px/input/touch/PxTouchManager.h"
#include "px/system/frontEnds/PluginFrontEnd.h"
#include "px/util/PxSignal.h"
#include "runtime/Bind.h"
#include "runtime/Exception.h"

namespace px {

PxMouseEventManager::PxMouseEventManager(bool endsAtSwitch) {
    // One point from the pool serves as scratch space for the hit tests, so they need no new point
    // per camera and pointer. destroy() gives it back.
    _point = PxBasePoint::get();
    // Only a manager made with this flag has removeAll() tied to the state switch; for others
    // atSwitch_ keeps its initial value.
    if (endsAtSwitch) atSwitch_ = PxSwitchUpkeep::Work(this, &PxMouseEventManager::removeAll);
}

// ---- registry

PxObject* PxMouseEventManager::add(PxObject* object, Callback onMouseDown, Callback onMouseUp, Callback onMouseOver,
                                   Callback onMouseOut, bool mouseChildren, bool mouseEnabled, bool pixelPerfect,
                                   rt::Ref<rt::Array> mouseButtons) {
    // No check is made for an earlier registration: adding an object twice makes two records.
    // Look-ups through get() then find the first in the list, while remove() takes out both.
    addEvent(rt::make<PxMouseEvent>(object, std::move(onMouseDown), std::move(onMouseUp), std::move(onMouseOver),
                                    std::move(onMouseOut), mouseChildren, mouseEnabled, pixelPerfect,
                                    std::move(mouseButtons)));
    return object;
}

PxMouseEvent* PxMouseEventManager::addEvent(const rt::Ref<PxMouseEvent>& event) {
    // A record that lets the search go on goes before the first such record: the records that
    // stop the search keep priority over it.
    auto at = _list.end();
    // With S stopping the search and G letting it go on, in the order S, G, a new record H that
    // also goes on is put before G, giving S, H, G. So among these records the newest is tested
    // first.
    if (event->mouseChildren) {
        at = std::find_if(_list.begin(), _list.end(), [](const auto& e) { return e->mouseChildren; });
    }
    _list.insert(at, event);
    return event.get();
}

PxObject* PxMouseEventManager::remove(PxObject* object) {
    // The record may hold the last reference to the object. Without this one the object could end
    // inside the loop, while it is still compared and later returned.
    rt::Ref<PxObject> keep(object);
    // Walking from the back keeps the indexes of the slots still to visit valid when one is
    // erased. With three records i is 2, 1 and 0; with none the loop does not start.
    for (size_t i = _list.size(); i-- > 0;) {
        if (_list[i]->object.get() == object) {
            // Keeps the record alive past the erase, so that it is destroyed only once it is out
            // of the list. No out callback follows, since destroy() empties it.
            rt::Ref<PxMouseEvent> gone = _list[i];
            _list.erase(_list.begin() + std::ptrdiff_t(i));
            gone->destroy();
        }
    }
    return object;
}

void PxMouseEventManager::removeAll() {
    Records gone;
    // The registry is emptied before any record is destroyed, so code that runs while objects or
    // callbacks are released already sees an empty list.
    gone.swap(_list);
    for (auto& e : gone) e->destroy();
    _overList = Records();
    _downList = Records();
    _clickList = Records();
}

// Without a list the registry itself is searched. The first record of the object is returned as a
// plain pointer that owns nothing, so a caller that changes the list must take its own reference
// first, as setObjectMouseChildren() does.
PxMouseEvent* PxMouseEventManager::get(PxObject* object, const Records* list) const {
    if (!list) list = &_list;
    for (const auto& e : *list) {
        if (e->object.get() == object) return e.get();
    }
    return nullptr;
}

// ---- flags and callbacks

void PxMouseEventManager::setMouseDownCallback(PxObject* o, Callback cb) {
    withFirst(o, [&](PxMouseEvent& e) { e.onMouseDown = std::move(cb); });
}
void PxMouseEventManager::setMouseUpCallback(PxObject* o, Callback cb) {
    withFirst(o, [&](PxMouseEvent& e) { e.onMouseUp = std::move(cb); });
}
void PxMouseEventManager::setMouseClickCallback(PxObject* o, Callback cb) {
    withFirst(o, [&](PxMouseEvent& e) { e.onMouseClick = std::move(cb); });
}
void PxMouseEventManager::setMouseDoubleClickCallback(PxObject* o, Callback cb) {
    withFirst(o, [&](PxMouseEvent& e) { e.onMouseDoubleClick = std::move(cb); });
}
void PxMouseEventManager::setMouseOverCallback(PxObject* o, Callback cb) {
    withFirst(o, [&](PxMouseEvent& e) { e.onMouseOver = std::move(cb); });
}
void PxMouseEventManager::setMouseOutCallback(PxObject* o, Callback cb) {
    withFirst(o, [&](PxMouseEvent& e) { e.onMouseOut = std::move(cb); });
}
void PxMouseEventManager::setMouseMoveCallback(PxObject* o, Callback cb) {
    withFirst(o, [&](PxMouseEvent& e) { e.onMouseMove = std::move(cb); });
}
void PxMouseEventManager::setMouseWheelCallback(PxObject* o, Callback cb) {
    withFirst(o, [&](PxMouseEvent& e) { e.onMouseWheel = std::move(cb); });
}

void PxMouseEventManager::setObjectMouseEnabled(PxObject* o, bool mouseEnabled) {
    // Switching an object off while the pointer is on it takes effect in the next update(): the
    // search leaves it out, and its out callback runs because it was in the previous over list.
    withFirst(o, [&](PxMouseEvent& e) { e.mouseEnabled = mouseEnabled; });
}

bool PxMouseEventManager::isObjectMouseEnabled(PxObject* o) const {
    PxMouseEvent* e = get(o);
    // An unregistered object counts as not enabled here, while isObjectMouseChildren() throws for
    // one.
    return e && e->mouseEnabled;
}

void PxMouseEventManager::setObjectMouseChildren(PxObject* o, bool mouseChildren) {
    // A counted reference, because the erase below removes the registry's own and the record has
    // to survive until it is added again.
    rt::Ref<PxMouseEvent> e(get(o));
    if (!e) return;
    // Set before addEvent(), which reads the flag to choose the new place; changing the flag alone
    // would leave the record where its old value put it. The find always succeeds, as get() has
    // just returned this record from the same list.
    e->mouseChildren = mouseChildren;
    _list.erase(std::find(_list.begin(), _list.end(), e));
    addEvent(e);
}

bool PxMouseEventManager::isObjectMouseChildren(PxObject* o) const {
    PxMouseEvent* e = get(o);
    if (!e) rt::throwError("PxMouseEventManager , isObjectMouseChildren() : object not found");
    return e->mouseChildren;
}

void PxMouseEventManager::setObjectMouseButtons(PxObject* o, rt::Ref<rt::Array> mouseButtons) {
    // A null array is stored as null and stops the down and up callbacks, unlike the record's
    // constructor, which turns null into the left button. Clicks do not depend on this list.
    withFirst(o, [&](PxMouseEvent& e) { e.mouseButtons = std::move(mouseButtons); });
}

// ---- hit tests

bool PxMouseEventManager::checkOverlapWithPoint(PxMouseEvent* event, const rt::Ref<PxPoint>& point, PxCamera* camera) {
    // The flag alone is not enough: an object that is not a sprite has no pixels to test and falls
    // through to overlapsPoint().
    if (event->pixelPerfect && event->sprite) return event->sprite->pixelsOverlapPoint(point, 1, camera);
    return event->object && event->object->overlapsPoint(point, true, camera);
}

// True if the mouse or any touch is on the object in at least one of the object's cameras. An
// object without a camera list cannot be hit.
bool PxMouseEventManager::checkOverlap(PxMouseEvent* event) {
    if (!event->object) return false;
    rt::Ref<PxCameraList> cameras = event->object->get_cameras();
    if (!cameras) return false;
    std::vector<PxPointer*> pointers;
    if (PxG::mouse) pointers.push_back(PxG::mouse.get());
    if (PxG::touches) {
        for (const auto& t : PxG::touches->list) pointers.push_back(t.get());
    }
    for (size_t c = 0; c < cameras->items.size(); ++c) {
        auto* camera = dynamic_cast<PxCamera*>(cameras->items[c].object());
        if (!camera) continue;
        for (PxPointer* pointer : pointers) {
            // The scratch point is used twice, and the order counts. First it holds the place in
            // the camera's view, to reject a pointer outside that camera; then it is overwritten
            // with the world position for the test against the object.
            pointer->getPositionInCameraView(camera, _point);
            if (!camera->containsPoint(_point)) continue;
            pointer->getWorldPosition(camera, _point);
            if (checkOverlapWithPoint(event, _point, camera)) return true;
        }
    }
    return false;
}

// Orders records that stop the search before those that let it go on, and treats two with the same
// flag as equal.
int32_t PxMouseEventManager::sortByMouseChildren(const PxMouseEvent* a, const PxMouseEvent* b) {
    if (a->mouseChildren == b->mouseChildren) return 0;
    return a->mouseChildren ? 1 : -1;
}

// ---- display order

void PxMouseEventManager::traversePxGroup(PxGroup* group, Records& out) {
    PxGroup::WalkMark mark = group->markWalk(PxGroup::kOrder);
    if (!mark.entered()) return;  // a group a script wrote into its own list, met again
    for (int32_t i = 0; i < group->slotCount(); ++i) {
        PxBasic* member = group->memberAt(i);
        if (!member) continue;
        // The members of an inner group are added before the group's own record. Since reorder()
        // reverses the result, the group's record is then tested before those of its members.
        if (PxGroup* inner = PxGroup::resolveGroup(member)) traversePxGroup(inner, out);
        if (auto* object = dynamic_cast<PxObject*>(member)) {
            if (PxMouseEvent* e = get(object)) out.emplace_back(e);
        }
    }
}

// Rebuilds the registry from the objects met in the open states. A record whose object is not
// reached is no longer in the list afterwards, and it is not destroyed.
void PxMouseEventManager::reorder() {
    Records ordered;
    // The open sub-states draw over their parents, so their objects come after them here and
    // first once reversed; registrations in a sub-state are kept.
    for (PxState* state = PxG::get_state(); state; state = state->subState.get()) traversePxGroup(state, ordered);
    // Later members are drawn on top and must be tested first. From A, B, C the reversal gives C,
    // B, A; if B lets the search go on, the sort then gives C, A, B. The sort has to be stable, or
    // the display order among equal flags would be lost.
    std::reverse(ordered.begin(), ordered.end());
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const auto& a, const auto& b) { return sortByMouseChildren(a.get(), b.get()) < 0; });
    _list = std::move(ordered);
}

// ---- update

namespace {

// Asked again just before delivery, not only in the search, because an earlier callback of the
// same pass may have hidden the object or destroyed its record.
bool shown(const PxMouseEvent& e) {
    return e.object && e.object->exists && e.object->visible;
}

}  // namespace

bool PxMouseEventManager::leftButtonIs(int32_t state) const {
    return PxG::mouse && PxG::mouse->_leftButton && PxG::mouse->_leftButton->current == state;
}

// Calls once for each listed button in the given state, so left and right pressed in the same step
// give two calls for a record that lists both.
void PxMouseEventManager::callForButtons(PxMouseEvent& e, Callback PxMouseEvent::*which, int32_t state) {
    if (!(e.*which) || !shown(e) || !e.mouseButtons) return;
    // A copy: a callback may change the record's list.
    auto codes = e.mouseButtons->items;
    for (const auto& code : codes) {
        // A null code becomes 0, which is no button's identifier, so getByID() returns null and
        // the entry is skipped.
        PxMouseButton* button = PxMouseButton::getByID(code.isNull() ? 0 : code.asInt());
        if (button && button->current == state) call(e, which);
    }
}

void PxMouseEventManager::update(double elapsed) {
    PxBasic::update(elapsed);
    // A callback may release the last outside reference to the manager; this one keeps it alive to
    // the end of the pass.
    rt::Ref<PxMouseEventManager> keep(this);
    Records current;
    Records scan = _list;
    for (const auto& e : scan) {
        PxObject* o = e->object.get();
        if (!o || !o->alive || !o->exists || !o->visible || !e->mouseEnabled) continue;
        if (checkOverlap(e.get())) {
            current.push_back(e);
            // The first hit that does not let the search go on hides everything after it in the
            // list. Objects behind it stay out of current and, if they were under the pointer
            // before, get their out callback below.
            if (!e->mouseChildren) break;
        }
    }

    // A copy, because an out callback may call removeAll(), which replaces _overList during the
    // loop.
    Records over = _overList;
    for (const auto& e : over) {
        // This test also covers records destroyed since the last pass: their callbacks are empty,
        // so their null object is never looked up.
        if (!e->onMouseOut) continue;
        if (!shown(*e) || !get(e->object.get(), &current)) call(*e, &PxMouseEvent::onMouseOut);
    }
    // Out callbacks have all run by now, so moving from one object to another reports leaving
    // before entering. The comparison uses _overList as the last pass left it, which is why it is
    // replaced only at the very end.
    for (const auto& e : current) {
        if (e->onMouseOver && shown(*e) && !get(e->object.get(), &_overList)) call(*e, &PxMouseEvent::onMouseOver);
    }

    PxMouse* mouse = PxG::mouse.get();
    // Over and out above also serve touches and run without an enabled mouse; everything from here
    // on needs one.
    if (mouse && mouse->enabled) {
        if (mouse->get_justMoved()) {
            for (const auto& e : current)
                if (shown(*e)) call(*e, &PxMouseEvent::onMouseMove);
        }
        for (const auto& e : current) callForButtons(*e, &PxMouseEvent::onMouseDown, InputState::JUST_PRESSED);
        if (leftButtonIs(InputState::JUST_PRESSED)) {
            for (const auto& e : current) {
                // Remembers where the left press began. A click later requires the object to be
                // both in this list and under the pointer at the release.
                if ((e->onMouseClick || e->onMouseDoubleClick) && shown(*e)) _downList.push_back(e);
            }
        }
        for (const auto& e : current) callForButtons(*e, &PxMouseEvent::onMouseUp, InputState::JUST_RELEASED);

        int32_t ticks = PxSwipe::ticksNow();
        // A gap equal to the limit still counts. With a limit of 500 and a release at tick 1000, a
        // second at 1500 can complete a double click, while one at 1501 finds the list emptied and
        // starts a new pair.
        if (!_clickList.empty() && ticks - mouseClickedTime > maxDoubleClickDelay) _clickList = Records();
        if (leftButtonIs(InputState::JUST_RELEASED)) {
            mouseClickedTime = ticks;
            // The earlier clicks are set aside and the list starts empty, so it holds only objects
            // whose first click is this release. A click elsewhere in between therefore breaks the
            // pair. Three quick clicks give click, then click and double click, then only click,
            // as a completed pair is not put back.
            Records previous = _clickList;
            if (!_clickList.empty()) _clickList = Records();
            Records down = _downList;
            for (const auto& e : down) {
                if (!e->object || !shown(*e) || !get(e->object.get(), &current)) continue;
                call(*e, &PxMouseEvent::onMouseClick);
                // Read after the click callback has run: if that callback removed the record, the
                // double-click callback is empty by now and the record is skipped.
                if (!e->onMouseDoubleClick) continue;
                if (get(e->object.get(), &previous))
                    call(*e, &PxMouseEvent::onMouseDoubleClick);
                else
                    _clickList.push_back(e);
            }
        }
        // Runs after the clicks, which still need the list in the step of the release. It also
        // clears presses that ended without a release step, as after a reset of the buttons.
        if (!_downList.empty() && !leftButtonIs(InputState::PRESSED) && !leftButtonIs(InputState::JUST_PRESSED)) {
            _downList = Records();
        }
        if (mouse->wheel != 0) {
            for (const auto& e : current)
                if (shown(*e)) call(*e, &PxMouseEvent::onMouseWheel);
        }
    }
    // Stored last, so it also replaces whatever the callbacks did to _overList. Records destroyed
    // during the pass may be in it; the next pass skips them, as their callbacks are gone.
    _overList = std::move(current);
}

// ---- end

void PxMouseEventManager::clearRegistry() {
    Records gone;
    gone.swap(_list);
    for (auto& e : gone) e->destroy();
}

void PxMouseEventManager::refuseStop(const std::string& action) {
    PluginFrontEnd::refuseStop(*this, action);
}

void PxMouseEventManager::destroy() {
    // Asked before anything is undone, so a refusal that throws leaves the manager working.
    refuseStop("destroy");
    clearRegistry();
    if (_point) _point->put();
    _point = nullptr;
    // Ends the work tied to the state switch, so removeAll() is not called on a manager that has
    // been destroyed.
    atSwitch_.end();
    PxBasic::destroy();
}

// ---- registration

namespace {

using Callback = PxMouseEventManager::Callback;

PxObject* mouseObjectArg(rt::Args a, size_t i) {
    return i < a.size() ? dynamic_cast<PxObject*>(a[i].object()) : nullptr;
}
Callback mouseCallbackArg(rt::Args a, size_t i) {
    return i < a.size() ? rt::fromValue<Callback>(a[i]) : Callback();
}
// A missing or null argument takes the value named by the caller; a given false stays false.
bool flagArg(rt::Args a, size_t i, bool absent) {
    return i < a.size() && !a[i].isNull() ? a[i].asBool() : absent;
}
PxMouseEvent* eventArg(rt::Args a, size_t i) {
    return i < a.size() ? dynamic_cast<PxMouseEvent*>(a[i].object()) : nullptr;
}
rt::Value recordsValue(const PxMouseEventManager::Records& r) {
    return rt::toValue(r);
}

using Setter = void (PxMouseEventManager::*)(PxObject*, Callback);
// The registration below makes one by-name method from each row. A further setter needs a row
// here, and also an entry in the forwarded names of PxMouseEvent if it is to work at class level.
constexpr std::pair<const char*, Setter> kSetters[] = {
    {"setMouseDownCallback", &PxMouseEventManager::setMouseDownCallback},
    {"setMouseUpCallback", &PxMouseEventManager::setMouseUpCallback},
    {"setMouseClickCallback", &PxMouseEventManager::setMouseClickCallback},
    {"setMouseDoubleClickCallback", &PxMouseEventManager::setMouseDoubleClickCallback},
    {"setMouseOverCallback", &PxMouseEventManager::setMouseOverCallback},
    {"setMouseOutCallback", &PxMouseEventManager::setMouseOutCallback},
    {"setMouseMoveCallback", &PxMouseEventManager::setMouseMoveCallback},
    {"setMouseWheelCallback", &PxMouseEventManager::setMouseWheelCallback},
};

}  // namespace

RT_REGISTER_CLASS(PxMouseEventManager, "px.input.mouse.PxMouseEventManager", PxBasic) {
    b.rawField("_list", [](PxMouseEventManager& m) { return recordsValue(m._list); });
    b.rawField("_overList", [](PxMouseEventManager& m) { return recordsValue(m._overList); });
    b.rawField("_downList", [](PxMouseEventManager& m) { return recordsValue(m._downList); });
    b.rawField("_clickList", [](PxMouseEventManager& m) { return recordsValue(m._clickList); });
    b.field("mouseClickedTime", &PxMouseEventManager::mouseClickedTime);
    b.rawField(
        "_point", [](PxMouseEventManager& m) { return rt::Value(m._point); },
        [](PxMouseEventManager& m, const rt::Value& v) {
            // Anything that is not a point is ignored, because checkOverlap() writes into _point
            // without testing it for null.
            if (auto* p = dynamic_cast<PxPoint*>(v.object())) m._point = p;
        });
    b.field("maxDoubleClickDelay", &PxMouseEventManager::maxDoubleClickDelay);
    b.rawMethod("add", [](PxMouseEventManager& m, rt::Args a) {
        // With only an object given, the record stops the search, is enabled and is tested by
        // pixels if the object is a sprite.
        PxObject* o = m.add(mouseObjectArg(a, 0), mouseCallbackArg(a, 1), mouseCallbackArg(a, 2), mouseCallbackArg(a, 3), mouseCallbackArg(a, 4),
                            flagArg(a, 5, false), flagArg(a, 6, true), flagArg(a, 7, true),
                            rt::Ref<rt::Array>(a.size() > 8 ? a[8].array() : nullptr));
        return rt::Value(static_cast<rt::Object*>(o));
    });
    b.rawMethod("addEvent", [](PxMouseEventManager& m, rt::Args a) {
        PxMouseEvent* e = eventArg(a, 0);
        return rt::Value(static_cast<rt::Object*>(e ? m.addEvent(rt::Ref<PxMouseEvent>(e)) : nullptr));
    });
    b.rawMethod("remove", [](PxMouseEventManager& m, rt::Args a) {
        return rt::Value(static_cast<rt::Object*>(m.remove(mouseObjectArg(a, 0))));
    });
    for (const auto& [name, setter] : kSetters) {
        // Copied to a plain variable, since before C++20 a lambda cannot capture a structured
        // binding.
        Setter set = setter;
        b.rawMethod(name, [set](PxMouseEventManager& m, rt::Args a) {
            (m.*set)(mouseObjectArg(a, 0), mouseCallbackArg(a, 1));
            return rt::Value();
        });
    }
    b.method("removeAll", &PxMouseEventManager::removeAll);
    b.method("reorder", &PxMouseEventManager::reorder);
    b.method("clearRegistry", &PxMouseEventManager::clearRegistry);
    b.rawMethod("get", [](PxMouseEventManager& m, rt::Args a) {
        return rt::Value(static_cast<rt::Object*>(m.get(mouseObjectArg(a, 0))));
    });
    b.rawMethod("setObjectMouseEnabled", [](PxMouseEventManager& m, rt::Args a) {
        m.setObjectMouseEnabled(mouseObjectArg(a, 0), flagArg(a, 1, false));
        return rt::Value();
    });
    b.rawMethod("isObjectMouseEnabled",
                [](PxMouseEventManager& m, rt::Args a) { return rt::Value(m.isObjectMouseEnabled(mouseObjectArg(a, 0))); });
    b.rawMethod("setObjectMouseChildren", [](PxMouseEventManager& m, rt::Args a) {
        m.setObjectMouseChildren(mouseObjectArg(a, 0), flagArg(a, 1, false));
        return rt::Value();
    });
    b.rawMethod("isObjectMouseChildren",
                [](PxMouseEventManager& m, rt::Args a) { return rt::Value(m.isObjectMouseChildren(mouseObjectArg(a, 0))); });
    b.rawMethod("setObjectMouseButtons", [](PxMouseEventManager& m, rt::Args a) {
        m.setObjectMouseButtons(mouseObjectArg(a, 0), rt::Ref<rt::Array>(a.size() > 1 ? a[1].array() : nullptr));
        return rt::Value();
    });
    b.rawMethod("checkOverlap", [](PxMouseEventManager& m, rt::Args a) {
        PxMouseEvent* e = eventArg(a, 0);
        return rt::Value(e ? m.checkOverlap(e) : false);
    });
    b.rawMethod("checkOverlapWithPoint", [](PxMouseEventManager& m, rt::Args a) {
        PxMouseEvent* e = eventArg(a, 0);
        auto* point = a.size() > 1 ? dynamic_cast<PxPoint*>(a[1].object()) : nullptr;
        auto* camera = a.size() > 2 ? dynamic_cast<PxCamera*>(a[2].object()) : nullptr;
        // The event and the point are both required and give false when missing; the camera may be
        // left out and is then passed on as null.
        return rt::Value(e && point ? m.checkOverlapWithPoint(e, rt::Ref<PxPoint>(point), camera) : false);
    });
    // Appends the group's registered objects to the list given, as the manager's own walk does.
    b.rawMethod("traversePxGroup", [](PxMouseEventManager& m, rt::Args a) {
        auto* group = a.size() > 0 ? dynamic_cast<PxGroup*>(a[0].object()) : nullptr;
        rt::Array* list = a.size() > 1 ? a[1].array() : nullptr;
        if (!group || !list) return rt::Value();
        PxMouseEventManager::Records found;
        m.traversePxGroup(group, found);
        for (auto& record : found) list->push(rt::Value(record));
        return rt::Value();
    });
    b.rawMethod("sortByMouseChildren", [](PxMouseEventManager&, rt::Args a) {
        PxMouseEvent *x = eventArg(a, 0), *y = eventArg(a, 1);
        // If either argument is not a mouse event, the two count as equal.
        return rt::Value(x && y ? PxMouseEventManager::sortByMouseChildren(x, y) : 0);
    });
    b.method("update", &PxMouseEventManager::update);
    b.method("destroy", &PxMouseEventManager::destroy);
}

}  // namespace px
