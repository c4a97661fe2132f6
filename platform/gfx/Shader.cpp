// Sections: parameter types; Shader (texts, scan); GraphicsShader (templates); registration.
#include "platform/gfx/Shader.h"

#include <algorithm>
#include <climits>
#include <mutex>

#include "runtime/Bind.h"
#include "runtime/Containers.h"
#include "runtime/Exception.h"

namespace gfx {

// ---- parameter types

static constexpr const char* kTypeNames[] = {
    "bool",      "bool2",     "bool3",     "bool4",     "float",     "float2",    "float3",
    "float4",    "int",       "int2",      "int3",      "int4",      "matrix2x2", "matrix2x3",
    "matrix2x4", "matrix3x2", "matrix3x3", "matrix3x4", "matrix4x2", "matrix4x3", "matrix4x4"};

// The enum value is the index into kTypeNames, so the table has to keep the order of the
// enumerators. A value outside the table gives an empty string instead of reading past its end.
const char* shaderParameterTypeName(ShaderParameterType t) {
    int i = int(t);
    return i >= 0 && i < int(std::size(kTypeNames)) ? kTypeNames[i] : "";
}

// Doubles are folded into the float types and unsigned integers into the int types, and a square
// matrix is known by both of its spellings: `mat3` and `mat3x3` both give MATRIX3X3. The whole
// word must match, case included; anything else, samplers too, gives NONE.
ShaderParameterType shaderParameterTypeFromGLSL(std::string_view t) {
    using T = ShaderParameterType;
    struct Entry {
        const char* glsl;
        T type;
    };
    static constexpr Entry table[] = {
        {"bool", T::BOOL},        {"bvec2", T::BOOL2},      {"bvec3", T::BOOL3},      {"bvec4", T::BOOL4},
        {"float", T::FLOAT},      {"double", T::FLOAT},     {"vec2", T::FLOAT2},      {"dvec2", T::FLOAT2},
        {"vec3", T::FLOAT3},      {"dvec3", T::FLOAT3},     {"vec4", T::FLOAT4},      {"dvec4", T::FLOAT4},
        {"int", T::INT},          {"uint", T::INT},         {"ivec2", T::INT2},       {"uvec2", T::INT2},
        {"ivec3", T::INT3},       {"uvec3", T::INT3},       {"ivec4", T::INT4},       {"uvec4", T::INT4},
        {"mat2", T::MATRIX2X2},   {"mat2x2", T::MATRIX2X2}, {"mat2x3", T::MATRIX2X3}, {"mat2x4", T::MATRIX2X4},
        {"mat3x2", T::MATRIX3X2}, {"mat3", T::MATRIX3X3},   {"mat3x3", T::MATRIX3X3}, {"mat3x4", T::MATRIX3X4},
        {"mat4x2", T::MATRIX4X2}, {"mat4x3", T::MATRIX4X3}, {"mat4", T::MATRIX4X4},   {"mat4x4", T::MATRIX4X4},
    };
    for (const auto& e : table)
        if (t == e.glsl) return e.type;
    return T::NONE;
}

// Becomes the `length` of a scanned parameter. Scalars, NONE and the non-square matrix types share
// the default of 1.
static int componentCount(ShaderParameterType t) {
    using T = ShaderParameterType;
    switch (t) {
        case T::BOOL2:
        case T::FLOAT2:
        case T::INT2:
            return 2;
        case T::BOOL3:
        case T::FLOAT3:
        case T::INT3:
            return 3;
        case T::BOOL4:
        case T::FLOAT4:
        case T::INT4:
        case T::MATRIX2X2:
            return 4;
        case T::MATRIX3X3:
            return 9;
        case T::MATRIX4X4:
            return 16;
        default:
            return 1;
    }
}

// Becomes the `arrayLength` of a scanned parameter: a `mat4` has length 16 and arrayLength 4,
// while a `vec4` has length 4 and arrayLength 1.
static int matrixSide(ShaderParameterType t) {
    switch (t) {
        case ShaderParameterType::MATRIX2X2:
            return 2;
        case ShaderParameterType::MATRIX3X3:
            return 3;
        case ShaderParameterType::MATRIX4X4:
            return 4;
        default:
            return 1;
    }
}

// Works from left to right on matches that do not overlap. Inserted text is not searched again, so
// a `to` that contains `from` cannot make it loop. An empty `from` matches nothing and returns the
// text as it came.
std::string replaceAll(std::string text, std::string_view from, std::string_view to) {
    if (from.empty()) return text;
    std::string out;
    size_t pos = 0;
    for (;;) {
        size_t at = text.find(from, pos);
        if (at == std::string::npos) break;
        out.append(text, pos, at - pos);
        out.append(to);
        pos = at + from.size();
    }
    // A match moves `pos` on by at least one byte, so zero here means that nothing was found and
    // the text can be returned without building a copy.
    if (pos == 0) return text;
    out.append(text, pos, std::string::npos);
    return out;
}

namespace {

// Steps over matches just as replaceAll does ("aa" is found once in "aaa"), so the count equals
// the number of replacements made there. The size sums below depend on the two agreeing.
size_t occurrences(std::string_view text, std::string_view of) {
    size_t count = 0;
    if (of.empty()) return 0;
    for (size_t at = text.find(of); at != std::string_view::npos; at = text.find(of, at + of.size())) ++count;
    return count;
}

// Does not return. An empty placeholder leaves out the part about expansion, for a text that is
// too long by itself.
[[noreturn]] void tooLarge(size_t limit, std::string_view placeholder) {
    std::string text = "Shader text too large: more than " + std::to_string(limit) + " bytes";
    if (!placeholder.empty()) text += " once \"" + std::string(placeholder) + "\" is expanded";
    rt::throwError(std::move(text));
}

}  // namespace

// replaceAll with a bound on the result, raising before the large string is allocated. With a
// limit of 100, a text of 60 bytes and two placeholders of 10 bytes, 40 bytes are kept and each
// replacement may have up to (100 - 40) / 2 = 30 bytes.
std::string replaceAllWithin(const std::string& text, std::string_view from, std::string_view to, size_t limit) {
    size_t count = occurrences(text, from);
    // The result's size, worked out before anything is built (and without overflow).
    size_t kept = text.size() - count * from.size();
    // Has to come before the next check: `limit - kept` is unsigned and would wrap round to a huge
    // number if more than the limit were kept.
    if (kept > limit) tooLarge(limit, count > 0 ? from : "");
    // Dividing the room left avoids the product of count and size, which could overflow. Testing
    // `count > 0` first keeps the division from being by zero.
    if (count > 0 && to.size() > (limit - kept) / count) tooLarge(limit, from);
    return replaceAll(text, from, to);
}

// ---- Shader

namespace {

// The texts are built once and live until the program ends, so the returned reference stays valid.
// The full one must remain the longer of the two, because sizeRefusal takes it as the worst case.
const std::string& precisionText(bool full) {
    static const std::string texts[2] = {
        "#ifdef GL_ES\n\t\t\t\tprecision lowp float;\n\t\t\t\t#endif\n\t\t\t\t",
        "#ifdef GL_ES\n\t\t\t\t#ifdef GL_FRAGMENT_PRECISION_HIGH\n\t\t\t\t\tprecision highp float;\n\t\t\t\t#else\n"
        "\t\t\t\t\tprecision mediump float;\n\t\t\t\t#endif\n\t\t\t\t#endif\n\t\t\t\t"};
    return texts[full ? 1 : 0];
}

std::string versionText(int version) {
    return "#version " + std::to_string(version) + "\n";
}

// Why a text cannot be kept: too long as it is, or once the compile-time placeholders expand to
// their longest (any precision hint, any version number), so the texts handed to the driver stay
// within the bound however those fields change later.
std::optional<std::string> sizeRefusal(const std::string& text) {
    const size_t limit = Shader::kMaxSourceBytes;
    // A text of exactly the limit passes.
    if (text.size() > limit)
        return "Shader text too large: " + std::to_string(text.size()) + " bytes, more than " + std::to_string(limit);
    const std::string_view precision = "#pragma precision", version = "#pragma version";
    // INT_MIN has the longest decimal form an int can take, 11 characters. The version line then
    // has 9 + 11 + 1 = 21 bytes in place of the 15 of its placeholder, so each occurrence adds 6.
    // Both replacements are longer than their placeholders, which keeps these unsigned differences
    // from wrapping.
    size_t grown = text.size() + occurrences(text, precision) * (precisionText(true).size() - precision.size()) +
                   occurrences(text, version) * (versionText(INT_MIN).size() - version.size());
    if (grown > limit)
        return "Shader text too large: more than " + std::to_string(limit) +
               " bytes once \"#pragma precision\" and \"#pragma version\" are expanded";
    return std::nullopt;
}

// One shared empty text stands in wherever a shader has none, so fragment_ and vertex_ are not
// null and can be dereferenced without a check.
const Shader::Text& emptyShaderText() {
    static const Shader::Text text = std::make_shared<const std::string>();
    return text;
}

}  // namespace

Shader::Shader() : fragment_(emptyShaderText()), vertex_(emptyShaderText()) {}

// The delegated constructor puts the empty texts in place first. setSources then marks the sources
// dirty, without which initGL would return at once and find no parameters.
Shader::Shader(std::string fragmentSource, std::string vertexSource) : Shader() {
    setSources(std::move(fragmentSource), std::move(vertexSource));
    initGL();
}

Shader::~Shader() = default;

// Version and precision hint count as well because they end up in the compiled text. Comparing the
// pointers first spares the comparison of long strings for shaders that share one text, as those
// built through ShaderExpandMemo do.
bool Shader::sameTexts(const Shader& other) const {
    return glslVersion == other.glslVersion && precisionHint == other.precisionHint &&
           (fragment_ == other.fragment_ || *fragment_ == *other.fragment_) &&
           (vertex_ == other.vertex_ || *vertex_ == *other.vertex_);
}

// Tells whether the two shaders can stand in for each other in a draw: same texts, same sampler
// settings and same parameter values, apart from what the draw sets itself. The pointers in
// `setPerDraw` must be parameters of this shader, not of `other`, since they are compared with
// this shader's entries.
bool Shader::drawsLike(const Shader& other, std::initializer_list<const ShaderParameter*> setPerDraw) const {
    if (this == &other) return true;
    // While a shader is dirty its parameter lists may belong to earlier texts, so comparing them
    // would prove nothing.
    if (glSourceDirty || other.glSourceDirty || !sameTexts(other)) return false;
    // Equal texts were scanned in the same order, so the lists pair up entry by entry.
    if (inputBitmapData.size() != other.inputBitmapData.size()) return false;
    for (size_t i = 0; i < inputBitmapData.size(); ++i) {
        const ShaderInput& a = *inputBitmapData[i];
        const ShaderInput& b = *other.inputBitmapData[i];
        // The input named `bitmap` is left out of the comparison, so shaders that differ only in
        // its picture, filter or wrap still match.
        if (&a == bitmap_) continue;
        if (a.input != b.input || a.filter != b.filter || a.wrap != b.wrap) return false;
    }
    auto sameValues = [&](const std::vector<rt::Ref<ShaderParameter>>& mine,
                          const std::vector<rt::Ref<ShaderParameter>>& theirs) {
        if (mine.size() != theirs.size()) return false;
        for (size_t i = 0; i < mine.size(); ++i) {
            const ShaderParameter& a = *mine[i];
            const ShaderParameter& b = *theirs[i];
            // Two unset parameters are equal whatever their stored values are. One set and one
            // unset differ, and so do two NaN values, since NaN does not equal itself.
            if (a.hasValue == b.hasValue && (!a.hasValue || a.value == b.value)) continue;
            // Different values only count for a parameter the draw does not set itself.
            bool perDraw = a.name.rfind("openfl_", 0) == 0;
            // Parameters whose names start with `openfl_`, such as those of the GraphicsShader
            // headers, are exempt by the prefix; others must be listed by the caller.
            for (const ShaderParameter* p : setPerDraw) perDraw = perDraw || p == &a;
            if (!perDraw) return false;
        }
        return true;
    };
    return sameValues(paramBool, other.paramBool) && sameValues(paramInt, other.paramInt) &&
           sameValues(paramFloat, other.paramFloat);
}

void Shader::setSources(std::string fragment, std::string vertex) {
    setSources(std::make_shared<const std::string>(std::move(fragment)),
               std::make_shared<const std::string>(std::move(vertex)));
}

// A null text stands for an empty one. The earlier failure is cleared before the size check, so a
// shader that was refused gets a fresh start with new texts. Parameters are not scanned here: that
// waits for initGL.
void Shader::setSources(Text fragment, Text vertex) {
    fragment_ = fragment ? std::move(fragment) : emptyShaderText();
    vertex_ = vertex ? std::move(vertex) : emptyShaderText();
    glSourceDirty = true;
    failed = false;
    failure.clear();
    ++sourceVersion_;
    // The vertex text is checked first, so its reason is the one reported when both are too large.
    // A refusal raises sourceVersion_ a second time, so the number can grow by two in one call.
    std::optional<std::string> why = sizeRefusal(*vertex_);
    if (!why) why = sizeRefusal(*fragment_);
    if (why) refuse(std::move(*why));
}

// Both texts are dropped even if only one was at fault, so the compile functions have nothing
// oversized to expand. The dirty mark makes the next initGL empty the parameter lists too.
void Shader::refuse(std::string why) {
    fragment_ = emptyShaderText();
    vertex_ = emptyShaderText();
    glSourceDirty = true;
    ++sourceVersion_;
    failed = true;
    failure = std::move(why);
}

// Setting the text already held does nothing: no new scan, no new source version, and a recorded
// failure stays. Otherwise the vertex text is passed on as a shared pointer, not copied, and both
// texts go through the size check again.
void Shader::set_glFragmentSource(const std::string& s) {
    if (s == *fragment_) return;
    setSources(std::make_shared<const std::string>(s), vertex_);
}

void Shader::set_glVertexSource(const std::string& s) {
    if (s == *vertex_) return;
    setSources(fragment_, std::make_shared<const std::string>(s));
}

// Needed before initGL when parameters should be made anew, since the scan skips a non-sampler
// name that is still in data_. bitmap_ is a plain pointer that owns nothing, so it is dropped
// together with the entries that keep its object alive.
void Shader::clearData() {
    data_.clear();
    bitmap_ = nullptr;
    glSourceDirty = true;
}

// The result is borrowed: data_ keeps the ownership, and put or clearData may release the object.
// Null when the name is not known.
rt::Object* Shader::find(std::string_view name) const {
    for (const auto& [n, o] : data_)
        if (n == name) return o.get();
    return nullptr;
}

// Replacing an entry keeps its place in the list, and new names go to the end, so data() lists
// names in the order they were first found.
void Shader::put(const std::string& name, rt::Ref<rt::Object> entry) {
    for (auto& [n, o] : data_)
        if (n == name) {
            o = std::move(entry);
            return;
        }
    data_.emplace_back(name, std::move(entry));
}

void Shader::initGL() {
    if (!glSourceDirty) return;
    // Cleared before the scan, not after it: if a subclass replaces the texts during the scan,
    // setSources sets the flag again and the next call scans the new texts.
    glSourceDirty = false;
    inputBitmapData.clear();
    paramBool.clear();
    paramInt.clear();
    paramFloat.clear();
    // Held while scanning: a subclass told of a parameter may replace the texts.
    const Text vertex = vertex_, fragment = fragment_;
    // The order decides which declaration counts when both texts have the same uniform.
    // openfl_HasColorTransform is in both GraphicsShader headers and becomes one parameter, made
    // from the vertex text.
    processGLData(*vertex, "attribute");
    processGLData(*vertex, "uniform");
    processGLData(*fragment, "uniform");
}

// Leaves out the underscore, so a type word that contains one ends early and is not followed by
// the space that processGLData requires.
static bool isTypeChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}
static bool isNameChar(char c) {
    return isTypeChar(c) || c == '_';
}

