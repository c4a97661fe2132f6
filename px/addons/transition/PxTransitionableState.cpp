// PxTransitionableState: the in transition at creation, the out transition in the outro, and the
// two skip flags.
#include "px/addons/transition/PxTransitionableState.h"

#include "runtime/Bind.h"

namespace px {

// Wraps a state's life in two transitions, each run in a sub-state. On creation the screen starts
// covered and is uncovered; on the outro it starts clear and is covered, and only then does the
// stored exit callback run. Each transition reports back through its finish callback, to
// finishTransIn or finishTransOut. The static defaults and skip flags are shared by all states,
// and a skip flag is cleared by the state that uses it.
rt::Ref<TransitionData> PxTransitionableState::defaultTransIn;
rt::Ref<TransitionData> PxTransitionableState::defaultTransOut;
bool PxTransitionableState::skipNextTransIn = false;
bool PxTransitionableState::skipNextTransOut = false;

PxTransitionableState::PxTransitionableState(TransitionData* in, TransitionData* out)
    : PxState(0), transIn(in ? in : defaultTransIn.get()), transOut(out ? out : defaultTransOut.get()) {}

// These types must match those Transition::createEffect can build. The callers of createTransition
// use its result without a null check and rely on this test having passed first.
bool PxTransitionableState::playable(const TransitionData* data) {
    return data && (data->type == "fade" || data->type == "tiles");
}

bool PxTransitionableState::get_hasTransIn() const {
    return playable(transIn.get());
}

bool PxTransitionableState::get_hasTransOut() const {
    return playable(transOut.get());
}

void PxTransitionableState::create() {
    PxState::create();
    transitionIn();
}

void PxTransitionableState::transitionIn() {
    if (!get_hasTransIn()) return;
    // The flag is tested after get_hasTransIn, so a state without an in transition leaves it set
    // for a later state.
    if (skipNextTransIn) {
        skipNextTransIn = false;
        finishTransIn();
        return;
    }
    rt::Ref<Transition> trans = createTransition(transIn.get());
    // Covers the screen before the sub-state opens, so the new state isn't seen before the
    // uncovering begins.
    trans->setStatus(TransitionStatus::FULL);
    openSubState(trans.get());
    trans->set_finishCallback([this] { finishTransIn(); });
    trans->start(TransitionStatus::OUT);
}

void PxTransitionableState::transitionOut(std::function<void()> onExit) {
    // Stored before the test below, so the callback is in place on both paths. Without an out
    // transition it runs at once, from inside this call.
    _onExit = std::move(onExit);
    if (!get_hasTransOut()) {
        if (_onExit) _onExit();
        return;
    }
    rt::Ref<Transition> trans = createTransition(transOut.get());
    trans->setStatus(TransitionStatus::EMPTY);
    openSubState(trans.get());
    trans->set_finishCallback([this] { finishTransOut(); });
    trans->start(TransitionStatus::IN);
}

void PxTransitionableState::startOutro(std::function<void()> onOutroComplete) {
    // Without an out transition the outro completes straight away and _exiting stays false.
    if (!get_hasTransOut()) {
        if (onOutroComplete) onOutroComplete();
        return;
    }
    // The callback of a repeated call is dropped, not queued; the first call's callback is the one
    // that runs.
    if (_exiting) return;
    _exiting = true;
    transitionOut(std::move(onOutroComplete));
    if (skipNextTransOut) {
        skipNextTransOut = false;
        finishTransOut();
    }
}

void PxTransitionableState::finishTransIn() {
    closeSubState();
}

void PxTransitionableState::finishTransOut() {
    transOutFinished = true;
    // During an outro the sub-state stays open, so the finished effect keeps covering the screen
    // until the switch. After a direct transitionOut the state lives on, so the sub-state is
    // closed.
    if (!_exiting) closeSubState();
    // Kept alive while it runs: the exit may switch states and drop this state's last reference.
    rt::Ref<PxTransitionableState> self(this);
    // Calls a copy, because the callback may lead to destroy, which clears _onExit while the
    // function is still running.
    if (auto onExit = _onExit) onExit();
}

rt::Ref<Transition> PxTransitionableState::createTransition(TransitionData* data) {
    return playable(data) ? rt::make<Transition>(data) : nullptr;
}

// Only the references to the settings are dropped, since other states may share the objects.
// Clearing _onExit also releases whatever the callback captured.
void PxTransitionableState::destroy() {
    PxState::destroy();
    transIn = nullptr;
    transOut = nullptr;
    _onExit = nullptr;
}

RT_REGISTER_CLASS(PxTransitionableState, "px.addons.transition.PxTransitionableState", PxState) {
    b.rawConstructor(PxTransitionableState::constructByName<PxTransitionableState>);
    b.emptyConstructor([] { return rt::Ref<rt::Object>(rt::make<PxTransitionableState>()); });
    // A value that is not settings stores null.
    b.staticProperty(
        "defaultTransIn", [] { return rt::Value(PxTransitionableState::defaultTransIn); },
        [](const rt::Value& v) { PxTransitionableState::defaultTransIn = v.as<TransitionData>(); });
    // Goes through an accessor pair rather than a plain field, so that the conversion to settings
    // happens on each write.
    b.staticProperty(
        "defaultTransOut", [] { return rt::Value(PxTransitionableState::defaultTransOut); },
        [](const rt::Value& v) { PxTransitionableState::defaultTransOut = v.as<TransitionData>(); });
    b.staticField("skipNextTransIn", &PxTransitionableState::skipNextTransIn);
    b.staticField("skipNextTransOut", &PxTransitionableState::skipNextTransOut);
    b.field("transIn", &PxTransitionableState::transIn);
    b.field("transOut", &PxTransitionableState::transOut);
    b.field("transOutFinished", &PxTransitionableState::transOutFinished);
    b.field("_exiting", &PxTransitionableState::_exiting);
    b.field("_onExit", &PxTransitionableState::_onExit);
    b.property("hasTransIn", &PxTransitionableState::get_hasTransIn);
    b.property("hasTransOut", &PxTransitionableState::get_hasTransOut);
    b.method("get_hasTransIn", &PxTransitionableState::get_hasTransIn);
    b.method("get_hasTransOut", &PxTransitionableState::get_hasTransOut);
    b.method("transitionIn", &PxTransitionableState::transitionIn);
    b.method("transitionOut", &PxTransitionableState::transitionOut);
    b.method("finishTransIn", &PxTransitionableState::finishTransIn);
    b.method("finishTransOut", &PxTransitionableState::finishTransOut);
    b.method("createTransition", &PxTransitionableState::createTransition);
}

}  // namespace px
