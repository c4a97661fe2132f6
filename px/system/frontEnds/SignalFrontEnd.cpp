// SignalFrontEnd: creation of the signals, the game object's dispatch, access by name.
#include "px/system/frontEnds/SignalFrontEnd.h"

#include "px/PxG.h"
#include "px/PxState.h"
#include "runtime/Bind.h"

namespace px {

// Every field starts with a signal of its own, so a null one can only come from a later write.
SignalFrontEnd::SignalFrontEnd()
    : preStateSwitch(rt::make<PxSignal0>()),
      postStateSwitch(rt::make<PxSignal0>()),
      preStateCreate(rt::make<PxSignal1>()),
      gameResized(rt::make<PxSignal2>()),
      preGameReset(rt::make<PxSignal0>()),
      postGameReset(rt::make<PxSignal0>()),
      preGameStart(rt::make<PxSignal0>()),
      postGameStart(rt::make<PxSignal0>()),
      preUpdate(rt::make<PxSignal0>()),
      postUpdate(rt::make<PxSignal0>()),
      preDraw(rt::make<PxSignal0>()),
      postDraw(rt::make<PxSignal0>()),
      focusGained(rt::make<PxSignal0>()),
      focusLost(rt::make<PxSignal0>()) {}

// The cast makes this null both when nothing is installed and when the installed object is of
// another type, so callers must check the result.
SignalFrontEnd* SignalFrontEnd::current() {
    return dynamic_cast<SignalFrontEnd*>(PxG::signals.get());
}

// Only preStateCreate uses `state` and only gameResized uses `width` and `height`; the other
// signals ignore them and dispatch without arguments. There is no default case, so a new
// PxGameSignal value dispatches nothing until it gets a case here.
void SignalFrontEnd::dispatch(PxGameSignal signal, PxState* state, int32_t width, int32_t height) {
    // Held for the dispatch: a listener may replace the field.
    auto fire = [](rt::Ref<PxSignal0> s) {
        if (s) s->dispatch();
    };
    switch (signal) {
        case PxGameSignal::preStateSwitch:
            return fire(preStateSwitch);
        case PxGameSignal::postStateSwitch:
            return fire(postStateSwitch);
        case PxGameSignal::preStateCreate: {
            // The local reference does what `fire` does by taking its argument by value: the
            // signal stays alive through its own dispatch even if a listener overwrites the field.
            rt::Ref<PxSignal1> s = preStateCreate;
            if (s) s->dispatch(rt::Value(static_cast<rt::Object*>(state)));
            return;
        }
        case PxGameSignal::gameResized: {
            rt::Ref<PxSignal2> s = gameResized;
            // Width goes first: a resize to 800 by 600 reaches listeners as (800, 600).
            if (s) s->dispatch(rt::Value(width), rt::Value(height));
            return;
        }
        case PxGameSignal::preGameReset:
            return fire(preGameReset);
        case PxGameSignal::postGameReset:
            return fire(postGameReset);
        case PxGameSignal::preGameStart:
            return fire(preGameStart);
        case PxGameSignal::postGameStart:
            return fire(postGameStart);
        case PxGameSignal::preUpdate:
            return fire(preUpdate);
        case PxGameSignal::postUpdate:
            return fire(postUpdate);
        case PxGameSignal::preDraw:
            return fire(preDraw);
        case PxGameSignal::postDraw:
            return fire(postDraw);
        case PxGameSignal::focusGained:
            return fire(focusGained);
        case PxGameSignal::focusLost:
            return fire(focusLost);
    }
}

namespace {

// A field written by name keeps only a signal of its own kind; anything else stores null.
template <class S>
void signalField(rt::ClassBuilder<SignalFrontEnd>& b, const char* name, rt::Ref<S> SignalFrontEnd::*member) {
    // Capturing the member pointer lets one template serve all three signal kinds. The kind comes
    // from the field's type, so writing a PxSignal0 to "gameResized" leaves that field null, and
    // later resizes are skipped by dispatch.
    b.rawField(
        name, [member](SignalFrontEnd& f) { return rt::Value(f.*member); },
        [member](SignalFrontEnd& f, const rt::Value& v) { f.*member = rt::Ref<S>(v.as<S>()); });
}

}  // namespace

RT_REGISTER_CLASS(SignalFrontEnd, "px.system.frontEnds.SignalFrontEnd", rt::Object) {
    signalField(b, "preStateSwitch", &SignalFrontEnd::preStateSwitch);
    signalField(b, "postStateSwitch", &SignalFrontEnd::postStateSwitch);
    // The older name is looked up on each read, so after a script replaces preStateSwitch it gives
    // the replacement too. It is registered with a getter only; writes belong on "preStateSwitch".
    b.rawField("stateSwitched", [](SignalFrontEnd& f) { return rt::Value(f.preStateSwitch); });
    signalField(b, "preStateCreate", &SignalFrontEnd::preStateCreate);
    signalField(b, "gameResized", &SignalFrontEnd::gameResized);
    signalField(b, "preGameReset", &SignalFrontEnd::preGameReset);
    signalField(b, "postGameReset", &SignalFrontEnd::postGameReset);
    signalField(b, "preGameStart", &SignalFrontEnd::preGameStart);
    signalField(b, "postGameStart", &SignalFrontEnd::postGameStart);
    // Stands for postGameStart, not preGameStart, so its listeners run with the later of the two
    // start signals.
    b.rawField("gameStarted", [](SignalFrontEnd& f) { return rt::Value(f.postGameStart); });
    signalField(b, "preUpdate", &SignalFrontEnd::preUpdate);
    signalField(b, "postUpdate", &SignalFrontEnd::postUpdate);
    signalField(b, "preDraw", &SignalFrontEnd::preDraw);
    signalField(b, "postDraw", &SignalFrontEnd::postDraw);
    signalField(b, "focusGained", &SignalFrontEnd::focusGained);
    signalField(b, "focusLost", &SignalFrontEnd::focusLost);
    b.method("get_stateSwitched", &SignalFrontEnd::get_stateSwitched);
    b.method("get_gameStarted", &SignalFrontEnd::get_gameStarted);
    // Arguments are ignored. An object made this way has its own fourteen signals and is not
    // installed by being made, so listeners added to it hear nothing from dispatches on the one in
    // PxG::signals.
    b.rawConstructor([](rt::Args) -> rt::Ref<rt::Object> { return rt::make<SignalFrontEnd>(); });
}

}  // namespace px
