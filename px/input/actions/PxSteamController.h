// PxSteamController: the static Steam controller interface of the action layer. This build has
// no Steam support: it reports no controller, no handle and no input, which makes every Steam
// path of the action layer inert.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "px/input/actions/DigitalActionData.h"
#include "runtime/ClassInfo.h"
#include "runtime/Object.h"

namespace px {

class PxSteamController : public rt::Object {
    RT_CLASS(PxSteamController)
public:
    static constexpr double CONTROLLER_CONNECT_POLL_TIME = 0.25;
    static constexpr double ORIGIN_DATA_POLL_TIME = 1.0;
    // Null until init; nothing adds to it.
    static std::optional<std::vector<int32_t>> controllers;
    static std::function<void()> onControllerConnect;
    static std::function<void()> onOriginUpdate;

    static int32_t get_MAX_CONTROLLERS() { return 0; }
    static int32_t get_MAX_ORIGINS() { return 0; }

    static void init() { controllers = std::vector<int32_t>(); }
    static void clear() {}
    static int32_t getActionSetHandle(const std::string&) { return -1; }
    static int32_t getDigitalActionHandle(const std::string&) { return -1; }
    static int32_t getAnalogActionHandle(const std::string&) { return -1; }
    static void activateActionSet(int32_t, int32_t) {}
    static int32_t getCurrentActionSet(int32_t) { return -1; }
    static std::vector<int32_t> getConnectedControllers() { return {}; }
    static int32_t getFirstActiveHandle() { return -1; }
    static rt::Ref<DigitalActionData> getDigitalActionData(int32_t, int32_t) {
        return rt::make<DigitalActionData>(false, false);
    }
};

}  // namespace px
