// GLSL shaders of the display list: Shader (vertex and fragment text, the parameters and sampler
// inputs found by scanning their declarations) and GraphicsShader (texts completed from the
// platform's "#pragma header" / "#pragma body" templates). The renderer compiles a shader the first
// time it draws with it, sharing programs between shaders with equal texts; a text that fails to
// compile or link is logged and draws nothing, and so does one refused for its size.
//
// Sections: parameter types; ShaderParameter; ShaderInput; Shader; GraphicsShader.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gfx/BitmapData.h"
#include "runtime/EnumInfo.h"
#include "runtime/Object.h"

namespace gfx {

// Numbered as the display list numbers them; NONE for a GLSL type outside the table.
enum class ShaderParameterType : int8_t {
    NONE = -1,
    BOOL = 0,
    BOOL2,
    BOOL3,
    BOOL4,
    FLOAT,
    FLOAT2,
    FLOAT3,
    FLOAT4,
    INT,
    INT2,
    INT3,
    INT4,
    MATRIX2X2,
    MATRIX2X3,
    MATRIX2X4,
    MATRIX3X2,
    MATRIX3X3,
    MATRIX3X4,
    MATRIX4X2,
    MATRIX4X3,
    MATRIX4X4,
};
// The type's text name ("bool", "float4", "matrix4x4"), "" for NONE.
const char* shaderParameterTypeName(ShaderParameterType t);
// From a GLSL type word ("vec4", "ivec2", "mat3", "double"...); NONE when unknown.
ShaderParameterType shaderParameterTypeFromGLSL(std::string_view glslType);

enum class TextureFilter : uint8_t { NEAREST, LINEAR };
enum class TextureWrap : uint8_t { CLAMP, REPEAT };

// A uniform or attribute of bool, int or float components. `value` holds the numbers (bools as
// 0/1); for an attribute a list longer than one element group gives one group per drawn vertex.
class ShaderParameter : public rt::Object {
    RT_CLASS(ShaderParameter)
public:
    std::string name;
    ShaderParameterType type = ShaderParameterType::NONE;
    int length = 1;       // components
    int arrayLength = 1;  // side of a square matrix, else 1
    bool isBool = false, isInt = false, isFloat = false;
    bool isUniform = true;
    int index = -1;  // GL location, once compiled
    std::vector<double> value;
    bool hasValue = false;  // false: never set (scripts read null)

    void setValue(std::vector<double> v) {
        value = std::move(v);
        hasValue = true;
    }
    void setValue(std::initializer_list<double> v) { setValue(std::vector<double>(v)); }
    void clearValue() {
        value.clear();
        hasValue = false;
    }
    // Sets element 0, growing an empty list to one element.
    void setFirst(double v) {
        if (value.empty())
            value.push_back(v);
        else
            value[0] = v;
        hasValue = true;
    }
};

// A sampler: the bitmap it reads and how.
class ShaderInput : public rt::Object {
    RT_CLASS(ShaderInput)
public:
    std::string name;
    bool isUniform = true;
    int index = -1;
    rt::Ref<BitmapData> input;
    TextureFilter filter = TextureFilter::NEAREST;
    TextureWrap wrap = TextureWrap::CLAMP;
};

class Shader : public rt::Object {
    RT_CLASS(Shader)
public:
    // The most a shader text may hold, as given or once its placeholders ("#pragma header",
    // "#pragma body", "#pragma precision", "#pragma version") are expanded: the driver's compile
    // time grows with the text (about 2.4 s for this size with the software renderer), and a
    // mod's text of repeated placeholders multiplied itself into gigabytes. A text past it is
    // refused: the shader keeps empty texts and fails like one that does not compile.
    static constexpr size_t kMaxSourceBytes = size_t(256) << 10;

    Shader();
    Shader(std::string fragmentSource, std::string vertexSource);
    ~Shader() override;

    // A text shared between shaders: one built thousands of times (a note's) keeps one copy.
    using Text = std::shared_ptr<const std::string>;

    const std::string& get_glFragmentSource() const { return *fragment_; }
    const std::string& get_glVertexSource() const { return *vertex_; }
    // A different text marks the shader dirty: the next initGL scans again and the renderer recompiles.
    void set_glFragmentSource(const std::string& s);
    void set_glVertexSource(const std::string& s);

    // "full" or "fast": the precision block "#pragma precision" expands to.
    std::string precisionHint = "full";
    // When set, discovered parameters are also announced to onParameter (subclasses bind fields).
    bool isGenerated = false;
    bool glSourceDirty = true;

