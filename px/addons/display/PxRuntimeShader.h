// A shader built from GLSL texts handed over at run time (mods, scripts, the game's note colours):
// "#pragma header"/"#pragma body" expand to the engine's templates, declarations are found by
// scanning the texts, and uniforms are read and written by name. The shader owns its parameters;
// the renderer's backend owns the compiled programs, shared between shaders with equal texts.
// Texts that fail to compile or link, or that are too large once expanded, are traced with the
// reason and the shader then draws with the engine's default texts, so a broken mod shader never
// ends the game; `onFailure` hears the reason too.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "px/graphics/tile/PxGraphicsShader.h"
#include "runtime/Containers.h"
#include "runtime/Value.h"

namespace px {

class PxRuntimeShader : public PxGraphicsShader {
    RT_CLASS(PxRuntimeShader)
public:
    static std::string PRAGMA_HEADER;
    static std::string PRAGMA_BODY;
    static std::string PRAGMA_PRECISION;
    static std::string PRAGMA_VERSION;
    static std::string BASE_VERTEX_HEADER;
    static std::string BASE_VERTEX_BODY;
    static std::string BASE_FRAGMENT_HEADER;
    static std::string BASE_FRAGMENT_BODY;
    static std::string DEFAULT_VERTEX_SOURCE;
    static std::string DEFAULT_FRAGMENT_SOURCE;

    // A missing text takes the default one; a given text (even an empty one) is used as it is.
    // `name` (the mod's shader name, when it has one) only names the shader in messages.
    explicit PxRuntimeShader(std::optional<std::string> fragmentSource = std::nullopt,
                             std::optional<std::string> vertexSource = std::nullopt,
                             std::optional<int> glslVersion = std::nullopt, std::string name = {});

    // Both raise "Shader text too large ..." when the result would pass gfx::Shader::kMaxSourceBytes.
    static std::string processFragmentSource(const std::string& text);
    static std::string processVertexSource(const std::string& text);

    // Rescans changed texts; after a failed compile, switches to the default texts once. Then the
    // lists shared with scripts are copied into their parameters (every draw prepares the shader here).
    void initGL() override;

    bool thisHasField(const std::string& name);
    // The names thisHasField looks in (`__fieldList` by name): the object's fields, then its
    // class's fields and methods; made by the first call and kept.
    std::optional<std::vector<std::string>> fieldList;
    std::string toString() const { return "PxRuntimeShader"; }
    // True once the shader's own texts failed and it draws with the default texts.
    bool fellBack() const { return fellBack_; }
    // The name messages give the shader ("" for texts of no name).
    std::string name;
    // Called once, with "Shader <name> draws with the default shader: <why>", when the shader
    // gives up its own texts. It may be called while a frame is drawn.
    std::function<void(const std::string& message)> onFailure;

    std::optional<bool> getBool(const std::string& name);
    rt::Value getBoolArray(const std::string& name);
    std::optional<int> getInt(const std::string& name);
    rt::Value getIntArray(const std::string& name);
    std::optional<double> getFloat(const std::string& name);
    // The list getters hand out the parameter's list itself and the list setters keep the list
    // they are given: a script that changes such a list changes what the shader draws with.
    rt::Value getFloatArray(const std::string& name);
    void setBool(const std::string& name, bool value);
    void setBoolArray(const std::string& name, const rt::Value& values);
    void setInt(const std::string& name, int value);
    void setIntArray(const std::string& name, const rt::Value& values);
    void setFloat(const std::string& name, double value);
    void setFloatArray(const std::string& name, const rt::Value& values);
    void setSampler2D(const std::string& name, rt::Ref<gfx::BitmapData> bitmap);

private:
    struct Texts {
        std::string fragment, vertex;
        // Why the texts could not be expanded ("" when they could).
        std::string refusal;
    };
    static Texts expand(const std::optional<std::string>& fragment, const std::optional<std::string>& vertex);
    PxRuntimeShader(Texts texts, std::optional<int> glslVersion, std::string name);
    // Takes the default texts for good, telling onFailure why.
    void fallBack();

    enum class Kind { Bool, Int, Float };
    // The parameter of that kind under `name`, or null after tracing `prefix` + name + " not found.".
    gfx::ShaderParameter* typed(const std::string& name, Kind kind, const char* prefix);
    std::optional<double> first(const std::string& name, Kind kind, const char* prefix);
    rt::Value list(const std::string& name, Kind kind, const char* prefix);
    void setList(const std::string& name, Kind kind, const char* prefix, const rt::Value& values);

    // The list shared with scripts for that parameter, or null.
    rt::Ref<rt::Array> sharedList(const gfx::ShaderParameter* p) const;
    void share(gfx::ShaderParameter* p, rt::Ref<rt::Array> list);
    void setScalar(gfx::ShaderParameter& p, double value);
    // The parameter's numbers from its shared list, when it has one (reusing their storage).
    void syncFromList(gfx::ShaderParameter& p) const;

    bool fellBack_ = false;
    std::vector<std::pair<rt::Ref<gfx::ShaderParameter>, rt::Ref<rt::Array>>> sharedLists_;
};

}  // namespace px
