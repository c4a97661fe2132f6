// The default graphics shader's sources and the binding of its parameters.
#include "px/graphics/tile/PxGraphicsShader.h"

#include "px/graphics/PxGraphic.h"
#include "runtime/Bind.h"

namespace px {

// Joins the engine's GLSL parts into the default vertex and fragment texts and ties the parameters
// found in a shader's texts to this class's fields. The constructor hands the base either the
// caller's texts or the defaults, then passes what the base scanned to onParameter, which matches
// by name. Per-vertex alpha and colour values go through the vertex body into varyings, and
// px_texture2D applies those to the texel. hasDefaultSources compares the finished texts, while
// batchesWith compares two shaders apart from the five bound parameters.
const char* const PxGraphicsShader::PX_VERTEX_HEADER = R"(
		attribute float alpha;
		attribute vec4 colorMultiplier;
		attribute vec4 colorOffset;
		uniform bool hasColorTransform;
)";

// The display list's own colour transform (a camera's tint, for one) is composed after the
// quad's: offsets go through the outer multiplier, multipliers multiply.
const char* const PxGraphicsShader::PX_VERTEX_BODY = R"(
		openfl_Alphav = openfl_Alpha * alpha;
		if (hasColorTransform)
		{
			if (openfl_HasColorTransform)
			{
				openfl_ColorOffsetv = (colorOffset / 255.0) * openfl_ColorMultiplier + openfl_ColorOffset / 255.0;
				openfl_ColorMultiplierv = colorMultiplier * openfl_ColorMultiplier;
			}
			else
			{
				openfl_ColorOffsetv = colorOffset / 255.0;
				openfl_ColorMultiplierv = colorMultiplier;
			}
		}
)";

const char* const PxGraphicsShader::PX_FRAGMENT_HEADER = R"(
		uniform bool hasTransform;
		uniform bool hasColorTransform;

		vec4 px_texture2D(sampler2D bitmap, vec2 coord)
		{
			vec4 color = texture2D(bitmap, coord);
			if (!hasTransform)
			{
				return color;
			}

			if (color.a == 0.0)
			{
				return vec4(0.0, 0.0, 0.0, 0.0);
			}

			if (!hasColorTransform && !openfl_HasColorTransform)
			{
				return color * openfl_Alphav;
			}

			color = vec4(color.rgb / color.a, color.a);

			mat4 colorMultiplier = mat4(0);
			colorMultiplier[0][0] = openfl_ColorMultiplierv.x;
			colorMultiplier[1][1] = openfl_ColorMultiplierv.y;
			colorMultiplier[2][2] = openfl_ColorMultiplierv.z;
			colorMultiplier[3][3] = openfl_ColorMultiplierv.w;

			color = clamp(openfl_ColorOffsetv + (color * colorMultiplier), 0.0, 1.0);

			if (color.a > 0.0)
			{
				return vec4(color.rgb * color.a * openfl_Alphav, color.a * openfl_Alphav);
			}
			return vec4(0.0, 0.0, 0.0, 0.0);
		}
)";

const char* const PxGraphicsShader::PX_FRAGMENT_BODY = R"(
		gl_FragColor = px_texture2D(bitmap, openfl_TextureCoordv);
)";

namespace {
const std::string& defaultVertex() {
    // Built on the first call and kept until the program ends, so references and c_str pointers to
    // it stay valid.
    static const std::string text = std::string("\n#pragma header\n") + PxGraphicsShader::PX_VERTEX_HEADER +
                                    "\nvoid main(void)\n{\n#pragma body\n" + PxGraphicsShader::PX_VERTEX_BODY + "}\n";
    return text;
}
const std::string& defaultFragment() {
    static const std::string text = std::string("\n#pragma header\n") + PxGraphicsShader::PX_FRAGMENT_HEADER +
                                    "\nvoid main(void)\n{\n" + PxGraphicsShader::PX_FRAGMENT_BODY + "}\n";
    return text;
}
}  // namespace

// Points into the function's static string. The parts are constant literals, so they are ready
// when this initialiser runs.
const char* const PxGraphicsShader::DEFAULT_PX_VERTEX_SOURCE = defaultVertex().c_str();
const char* const PxGraphicsShader::DEFAULT_PX_FRAGMENT_SOURCE = defaultFragment().c_str();

bool PxGraphicsShader::batchesWith(const gfx::Shader& other) const {
    return drawsLike(
        other, {alpha.get(), colorMultiplier.get(), colorOffset.get(), hasColorTransform.get(), hasTransform.get()});
}

PxGraphicsShader::PxGraphicsShader(const std::string& fragmentSource, const std::string& vertexSource)
    : gfx::GraphicsShader(fragmentSource.empty() ? defaultFragment() : fragmentSource,
                          vertexSource.empty() ? defaultVertex() : vertexSource) {
    // The base has scanned the texts before this class could listen: bind what it found.
    isGenerated = true;
    // Virtual calls made by the base constructor do not reach this class's onParameter, so the
    // parameters are replayed here.
    for (const auto& [name, entry] : data()) onParameter(name, *entry);
}

bool PxGraphicsShader::hasDefaultSources() const {
    // The texts as the shader keeps them: the platform's parts put in.
    static const std::string fragment = expandFragment(defaultFragment());
    static const std::string vertex = expandVertex(defaultVertex());
    // An exact comparison: even a changed space makes the sources count as not default.
    return get_glFragmentSource() == fragment && get_glVertexSource() == vertex;
}

void PxGraphicsShader::onParameter(const std::string& name, rt::Object& parameter) {
    auto* p = dynamic_cast<gfx::ShaderParameter*>(&parameter);
    // Data entries of other types are passed over.
    if (!p) return;
    if (name == "alpha") {
        alpha = p;
    } else if (name == "colorMultiplier") {
        colorMultiplier = p;
    } else if (name == "colorOffset") {
        colorOffset = p;
    } else if (name == "hasColorTransform") {
        hasColorTransform = p;
    } else if (name == "hasTransform") {
        hasTransform = p;
    }
}

void PxGraphicsShader::installAsGraphicDefault() {
    // A factory installed earlier wins, so a second call changes nothing.
    if (PxGraphic::shaderFactory) return;
    PxGraphic::shaderFactory = [] { return rt::Ref<rt::Object>(rt::make<PxGraphicsShader>()); };
}

RT_REGISTER_CLASS(PxGraphicsShader, "px.graphics.tile.PxGraphicsShader", gfx::GraphicsShader) {
    b.constructor<std::string, std::string>({std::string(), std::string()});
    b.field("alpha", &PxGraphicsShader::alpha);
    b.field("colorMultiplier", &PxGraphicsShader::colorMultiplier);
    b.field("colorOffset", &PxGraphicsShader::colorOffset);
    b.field("hasColorTransform", &PxGraphicsShader::hasColorTransform);
    b.field("hasTransform", &PxGraphicsShader::hasTransform);
}

}  // namespace px
