// A touch point going down ("touchBegin"), moving ("touchMove") or lifting ("touchEnd"), in
// window pixels. `touchPointID` stays the same from begin to end of one touch point.
#pragma once

#include <cstdint>
#include <string>

#include "platform/app/Event.h"

namespace app {

class TouchEvent : public Event {
    RT_CLASS(TouchEvent)
public:
    static constexpr const char* TOUCH_BEGIN = "touchBegin";
    static constexpr const char* TOUCH_END = "touchEnd";
    static constexpr const char* TOUCH_MOVE = "touchMove";

    explicit TouchEvent(std::string type = TOUCH_BEGIN, int32_t touchPointID = 0, double stageX = 0, double stageY = 0,
                        double pressure = 0)
        : Event(std::move(type), true, false),
          touchPointID(touchPointID),
          stageX(stageX),
          stageY(stageY),
          pressure(pressure) {}

    int32_t touchPointID;
    double stageX;
    double stageY;
    double pressure;
};

}  // namespace app
