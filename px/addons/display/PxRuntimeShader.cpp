// Template expansion, typed uniform access and the fall-back to the default texts.
#include "px/addons/display/PxRuntimeShader.h"

#include <algorithm>

#include "px/util/PxAdmission.h"
#include "runtime/Bind.h"
#include "runtime/Containers.h"
#include "runtime/Exception.h"
#include "runtime/Number.h"
#include "runtime/Trace.h"

namespace px {

std::string PxRuntimeShader::PRAGMA_HEADER = "#pragma header";
std::string PxRuntimeShader::PRAGMA_BODY = "#pragma body";
// The two process methods replace only the header and body marks. They do not look for this mark
// or the version mark.
std::string PxRuntimeShader::PRAGMA_PRECISION = "#pragma precision";
std::string PxRuntimeShader::PRAGMA_VERSION = "#pragma version";
// The display list's declarations, plus the engine's px_texture2D on the fragment side, so mod
// texts read their bitmap exactly as the default shader does.
std::string PxRuntimeShader::BASE_VERTEX_HEADER = gfx::GraphicsShader::VERTEX_HEADER;
std::string PxRuntimeShader::BASE_VERTEX_BODY = gfx::GraphicsShader::VERTEX_BODY;
std::string PxRuntimeShader::BASE_FRAGMENT_HEADER =
    std::string(gfx::GraphicsShader::FRAGMENT_HEADER) + PxGraphicsShader::PX_FRAGMENT_HEADER;
std::string PxRuntimeShader::BASE_FRAGMENT_BODY = gfx::GraphicsShader::FRAGMENT_BODY;
// Built from the literal parts (not PxGraphicsShader's own default, which may not exist yet while
// statics are set up); the same text.
std::string PxRuntimeShader::DEFAULT_VERTEX_SOURCE =
    std::string("\n#pragma header\n") + PxGraphicsShader::PX_VERTEX_HEADER + "\nvoid main(void)\n{\n#pragma body\n" +
    PxGraphicsShader::PX_VERTEX_BODY + "}\n";
// Unlike the vertex default, this wrapper writes no body mark of its own: PX_FRAGMENT_BODY stands
// directly inside main.
std::string PxRuntimeShader::DEFAULT_FRAGMENT_SOURCE =
    std::string("\n#pragma header\n\nvoid main(void)\n{\n") + PxGraphicsShader::PX_FRAGMENT_BODY + "}\n";

namespace {
// The default texts expanded with the templates as built in (scripts may change the class's
// templates and defaults by name, never these), shared by every shader that falls back.
const std::pair<gfx::Shader::Text, gfx::Shader::Text>& builtInDefaults() {
    // Built on the first fall-back and kept until the program ends. The pair holds the fragment
    // text first and the vertex text second. Each is a shared pointer, so falling back copies no
    // text. The expansion uses the replacement without a byte limit, so the size check that can
    // refuse a mod's text is not applied here.
    static const auto texts = [] {
        const std::string fragmentHeader =
            std::string(gfx::GraphicsShader::FRAGMENT_HEADER) + PxGraphicsShader::PX_FRAGMENT_HEADER;
        std::string fragment = gfx::replaceAll(gfx::replaceAll(std::string("\n#pragma header\n\nvoid main(void)\n{\n") +
                                                                   PxGraphicsShader::PX_FRAGMENT_BODY + "}\n",
                                                               "#pragma header", fragmentHeader),
                                               "#pragma body", gfx::GraphicsShader::FRAGMENT_BODY);
        std::string vertex = gfx::replaceAll(
            gfx::replaceAll(std::string("\n#pragma header\n") + PxGraphicsShader::PX_VERTEX_HEADER +
                                "\nvoid main(void)\n{\n#pragma body\n" + PxGraphicsShader::PX_VERTEX_BODY + "}\n",
                            "#pragma header", gfx::GraphicsShader::VERTEX_HEADER),
            "#pragma body", gfx::GraphicsShader::VERTEX_BODY);
        return std::make_pair(std::make_shared<const std::string>(std::move(fragment)),
                              std::make_shared<const std::string>(std::move(vertex)));
    }();
    return texts;
}

// An optional holding an empty string still counts as given; only a missing one selects the
// default. The default goes through the same expansion and reads the class's current templates, so
// a script that has changed DEFAULT_FRAGMENT_SOURCE or a BASE_ template affects it too.
std::string fragmentText(const std::optional<std::string>& given) {
    if (given) {
        RT_TRACE("Loading fragment source from argument...");
        return PxRuntimeShader::processFragmentSource(*given);
    }
    RT_TRACE("Loading default fragment source...");
    return PxRuntimeShader::processFragmentSource(PxRuntimeShader::DEFAULT_FRAGMENT_SOURCE);
}
std::string vertexText(const std::optional<std::string>& given) {
    return PxRuntimeShader::processVertexSource(given ? *given : PxRuntimeShader::DEFAULT_VERTEX_SOURCE);
}
}  // namespace

// The base class is constructed before any member or body of this class, and it needs finished
// texts. The expansion therefore runs as an argument of the delegated constructor, which can then
// pass both texts to the base.
PxRuntimeShader::PxRuntimeShader(std::optional<std::string> fragmentSource, std::optional<std::string> vertexSource,
                                 std::optional<int> version, std::string name)
    : PxRuntimeShader(expand(fragmentSource, vertexSource), version, std::move(name)) {}

PxRuntimeShader::Texts PxRuntimeShader::expand(const std::optional<std::string>& fragment,
                                               const std::optional<std::string>& vertex) {
    Texts texts;
    try {
        // If the vertex text raises after the fragment text succeeded, the handler discards the
        // finished fragment as well, so a given fragment is never paired with a missing vertex
        // text.
        texts.fragment = fragmentText(fragment);
        texts.vertex = vertexText(vertex);
    } catch (const rt::Exception& refused) {
        // Built from the default texts, then given up like texts that do not compile.
        texts = Texts{};
        texts.refusal = refused.what();
    }
    return texts;
}

// The texts are passed to the base without being moved, because the body still reads them to tell
// a refusal from a given empty text.
PxRuntimeShader::PxRuntimeShader(Texts texts, std::optional<int> version, std::string name_)
    : PxGraphicsShader(texts.fragment, texts.vertex), name(std::move(name_)) {
    // A shader made without a version gets 120; a given number is stored as it is.
    glslVersion = version.value_or(120);
    // Tested first because a refusal also leaves both texts empty. In the other order it would be
    // taken for texts given empty on purpose.
    if (!texts.refusal.empty()) {
        refuse(texts.refusal);
    } else if (texts.fragment.empty() || texts.vertex.empty()) {
        // The base reads an empty text as "use the default"; here a given empty text stays empty.
        clearData();
        setSources(texts.fragment, texts.vertex);
    }
    // Raises when the game refuses one more shader; nothing is kept then.
    PxAdmission::admit(PxAdmission::Kind::Shader, *this);
    isGenerated = true;
    // A virtual call in a constructor runs this class's version, so an override in a derived class
    // is not reached here.
    initGL();
}

// The header goes in before the body, so a body mark inside the header template is expanded as
// well, while a header mark inside the body template stays. Both steps have the same limit, so the
// text may outgrow it in either one.
std::string PxRuntimeShader::processFragmentSource(const std::string& text) {
    const size_t limit = kMaxSourceBytes;
    return gfx::replaceAllWithin(gfx::replaceAllWithin(text, PRAGMA_HEADER, BASE_FRAGMENT_HEADER, limit), PRAGMA_BODY,
                                 BASE_FRAGMENT_BODY, limit);
}

// Same order as for fragments, with the vertex templates. Templates are read at the time of the
// call: a script that changes them affects texts expanded later, while existing shaders keep the
// texts they were built with.
std::string PxRuntimeShader::processVertexSource(const std::string& text) {
    const size_t limit = kMaxSourceBytes;
    return gfx::replaceAllWithin(gfx::replaceAllWithin(text, PRAGMA_HEADER, BASE_VERTEX_HEADER, limit), PRAGMA_BODY,
                                 BASE_VERTEX_BODY, limit);
}

void PxRuntimeShader::fallBack() {
    // With name "blur" and failure "bad type" this reads "Shader blur draws with the default
    // shader: bad type". With both empty it reads "Shader draws with the default shader: it
    // failed".
    std::string message = "Shader " + (name.empty() ? std::string() : name + " ") +
                          "draws with the default shader: " + (failure.empty() ? "it failed" : failure);
    // The renderer has traced the driver's whole log; draw on with the engine's own texts.
    RT_TRACE(message);
    // initGL tests this flag, so the switch happens at most once. If the built-in texts failed
    // too, the next initGL would not come back here.
    fellBack_ = true;
    clearData();
    setSources(builtInDefaults().first, builtInDefaults().second);
    // Told last, when the flag and the new sources are already in place, so a listener that looks
    // at the shader sees it after the switch.
    if (onFailure) {
        // A copy: the listener may replace itself.
        auto tell = onFailure;
        tell(message);
    }
}

// The order matters. Falling back first lets the base prepare the replacement texts in this same
// call, and the lists are copied last, so the parameters hold the scripts' current numbers when
// the shader is used. Scripts change their arrays without telling the shader, which is why the
// copy is repeated on every call.
void PxRuntimeShader::initGL() {
    if (failed && !fellBack_) fallBack();
    PxGraphicsShader::initGL();
    for (auto& [parameter, list] : sharedLists_) syncFromList(*parameter);
}

rt::Ref<rt::Array> PxRuntimeShader::sharedList(const gfx::ShaderParameter* p) const {
    for (const auto& [parameter, list] : sharedLists_)
        if (parameter.get() == p) return list;
    return nullptr;
}

// Keeps at most one entry per parameter: a list replaces the one already there, and null ends the
// sharing. Null for a parameter that shares nothing does nothing. The loop returns straight after
// the erase, since the iterator is no longer valid then.
void PxRuntimeShader::share(gfx::ShaderParameter* p, rt::Ref<rt::Array> list) {
    for (auto it = sharedLists_.begin(); it != sharedLists_.end(); ++it) {
        if (it->first.get() != p) continue;
        if (list)
            it->second = std::move(list);
        else
            sharedLists_.erase(it);
        return;
    }
    if (list) sharedLists_.emplace_back(rt::Ref<gfx::ShaderParameter>(p), std::move(list));
}

// If the shared list stayed, the next initGL would copy its old numbers over this value.
void PxRuntimeShader::setScalar(gfx::ShaderParameter& p, double value) {
    // A new one-element list: a list handed out earlier no longer drives this parameter.
    share(&p, nullptr);
    p.setValue({value});
}

void PxRuntimeShader::syncFromList(gfx::ShaderParameter& p) const {
    const rt::Ref<rt::Array> list = sharedList(&p);
    if (!list) return;
    // The script may have made its list longer or shorter since the last copy, so the size is
    // matched each time.
    p.value.resize(list->items.size());
    for (size_t i = 0; i < list->items.size(); ++i) p.value[i] = list->items[i].asFloat();
    // Holds even for an empty list. Readers of a single number must therefore also check that the
    // value is not empty, as first does.
    p.hasValue = true;
}

bool PxRuntimeShader::thisHasField(const std::string& name) {
    // Built from the class information only while unset. A list that a script assigned through
    // `__fieldList` is searched as it stands, and assigning null there makes the next call build
    // it again.
    if (!fieldList) {
        const rt::ClassInfo* info = classInfo();
        fieldList = info->fieldNames();
        auto methods = info->methodNames();
        fieldList->insert(fieldList->end(), methods.begin(), methods.end());
    }
    return std::find(fieldList->begin(), fieldList->end(), name) != fieldList->end();
}

gfx::ShaderParameter* PxRuntimeShader::typed(const std::string& name, Kind kind, const char* prefix) {
    auto* p = parameter(name);
    // A parameter of another kind is treated like a missing one: asking for an int where the
    // shader declares a float traces "not found" and gives null.
    bool ok = p && (kind == Kind::Bool ? p->isBool : kind == Kind::Int ? p->isInt : p->isFloat);
    if (!ok) {
        RT_TRACE(prefix + name + " not found.");
        return nullptr;
    }
    return p;
}

std::optional<double> PxRuntimeShader::first(const std::string& name, Kind kind, const char* prefix) {
    auto* p = typed(name, kind, prefix);
    if (!p) return std::nullopt;
    // Copied before reading, so a change the script made to its list since the last draw is
    // already seen.
    syncFromList(*p);
    // A uniform that is declared but holds no number gives the same trace and empty result as one
    // that does not exist.
    if (!p->hasValue || p->value.empty()) {
        RT_TRACE(prefix + name + " not found.");
        return std::nullopt;
    }
    return p->value[0];
}

rt::Value PxRuntimeShader::list(const std::string& name, Kind kind, const char* prefix) {
    auto* p = typed(name, kind, prefix);
    if (!p) return rt::Value();
    // Handing back the same array keeps its identity: repeated calls, or a get after a set, give
    // the script one list and not separate copies.
    if (rt::Ref<rt::Array> shared = sharedList(p)) return rt::Value(shared);
    if (!p->hasValue) return rt::Value();
    auto a = rt::make<rt::Array>();
    // Numbers are kept as doubles whatever the kind, so they are turned back into the script's
    // type here: {1, 0} becomes [true, false] for a bool uniform and [1, 0] for an int one.
    for (double v : p->value) {
        if (kind == Kind::Bool)
            a->items.emplace_back(v != 0);
        else if (kind == Kind::Int)
            a->items.emplace_back(rt::toInt(v));
        else
            a->items.emplace_back(v);
    }
    // Without this the script would hold a mere copy, and its changes would not reach the
    // parameter.
    share(p, a);
    return rt::Value(a);
}

void PxRuntimeShader::setList(const std::string& name, Kind kind, const char* prefix, const rt::Value& values) {
    auto* p = typed(name, kind, prefix);
    if (!p) return;
    // Null takes away both the sharing and the value, so a later list getter returns null until
    // something is set again.
    if (values.isNull()) {
        share(p, nullptr);
        p->clearValue();
        return;
    }
    // A value that is not a list gives a null pointer here. It ends any sharing and leaves the
    // parameter with an empty list of numbers.
    rt::Array* list = values.array();
    share(p, rt::Ref<rt::Array>(list));
    // Copied at once, so the parameter is up to date before the next initGL.
    if (list)
        syncFromList(*p);
    else
        p->setValue(std::vector<double>{});
}

// An empty result means there was nothing to read, which callers can tell apart from false. Any
// number other than 0 counts as true.
std::optional<bool> PxRuntimeShader::getBool(const std::string& name) {
    auto v = first(name, Kind::Bool, "[WARN] Shader bool property ");
    return v ? std::optional<bool>(*v != 0) : std::nullopt;
}
rt::Value PxRuntimeShader::getBoolArray(const std::string& name) {
    return list(name, Kind::Bool, "[WARN] Shader bool[] property ");
}
std::optional<int> PxRuntimeShader::getInt(const std::string& name) {
    auto v = first(name, Kind::Int, "[WARN] Shader int property ");
    return v ? std::optional<int>(rt::toInt(*v)) : std::nullopt;
}
rt::Value PxRuntimeShader::getIntArray(const std::string& name) {
    return list(name, Kind::Int, "[WARN] Shader int[] property ");
}
std::optional<double> PxRuntimeShader::getFloat(const std::string& name) {
    return first(name, Kind::Float, "[WARN] Shader float property ");
}
rt::Value PxRuntimeShader::getFloatArray(const std::string& name) {
    return list(name, Kind::Float, "[WARN] Shader float[] property ");
}
void PxRuntimeShader::setBool(const std::string& name, bool value) {
    if (auto* p = typed(name, Kind::Bool, "[WARN] Shader bool property ")) setScalar(*p, value ? 1.0 : 0.0);
}
void PxRuntimeShader::setBoolArray(const std::string& name, const rt::Value& values) {
    setList(name, Kind::Bool, "[WARN] Shader bool[] property ", values);
}
void PxRuntimeShader::setInt(const std::string& name, int value) {
    if (auto* p = typed(name, Kind::Int, "[WARN] Shader int property ")) setScalar(*p, double(value));
}
void PxRuntimeShader::setIntArray(const std::string& name, const rt::Value& values) {
    setList(name, Kind::Int, "[WARN] Shader int[] property ", values);
}
void PxRuntimeShader::setFloat(const std::string& name, double value) {
    if (auto* p = typed(name, Kind::Float, "[WARN] Shader float property ")) setScalar(*p, value);
}
void PxRuntimeShader::setFloatArray(const std::string& name, const rt::Value& values) {
    setList(name, Kind::Float, "[WARN] Shader float[] property ", values);
}
// Samplers are looked up among the inputs, not the numeric parameters, and take no part in list
// sharing. An unknown name is traced and the bitmap is not kept.
void PxRuntimeShader::setSampler2D(const std::string& name, rt::Ref<gfx::BitmapData> bitmap) {
    auto* in = input(name);
    if (!in) {
        RT_TRACE("[WARNING] Shader sampler2D property " + name + " not found.");
        return;
    }
    in->input = std::move(bitmap);
}

// Scripts construct with three arguments, each null by default, which selects the default texts
// and version 120. The name is not among them, so a shader made by a script has an empty name in
// messages.
RT_REGISTER_CLASS(PxRuntimeShader, "px.addons.display.PxRuntimeShader", PxGraphicsShader) {
    b.constructor<std::optional<std::string>, std::optional<std::string>, std::optional<int>>(
        {rt::Value(), rt::Value(), rt::Value()});
    b.staticField("PRAGMA_HEADER", &PxRuntimeShader::PRAGMA_HEADER);
    b.staticField("PRAGMA_BODY", &PxRuntimeShader::PRAGMA_BODY);
    b.staticField("PRAGMA_PRECISION", &PxRuntimeShader::PRAGMA_PRECISION);
    b.staticField("PRAGMA_VERSION", &PxRuntimeShader::PRAGMA_VERSION);
    b.staticField("BASE_VERTEX_HEADER", &PxRuntimeShader::BASE_VERTEX_HEADER);
    b.staticField("BASE_VERTEX_BODY", &PxRuntimeShader::BASE_VERTEX_BODY);
    b.staticField("BASE_FRAGMENT_HEADER", &PxRuntimeShader::BASE_FRAGMENT_HEADER);
    b.staticField("BASE_FRAGMENT_BODY", &PxRuntimeShader::BASE_FRAGMENT_BODY);
    b.staticField("DEFAULT_VERTEX_SOURCE", &PxRuntimeShader::DEFAULT_VERTEX_SOURCE);
    b.staticField("DEFAULT_FRAGMENT_SOURCE", &PxRuntimeShader::DEFAULT_FRAGMENT_SOURCE);
    b.staticMethod("processFragmentSource", &PxRuntimeShader::processFragmentSource);
    b.staticMethod("processVertexSource", &PxRuntimeShader::processVertexSource);
    b.rawField(
        "_glslVersion", [](PxRuntimeShader& s) { return rt::Value(s.glslVersion); },
        [](PxRuntimeShader& s, const rt::Value& v) { s.glslVersion = v.asInt(); });
    b.rawField(
        "__fieldList", [](PxRuntimeShader& s) { return s.fieldList ? rt::toValue(*s.fieldList) : rt::Value(); },
        [](PxRuntimeShader& s, const rt::Value& v) {
            if (v.isNull()) {
                s.fieldList.reset();
                return;
            }
            // Checked before the old list is replaced, so a wrong value raises and leaves the
            // current names untouched.
            if (!v.isArray()) rt::throwError("Invalid argument: expected a list of names, got " + v.toString());
            s.fieldList.emplace();
            for (const rt::Value& name : v.array()->items) s.fieldList->push_back(name.toString());
        });
    b.method("__initGL", &PxRuntimeShader::initGL);
    b.rawMethod("__processGLData", [](PxRuntimeShader& s, rt::Args a) {
        s.processGLData(rt::argAt(a, 0).toString(), rt::argAt(a, 1).toString());
        return rt::Value();
    });
    b.method("buildPrecisionHeaders", &PxRuntimeShader::buildPrecisionHeaders);
    b.method("thisHasField", &PxRuntimeShader::thisHasField);
    b.method("toString", &PxRuntimeShader::toString);
    b.method("getBool", &PxRuntimeShader::getBool);
    b.method("getBoolArray", &PxRuntimeShader::getBoolArray);
    b.method("getInt", &PxRuntimeShader::getInt);
    b.method("getIntArray", &PxRuntimeShader::getIntArray);
    b.method("getFloat", &PxRuntimeShader::getFloat);
    b.method("getFloatArray", &PxRuntimeShader::getFloatArray);
    b.method("setBool", &PxRuntimeShader::setBool);
    b.method("setBoolArray", &PxRuntimeShader::setBoolArray);
    b.method("setInt", &PxRuntimeShader::setInt);
    b.method("setIntArray", &PxRuntimeShader::setIntArray);
    b.method("setFloat", &PxRuntimeShader::setFloat);
    b.method("setFloatArray", &PxRuntimeShader::setFloatArray);
    b.method("setSampler2D", &PxRuntimeShader::setSampler2D);
}

}  // namespace px
