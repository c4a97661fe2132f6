// PxButtonEvent: one event of a button (release, press, hover, leave): a callback and an optional
// sound, both run when the event fires. Owned by its button; it owns its sound.
#pragma once

#include <functional>

#include "px/sound/PxSound.h"
#include "px/util/IPxDestroyable.h"
#include "runtime/ClassInfo.h"
#include "runtime/Object.h"

namespace px {

class PxButtonEvent : public rt::Object, public IPxDestroyable {
    RT_CLASS(PxButtonEvent)
public:
    explicit PxButtonEvent(std::function<void()> callback = {}, rt::Ref<PxSound> sound = nullptr)
        : callback(std::move(callback)), sound(std::move(sound)) {}

    std::function<void()> callback;
    rt::Ref<PxSound> sound;

    // The callback first, then the sound from its start.
    void fire();
    // Drops the callback and destroys the sound.
    void destroy() override;
};

}  // namespace px
