// The colour-swap shader's program and the holder of its three numbers.
#include "source/play/ColorSwap.h"

#include <string>

#include "runtime/Bind.h"
#include "source/data/SettingsAccess.h"

namespace game {

namespace {

// Branch-free RGB <-> HSV; the hue wraps on the way back, so it is never clamped.
const char* const kColorSwapBody = R"(
		uniform vec3 uTime;
		uniform bool awesomeOutline;

		vec3 rgb2hsv(vec3 c)
		{
			vec4 K = vec4(0.0, -1.0 / 3.0, 2.0 / 3.0, -1.0);
			vec4 p = mix(vec4(c.bg, K.wz), vec4(c.gb, K.xy), step(c.b, c.g));
			vec4 q = mix(vec4(p.xyw, c.r), vec4(c.r, p.yzx), step(p.x, c.r));
			float d = q.x - min(q.w, q.y);
			float e = 1.0e-10;
			return vec3(abs(q.z + (q.w - q.y) / (6.0 * d + e)), d / (q.x + e), q.x);
		}

		vec3 hsv2rgb(vec3 c)
		{
			vec4 K = vec4(1.0, 2.0 / 3.0, 1.0 / 3.0, 3.0);
			vec3 p = abs(fract(c.xxx + K.xyz) * 6.0 - K.www);
			return c.z * mix(K.xxx, clamp(p - K.xxx, 0.0, 1.0), c.y);
		}

		void main()
		{
			vec4 color = px_texture2D(bitmap, openfl_TextureCoordv);

			vec4 swagColor = vec4(rgb2hsv(vec3(color[0], color[1], color[2])), color[3]);

			swagColor[0] = swagColor[0] + uTime[0];
			swagColor[1] = swagColor[1] + uTime[1];
			swagColor[2] = swagColor[2] * (1.0 + uTime[2]);

			if (swagColor[1] < 0.0)
			{
				swagColor[1] = 0.0;
			}
			else if (swagColor[1] > 1.0)
			{
				swagColor[1] = 1.0;
			}

			color = vec4(hsv2rgb(vec3(swagColor[0], swagColor[1], swagColor[2])), swagColor[3]);

			if (awesomeOutline)
			{
				vec2 size = vec2(3.0, 3.0);
				if (color.a <= 0.5)
				{
					float w = size.x / openfl_TextureSize.x;
					float h = size.y / openfl_TextureSize.y;

					if (px_texture2D(bitmap, vec2(openfl_TextureCoordv.x + w, openfl_TextureCoordv.y)).a != 0.
						|| px_texture2D(bitmap, vec2(openfl_TextureCoordv.x - w, openfl_TextureCoordv.y)).a != 0.
						|| px_texture2D(bitmap, vec2(openfl_TextureCoordv.x, openfl_TextureCoordv.y + h)).a != 0.
						|| px_texture2D(bitmap, vec2(openfl_TextureCoordv.x, openfl_TextureCoordv.y - h)).a != 0.)
						color = vec4(1.0, 1.0, 1.0, 1.0);
				}
			}

			gl_FragColor = color;
		}
)";

const std::string& fragmentSource() {
    static const std::string text =
        std::string("\n#pragma header\n") + px::PxGraphicsShader::PX_FRAGMENT_HEADER + kColorSwapBody;
    return text;
}

}  // namespace

// Points into the static string above, which is const, so the pointer stays valid as long as that
// string lives.
const char* const ColorSwapShader::FRAGMENT_SOURCE = fragmentSource().c_str();

// Virtual calls made while the base constructor runs do not reach this class, so the parameters
// already bound are replayed through onParameter. That is what fills uTime and awesomeOutline,
// which ColorSwap's constructor uses straight away.
ColorSwapShader::ColorSwapShader() : px::PxGraphicsShader(fragmentSource()) {
    // The base bound its own parameters before this class could listen.
    for (const auto& [name, entry] : data()) onParameter(name, *entry);
    // Remembers the version of the untouched sources, so that sameTexts can tell whether they have
    // been changed since.
    builtVersion_ = sourceVersion();
}

