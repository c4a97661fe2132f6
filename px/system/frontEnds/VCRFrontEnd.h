// VCRFrontEnd: the replay controls behind PxG::vcr. Only the pause state has an effect: while
// `paused` the game object runs no step and no draw, except for one frame each time
// `stepRequested` is set (the loop clears it). Made by PxG::init, before the sound front end.
#pragma once

#include <functional>

#include "px/PxFrontEnds.h"
#include "runtime/ClassInfo.h"

namespace px {

class VCRFrontEnd : public PxVCRFrontEndBase {
    RT_CLASS(VCRFrontEnd)
public:
    VCRFrontEnd();

    // Shows or hides the platform's own mouse cursor; the window's cursor unless replaced
    // (tests count the calls).
    std::function<void(bool visible)> setPlatformCursorVisible;

    // Enters the paused state; the platform cursor appears unless the engine already uses it.
    void pause();
    // Leaves the paused state; the platform cursor goes away again unless the engine uses it.
    void resume();

private:
    // Whether the engine shows the platform cursor itself (then pausing leaves it alone).
    static bool engineUsesSystemCursor();
};

}  // namespace px
