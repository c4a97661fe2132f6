// PxState and PxSubState: sub-state requests, the step and draw of a state chain.
#include "px/PxState.h"

#include "px/PxG.h"
#include "px/system/PxBGSprite.h"
#include "runtime/Bind.h"

namespace px {

namespace {

// Whether `sub` is `state` itself or leads to it down its own chain of sub-states (a state
// `state` is open over, or one that `state` was written into by name): opened there, the chain
// would loop, and every step, draw and destroy would walk it without end. The chain is followed
// down, not up the parents, because every route that links a sub-state asks this first: no chain
// loops, so the walk ends.
bool opensOver(const PxState* state, const PxSubState* sub) {
    for (const PxState* s = sub; s; s = s->subState.get())
        if (s == state) return true;
    return false;
}

// A sub-state that no longer exists would block its parent with nothing that updates (no input
// could close it); one over itself would never end a step.
void checkOpenable(const PxState* state, const PxSubState* sub) {
    if (!sub) return;
    if (!sub->exists) rt::throwError("Cannot open a sub-state that no longer exists (destroyed or killed)");
    if (opensOver(state, sub)) rt::throwError("Cannot open a sub-state over itself");
}

}  // namespace

PxState::PxState(int32_t maxSize) : PxGroup(maxSize) {}

void PxState::tryUpdate(double elapsed) {
    rt::Ref<PxState> self(this);  // a step may switch states and drop the last other reference
    if (persistentUpdate || !subState) update(elapsed);
    if (_requestSubStateReset) {
        _requestSubStateReset = false;
        resetSubState();
    }
    if (rt::Ref<PxSubState> sub = subState) sub->tryUpdate(elapsed);
}

void PxState::draw() {
    if (persistentDraw || !subState) PxGroup::draw();
    if (rt::Ref<PxSubState> sub = subState) sub->draw();
}

void PxState::openSubState(PxSubState* sub) {
    checkOpenable(this, sub);
    _requestSubStateReset = true;
    _requestedSubState = sub;
}

void PxState::closeSubState() {
    _requestSubStateReset = true;
}

void PxState::resetSubState() {
    if (rt::Ref<PxSubState> outgoing = subState) {
        if (outgoing->closeCallback) outgoing->closeCallback();
        if (_subStateClosed) _subStateClosed->dispatch(rt::Value(static_cast<rt::Object*>(outgoing.get())));
        if (destroySubStates) outgoing->destroy();
    }
    subState = _requestedSubState;
    _requestedSubState = nullptr;
    // Ended since it was asked for (the one just closed, opened again), or asked for by name: not
    // opened, and this state runs on.
    if (subState && (!subState->exists || opensOver(this, subState.get()))) {
        PxG::warn("A sub-state that no longer exists or that would open over itself was not opened.");
        subState = nullptr;
    }
    if (rt::Ref<PxSubState> incoming = subState) {
        if (!persistentUpdate && PxG::inputs) PxG::inputs->onStateSwitch();
        incoming->_parentState = this;
        if (!incoming->_created) {
            incoming->_created = true;
            incoming->create();
        }
        if (incoming->openCallback) incoming->openCallback();
        if (_subStateOpened) _subStateOpened->dispatch(rt::Value(static_cast<rt::Object*>(incoming.get())));
    }
}

PxSignal1* PxState::get_subStateOpened() {
    if (!_subStateOpened) _subStateOpened = rt::make<PxSignal1>();
    return _subStateOpened.get();
}

PxSignal1* PxState::get_subStateClosed() {
    if (!_subStateClosed) _subStateClosed = rt::make<PxSignal1>();
    return _subStateClosed.get();
}

void PxState::startOutro(std::function<void()> onOutroComplete) {
    if (onOutroComplete) onOutroComplete();
}

PxColor PxState::get_bgColor() {
    return PxG::cameras ? PxColor(PxG::cameras->get_bgColor()) : PxColor(0xFF000000);
}

PxColor PxState::set_bgColor(PxColor color) {
    if (PxG::cameras) PxG::cameras->set_bgColor(color);
    return color;
}

void PxState::destroy() {
    if (_subStateOpened) _subStateOpened->destroy();
    if (_subStateClosed) _subStateClosed->destroy();
    if (rt::Ref<PxSubState> sub = subState) {
        sub->destroy();
        subState = nullptr;
    }
    PxGroup::destroy();
}

PxSubState::PxSubState(PxColor bgColor) : PxState(0) {
    // Batched rendering draws the background as a sprite holding the colour in its one pixel.
    if (PxG::renderTile) _bgSprite = rt::make<PxBGSprite>();
    set_bgColor(bgColor);
}

void PxSubState::close() {
    PxState* parent = _parentState.get();
    if (parent && parent->subState.get() == this) parent->closeSubState();
}

void PxSubState::draw() {
    if (_bgSprite && _bgSprite->exists && _bgSprite->visible) _bgSprite->draw();
    PxState::draw();
}

void PxSubState::destroy() {
    PxState::destroy();
    closeCallback = nullptr;
    openCallback = nullptr;
    _parentState = nullptr;
    if (_bgSprite) {
        _bgSprite->destroy();
        _bgSprite = nullptr;
    }
}

PxColor PxSubState::set_bgColor(PxColor color) {
    if (auto* bg = dynamic_cast<PxBGSprite*>(_bgSprite.get())) bg->setColor(int32_t(color));
    return _bgColor = color;
}

// ---- access by name ---------------------------------------------------------------------------

namespace {
// A colour argument: a PxColor is an int in values.
int32_t colorOf(const rt::Value& v) {
    return v.asInt();
}
}  // namespace

RT_REGISTER_CLASS(PxState, "px.PxState", PxGroup) {
    b.constructor<int32_t>({rt::Value(0)});
    b.field("persistentUpdate", &PxState::persistentUpdate);
    b.field("persistentDraw", &PxState::persistentDraw);
    b.field("destroySubStates", &PxState::destroySubStates);
    b.rawField(
        "subState", [](PxState& s) { return rt::Value(static_cast<rt::Object*>(s.subState.get())); },
        [](PxState& s, const rt::Value& v) {
            auto* sub = dynamic_cast<PxSubState*>(v.object());
            checkOpenable(&s, sub);
            s.subState = sub;
        });
    b.field("_requestedSubState", &PxState::_requestedSubState);
    b.field("_requestSubStateReset", &PxState::_requestSubStateReset);
    b.property("subStateOpened", &PxState::get_subStateOpened);
    b.property("subStateClosed", &PxState::get_subStateClosed);
    b.field("_subStateOpened", &PxState::_subStateOpened);
    b.field("_subStateClosed", &PxState::_subStateClosed);
    b.rawField(
        "bgColor", [](PxState& s) { return rt::Value(int32_t(s.get_bgColor())); },
        [](PxState& s, const rt::Value& v) { s.set_bgColor(colorOf(v)); });
    b.method("create", &PxState::create);
    b.method("tryUpdate", &PxState::tryUpdate);
    b.method("draw", &PxState::draw);
    b.method("destroy", &PxState::destroy);
    b.method("openSubState", &PxState::openSubState);
    b.method("closeSubState", &PxState::closeSubState);
    b.method("resetSubState", &PxState::resetSubState);
    b.method("switchTo", &PxState::switchTo);
    b.method("startOutro", &PxState::startOutro);
    b.method("onFocusLost", &PxState::onFocusLost);
    b.method("onFocus", &PxState::onFocus);
    b.method("onResize", &PxState::onResize);
    b.rawMethod("get_bgColor", [](PxState& s, rt::Args) { return rt::Value(int32_t(s.get_bgColor())); });
    b.rawMethod("set_bgColor", [](PxState& s, rt::Args a) {
        return rt::Value(int32_t(s.set_bgColor(a.empty() ? 0 : colorOf(a[0]))));
    });
    b.method("get_subStateOpened", &PxState::get_subStateOpened);
}

RT_REGISTER_CLASS(PxSubState, "px.PxSubState", PxState) {
    b.rawConstructor([](rt::Args a) -> rt::Ref<rt::Object> {
        return rt::make<PxSubState>(a.empty() || a[0].isNull() ? 0 : colorOf(a[0]));
    });
    b.emptyConstructor([] { return rt::Ref<rt::Object>(rt::make<PxSubState>()); });
    b.field("openCallback", &PxSubState::openCallback);
    b.field("closeCallback", &PxSubState::closeCallback);
    b.field("_bgSprite", &PxSubState::_bgSprite);
    b.rawField(
        "_parentState", [](PxSubState& s) { return rt::Value(static_cast<rt::Object*>(s._parentState.get())); },
        [](PxSubState& s, const rt::Value& v) { s._parentState = dynamic_cast<PxState*>(v.object()); });
    b.rawField(
        "_bgColor", [](PxSubState& s) { return rt::Value(int32_t(s._bgColor)); },
        [](PxSubState& s, const rt::Value& v) { s._bgColor = colorOf(v); });
    b.field("_created", &PxSubState::_created);
    b.method("close", &PxSubState::close);
}

}  // namespace px