// Two shaders of this class whose sources are unchanged since construction both started from
// fragmentSource, so comparing the GLSL version and the precision hint is enough. In every other
// case the base decides.
bool ColorSwapShader::sameTexts(const gfx::Shader& other) const {
    auto* swap = dynamic_cast<const ColorSwapShader*>(&other);
    if (swap && sourceVersion() == builtVersion_ && swap->sourceVersion() == swap->builtVersion_)
        return glslVersion == other.glslVersion && precisionHint == other.precisionHint;
    return px::PxGraphicsShader::sameTexts(other);
}

// Keeps typed pointers to the two uniforms that ColorSwap writes. Other names, and entries that
// are not a ShaderParameter, leave both pointers as they were.
void ColorSwapShader::onParameter(const std::string& name, rt::Object& parameter) {
    px::PxGraphicsShader::onParameter(name, parameter);
    auto* p = dynamic_cast<gfx::ShaderParameter*>(&parameter);
    if (!p) return;
    if (name == "uTime") {
        uTime = p;
    } else if (name == "awesomeOutline") {
        awesomeOutline = p;
    }
}

ColorSwap::ColorSwap() : shader(rt::make<ColorSwapShader>()) {
    // Zeros leave the colours unshifted: the program adds 0 to hue and saturation and multiplies
    // the value by 1 + 0.
    shader->uTime->setValue({0, 0, 0});
    shader->awesomeOutline->setValue({0});
}

// Takes over the three numbers along with the shader, so the fields agree with what the shared
// uniform already holds.
ColorSwap::ColorSwap(Sharing, ColorSwap& other)
    : shader(other.shader), hue(other.hue), saturation(other.saturation), brightness(other.brightness) {
    // Both sides are marked, so whichever changes first makes its own copy. With a null shader
    // there is nothing to share and both flags are false.
    sharesShader_ = other.sharesShader_ = shader != nullptr;
    if (shader) shader->shared = true;
}

rt::Ref<ColorSwap> ColorSwap::sharing(ColorSwap& other) {
    return rt::make<ColorSwap>(Sharing{}, other);
}

// The sprite is remembered so that ownShader can move it to a new shader later; only the last
// sprite passed here is followed.
void ColorSwap::drawOn(px::PxSprite& sprite) {
    sprite.shader = shader;
    drawnOn_ = &sprite;
}

rt::Ref<ColorSwapShader> ColorSwapShader::copy() const {
    auto copy = rt::make<ColorSwapShader>();
    copy->precisionHint = precisionHint;
    copy->glslVersion = glslVersion;
    copy->set_glVertexSource(get_glVertexSource());
    copy->set_glFragmentSource(get_glFragmentSource());
    // Comes after the hints and both sources are set, so the program is built from them, and
    // before the loop, which looks up the copy's parameters and inputs by name.
    copy->initGL();
    for (const auto& [name, entry] : data()) {
        if (auto* from = dynamic_cast<gfx::ShaderParameter*>(entry.get())) {
            if (gfx::ShaderParameter* to = copy->parameter(name)) {
                to->value = from->value;
                // The flag travels with the value, so a parameter that was never set stays unset
                // in the copy.
                to->hasValue = from->hasValue;
            }
        } else if (auto* from = dynamic_cast<gfx::ShaderInput*>(entry.get())) {
            if (gfx::ShaderInput* to = copy->input(name)) {
                to->input = from->input;
                to->filter = from->filter;
                to->wrap = from->wrap;
            }
        }
    }
    return copy;
}

// Copies the shader on the first write. If A and B share one and A changes its hue, A moves to a
// copy and B keeps the old shader with its old numbers. B's flag stays set, so its own next change
// makes a copy as well.
ColorSwapShader* ColorSwap::ownShader() {
    if (!sharesShader_ || !shader) return shader.get();
    sharesShader_ = false;
    // This reference keeps the old shader alive after the member is replaced, so the comparison
    // with the sprite's shader below stays valid.
    const rt::Ref<ColorSwapShader> shared = shader;
    const rt::Ref<ColorSwapShader> copy = shared->copy();
    shader = copy;
    px::PxSprite* sprite = drawnOn_.get();
    // The sprite follows only if it still draws with the shared shader; one that has since been
    // given another keeps it.
    if (sprite && sprite->shader.get() == shared.get()) sprite->shader = copy;
    return shader.get();
}

