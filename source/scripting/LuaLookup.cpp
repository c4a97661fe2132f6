// LuaLookup: object lookups shared by the callback families.
#include "source/scripting/LuaLookup.h"

#include "px/group/PxGroup.h"
#include "runtime/Path.h"
#include "runtime/Text.h"
#include "source/play/PlayState.h"
#include "source/scripting/PropertyCallbacks.h"
#include "source/scripting/ScriptSession.h"
#include "source/scripting/TavrinLua.h"

namespace game::lualookup {

namespace {

// Decimal (or "0x" hexadecimal) integer after blanks and a sign, up to the first other character;
// no digits read 0.
int32_t parseIndex(std::string_view piece) {
    // " -12abc" gives -12: the blanks are trimmed, the sign is remembered, and the digits stop at
    // "a".
    std::string t = rt::trim(piece);
    bool negative = false;
    size_t i = 0;
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) negative = t[i++] == '-';
    int64_t value = 0;
    if (i + 1 < t.size() && t[i] == '0' && (t[i + 1] == 'x' || t[i + 1] == 'X')) {
        // Going through uint32_t keeps a colour with its top bit set positive in the 64-bit value;
        // the sign is applied afterwards and the final cast wraps to 32 bits.
        value = uint32_t(TavrinLua::parseHexColor(std::string_view(t).substr(i)));
    } else {
        while (i < t.size() && t[i] >= '0' && t[i] <= '9') {
            value = value * 10 + (t[i++] - '0');
            // Clamping after every digit keeps the next multiplication far inside 64 bits, however
            // long the text: 99999999999 ends as 2147483647, and with a minus as -2147483647.
            if (value > INT32_MAX) value = INT32_MAX;
        }
    }
    return int32_t(negative ? -value : value);
}

}  // namespace

std::vector<int32_t> indexList(const std::string& indices) {
    std::vector<int32_t> out;
    // A piece without digits still adds its 0, so "1,x,3" gives 1, 0, 3 and later indices keep
    // their positions.
    for (const std::string& piece : rt::split(rt::trim(indices), ",")) out.push_back(parseIndex(piece));
    return out;
}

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
    // The field is tried only when the tag finds nothing. A tagged object that is no sprite still
    // ends the search, and the result is null.
    if (found.isNull()) found = field(name);
    return found.as<px::PxSprite>();
}

rt::Ref<px::PxSprite> spriteAt(const std::string& path) {
    std::vector<std::string> parts = rt::split(path, ".");
    rt::Value found = parts.size() > 1 ? PropertyCallbacks::getProperty(path) : TavrinLua::getObjectDirectly(parts[0]);
    return found.as<px::PxSprite>();
}

rt::Ref<px::PxSprite> tagOrPath(const std::string& name) {
    // Unlike in tagOrField, a tagged object that is no sprite does not end the search here; the
    // path lookup still follows.
    if (auto* sprite = tagged(name, true).as<px::PxSprite>()) return sprite;
    return spriteAt(name);
}

void removeTagged(rt::Map& tags, const std::string& tag, bool destroy) {
    rt::Value v = tags.get(rt::Value(tag));
    auto* object = v.as<px::PxBasic>();
    if (!object) return;
    // Holds the object through the steps below, since the group and the map may drop their
    // references to it before the function ends.
    rt::Ref<px::PxBasic> keep(object);
    if (destroy) object->kill();
    if (rt::getField(v, "wasAdded", rt::NullMode::Lenient).asBool()) {
        if (auto* group = TavrinLua::getInstance().as<px::PxGroup>()) group->remove(object, true);
        // Cleared so that a second call for a kept object does not take it off the group again.
        rt::setField(v, "wasAdded", rt::Value(false));
    }
    if (destroy) {
        object->destroy();
        tags.remove(rt::Value(tag));
    }
}

}  // namespace game::lualookup
