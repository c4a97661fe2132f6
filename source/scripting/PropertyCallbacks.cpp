// PropertyCallbacks: object paths from scripts.
#include "source/scripting/PropertyCallbacks.h"

#include <memory>
#include <unordered_map>

#include "px/PxBasic.h"
#include "px/group/PxGroup.h"
#include "runtime/ClassInfo.h"
#include "runtime/Exception.h"
#include "runtime/Path.h"
#include "runtime/Text.h"
#include "source/scripting/LuaArgs.h"
#include "source/scripting/LuaLookup.h"
#include "source/scripting/ScriptSession.h"
#include "source/scripting/TavrinLua.h"

namespace game {

using namespace luaargs;

namespace {

using lualookup::kRed;

// The container a group callback works on: a field of the game instance, or a path walk.
rt::Value groupContainer(const std::string& object) {
    if (object.find('.') == std::string::npos)
        return rt::getField(TavrinLua::getInstance(), object, rt::NullMode::Lenient);
    return TavrinLua::getPropertyLoopThingWhatever(rt::split(object, "."), true, false);
}

rt::Value member(px::PxGroup& group, int32_t index) {
    return group.members ? group.members->get(index) : rt::Value();
}

rt::Value element(const rt::Value& container, int32_t index) {
    if (container.isNull()) rt::throwError("Null Object Reference");
    if (auto* array = container.as<rt::Array>()) return array->get(index);
    return {};
}

// An element of a list field of the game's instance named alone, read by index without building
// the list (the notes to come number tens of thousands); false when `object` names no such field.
bool listElement(const std::string& object, int32_t index, rt::Value& item) {
    if (object.find('.') != std::string::npos) return false;
    rt::Value instance = TavrinLua::getInstance();
    rt::Object* o = instance.instance();
    const rt::ClassInfo* ci = o ? o->classInfo() : nullptr;
    const rt::FieldInfo* f = ci ? ci->findField(object) : nullptr;
    if (!f || !f->getAt) return false;
    item = f->getAt(*o, index);
    return true;
}

// Numbers from scripts are integers only when whole and from -1 to 255.
bool isIndex(const rt::Value& property) {
    return property.isInt();
}

// The class a dotted name registers, as a value (null when the registry has none).
rt::Value classValue(const std::string& name) {
    const rt::ClassInfo* cls = rt::ClassInfo::find(name);
    return cls ? rt::Value::ofClass(cls) : rt::Value();
}

// A path cut once, with the field each part found last time: scripts name the same few paths
// every frame, on objects of the same classes. The cache is emptied when it grows past a bound, so
// paths made up on the fly cannot grow it without end. Shared, so a nested call that empties the
// cache leaves the caller's path intact.
struct CompiledPath {
    std::vector<std::string> parts;
    // No part has index pieces: the walk reads fields (and `variables`) only.
    bool plain = true;
    struct Field {
        const rt::ClassInfo* cls = nullptr;
        const rt::FieldInfo* info = nullptr;
    };
    // One per part. Field descriptions never move once a class is built, so the pointers stay good.
    mutable std::vector<Field> fields;
    // The cache and the walks now holding it (HeldPath).
    mutable int32_t holders = 0;

    explicit CompiledPath(const std::string& path) : parts(rt::split(path, ".")), fields(parts.size()) {
        for (const std::string& part : parts) plain = plain && part.find('[') == std::string::npos;
    }

    // The registered field of part `i` on an instance, looked up once per class; null when the
    // value is no instance or its class has no such field.
    const rt::FieldInfo* field(const rt::Value& target, size_t i) const {
        rt::Object* o = target.instance();
        const rt::ClassInfo* ci = o ? o->classInfo() : nullptr;
        if (!ci) return nullptr;
        Field& f = fields[i];
        if (f.cls != ci) {
            f.info = ci->findField(parts[i]);
            f.cls = f.info ? ci : nullptr;
        }
        return f.info;
    }

    // Part `i` read as getVarInArray reads a plain name: a `variables` entry first, then the field.
    rt::Value read(const rt::Value& target, size_t i, const rt::Map& vars) const {
        if (vars.size() != 0) {
            rt::Value v = vars.get(rt::Value(parts[i]));
            if (!v.isNull()) return v;
        }
        if (const rt::FieldInfo* f = field(target, i)) return f->get(*target.instance());
        return rt::getField(target, parts[i], rt::NullMode::Lenient);
    }

