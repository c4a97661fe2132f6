// A chainable effect that shifts every pixel row (or column) of an image by a sine wave moving
// with time, over the whole image or a fading part of it. It owns its output buffer and offset.
#pragma once

#include "px/addons/effects/chainable/IPxEffect.h"
#include "runtime/EnumInfo.h"
#include "runtime/Object.h"

namespace px {

enum class PxWaveMode : int32_t { ALL, START, END };
enum class PxWaveDirection : int32_t { HORIZONTAL, VERTICAL };

class PxWaveEffect : public rt::Object, public IPxEffect {
    RT_CLASS(PxWaveEffect)
public:
    explicit PxWaveEffect(PxWaveMode mode = PxWaveMode::ALL, int32_t strength = 10, double center = 0.5,
                          double speed = 3, int32_t wavelength = 5,
                          PxWaveDirection direction = PxWaveDirection::HORIZONTAL, double interlaceOffset = 0);

    bool active = true;
    rt::Ref<PxPoint> offset;
    PxWaveMode mode = PxWaveMode::ALL;
    double speed = 3;
    double center = 0.5;
    PxWaveDirection direction = PxWaveDirection::HORIZONTAL;
    int32_t wavelength = 5;
    int32_t strength = 10;
    double interlaceOffset = 0;
    double _time = 0;
    // Reused output buffer; grows to the largest size needed.
    rt::Ref<gfx::BitmapData> _pixels;

    double get_interlaceOffset() const { return interlaceOffset; }
    double set_interlaceOffset(double value);
    double calculateOffset(double p) const;

    void update(double elapsed) override { _time += elapsed * speed; }
    rt::Ref<gfx::BitmapData> apply(rt::Ref<gfx::BitmapData> bitmap) override;
    void destroy() override;
    bool isActive() const override { return active; }
    PxPoint* effectOffset() const override { return offset.get(); }
};

}  // namespace px

RT_DECLARE_ENUM(px::PxWaveMode);
RT_DECLARE_ENUM(px::PxWaveDirection);
