// Transition: the effect's construction and the forwarding.
#include "px/addons/transition/Transition.h"

#include "px/addons/transition/TransitionFade.h"
#include "px/addons/transition/TransitionTiles.h"
#include "runtime/Bind.h"

namespace px {

// Picks an effect from the settings' type once, at construction, and relays later calls to it. The
// usual order is setStatus for the opening picture, set_finishCallback, then start. Changing the
// settings' type afterwards doesn't swap the effect.
Transition::Transition(TransitionData* data) : PxSubState(0) {
    _effect = createEffect(data);
    if (_effect) {
        // Pins the effect to the screen, so a scrolled camera can't move it off the area it
        // covers.
        _effect->scrollFactor->set(0, 0);
        add(_effect.get());
    }
}

rt::Ref<TransitionEffect> Transition::createEffect(TransitionData* data) {
    if (!data) return nullptr;
    if (data->type == "tiles") return rt::make<TransitionTiles>(data);
    if (data->type == "fade") return rt::make<TransitionFade>(data);
    return nullptr;
}

void Transition::setStatus(int32_t status) {
    if (_effect) _effect->setStatus(status);
}

void Transition::start(int32_t status) {
    if (_effect) _effect->start(status);
}

std::function<void()> Transition::get_finishCallback() const {
    return _effect ? _effect->finishCallback : nullptr;
}

// Without an effect the callback is discarded and will never be called; the null result shows
// this.
std::function<void()> Transition::set_finishCallback(std::function<void()> callback) {
    if (!_effect) return nullptr;
    _effect->finishCallback = callback;
    return callback;
}

void Transition::destroy() {
    PxSubState::destroy();
    // Must come before _effect is cleared, as the setter reaches the callback through it.
    set_finishCallback(nullptr);
    _effect = nullptr;
}

RT_REGISTER_CLASS(Transition, "px.addons.transition.Transition", PxSubState) {
    b.constructor<TransitionData*>();
    b.field("_effect", &Transition::_effect);
    b.property("finishCallback", &Transition::get_finishCallback, &Transition::set_finishCallback);
    b.method("createEffect", &Transition::createEffect);
    b.method("setStatus", &Transition::setStatus);
    b.method("start", &Transition::start);
}

}  // namespace px
