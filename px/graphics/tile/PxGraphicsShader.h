// The engine's default graphics shader: the platform's graphics shader plus a per-vertex alpha,
// per-vertex colour multiplier and offset and a switch for the whole treatment, so one draw call
// carries quads of different alphas and colour transforms. Its fragment header defines
// px_texture2D, which derived shaders call to read their bitmap. Every graphic owns one; a
// sprite may carry its own.
#pragma once

#include <string>

#include "platform/gfx/Shader.h"

namespace px {

class PxGraphicsShader : public gfx::GraphicsShader {
    RT_CLASS(PxGraphicsShader)
public:
    // The engine's parts of the sources; derived shaders (runtime-compiled ones) build on them.
    static const char* const PX_VERTEX_HEADER;
    static const char* const PX_VERTEX_BODY;
    static const char* const PX_FRAGMENT_HEADER;
    static const char* const PX_FRAGMENT_BODY;
    // Both texts with "#pragma header" / "#pragma body" standing for the platform's parts.
    static const char* const DEFAULT_PX_VERTEX_SOURCE;
    static const char* const DEFAULT_PX_FRAGMENT_SOURCE;

    // Empty texts take the default sources; a derived shader passes its own, which are kept.
    explicit PxGraphicsShader(const std::string& fragmentSource = "", const std::string& vertexSource = "");

    // Bound by name whenever the sources are scanned (null when a derived text drops one).
    rt::Ref<gfx::ShaderParameter> alpha;
    rt::Ref<gfx::ShaderParameter> colorMultiplier;
    rt::Ref<gfx::ShaderParameter> colorOffset;
    rt::Ref<gfx::ShaderParameter> hasColorTransform;
    rt::Ref<gfx::ShaderParameter> hasTransform;

    // Whether both texts are still the defaults: quads of full alpha without a colour transform
    // then show the same pixels through the platform's plain graphics shader.
    bool hasDefaultSources() const;

    // Whether a camera may put quads drawn with `other` into a batch drawn with this shader: both
    // draw alike (gfx::Shader::drawsLike) apart from the alpha, colour transform and switches
    // that every batch sets for itself. Lets sprites that each own an equal shader (notes of one
    // colour) share one draw call.
    bool batchesWith(const gfx::Shader& other) const;

    // Makes PxGraphic give every new graphic one of these as its shader.
    static void installAsGraphicDefault();

protected:
    void onParameter(const std::string& name, rt::Object& parameter) override;
};

}  // namespace px
