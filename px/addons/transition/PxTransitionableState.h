// PxTransitionableState: a state that plays a transition when it is shown (its "in" transition)
// and another before it is left (its "out" transition, run from the engine's outro hook, so the
// switch waits for it). Class-wide defaults give every state built afterwards the same
// transitions; two one-shot flags skip the next in or out transition. The state shares its two
// settings objects (never destroys them); the transition sub-state is its open sub-state.
#pragma once

#include <functional>

#include "px/PxState.h"
#include "px/addons/transition/Transition.h"
#include "px/addons/transition/TransitionData.h"
#include "runtime/Function.h"

namespace px {

class PxTransitionableState : public PxState {
    RT_CLASS(PxTransitionableState)
public:
    static rt::Ref<TransitionData> defaultTransIn;
    static rt::Ref<TransitionData> defaultTransOut;
    // The next in transition that would play is skipped.
    static bool skipNextTransIn;
    // The next out transition started through startOutro finishes at once.
    static bool skipNextTransOut;

    // Null settings take the class-wide defaults as they are now.
    explicit PxTransitionableState(TransitionData* transIn = nullptr, TransitionData* transOut = nullptr);

    rt::Ref<TransitionData> transIn;
    rt::Ref<TransitionData> transOut;
    bool transOutFinished = false;
    // Set when the outro began with an out transition; a second outro is ignored.
    bool _exiting = false;
    std::function<void()> _onExit;

    // Settings count as a transition only for a type the sub-state can play ("fade", "tiles"):
    // any other type acts as "none".
    bool get_hasTransIn() const;
    bool get_hasTransOut() const;

    void create() override;
    void transitionIn();
    void transitionOut(std::function<void()> onExit);
    void startOutro(std::function<void()> onOutroComplete) override;
    void finishTransIn();
    void finishTransOut();
    // Null for a type other than "fade" or "tiles".
    rt::Ref<Transition> createTransition(TransitionData* data);
    void destroy() override;

    static bool playable(const TransitionData* data);

    // Builds a state of class S from the by-name constructor's arguments (in settings, out
    // settings; anything but settings counts as none). For the registrations of S and its kin.
    template <class S>
    static rt::Ref<rt::Object> constructByName(rt::Args args) {
        auto* in = args.size() > 0 ? args[0].as<TransitionData>() : nullptr;
        auto* out = args.size() > 1 ? args[1].as<TransitionData>() : nullptr;
        return rt::make<S>(in, out);
    }
};

}  // namespace px
