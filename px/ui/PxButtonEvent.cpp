// PxButtonEvent: firing and releasing a button's event.
#include "px/ui/PxButtonEvent.h"

#include "runtime/Bind.h"

namespace px {

void PxButtonEvent::fire() {
    // Held while the callback runs: it may destroy the button and with it this event.
    rt::Ref<PxButtonEvent> keep(this);
    if (callback) {
        auto run = callback;
        run();
    }
    if (sound) sound->play(true);
}

void PxButtonEvent::destroy() {
    callback = nullptr;
    if (sound) sound->destroy();
    sound = nullptr;
}

RT_REGISTER_CLASS(PxButtonEvent, "px.ui.PxButtonEvent", rt::Object) {
    b.constructor<std::function<void()>, rt::Ref<PxSound>>({rt::Value(), rt::Value()});
    b.field("callback", &PxButtonEvent::callback);
    b.field("sound", &PxButtonEvent::sound);
    b.method("fire", &PxButtonEvent::fire);
    b.method("destroy", &PxButtonEvent::destroy);
}

}  // namespace px
