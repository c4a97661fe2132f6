// PlayState: runtime shaders that scripts ask the state for by name. The texts come from the mods'
// shader folders (ShaderSources) into `runtimeShaders`, which the scripts' own loader shares.
#include "source/play/PlayState.h"
#include "px/PxG.h"
#include "px/system/frontEnds/LogFrontEnd.h"
#include "runtime/Trace.h"
#include "source/data/ClientPrefs.h"
#include "source/data/ShaderSources.h"
#include "source/scripting/ScriptMakes.h"

namespace game {

namespace {

// The engine log's warning, also on the trace output where a mod author sees it.
void warn(const std::string& message) {
    RT_TRACE(message);
    px::PxG::get_log().warn(rt::Value(message));
}

}  // namespace

bool PlayState::initLuaShader(const std::string& name, std::optional<int32_t>) {
    if (!ClientPrefs::shaders) return false;
    if (runtimeShaders->exists(rt::Value(name))) {
        warn("Shader " + name + " was already initialized!");
        return true;
    }
    std::string refusal;
    if (rt::Value sources = ShaderSources::find(name, &refusal); !sources.isNull()) {
        runtimeShaders->set(rt::Value(name), sources);
        return true;
    }
    if (!refusal.empty()) {
        warn(refusal);
        // Scripts ask for these by name: the one asking sees why too.
        ScriptMakes::tellCaller(refusal);
        return false;
    }
    warn("Missing shader " + name + " .frag AND .vert files!");
    return false;
}

rt::Ref<px::PxRuntimeShader> PlayState::createRuntimeShader(const std::string& name) {
    if (!ClientPrefs::shaders) return rt::make<px::PxRuntimeShader>();
    if (!runtimeShaders->exists(rt::Value(name)) && !initLuaShader(name)) {
        warn("Shader " + name + " is missing!");
        return rt::make<px::PxRuntimeShader>();
    }
    return ShaderSources::shaderFrom(runtimeShaders->get(rt::Value(name)), name);
}

}  // namespace game