void Shader::processGLData(const std::string& source, const std::string& storageType) {
    // Same as the pattern "<storage> ([A-Za-z0-9]+) ([A-Za-z0-9_]+)": exactly one space between the
    // words, no word boundaries, so a match may start inside a longer word or a comment.
    bool uniform = storageType == "uniform";
    std::string prefix = (uniform ? std::string("uniform") : std::string("attribute")) + " ";
    size_t pos = 0;
    while ((pos = source.find(prefix, pos)) != std::string::npos) {
        size_t t0 = pos + prefix.size(), t1 = t0;
        while (t1 < source.size() && isTypeChar(source[t1])) ++t1;
        // Two spaces after the storage word give an empty type and end up here. Moving on by one
        // character, not past the whole attempt, keeps a match that starts inside the rejected
        // stretch from being missed.
        if (t1 == t0 || t1 >= source.size() || source[t1] != ' ') {
            ++pos;
            continue;
        }
        size_t n0 = t1 + 1, n1 = n0;
        while (n1 < source.size() && isNameChar(source[n1])) ++n1;
        if (n1 == n0) {
            ++pos;
            continue;
        }
        std::string type = source.substr(t0, t1 - t0), name = source.substr(n0, n1 - n0);
        // The search goes on right after the name, so one declaration gives one parameter:
        // `uniform float a, b;` yields `a`. An array size after the name is not read either.
        pos = n1;
        // GLSL keeps the `gl_` prefix for its built-in variables, so these do not become
        // parameters.
        if (name.rfind("gl_", 0) == 0) continue;

        // Matching the prefix takes in every sampler kind, such as sampler2D and samplerCube. They
        // become ShaderInput objects, which hold a picture with its filter and wrap instead of
        // numbers.
        if (type.rfind("sampler", 0) == 0) {
            auto in = rt::make<ShaderInput>();
            in->name = name;
            in->isUniform = uniform;
            inputBitmapData.push_back(in);
            // Remembered apart from the list so that drawsLike can recognise it. The pointer owns
            // nothing; the references in inputBitmapData and data_ keep the object alive.
            if (name == "bitmap") bitmap_ = in.get();
            put(name, in);
            if (isGenerated) onParameter(name, *in);
            continue;
        }
        if (find(name)) continue;  // the first declaration of a name wins
        auto p = rt::make<ShaderParameter>();
        p->name = name;
        p->type = shaderParameterTypeFromGLSL(type);
        p->length = componentCount(p->type);
        p->arrayLength = matrixSide(p->type);
        p->isUniform = uniform;
        int t = int(p->type);
        // These ranges rely on the enumerator order that kTypeNames follows: 0 to 3 are the bool
        // types and 8 to 11 the int types. The rest, matrices and unknown types included, goes to
        // the float list, so a type inserted into the enum means changing these numbers as well.
        if (t >= 0 && t <= 3) {
            p->isBool = true;
            paramBool.push_back(p);
        } else if (t >= 8 && t <= 11) {
            p->isInt = true;
            paramInt.push_back(p);
        } else {
            p->isFloat = true;
            paramFloat.push_back(p);
        }
        // Stored before onParameter is called, so a subclass can already find the parameter by its
        // name.
        put(name, p);
        if (isGenerated) onParameter(name, *p);
    }
}