// Ends the sharing, so later writes go straight into the given shader. The three fields are not
// read back from it.
rt::Ref<ColorSwapShader> ColorSwap::set_shader(const rt::Ref<ColorSwapShader>& value) {
    shader = value;
    sharesShader_ = false;
    return value;
}

void ColorSwap::store(int index, double value) {
    // Without a shader or its uniform nothing is written here, but the setters below still record
    // the number in their field.
    if (!shader || !shader->uTime) return;
    const auto& current = shader->uTime->value;
    // Equal values leave a shared shader shared (every piece of a hold takes its lane's shift).
    if (shader->uTime->hasValue && current.size() > size_t(index) && current[size_t(index)] == value) return;
    ColorSwapShader* own = ownShader();
    // The shader may now be a fresh copy with its own uTime pointer, so the pointer is tested
    // again.
    if (!own->uTime) return;
    auto& v = own->uTime->value;
    // A shorter array is filled up with zeros to three entries, so each index from 0 to 2 can be
    // written.
    if (v.size() < 3) v.resize(3, 0);
    v[size_t(index)] = value;
    own->uTime->hasValue = true;
}

// Slot 0 is added to the hue, which is counted in turns: 0.5 moves a colour halfway round the
// wheel, and 1 brings it back.
double ColorSwap::set_hue(double value) {
    store(0, value);
    return hue = value;
}

// Slot 1 is added to the saturation, and the program then clamps the sum to 0..1.
double ColorSwap::set_saturation(double value) {
    store(1, value);
    return saturation = value;
}

// Slot 2 scales the value by 1 + brightness: 0.25 makes it 1.25 times as bright, and -1 turns it
// black.
double ColorSwap::set_brightness(double value) {
    store(2, value);
    return brightness = value;
}

// Returns false and changes nothing if the setting is not an array or the lane is outside it.
bool ColorSwap::applyLane(int32_t lane) {
    rt::Value all = SettingsAccess::setting("arrowHSV");
    rt::Array* lanes = all.array();
    if (!lanes || lane < 0 || lane >= lanes->length()) return false;
    rt::Array* hsv = lanes->get(lane).array();
    // A lane entry that is not an array counts as three zeros, so the shift is cleared and the
    // call still returns true.
    auto component = [hsv](int i) { return hsv ? hsv->get(i).asFloat() : 0.0; };
    // The setting holds degrees and percentages: {90, -20, 25} becomes a hue of 0.25, a saturation
    // of -0.2 and a brightness of 0.25.
    set_hue(component(0) / 360);
    set_saturation(component(1) / 100);
    set_brightness(component(2) / 100);
    return true;
}

RT_REGISTER_CLASS(ColorSwapShader, "shaders.ColorSwapShader", px::PxGraphicsShader) {
    b.constructor<>();
    b.field("uTime", &ColorSwapShader::uTime);
    b.field("awesomeOutline", &ColorSwapShader::awesomeOutline);
}

RT_REGISTER_CLASS(ColorSwap, "shaders.ColorSwap", rt::Object) {
    b.constructor<>();
    b.property("shader", &ColorSwap::get_shader, &ColorSwap::set_shader);
    // These three properties name the setters, because writing a field directly would leave the
    // uniform at its old number.
    b.property("hue", &ColorSwap::hue, &ColorSwap::get_hue, &ColorSwap::set_hue);
    b.property("saturation", &ColorSwap::saturation, &ColorSwap::get_saturation, &ColorSwap::set_saturation);
    b.property("brightness", &ColorSwap::brightness, &ColorSwap::get_brightness, &ColorSwap::set_brightness);
    b.method("set_hue", &ColorSwap::set_hue);
    b.method("set_saturation", &ColorSwap::set_saturation);
    b.method("set_brightness", &ColorSwap::set_brightness);
}

}  // namespace game