    // Declared names to their ShaderParameter or ShaderInput, in discovery order.
    const std::vector<std::pair<std::string, rt::Ref<rt::Object>>>& data() const { return data_; }
    rt::Object* find(std::string_view name) const;
    ShaderParameter* parameter(std::string_view name) const { return dynamic_cast<ShaderParameter*>(find(name)); }
    ShaderInput* input(std::string_view name) const { return dynamic_cast<ShaderInput*>(find(name)); }
    // Discovery-ordered lists of the last scan.
    std::vector<rt::Ref<ShaderInput>> inputBitmapData;
    std::vector<rt::Ref<ShaderParameter>> paramBool, paramInt, paramFloat;
    ShaderInput* bitmap() const { return bitmap_; }

    // Scans the texts when they changed: vertex attributes, vertex uniforms, fragment uniforms.
    virtual void initGL();
    // Registers the declarations of one storage kind ("attribute" or "uniform") found in source.
    virtual void processGLData(const std::string& source, const std::string& storageType);
    // The texts handed to the compiler: "#pragma precision" and "#pragma version" expanded.
    virtual std::string compileVertexSource() const;
    virtual std::string compileFragmentSource() const;
    std::string buildPrecisionHeaders() const;
    int glslVersion = 120;

    // Whether drawing with `other` gives the same pixels as drawing with this shader, so draws of
    // both may share one batch drawn with this one: equal texts, and equal values of every
    // parameter and sampler input except the `bitmap` input, the platform's own `openfl_` names
    // and the parameters of this shader named in `setPerDraw` (values the caller sets for each
    // batch itself). A shader whose texts changed since its last scan is never alike another.
    bool drawsLike(const Shader& other, std::initializer_list<const ShaderParameter*> setPerDraw = {}) const;

    // Bumped whenever the texts change; the renderer rebuilds its program for a new version.
    uint64_t sourceVersion() const { return sourceVersion_; }
    // Set by the renderer once compiling or linking failed for the current texts, or here when
    // they were refused for their size; `failure` says why (empty while nothing failed).
    bool failed = false;
    std::string failure;
    // The backend's compiled program for `version` (owned by the backend's cache, keyed by text).
    struct ProgramSlot {
        const void* owner = nullptr;
        uint64_t version = 0;
        void* program = nullptr;
        // The generation of the backend's cache the program was found in (a new one once the
        // cache let programs go).
        uint64_t generation = 0;
    };
    ProgramSlot programSlot;

protected:
    // Whether both shaders have equal texts; a class whose texts are fixed may know it sooner.
    virtual bool sameTexts(const Shader& other) const;
    // Called for every new parameter or input while isGenerated is set.
    virtual void onParameter(const std::string& name, rt::Object& parameter) {}
    // New texts (not failed); texts past kMaxSourceBytes, even once "#pragma precision" and
    // "#pragma version" are expanded, are refused (see refuse).
    void setSources(std::string fragment, std::string vertex);
    void setSources(Text fragment, Text vertex);
    // Gives up the texts: empty ones in their place, failed, with `why` as the failure.
    void refuse(std::string why);
    // Forgets every declared name, so the next scan registers the texts afresh (a shader that
    // replaces its texts wholesale, not one edited in place).
    void clearData();

private:
    void put(const std::string& name, rt::Ref<rt::Object> entry);

    Text fragment_, vertex_;
    std::vector<std::pair<std::string, rt::Ref<rt::Object>>> data_;
    ShaderInput* bitmap_ = nullptr;
    uint64_t sourceVersion_ = 1;
};

// The display list's shader: texts may use "#pragma header" and "#pragma body", which expand to
// the platform's declarations (the `openfl_` attributes, varyings and uniforms and the `bitmap`
// sampler) and its default statements. Empty texts take the platform's default texts.
class GraphicsShader : public Shader {
    RT_CLASS(GraphicsShader)
public:
    explicit GraphicsShader(const std::string& fragmentSource = "", const std::string& vertexSource = "");

    static const char* const VERTEX_HEADER;
    static const char* const VERTEX_BODY;
    static const char* const FRAGMENT_HEADER;
    static const char* const FRAGMENT_BODY;
    static const char* const DEFAULT_VERTEX_SOURCE;
    static const char* const DEFAULT_FRAGMENT_SOURCE;
    // Raise as replaceAllWithin does past Shader::kMaxSourceBytes.
    static std::string expandVertex(const std::string& text);
    static std::string expandFragment(const std::string& text);
};

// Replaces every occurrence of `from` (left to right, inserted text not searched again).
std::string replaceAll(std::string text, std::string_view from, std::string_view to);
// The same, raising "Shader text too large ..." (an rt::Exception) without building anything when
// the result would be longer than `limit` bytes.
std::string replaceAllWithin(const std::string& text, std::string_view from, std::string_view to, size_t limit);

}  // namespace gfx

RT_DECLARE_ENUM(gfx::TextureFilter);
RT_DECLARE_ENUM(gfx::TextureWrap);
