// PxState: one screen of the game, a group of its objects. The game object makes it current,
// creates, updates, draws and destroys it. A state may have one sub-state open over it; opening
// and closing are requests carried out at the state's next step (tryUpdate).
#pragma once

#include <cstdint>
#include <functional>

#include "px/group/PxGroup.h"
#include "px/util/PxColor.h"

namespace px {

class PxSubState;

class PxState : public PxGroup {
    RT_CLASS(PxState)
public:
    explicit PxState(int32_t maxSize = 0);

    // Keep updating this state while a sub-state is open (when false, opening also resets inputs).
    bool persistentUpdate = false;
    // Keep drawing this state's members while a sub-state is open.
    bool persistentDraw = true;
    // Destroy a sub-state when it is closed or replaced.
    bool destroySubStates = true;
    rt::Ref<PxSubState> subState;
    rt::Ref<PxSubState> _requestedSubState;
    bool _requestSubStateReset = false;

    // The opened and closed signals (one argument: the sub-state), dispatched after a sub-state
    // opened and while one closes; made on their first read.
    PxSignal1* get_subStateOpened();
    PxSignal1* get_subStateClosed();
    rt::Ref<PxSignal1> _subStateOpened;
    rt::Ref<PxSignal1> _subStateClosed;

    // Runs once when the state becomes current (and for a sub-state, at its first opening).
    virtual void create() {}
    // One step: own update unless a sub-state blocks it, the pending sub-state change, the sub-state.
    void tryUpdate(double elapsed);
    void draw() override;
    void destroy() override;

    // Requests only; the next step's reset carries them out. Null closes.
    virtual void openSubState(PxSubState* sub);
    virtual void closeSubState();
    void resetSubState();

    // Whether this state lets the game switch to `next`; false cancels the switch.
    virtual bool switchTo(PxState* next) { return true; }
    // Plays an outro, then calls onOutroComplete (at once here).
    virtual void startOutro(std::function<void()> onOutroComplete);
    virtual void onFocusLost() {}
    virtual void onFocus() {}
    virtual void onResize(int32_t width, int32_t height) {}

    // The cameras' background colour (opaque black without cameras).
    virtual PxColor get_bgColor();
    virtual PxColor set_bgColor(PxColor color);
};

class PxSubState : public PxState {
    RT_CLASS(PxSubState)
public:
    // The backdrop colour; 0 is fully transparent.
    explicit PxSubState(PxColor bgColor = 0);

    std::function<void()> openCallback;
    std::function<void()> closeCallback;
    // The backdrop drawn under the members (a sprite covering each camera's view), when there is one.
    rt::Ref<PxBasic> _bgSprite;
    // The state that opened it; cleared by destroy.
    rt::WeakRef<PxState> _parentState;
    PxColor _bgColor = 0;
    bool _created = false;

    // Closes this sub-state if it is the one open over its parent.
    void close();
    void draw() override;
    void destroy() override;
    PxColor get_bgColor() override { return _bgColor; }
    PxColor set_bgColor(PxColor color) override;
};

}  // namespace px
