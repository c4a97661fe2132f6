// PluginFrontEnd: the built-in managers, the list rules and the per-step walks.
#include "px/system/frontEnds/PluginFrontEnd.h"

#include "px/PxG.h"
#include "px/input/mouse/PxMouseEventManager.h"
#include "px/tweens/PxTween.h"
#include "px/tweens/PxTweenManager.h"
#include "px/util/PxTimer.h"
#include "runtime/Bind.h"

namespace px {

// List order is update and draw order, so timers run before tweens and tweens before mouse events.
// Each manager is referenced twice, by its global and by the list, so taking it out of the list
// does not free it while the global still holds it.
PluginFrontEnd::PluginFrontEnd() {
    // Each ends what the leaving state started at every switch, through the game's own upkeep.
    PxTimer::globalManager = rt::make<PxTimerManager>(true);
    add(PxTimer::globalManager.get());
    PxTween::globalManager = rt::make<PxTweenManager>(true);
    add(PxTween::globalManager.get());
    PxMouseEvent::globalManager = rt::make<PxMouseEventManager>(true);
    add(PxMouseEvent::globalManager.get());
}

// Compares by identity, not class: a second manager of a listed class that is not in the list
// itself may be stopped freely. Nothing is refused while PxG::plugins is empty or holds another
// kind of front end.
void PluginFrontEnd::refuseStop(const PxBasic& plugin, const std::string& action) {
    const auto* front = dynamic_cast<const PluginFrontEnd*>(PxG::plugins.get());
    if (!front) return;
    for (const auto& p : front->list)
        if (p.get() == &plugin)
            rt::throwError("Cannot " + action + " the game's own " + plugin.classInfo()->name() +
                           " (the game's own timers, tweens and mouse events run on it)");
}

// A name without a dot comes back whole. An object without class info yields an empty name, so
// addPlugin treats two such objects as the same class.
std::string PluginFrontEnd::simpleClassName(const rt::Object& o) {
    const rt::ClassInfo* ci = o.classInfo();
    if (!ci) return std::string();
    const std::string& name = ci->name();
    size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(dot + 1);
}

// The returned pointer does not tell whether the plugin was listed: a duplicate is handed back
// too, without the list taking a reference to it. Packages are ignored, so "a.Foo" keeps "b.Foo"
// out.
PxBasic* PluginFrontEnd::addPlugin(PxBasic* plugin) {
    if (!plugin) return nullptr;
    std::string name = simpleClassName(*plugin);
    for (const auto& p : list) {
        if (p && simpleClassName(*p) == name) return plugin;
    }
    list.emplace_back(plugin);
    return plugin;
}

PxBasic* PluginFrontEnd::get(const rt::ClassInfo& classType) const {
    for (const auto& p : list) {
        if (rt::ClassInfo::isInstance(p.get(), classType)) return p.get();
    }
    return nullptr;
}

// Null or an unlisted plugin changes nothing and is still returned. The plugin is neither
// destroyed nor deactivated, only no longer listed.
PxBasic* PluginFrontEnd::remove(PxBasic* plugin) {
    for (size_t i = list.size(); i-- > 0;) {
        if (list[i].get() == plugin) {
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    }
    return plugin;
}

bool PluginFrontEnd::removeType(const rt::ClassInfo& classType) {
    bool removed = false;
    // Walking backwards keeps the erasing simple: with [A, B, C], erasing B at index 1 moves C
    // there, but C was already checked and the next index is 0.
    for (size_t i = list.size(); i-- > 0;) {
        if (rt::ClassInfo::isInstance(list[i].get(), classType)) {
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            removed = true;
        }
    }
    return removed;
}

void PluginFrontEnd::update(double elapsed) {
    // Indexed, with the size read each time, because a plugin that adds another during its update
    // may make the vector reallocate, which would invalidate iterators.
    for (size_t i = 0; i < list.size(); ++i) {
        rt::Ref<PxBasic> p = list[i];  // a plugin may take itself out of the list
        if (p && p->exists && p->active) p->update(elapsed);
    }
}

void PluginFrontEnd::draw() {
    for (size_t i = 0; i < list.size(); ++i) {
        rt::Ref<PxBasic> p = list[i];
        // Tests `visible` where update tests `active`, so a paused plugin is still drawn.
        if (p && p->exists && p->visible) p->draw();
    }
}

namespace {

const rt::ClassInfo& classArg(rt::Args a) {
    const rt::ClassInfo* c = a.empty() ? nullptr : a[0].classValue();
    // A missing argument and one that is not a class both raise here, so `get` and `removeType`
    // never see a null class.
    if (!c) rt::throwError("Expected a class");
    return *c;
}

}  // namespace

RT_REGISTER_CLASS(PluginFrontEnd, "px.system.frontEnds.PluginFrontEnd", rt::Object) {
    b.rawField("list", [](PluginFrontEnd& f) { return rt::toValue(f.list); });
    b.rawMethod("add", [](PluginFrontEnd& f, rt::Args a) {
        PxBasic* p = a.empty() ? nullptr : a[0].as<PxBasic>();
        return rt::Value(static_cast<rt::Object*>(f.addPlugin(p)));
    });
    b.rawMethod("get",
                [](PluginFrontEnd& f, rt::Args a) { return rt::Value(static_cast<rt::Object*>(f.get(classArg(a)))); });
    b.rawMethod("remove", [](PluginFrontEnd& f, rt::Args a) {
        PxBasic* p = a.empty() ? nullptr : a[0].as<PxBasic>();
        return rt::Value(static_cast<rt::Object*>(f.remove(p)));
    });
    b.rawMethod("removeType", [](PluginFrontEnd& f, rt::Args a) { return rt::Value(f.removeType(classArg(a))); });
    b.method("update", &PluginFrontEnd::update);
    b.method("draw", &PluginFrontEnd::draw);
}

}  // namespace px
