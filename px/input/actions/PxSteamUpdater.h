// PxSteamUpdater: the Steam polling input manager; in this build every operation does nothing and
// nothing registers one.
#pragma once

#include "px/input/IPxInputManager.h"
#include "runtime/ClassInfo.h"
#include "runtime/Object.h"

namespace px {

class PxSteamUpdater : public rt::Object, public IPxInputManager {
    RT_CLASS(PxSteamUpdater)
public:
    double controllerTime = 0;
    double originTime = 0;

    void destroy() override {}
    void reset() override {}
    void update() override {}
    void onFocus() override {}
    void onFocusLost() override {}
};

}  // namespace px
