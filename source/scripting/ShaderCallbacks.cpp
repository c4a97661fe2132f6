// ShaderCallbacks: runtime shaders from scripts.
#include "source/scripting/ShaderCallbacks.h"

#include <vector>

#include "px/addons/display/PxRuntimeShader.h"
#include "px/graphics/PxGraphic.h"
#include "source/data/ClientPrefs.h"
#include "source/data/Paths.h"
#include "source/data/ShaderSources.h"
#include "source/scripting/LuaArgs.h"
#include "source/scripting/LuaLookup.h"
#include "source/scripting/ScriptSession.h"
#include "source/scripting/TavrinLua.h"

namespace game {

using namespace luaargs;
using namespace lualookup;

namespace {

// Null covers both a path that leads to no sprite and a sprite whose shader is absent or of
// another kind, so callers need one check. The pointer is borrowed and the local sprite reference
// ends here: use it at once, before anything can put another shader on the sprite.
px::PxRuntimeShader* shaderOf(const std::string& path) {
    rt::Ref<px::PxSprite> sprite = spriteAt(path);
    return sprite ? dynamic_cast<px::PxRuntimeShader*>(sprite->shader.get()) : nullptr;
}

// An empty optional becomes null rather than false or 0, so a script can tell "no value" from a
// real one. The getters pick among the three overloads by the type the shader returns.
rt::Value optionalValue(const std::optional<bool>& v) {
    return v ? rt::Value(*v) : rt::Value();
}
rt::Value optionalValue(const std::optional<int>& v) {
    return v ? rt::Value(*v) : rt::Value();
}
rt::Value optionalValue(const std::optional<double>& v) {
    return v ? rt::Value(*v) : rt::Value();
}

// A getter by object path and uniform name: nothing when the sprite has no runtime shader.
template <class Read>
void addGetter(TavrinLua& host, const char* name, Read read) {
    // The path and uniform name are read anew at each call, and a missing one becomes the text
    // "null". The shader is looked up each time too, so a replaced shader is followed.
    host.addCallback(name, 2, [read](TavrinLua&, rt::Args a) {
        px::PxRuntimeShader* shader = shaderOf(textOr(a, 0, "null"));
        return shader ? read(*shader, textOr(a, 1, "null")) : rt::Value();
    });
}

// The third argument reaches `write` unconverted, because each setter has its own rule for values
// of the wrong type. The script gets null back whether or not a shader was found.
template <class Write>
void addSetter(TavrinLua& host, const char* name, Write write) {
    host.addCallback(name, 3, [write](TavrinLua&, rt::Args a) {
        if (px::PxRuntimeShader* shader = shaderOf(textOr(a, 0, "null"))) write(*shader, textOr(a, 1, "null"), a[2]);
        return rt::Value();
    });
}

// A script's list as a list of numbers, booleans or whole numbers, element by element.
rt::Value converted(const rt::Value& values, int kind) {
    // Elements that are not numbers count as 0, so the length and positions of the list are kept:
    // {0, 2.5, "x"} becomes false, true, false for kind 0 and 0, 2.5, 0 for kind 2. A value that
    // is no list gives an empty array.
    auto out = rt::make<rt::Array>();
    if (auto* list = values.as<rt::Array>()) {
        for (const rt::Value& v : list->items) {
            double n = v.isNumber() ? v.asFloat() : 0;
            if (kind == 0)
                out->push(rt::Value(v.isBool() ? v.asBool() : n != 0));
            else if (kind == 1)
                out->push(rt::Value(rt::toInt(n)));
            else
                out->push(rt::Value(n));
        }
    }
    return rt::Value(out);
}

}  // namespace

rt::Value TavrinLua::getShader(const std::string& path) {
    px::PxRuntimeShader* shader = shaderOf(path);
    return shader ? rt::Value(static_cast<rt::Object*>(shader)) : rt::Value();
}

// True means the sources are in the session's map, stored now or earlier. Nothing is built here;
// setSpriteShader builds the shader from the stored sources.
bool TavrinLua::initLuaShader(const std::string& name, int32_t) {
    if (!ClientPrefs::shaders) return false;
    rt::Map& shaders = *session().runtimeShaders;
    // The first sources stored under a name stay for the session: a repeated call does not look
    // for them again.
    if (shaders.exists(rt::Value(name))) {
        luaTrace("Shader " + name + " was already initialized!");
        return true;
    }
    std::string refusal;
    // A null result has two causes, told apart by `refusal`: text there means a bound was hit,
    // empty means that no sources were found.
    if (rt::Value sources = ShaderSources::find(name, &refusal); !sources.isNull()) {
        shaders.set(rt::Value(name), sources);
        return true;
    }
    if (!refusal.empty()) {
        // A bound refused: shown whatever the debug switch, as every refusal is.
        luaTrace(refusal, true, false, kRed);
        return false;
    }
    luaTrace("Missing shader " + name + " .frag AND .vert files!", false, false, kRed);
    return false;
}

void ShaderCallbacks::add(TavrinLua& host) {
    host.addCallback("initLuaShader", 2, [](TavrinLua& self, rt::Args a) {
        return rt::Value(self.initLuaShader(textOr(a, 0, "null"), a[1].isNull() ? 120 : integer(a, 1)));
    });
    // Checks run from the preference to the sources, the sprite and last the session's allowance,
    // so the allowance is asked only when a shader would really be put on. A failure at the sprite
    // still leaves freshly loaded sources in the map.
    host.addCallback("setSpriteShader", 2, [](TavrinLua& self, rt::Args a) {
        if (!ClientPrefs::shaders) return rt::Value(false);
        std::string name = textOr(a, 1, "null");
        rt::Map& shaders = *self.session().runtimeShaders;
        // Testing the map first avoids the "already initialized" line when the same shader goes on
        // several sprites. initLuaShader fills this same map, so the later `get` finds the entry.
        if (!shaders.exists(rt::Value(name)) && !self.initLuaShader(name)) {
            self.luaTrace("setSpriteShader: Shader " + name + " is missing!", false, false, kRed);
            return rt::Value(false);
        }
        rt::Ref<px::PxSprite> sprite = spriteAt(textOr(a, 0, "null"));
        if (!sprite) return rt::Value(false);
        if (!self.session().makes.allow(ScriptMakes::Shader, self, "setSpriteShader", {})) return rt::Value(false);
        // A new shader is built per call, so sprites given the same name do not share uniform
        // values.
        sprite->shader = ShaderSources::shaderFrom(shaders.get(rt::Value(name)), name);
        return rt::Value(true);
    });
    // False means only that no sprite was found; a sprite that had no shader also answers true.
    // The shader preference is not asked, so a shader can come off whatever its setting.
    host.addCallback("removeSpriteShader", 1, [](TavrinLua&, rt::Args a) {
        rt::Ref<px::PxSprite> sprite = spriteAt(textOr(a, 0, "null"));
        if (!sprite) return rt::Value(false);
        sprite->shader = nullptr;
        return rt::Value(true);
    });
    addGetter(host, "getShaderBool",
              [](px::PxRuntimeShader& s, const std::string& n) { return optionalValue(s.getBool(n)); });
    addGetter(host, "getShaderBoolArray",
              [](px::PxRuntimeShader& s, const std::string& n) { return s.getBoolArray(n); });
    addGetter(host, "getShaderInt",
              [](px::PxRuntimeShader& s, const std::string& n) { return optionalValue(s.getInt(n)); });
    addGetter(host, "getShaderIntArray", [](px::PxRuntimeShader& s, const std::string& n) { return s.getIntArray(n); });
    addGetter(host, "getShaderFloat",
              [](px::PxRuntimeShader& s, const std::string& n) { return optionalValue(s.getFloat(n)); });
    addGetter(host, "getShaderFloatArray",
              [](px::PxRuntimeShader& s, const std::string& n) { return s.getFloatArray(n); });
    addSetter(host, "setShaderBool", [](px::PxRuntimeShader& s, const std::string& n, const rt::Value& v) {
        // A boolean is taken as it is and a number is true unless 0; other types, null included,
        // write false.
        s.setBool(n, v.isBool() ? v.asBool() : v.isNumber() && v.asFloat() != 0);
    });
    addSetter(host, "setShaderBoolArray", [](px::PxRuntimeShader& s, const std::string& n, const rt::Value& v) {
        s.setBoolArray(n, converted(v, 0));
    });
    addSetter(host, "setShaderInt", [](px::PxRuntimeShader& s, const std::string& n, const rt::Value& v) {
        // A value that is no number writes 0 instead of leaving the old value in place.
        s.setInt(n, v.isNumber() ? rt::toInt(v.asFloat()) : 0);
    });
    addSetter(host, "setShaderIntArray", [](px::PxRuntimeShader& s, const std::string& n, const rt::Value& v) {
        s.setIntArray(n, converted(v, 1));
    });
    addSetter(host, "setShaderFloat", [](px::PxRuntimeShader& s, const std::string& n, const rt::Value& v) {
        s.setFloat(n, v.isNumber() ? v.asFloat() : 0);
    });
    addSetter(host, "setShaderFloatArray", [](px::PxRuntimeShader& s, const std::string& n, const rt::Value& v) {
        s.setFloatArray(n, converted(v, 2));
    });
    addSetter(host, "setShaderSampler2D", [](px::PxRuntimeShader& s, const std::string& n, const rt::Value& v) {
        // A graphic that cannot be had leaves the sampler as it was, unlike the number setters,
        // which write 0 for a bad value.
        px::PxGraphic::Ref graphic = Paths::returnGraphic(v.isNull() ? "null" : v.toString());
        if (graphic && graphic->bitmap) s.setSampler2D(n, graphic->bitmap);
    });
}

}  // namespace game
