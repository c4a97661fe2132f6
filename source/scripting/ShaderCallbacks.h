// ShaderCallbacks: runtime shaders on sprites from scripts: loading a shader's sources from the
// mods' "shaders/" folders (into the session's `runtimeShaders`), putting a new shader built from
// them on a sprite or taking it off, and reading and writing its uniforms by name.
#pragma once

namespace game {

class TavrinLua;

class ShaderCallbacks {
public:
    static void add(TavrinLua& host);
};

}  // namespace game