// Only the exact hint "full" asks for high precision; any other value gives the lowp text.
std::string Shader::buildPrecisionHeaders() const {
    return precisionText(precisionHint == "full");
}

// Within kMaxSourceBytes: setSources refused any text that could pass it here.
static std::string expandForCompile(const Shader& s, const std::string& text) {
    // Neither inserted text contains the other placeholder, so the occurrences that sizeRefusal
    // counted in the stored text are the ones replaced here.
    std::string out = replaceAll(text, "#pragma precision", s.buildPrecisionHeaders());
    return replaceAll(std::move(out), "#pragma version", versionText(s.glslVersion));
}

// Expanded anew on each call from the current glslVersion and precisionHint; the stored text keeps
// its placeholders.
std::string Shader::compileVertexSource() const {
    return expandForCompile(*this, *vertex_);
}
std::string Shader::compileFragmentSource() const {
    return expandForCompile(*this, *fragment_);
}

// ---- GraphicsShader

const char* const GraphicsShader::VERTEX_HEADER = R"(
		#pragma version

		#pragma precision

		attribute float openfl_Alpha;
		attribute vec4 openfl_ColorMultiplier;
		attribute vec4 openfl_ColorOffset;
		attribute vec4 openfl_Position;
		attribute vec2 openfl_TextureCoord;
		varying float openfl_Alphav;
		varying vec4 openfl_ColorMultiplierv;
		varying vec4 openfl_ColorOffsetv;
		varying vec2 openfl_TextureCoordv;
		uniform mat4 openfl_Matrix;
		uniform bool openfl_HasColorTransform;
		uniform vec2 openfl_TextureSize;
	)";

