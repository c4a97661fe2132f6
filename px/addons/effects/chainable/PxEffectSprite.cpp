// The effect sprite: the target's frame, the chain, and the offset it leaves.
#include "px/addons/effects/chainable/PxEffectSprite.h"

#include "px/util/PxDestroyUtil.h"
#include "runtime/Bind.h"

namespace px {

// Each draw copies the target's current frame into this sprite's own bitmap, sends it through the
// active effects in list order and lets the base class draw the result. The effects' offsets are
// summed on the way, and getScreenPosition adds that sum to the position. update moves the
// effects' clocks and, if asked, the target's animation, but touches no pixels.
PxEffectSprite::PxEffectSprite(rt::Ref<PxSprite> target_, rt::Ref<rt::Array> effects_)
    : PxSprite(0, 0), target(std::move(target_)), effects(effects_ ? std::move(effects_) : rt::make<rt::Array>()) {
    _effectOffset = PxPoint::get(0, 0);
}

IPxEffect* PxEffectSprite::activeEffect(int32_t i) const {
    auto* effect = dynamic_cast<IPxEffect*>(effects->get(i).object());
    return effect && effect->isActive() ? effect : nullptr;
}

void PxEffectSprite::update(double elapsed) {
    if (updateTargetAnimation && target && target->get_numFrames() >= 2) target->updateAnimation(elapsed);
    if (effectsEnabled && effects) {
        for (int32_t i = 0; i < effects->length(); ++i)
            if (IPxEffect* effect = activeEffect(i)) effect->update(elapsed);
    }
    PxSprite::update(elapsed);
}

void PxEffectSprite::draw() {
    if (!target) return;
    if (target->dirty) target->drawFrame(true);
    rt::Ref<gfx::BitmapData> source = target->framePixels;
    if (!source) {
        PxSprite::draw();
        return;
    }
    rt::Ref<gfx::BitmapData> current = graphic ? graphic->bitmap : nullptr;
    // Same size: the bitmap is reused, but must be cleared first, or the last result would show
    // through the transparent parts of the new frame. Otherwise a clone replaces it. Either way
    // the chain works on a copy, because an effect may dispose the bitmap it is given and the
    // frame belongs to the target.
    if (current && current->get_width() == source->get_width() && current->get_height() == source->get_height()) {
        current->fillRect(current->get_rect(), 0);
        current->draw(*source);
    } else {
        PxDestroyUtil::dispose(current);
        set_pixels(source->clone());
    }

    // Starts from zero at each draw, so offsets don't pile up and switched-off effects leave no
    // shift behind.
    _effectOffset->set(0, 0);
    if (effectsEnabled && effects) {
        rt::Ref<gfx::BitmapData> pixels = get_pixels();
        pixels->lock();
        for (int32_t i = 0; i < effects->length(); ++i) {
            IPxEffect* effect = activeEffect(i);
            if (!effect) continue;
            pixels = effect->apply(pixels);
            // Taken over after every step, since the effect may have disposed the bitmap this
            // sprite held until now.
            set_pixels(pixels);
            if (PxPoint* offset = effect->effectOffset()) _effectOffset->add(offset->x, offset->y);
        }
        pixels->unlock();
        *_flashRect = pixels->get_rect();
    }
    PxSprite::draw();
}

rt::Ref<PxPoint> PxEffectSprite::getScreenPosition(rt::Ref<PxPoint> result, PxCameraBase* camera) {
    rt::Ref<PxPoint> position = PxSprite::getScreenPosition(std::move(result), camera);
    if (_effectOffset) position->add(_effectOffset->x, _effectOffset->y);
    return position;
}

void PxEffectSprite::destroy() {
    if (effects) {
        // Casts directly instead of using activeEffect, so that inactive effects are destroyed
        // too.
        for (int32_t i = 0; i < effects->length(); ++i)
            if (auto* effect = dynamic_cast<IPxEffect*>(effects->get(i).object())) effect->destroy();
        effects = nullptr;
    }
    _effectOffset = PxDestroyUtil::put(_effectOffset);
    target = nullptr;
    PxSprite::destroy();
}

RT_REGISTER_CLASS(PxEffectSprite, "px.addons.effects.chainable.PxEffectSprite", PxSprite) {
    b.constructor<rt::Ref<PxSprite>, rt::Ref<rt::Array>>({rt::Value()});
    b.field("effectsEnabled", &PxEffectSprite::effectsEnabled).field("target", &PxEffectSprite::target);
    b.field("updateTargetAnimation", &PxEffectSprite::updateTargetAnimation);
    b.field("effects", &PxEffectSprite::effects).field("_effectOffset", &PxEffectSprite::_effectOffset);
    b.method("update", &PxEffectSprite::update);
    b.method("draw", &PxEffectSprite::draw);
    b.method("destroy", &PxEffectSprite::destroy);
    b.method("getScreenPosition", &PxEffectSprite::getScreenPosition, {rt::Value(), rt::Value()});
}

}  // namespace px
