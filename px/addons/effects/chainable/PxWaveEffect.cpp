// The wave: one pixel copy per shifted row (or column), one for each unshifted block.
#include "px/addons/effects/chainable/PxWaveEffect.h"

#include <algorithm>
#include <cmath>

#include "px/math/PxMath.h"
#include "runtime/Bind.h"
#include "runtime/Number.h"

namespace px {

// Shifts an image line by line: apply copies each row or column into a wider or taller buffer,
// displaced by calculateOffset times an amplitude that depends on the mode. update only advances
// _time, the phase of the wave, so the picture moves between calls of apply. The margin added for
// the shift is balanced by offset, which the owner of the chain reads through effectOffset after
// apply.
PxWaveEffect::PxWaveEffect(PxWaveMode mode_, int32_t strength_, double center_, double speed_, int32_t wavelength_,
                           PxWaveDirection direction_, double interlaceOffset_) {
    offset = PxPoint::get(0, 0);
    strength = strength_;
    mode = mode_;
    speed = speed_;
    wavelength = wavelength_;
    direction = direction_;
    center = center_;
    set_interlaceOffset(interlaceOffset_);
}

double PxWaveEffect::set_interlaceOffset(double value) {
    interlaceOffset = std::clamp(value, 0.0, 1.0);
    return interlaceOffset;
}

// Gives the sine for line p, roughly -1 to 1. One full wave spans 2 * pi * wavelength lines, about
// 31 for a wavelength of 5. Interlacing gives odd lines an extra phase: at 0.5 it is pi, so they
// swing against the even ones. At 0 and 1 the phase would be nothing or a full turn, so it is left
// out.
double PxWaveEffect::calculateOffset(double p) const {
    double phase = 0;
    if (interlaceOffset != 0 && interlaceOffset != 1 && rt::toInt(std::trunc(p)) % 2 != 0)
        phase = 2 * M_PI * interlaceOffset;
    return PxMath::fastSin(p / wavelength + _time + phase);
}

rt::Ref<gfx::BitmapData> PxWaveEffect::apply(rt::Ref<gfx::BitmapData> bitmap) {
    if (!bitmap) return bitmap;
    bool horizontal = direction == PxWaveDirection::HORIZONTAL;
    // Both sides get a margin of `strength`. A 100x50 image with strength 10, shifted
    // horizontally, needs 120x50; an unshifted row lands at x = 10, and the offset of -10 puts it
    // back over its source.
    int h = horizontal ? strength : 0, v = horizontal ? 0 : strength;
    if (offset) offset->set(-h, -v);
    int w = bitmap->get_width(), ht = bitmap->get_height();
    if (!_pixels || _pixels->get_width() < w + 2 * h || _pixels->get_height() < ht + 2 * v) {
        if (_pixels) _pixels->dispose();
        _pixels = rt::make<gfx::BitmapData>(w + 2 * h, ht + 2 * v, true, 0);
    } else {
        _pixels->fillRect(gfx::Rectangle(0, 0, _pixels->get_width(), _pixels->get_height()), 0);
    }
    int length = horizontal ? ht : w;
    double c = length * center;
    int p = 0;
    while (p < length) {
        int step = 1;
        double a = strength;
        if (mode == PxWaveMode::START) {
            if (p <= c && c > 0) {
                a = (1 - p / c) * strength;
            } else if (p > c) {
                step = length - p;
                a = 0;
            }
        } else if (mode == PxWaveMode::END) {
            if (p >= c) {
                a = (1 - (1 - double(p) / length) / (1 - center)) * strength;
            } else {
                step = std::max(1, rt::toInt(std::ceil(c)));
                a = 0;
            }
        }
        double shift = a * calculateOffset(p);
        if (horizontal)
            _pixels->copyPixels(*bitmap, gfx::Rectangle(0, p, w, step), gfx::Point(shift + strength, p));
        else
            _pixels->copyPixels(*bitmap, gfx::Rectangle(p, 0, step, ht), gfx::Point(p, shift + strength));
        p += step;
    }
    // The input is used up here. The caller gets a clone because the next effect may dispose what
    // it receives, while _pixels must survive for the next call.
    bitmap->dispose();
    return _pixels->clone();
}

void PxWaveEffect::destroy() {
    if (offset) offset->put();
    offset = nullptr;
    if (_pixels) _pixels->dispose();
    _pixels = nullptr;
}

RT_REGISTER_CLASS(PxWaveEffect, "px.addons.effects.chainable.PxWaveEffect", rt::Object) {
    b.constructor<PxWaveMode, int32_t, double, double, int32_t, PxWaveDirection, double>(
        {rt::toValue(PxWaveMode::ALL), rt::Value(10), rt::Value(0.5), rt::Value(3.0), rt::Value(5),
         rt::toValue(PxWaveDirection::HORIZONTAL), rt::Value(0.0)});
    b.field("active", &PxWaveEffect::active).field("offset", &PxWaveEffect::offset);
    b.field("mode", &PxWaveEffect::mode).field("speed", &PxWaveEffect::speed);
    b.field("center", &PxWaveEffect::center).field("direction", &PxWaveEffect::direction);
    b.field("wavelength", &PxWaveEffect::wavelength).field("strength", &PxWaveEffect::strength);
    // Bound through the setter, unlike the plain fields, so that values set by name are clamped to
    // 0..1 as well.
    b.property("interlaceOffset", &PxWaveEffect::interlaceOffset, &PxWaveEffect::get_interlaceOffset,
               &PxWaveEffect::set_interlaceOffset);
    b.field("_time", &PxWaveEffect::_time).field("_pixels", &PxWaveEffect::_pixels);
    b.method("apply", &PxWaveEffect::apply);
    b.method("update", &PxWaveEffect::update);
    b.method("destroy", &PxWaveEffect::destroy);
    b.method("calculateOffset", &PxWaveEffect::calculateOffset);
    b.method("set_interlaceOffset", &PxWaveEffect::set_interlaceOffset);
}

}  // namespace px

RT_REGISTER_ENUM(px::PxWaveMode, "px.addons.effects.chainable.PxWaveMode", {"ALL", "START", "END"});
RT_REGISTER_ENUM(px::PxWaveDirection, "px.addons.effects.chainable.PxWaveDirection", {"HORIZONTAL", "VERTICAL"});