// Colour offsets arrive on a scale of 0 to 255 and are brought to 0 to 1 here: 51 becomes 0.2. The
// two colour varyings are written only with a colour transform, so FRAGMENT_BODY must read them
// only under the same condition.
const char* const GraphicsShader::VERTEX_BODY = R"(
		openfl_Alphav = openfl_Alpha;
		openfl_TextureCoordv = openfl_TextureCoord;
		if (openfl_HasColorTransform) {
			openfl_ColorMultiplierv = openfl_ColorMultiplier;
			openfl_ColorOffsetv = openfl_ColorOffset / 255.0;
		}
		gl_Position = openfl_Matrix * openfl_Position;
	)";

// The varyings must agree in name and type with those of VERTEX_HEADER, or the two stages will not
// link.
const char* const GraphicsShader::FRAGMENT_HEADER = R"(
		#pragma version

		#pragma precision

		varying float openfl_Alphav;
		varying vec4 openfl_ColorMultiplierv;
		varying vec4 openfl_ColorOffsetv;
		varying vec2 openfl_TextureCoordv;
		uniform bool openfl_HasColorTransform;
		uniform vec2 openfl_TextureSize;
		uniform sampler2D bitmap;
	)";

const char* const GraphicsShader::FRAGMENT_BODY = R"(
		vec4 color = texture2D(bitmap, openfl_TextureCoordv);
		if (color.a == 0.0) {
			gl_FragColor = vec4(0.0, 0.0, 0.0, 0.0);
		} else if (openfl_HasColorTransform) {
			color = vec4(color.rgb / color.a, color.a);
			mat4 colorMultiplier = mat4(0);
			colorMultiplier[0][0] = openfl_ColorMultiplierv.x;
			colorMultiplier[1][1] = openfl_ColorMultiplierv.y;
			colorMultiplier[2][2] = openfl_ColorMultiplierv.z;
			colorMultiplier[3][3] = 1.0;
			color = clamp(openfl_ColorOffsetv + (color * colorMultiplier), 0.0, 1.0);
			if (color.a > 0.0) {
				gl_FragColor = vec4(color.rgb * color.a * openfl_Alphav, color.a * openfl_Alphav);
			} else {
				gl_FragColor = vec4(0.0, 0.0, 0.0, 0.0);
			}
		} else {
			gl_FragColor = color * openfl_Alphav;
		}
	)";

