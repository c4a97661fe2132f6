// CustomFadeTransition: the fade every game screen leaves and enters through. A soft-edged black
// curtain slides down: a fade-out covers the screen and then runs the waiting screen change
// (finishCallback); a fade-in starts covered and closes itself once the screen is clear. Opened
// by MusicBeatState; owns its two sprites and its tween.
#pragma once

#include <functional>

#include "px/PxCamera.h"
#include "px/PxSprite.h"
#include "px/tweens/PxTween.h"
#include "source/menus/MusicBeatSubstate.h"

namespace game {

class CustomFadeTransition : public MusicBeatSubstate {
    RT_CLASS(CustomFadeTransition)
public:
    // The screen change a fade-out runs once the screen is covered.
    static std::function<void()> finishCallback;
    // When set, the next transition built draws on this camera only; every construction clears it.
    // Weak: the camera belongs to the screen that set it (the play state's top camera).
    static rt::WeakRef<px::PxCamera> nextCamera;

    CustomFadeTransition(double duration, bool isTransIn);

    // The fade-out's tween; null for a fade-in.
    rt::Ref<px::PxTween> leTween;
    bool isTransIn = false;
    rt::Ref<px::PxSprite> transBlack;
    rt::Ref<px::PxSprite> transGradient;

    // Keeps the black part joined to the gradient.
    void update(double elapsed) override;
    // A fade-out destroyed before it covered the screen still runs finishCallback, once.
    void destroy() override;

private:
    void placeBlack();
    // Whether this fade-out has run finishCallback already.
    bool _finishCalled = false;
    void runFinish();
};

}  // namespace game
