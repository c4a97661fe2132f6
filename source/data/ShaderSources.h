// ShaderSources: finds a runtime shader's GLSL texts by name in the mods' "shaders/" folders, for
// the play state and the Lua host alike. Holds nothing; the callers keep the texts they read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "px/addons/display/PxRuntimeShader.h"
#include "runtime/Value.h"

namespace game {

class ShaderSources {
public:
    // The most a shader file may hold: far above any real shader (a few kilobytes), and within
    // what the expanded text may hold (gfx::Shader::kMaxSourceBytes) with the templates put in.
    static constexpr uint64_t kMaxFileBytes = uint64_t(128) << 10;

    // The folders searched, first to last: the global mods (the last listed first), the current
    // mod, then the mods folder itself. The packaged assets hold no shaders.
    static std::vector<std::string> folders();
    // [fragment text, vertex text] from the first existing folder that holds either file (the
    // other entry null), or null when none does. A name that could leave the shaders folder (an
    // absolute path, a ".." part) finds nothing and is traced as refused. A file larger than
    // kMaxFileBytes is not read: null, with `refusal` (when given) saying why.
    static rt::Value find(const std::string& name, std::string* refusal = nullptr);
    // A new shader from such a pair (a null or missing entry takes the engine's default text),
    // named `name` in its messages.
    static rt::Ref<px::PxRuntimeShader> shaderFrom(const rt::Value& sources, const std::string& name = {});
};

}  // namespace game