// The same skeleton as the fragment default; the two differ only once expandVertex and
// expandFragment put in their own header and body.
const char* const GraphicsShader::DEFAULT_VERTEX_SOURCE = "\n#pragma header\n\nvoid main(void) {\n#pragma body\n}\n";
const char* const GraphicsShader::DEFAULT_FRAGMENT_SOURCE = "\n#pragma header\n\nvoid main(void) {\n#pragma body\n}\n";

// Each step is held to the limit, so the text between the two steps is bounded as well, and either
// one may raise. The version and precision placeholders brought in by the header stay in the text
// until it is compiled.
std::string GraphicsShader::expandVertex(const std::string& text) {
    const size_t limit = Shader::kMaxSourceBytes;
    return replaceAllWithin(replaceAllWithin(text, "#pragma header", VERTEX_HEADER, limit), "#pragma body", VERTEX_BODY,
                            limit);
}

std::string GraphicsShader::expandFragment(const std::string& text) {
    const size_t limit = Shader::kMaxSourceBytes;
    return replaceAllWithin(replaceAllWithin(text, "#pragma header", FRAGMENT_HEADER, limit), "#pragma body",
                            FRAGMENT_BODY, limit);
}

namespace {

// The last text expanded and its expansion: shaders are mostly built many times in a row from
// one text (a note's colour shader), which then share one expanded copy. One entry, so texts a
// script makes up cannot grow it.
struct ShaderExpandMemo {
    std::mutex lock;
    std::string text;
    Shader::Text expanded;

