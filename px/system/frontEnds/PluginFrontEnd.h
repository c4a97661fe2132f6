// PluginFrontEnd: the engine's global plugins, objects that live outside every state and are
// updated and drawn once per step and draw whatever state shows. Its constructor creates the
// timer and tween managers, publishes them as PxTimer::globalManager and PxTween::globalManager
// and lists them in that order. Installed once as PxG::plugins; the list owns the plugins but
// never destroys them.
#pragma once

#include <string>
#include <vector>

#include "px/PxBasic.h"
#include "px/PxFrontEnds.h"
#include "runtime/ClassInfo.h"

namespace px {

class PluginFrontEnd : public PxPluginFrontEndBase {
    RT_CLASS(PluginFrontEnd)
public:
    PluginFrontEnd();

    // In order of addition; no two share a class name (package left out).
    std::vector<rt::Ref<PxBasic>> list;

    // Appends the plugin unless one of the same class name is listed; returns it either way.
    template <class T>
    T* add(T* plugin) {
        addPlugin(plugin);
        return plugin;
    }
    PxBasic* addPlugin(PxBasic* plugin);
    // The first listed instance of the class (subclasses included), or null.
    PxBasic* get(const rt::ClassInfo& classType) const;
    template <class T>
    T* get() const {
        for (const auto& p : list) {
            if (auto* t = dynamic_cast<T*>(p.get())) return t;
        }
        return nullptr;
    }
    // Takes that very object out of the list when it is there; returns it.
    PxBasic* remove(PxBasic* plugin);
    // Takes every instance of the class out; true when one was.
    bool removeType(const rt::ClassInfo& classType);
    // Plugins that exist and are active; one added meanwhile is updated in the same pass.
    void update(double elapsed) override;
    // Plugins that exist and are visible.
    void draw() override;

    // The refusal of the engine's own plugins (its timer, tween and mouse-event managers): one the
    // installed front end lists is never killed, destroyed or deactivated, since the game's timers,
    // tweens and mouse events run on it; every route that stops it asks here first (its refuseStop).
    static void refuseStop(const PxBasic& plugin, const std::string& action);

    // The class name without its package ("px.util.PxTimerManager" -> "PxTimerManager").
    static std::string simpleClassName(const rt::Object& o);
};

}  // namespace px
