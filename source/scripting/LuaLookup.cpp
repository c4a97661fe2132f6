// LuaLookup: object lookups shared by the callback families.
#include "source/scripting/LuaLookup.h"

#include "runtime/Path.h"
#include "runtime/Text.h"
#include "source/PlayState.h"
#include "source/scripting/PropertyCallbacks.h"
#include "source/scripting/ScriptSession.h"
#include "source/scripting/TavrinLua.h"

namespace game::lualookup {

PlayState* playState() {
    return PlayState::get_instance();
}

rt::Value tagged(const std::string& tag, bool includeTexts) {
    ScriptSession* session = ScriptSession::current();
    return session ? session->getLuaObject(tag, includeTexts) : rt::Value();
}

rt::Value field(const std::string& name) {
    return rt::getField(TavrinLua::getInstance(), name, rt::NullMode::Lenient);
}

rt::Ref<px::PxSprite> tagOrField(const std::string& name, bool includeTexts) {
    rt::Value found = tagged(name, includeTexts);
    if (found.isNull()) found = field(name);
    return found.as<px::PxSprite>();
}

rt::Ref<px::PxSprite> spriteAt(const std::string& path) {
    std::vector<std::string> parts = rt::split(path, ".");
    rt::Value found = parts.size() > 1 ? PropertyCallbacks::getProperty(path) : TavrinLua::getObjectDirectly(parts[0]);
    return found.as<px::PxSprite>();
}

rt::Ref<px::PxSprite> tagOrPath(const std::string& name) {
    if (auto* sprite = tagged(name, true).as<px::PxSprite>()) return sprite;
    return spriteAt(name);
}

}  // namespace game::lualookup