    // Raises as the expansion does; a refused text is not kept.
    Shader::Text get(const std::string& from, std::string (*expand)(const std::string&)) {
        std::lock_guard<std::mutex> held(lock);
        // The null test matters for the first call: `text` starts out empty, so an empty `from`
        // would otherwise seem to be stored already and a null text would be returned.
        if (!expanded || text != from) {
            // The expansion runs before either field changes, so if it raises, the earlier text
            // and its expansion still belong together.
            auto made = std::make_shared<const std::string>(expand(from));
            text = from;
            expanded = std::move(made);
        }
        return expanded;
    }
};

}  // namespace

// Fragment and vertex texts need a memo each, because the same source expands differently for the
// two stages; the default sources are such a case.
GraphicsShader::GraphicsShader(const std::string& fragmentSource, const std::string& vertexSource) {
    static ShaderExpandMemo fragments, vertices;
    try {
        // An empty argument selects the default source. Besides the expansion raising, setSources
        // can itself refuse a text that would outgrow the limit at compile time; it then marks the
        // shader failed without raising.
        setSources(fragments.get(fragmentSource.empty() ? DEFAULT_FRAGMENT_SOURCE : fragmentSource, expandFragment),
                   vertices.get(vertexSource.empty() ? DEFAULT_VERTEX_SOURCE : vertexSource, expandVertex));
    } catch (const rt::Exception& refused) {
        // Too large once expanded: a shader that fails, not an error of whoever built it.
        refuse(refused.what());
    }
    // Runs after a refusal too: the texts are empty then, so the scan finds nothing and the shader
    // has no parameters.
    initGL();
}

