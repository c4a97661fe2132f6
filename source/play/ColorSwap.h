// ColorSwap: the hue, saturation and brightness shift that colours notes, receptors and splashes
// by lane. It holds its ColorSwapShader; a sprite that is to be recoloured draws with `shader`, and
// a new shift reaches the next draw as a uniform (no texture is redrawn). Shifts made `sharing`
// another (the pieces of one hold) draw with one shader while their values agree; the first to
// change takes a copy of its own, so each keeps its own values.
#pragma once

#include "px/PxSprite.h"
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
    // Shifts made `sharing` one another draw with this shader (some may since have taken their own):
    // a sprite that is to change its values takes a copy first.
    bool shared = false;

    // A new shader with this one's texts, values and inputs.
    rt::Ref<ColorSwapShader> copy() const;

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
    // A shift with `other`'s values drawing with `other`'s shader until either of them changes:
    // a long hold is tens of thousands of pieces, and a shader each would cost kilobytes a piece.
    static rt::Ref<ColorSwap> sharing(ColorSwap& other);

    // The shader this shift writes its values to. Reading it by name gives the shift a shader of its
    // own first, so a script that changes the shader's own values changes only this shift.
    rt::Ref<ColorSwapShader> shader;
    double hue = 0;
    double saturation = 0;
    double brightness = 0;

    // By name: the shader this shift alone writes to (ownShader), and a shader of the caller's.
    rt::Ref<ColorSwapShader> get_shader() { return ownShader(); }
    rt::Ref<ColorSwapShader> set_shader(const rt::Ref<ColorSwapShader>& value);
    double get_hue() const { return hue; }
    double get_saturation() const { return saturation; }
    double get_brightness() const { return brightness; }
    double set_hue(double value);
    double set_saturation(double value);
    double set_brightness(double value);
    // Takes the player's shift of a lane from the setting "arrowHSV" ([degrees, percent, percent],
    // a missing component counting as 0); false, with nothing changed, for a lane it has no entry for.
    bool applyLane(int32_t lane);

    // Makes `sprite` draw with `shader`, and keeps it drawing with this shift's shader when a
    // shared one is replaced by a copy.
    void drawOn(px::PxSprite& sprite);
    // The shader with only this shift writing to it: a shared one is copied (values and all) first.
    // Null while the shift has no shader.
    ColorSwapShader* ownShader();

private:
    struct Sharing {};

public:
    ColorSwap(Sharing, ColorSwap& other);

private:
    void store(int index, double value);

    // Another shift may draw with `shader` (one made `sharing` it, or the one it was made from).
    bool sharesShader_ = false;
    rt::WeakRef<px::PxSprite> drawnOn_;
};

}  // namespace game
