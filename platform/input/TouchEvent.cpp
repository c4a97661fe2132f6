/*
 * Registers the touch event with the runtime's class bindings, exposing its fields and
 * constructor.
 */
#include "platform/input/TouchEvent.h"

#include "runtime/Bind.h"

namespace app {

RT_REGISTER_CLASS(TouchEvent, "app.TouchEvent", Event) {
    b.field("touchPointID", &TouchEvent::touchPointID);
    b.field("stageX", &TouchEvent::stageX);
    b.field("stageY", &TouchEvent::stageY);
    b.field("pressure", &TouchEvent::pressure);
    // Defaults follow the C++ constructor's argument order and values; change both together.
    b.constructor<std::string, int32_t, double, double, double>(
        {rt::Value(TouchEvent::TOUCH_BEGIN), rt::Value(0), rt::Value(0.0), rt::Value(0.0), rt::Value(0.0)});
}

}  // namespace app