// ---- registration

static rt::Value valueList(const ShaderParameter& p) {
    // An unset parameter reads as null, which a script can tell from one set to an empty list.
    if (!p.hasValue) return rt::Value();
    auto a = rt::make<rt::Array>();
    a->items.reserve(p.value.size());
    for (double v : p.value) {
        // Values are kept as doubles whatever the type, so they are turned back into bools or ints
        // here for the script.
        if (p.isBool)
            a->items.emplace_back(v != 0);
        else if (p.isInt)
            a->items.emplace_back(rt::toInt(v));
        else
            a->items.emplace_back(v);
    }
    return rt::Value(a);
}

RT_REGISTER_CLASS(ShaderParameter, "openfl.display.ShaderParameter", rt::Object) {
    b.emptyConstructor([] { return rt::Ref<rt::Object>(new ShaderParameter()); });
    b.readOnly("name", &ShaderParameter::name).readOnly("index", &ShaderParameter::index);
    b.rawField("type", [](ShaderParameter& p) { return rt::Value(shaderParameterTypeName(p.type)); });
    // Takes null, an array or a single number; a lone 0.5 is handed to setValue as a list of one.
    // Elements are converted with asFloat whatever the parameter's type is.
    b.rawField("value", valueList, [](ShaderParameter& p, const rt::Value& v) {
        if (v.isNull()) {
            p.clearValue();
            return;
        }
        std::vector<double> out;
        if (auto a = v.array()) {
            out.reserve(a->items.size());
            for (auto& e : a->items) out.push_back(e.asFloat());
        } else {
            out.push_back(v.asFloat());
        }
        p.setValue(std::move(out));
    });
}

RT_REGISTER_CLASS(ShaderInput, "openfl.display.ShaderInput", rt::Object) {
    b.emptyConstructor([] { return rt::Ref<rt::Object>(new ShaderInput()); });
    b.readOnly("name", &ShaderInput::name).readOnly("index", &ShaderInput::index);
    // These three are what drawsLike compares for inputs other than its own `bitmap`, so a script
    // that changes one can keep two shaders from matching.
    b.field("input", &ShaderInput::input).field("filter", &ShaderInput::filter).field("wrap", &ShaderInput::wrap);
}

RT_REGISTER_CLASS(Shader, "openfl.display.Shader", rt::Object) {
    b.constructor<std::string, std::string>({std::string(), std::string()});
    b.property("glFragmentSource", &Shader::get_glFragmentSource, &Shader::set_glFragmentSource);
    b.property("glVertexSource", &Shader::get_glVertexSource, &Shader::set_glVertexSource);
    b.field("precisionHint", &Shader::precisionHint);
    // Each read builds a new record, so adding a field to it does not add a parameter to the
    // shader. The entries are the shader's own objects, though, and a value set on one of them
    // takes effect.
    b.rawField("data", [](Shader& s) {
        auto r = rt::make<rt::Record>();
        for (auto& [n, o] : s.data()) r->set(n, rt::Value(o));
        return rt::Value(r);
    });
    // A call from a script does nothing unless the sources have been marked dirty since the last
    // scan.
    b.method("initGL", &Shader::initGL);
}

RT_REGISTER_CLASS(GraphicsShader, "openfl.display.GraphicsShader", Shader) {
    // With both arguments left out the texts are empty, which makes the constructor use the
    // default sources.
    b.constructor<std::string, std::string>({std::string(), std::string()});
}

}  // namespace gfx

RT_REGISTER_ENUM(gfx::TextureFilter, "openfl.display.ShaderParameterFilter", {"NEAREST", "LINEAR"});
RT_REGISTER_ENUM(gfx::TextureWrap, "openfl.display.ShaderParameterWrap", {"CLAMP", "REPEAT"});