    // The value that holds the last part: the first part through the tags, then field reads.
    rt::Value holder(ScriptSession& session, const rt::Value& instance, const rt::Map& vars) const {
        if (parts.size() == 1) return instance;
        rt::Value v = session.getLuaObject(parts[0], true);
        if (v.isNull()) v = read(instance, 0, vars);
        for (size_t i = 1; i + 1 < parts.size(); ++i) v = read(v, i, vars);
        return v;
    }
};

// A path argument as text, without copying a text argument (these two run every frame).
const std::string& pathText(const rt::Value& arg, std::string& storage) {
    if (arg.isString()) return arg.asString();
    storage = arg.isNull() ? std::string("null") : arg.toString();
    return storage;
}

// A compiled path held for one walk, the cache holding one more while it keeps the path. Scripts
// run on the game's thread only: a plain count, where a shared pointer's would be a locked write
// on every callback.
class HeldPath {
public:
    explicit HeldPath(const CompiledPath* path) : path_(path) { ++path_->holders; }
    ~HeldPath() { release(path_); }
    HeldPath(const HeldPath&) = delete;
    HeldPath& operator=(const HeldPath&) = delete;
    const CompiledPath& operator*() const { return *path_; }
    static void release(const CompiledPath* path) {
        if (--path->holders == 0) delete path;
    }

private:
    const CompiledPath* path_;
};

HeldPath compiledPath(const std::string& path) {
    struct Cache {
        std::unordered_map<std::string, const CompiledPath*> paths;
        ~Cache() { clear(); }
        void clear() {
            for (const auto& entry : paths) HeldPath::release(entry.second);
            paths.clear();
        }
    };
    static Cache cache;
    auto it = cache.paths.find(path);
    if (it != cache.paths.end()) return HeldPath(it->second);
    if (cache.paths.size() >= 4096) cache.clear();
    auto* compiled = new CompiledPath(path);
    compiled->holders = 1;
    cache.paths.emplace(path, compiled);
    return HeldPath(compiled);
}

// Runs a write for `callback`; a number that is not finite, or a value a field the play state
// cannot run without would not keep, is refused with a red line naming the path, and the script
// goes on (the field keeps its value): false then.
template <class Write>
bool refusingWrite(TavrinLua& host, const char* callback, const std::string& path, Write write) {
    try {
        write();
        return true;
    } catch (const rt::NotFinite& e) {
        host.luaTrace(std::string(callback) + ": " + path + " " + e.reason(), true, false, kRed);
    } catch (const rt::FieldRefused& e) {
        host.luaTrace(std::string(callback) + ": " + path + ": " + e.what(), true, false, kRed);
    }
    return false;
}

}  // namespace

rt::Value PropertyCallbacks::getProperty(const std::string& path) {
    auto held = compiledPath(path);
    const CompiledPath& p = *held;
    ScriptSession* session = ScriptSession::current();
    if (p.plain && session) {
        rt::Ref<rt::Map> vars = session->variables();
        return p.read(p.holder(*session, session->getInstance(), *vars), p.parts.size() - 1, *vars);
    }
    const std::vector<std::string>& parts = p.parts;
    if (parts.size() == 1) return TavrinLua::getVarInArray(TavrinLua::getInstance(), parts[0]);
    return TavrinLua::getVarInArray(TavrinLua::getPropertyLoopThingWhatever(parts), parts.back());
}

void PropertyCallbacks::setProperty(const std::string& path, const rt::Value& value) {
    auto held = compiledPath(path);
    const CompiledPath& p = *held;
    const std::vector<std::string>& parts = p.parts;
    ScriptSession* session = ScriptSession::current();
    if (p.plain && session) {
        rt::Ref<rt::Map> vars = session->variables();
        rt::Value target = p.holder(*session, session->getInstance(), *vars);
        size_t last = parts.size() - 1;
        if (vars->size() != 0 && vars->exists(rt::Value(parts[last]))) {
            vars->set(rt::Value(parts[last]), value);
        } else if (const rt::FieldInfo* f = p.field(target, last); f && f->set) {
            f->set(*target.instance(), value);
        } else if (!target.isNull()) {
            rt::setField(target, parts[last], value);
        }
        return;
    }
    if (parts.size() == 1) {
        TavrinLua::setVarInArray(TavrinLua::getInstance(), parts[0], value);
        return;
    }
    TavrinLua::setVarInArray(TavrinLua::getPropertyLoopThingWhatever(parts), parts.back(), value);
}

rt::Value PropertyCallbacks::objectFromPath(const std::string& path) {
    std::vector<std::string> parts = rt::split(path, ".");
    rt::Value found = parts.size() > 1 ? getProperty(path) : TavrinLua::getObjectDirectly(parts[0]);
    return found.as<px::PxBasic>() ? found : rt::Value();
}

void PropertyCallbacks::add(TavrinLua& host) {
    host.addCallback("getProperty", 1, [](TavrinLua&, rt::Args a) {
        std::string storage;
        return getProperty(pathText(a[0], storage));
    });
    host.addCallback("setProperty", 2, [](TavrinLua& self, rt::Args a) {
        std::string storage;
        const std::string& path = pathText(a[0], storage);
        return rt::Value(refusingWrite(self, "setProperty", path, [&] { setProperty(path, a[1]); }));
    });
    host.addCallback("getPropertyFromGroup", 3, [](TavrinLua& self, rt::Args a) {
        std::string object = textOr(a, 0, "null");
        int32_t index = integer(a, 1);
        rt::Value item;
        if (!listElement(object, index, item)) {
            rt::Value container = groupContainer(object);
            if (auto* group = container.as<px::PxGroup>())
                return self.getGroupStuff(member(*group, index), a[2].toString());
            item = element(container, index);
        }
        if (item.isNull()) {
            self.luaTrace(
                "getPropertyFromGroup: Object #" + std::to_string(index) + " from group: " + object + " doesn't exist!",
                false, false, kRed);
            return rt::Value();
        }
        if (isIndex(a[2])) return element(item, a[2].asInt());
        return self.getGroupStuff(item, a[2].toString());
    });
    host.addCallback("setPropertyFromGroup", 4, [](TavrinLua& self, rt::Args a) {
        int32_t index = integer(a, 1);
        std::string object = textOr(a, 0, "null");
        const std::string where = object + "[" + std::to_string(index) + "]." + a[2].toString();
        rt::Value item;
        if (!listElement(object, index, item)) {
            rt::Value container = groupContainer(object);
            if (auto* group = container.as<px::PxGroup>()) {
                refusingWrite(self, "setPropertyFromGroup", where,
                              [&] { self.setGroupStuff(member(*group, index), a[2].toString(), a[3]); });
                return rt::Value();
            }
            item = element(container, index);
        }
        if (item.isNull()) return rt::Value();
        if (isIndex(a[2])) {
            if (item.as<rt::Array>())
                refusingWrite(self, "setPropertyFromGroup", where, [&] { rt::setIndex(item, a[2], a[3]); });
        } else {
            refusingWrite(self, "setPropertyFromGroup", where,
                          [&] { self.setGroupStuff(item, a[2].toString(), a[3]); });
        }
        return rt::Value();
    });
    host.addCallback("removeFromGroup", 3, [](TavrinLua&, rt::Args a) {
        int32_t index = integer(a, 1);
        bool keep = flag(a, 2);
        rt::Value container = rt::getField(TavrinLua::getInstance(), textOr(a, 0, "null"), rt::NullMode::Lenient);
        if (auto* group = container.as<px::PxGroup>()) {
            rt::Value item = member(*group, index);
            auto* basic = item.as<px::PxBasic>();
            if (!basic) rt::throwError("Null Object Reference");
            if (!keep) basic->kill();
            group->remove(basic, true);
            if (!keep) basic->destroy();
            return rt::Value();
        }
        rt::Value args[] = {element(container, index)};
        rt::callMethod(container, "remove", rt::Args(args, 1));
        return rt::Value();
    });
    host.addCallback("getPropertyFromClass", 2, [](TavrinLua&, rt::Args a) {
        std::vector<std::string> parts = rt::split(textOr(a, 1, "null"), ".");
        rt::Value v = classValue(textOr(a, 0, "null"));
        for (size_t i = 0; i + 1 < parts.size(); ++i) v = TavrinLua::getVarInArray(v, parts[i]);
        return TavrinLua::getVarInArray(v, parts.back());
    });
    host.addCallback("setPropertyFromClass", 3, [](TavrinLua& self, rt::Args a) {
        std::string className = textOr(a, 0, "null"), path = textOr(a, 1, "null");
        std::vector<std::string> parts = rt::split(path, ".");
        rt::Value v = classValue(className);
        for (size_t i = 0; i + 1 < parts.size(); ++i) v = TavrinLua::getVarInArray(v, parts[i]);
        return rt::Value(refusingWrite(self, "setPropertyFromClass", className + "." + path,
                                       [&] { TavrinLua::setVarInArray(v, parts.back(), a[2]); }));
    });
    host.addCallback("getObjectOrder", 1, [](TavrinLua& self, rt::Args a) {
        std::string path = textOr(a, 0, "null");
        rt::Value object = objectFromPath(path);
        if (object.isNull()) {
            self.luaTrace("getObjectOrder: Object " + path + " doesn't exist!", false, false, kRed);
            return rt::Value(-1);
        }
        auto* instance = TavrinLua::getInstance().as<px::PxGroup>();
        return rt::Value(instance && instance->members ? instance->members->indexOf(object) : -1);
    });
    host.addCallback("setObjectOrder", 2, [](TavrinLua& self, rt::Args a) {
        std::string path = textOr(a, 0, "null");
        rt::Value object = objectFromPath(path);
        if (object.isNull()) {
            self.luaTrace("setObjectOrder: Object " + path + " doesn't exist!", false, false, kRed);
            return rt::Value();
        }
        if (auto* instance = TavrinLua::getInstance().as<px::PxGroup>()) {
            auto* basic = object.as<px::PxBasic>();
            rt::Ref<px::PxBasic> keep(basic);  // removal may drop the state's hold on it
            instance->remove(basic, true);
            instance->insert(integer(a, 1), basic);
        }
        return rt::Value();
    });
}

}  // namespace game
