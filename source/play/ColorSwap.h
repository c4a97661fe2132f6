// ColorSwap: the hue, saturation and brightness shift that colours notes, receptors and splashes
// by lane. It owns its ColorSwapShader; a sprite that is to be recoloured draws with `shader`, and
// a new shift reaches the next draw as a uniform (no texture is redrawn).
#pragma once

#include "px/graphics/tile/PxGraphicsShader.h"

namespace game {

// The engine's quad shader with the shift applied per pixel in hue/saturation/value space, and an
// optional white outline around the sprite's shape.
class ColorSwapShader : public px::PxGraphicsShader {
    RT_CLASS(ColorSwapShader)
public:
    static const char* const FRAGMENT_SOURCE;

    ColorSwapShader();

    // [hue turns, saturation added, brightness factor - 1]; it carries no time despite its name.
    rt::Ref<gfx::ShaderParameter> uTime;
    rt::Ref<gfx::ShaderParameter> awesomeOutline;

protected:
    void onParameter(const std::string& name, rt::Object& parameter) override;
    // Two of these still holding the texts they were built with are equal without a comparison
    // (a camera asks it for every note it batches).
    bool sameTexts(const gfx::Shader& other) const override;

private:
    uint64_t builtVersion_ = 0;
};

class ColorSwap : public rt::Object {
    RT_CLASS(ColorSwap)
public:
    ColorSwap();

    rt::Ref<ColorSwapShader> shader;
    double hue = 0;
    double saturation = 0;
    double brightness = 0;

    double get_hue() const { return hue; }
    double get_saturation() const { return saturation; }
    double get_brightness() const { return brightness; }
    double set_hue(double value);
    double set_saturation(double value);
    double set_brightness(double value);
    // Takes the player's shift of a lane from the setting "arrowHSV" ([degrees, percent, percent],
    // a missing component counting as 0); false, with nothing changed, for a lane it has no entry for.
    bool applyLane(int32_t lane);

private:
    void store(int index, double value);
};

}  // namespace game
