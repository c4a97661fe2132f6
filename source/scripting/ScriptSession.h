// ScriptSession: what the Lua scripts of one screen share: the running-script list (creation
// order), the objects scripts made by tag (sprites, texts, saves), what they made in all (bounded,
// ScriptMakes), the free-form `variables` and the on-screen debug lines. It finds the game instance, the state scripts
// name objects on, from the engine's current state unless one is given, and reads the state's own `variables` map and
// `addTextToDebug` by name when the state has them. The screen that runs scripts owns the session;
// `end` calls each script's onDestroy, stops it and drops the shared expression-script host; a
// session that is ending adds no script.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "px/PxState.h"
#include "px/group/PxGroup.h"
#include "runtime/Containers.h"
#include "source/scripting/ScriptMakes.h"
#include "source/scripting/TavrinLua.h"

namespace game {

class ScriptSession : public rt::Object {
    RT_CLASS(ScriptSession)
public:
    // `state` null: the engine's current state (PxG.state) at each lookup.
    explicit ScriptSession(px::PxState* state = nullptr);
    ~ScriptSession() override;

    // The session callbacks work in: the last one made that has not ended.
    static ScriptSession* current();

    // Lua scripts, and any other PlayScript a caller hands in (the hooks are called through the
    // PlayScript interface).
    std::vector<rt::Ref<PlayScript>> luaArray;
    // Scripts taken out of the list by removeLuaScript: they get no more hooks, but their states
    // stay open (their objects may still call into them) until the session ends.
    std::vector<rt::Ref<PlayScript>> removedScripts;
    rt::Ref<rt::Map> modchartSprites = rt::make<rt::Map>();
    rt::Ref<rt::Map> modchartTexts = rt::make<rt::Map>();
    rt::Ref<rt::Map> modchartSaves = rt::make<rt::Map>();
    rt::Ref<rt::Map> modchartTweens = rt::make<rt::Map>();
    rt::Ref<rt::Map> modchartTimers = rt::make<rt::Map>();
    rt::Ref<rt::Map> modchartSounds = rt::make<rt::Map>();
    // Shader name -> [fragment source, vertex source] (either may be null), read from the mods.
    rt::Ref<rt::Map> runtimeShaders = rt::make<rt::Map>();
    // The debug lines when the state keeps none of its own (newest first).
    rt::Ref<px::PxGroup> luaDebugGroup;
    // What the scripts made that the game keeps alive for them, and its bounds.
    ScriptMakes makes{*this};

    // The state scripts' objects go to; the game-over screen while the state's `isDead` is true.
    rt::Value getInstance() const;
    // The state itself (not the game-over screen).
    rt::Value state() const;
    // The state's `variables` map when it has one (read once per state), else the session's own.
    rt::Ref<rt::Map> variables() const;
    // The current session's `variables`; with no session, an empty map that keeps nothing.
    static rt::Ref<rt::Map> currentVariables();
    // The script sprite of that tag (null when the entry is no sprite), else with `includeTexts`
    // the script text of that tag, else the `variables` entry of that tag, whatever it holds.
    rt::Value getLuaObject(const std::string& tag, bool includeTexts = true) const;

    // Loads a script and appends it after its onCreate has run; `parent`: the script that added it.
    // Once the session is ending it loads nothing: a red line and null.
    rt::Ref<TavrinLua> addScript(const std::string& path, TavrinLua* parent = nullptr);
    // Takes the script at that place out of the list into removedScripts; rounds running now go on
    // with the script that followed it.
    void removeScript(size_t index);
    // Calls the hook in every script in order, by place, so a script added during the round is
    // reached and one removed before its turn is not; skips names in `exclusions`; a StopLua
    // answer ends the round unless stops are ignored. The last answer that is neither null nor 0.
    rt::Value callOnLuas(const std::string& hook, const rt::Ref<rt::Array>& args, bool ignoreStops = true,
                         const rt::Ref<rt::Array>& exclusions = nullptr);
    void setOnLuas(const std::string& name, const rt::Value& value);
    // A debug line: through the state's own `addTextToDebug` when it has one, else into
    // luaDebugGroup (older lines move 20 pixels down; at most 35 lines).
    void addTextToDebug(const std::string& text, int32_t color);
    // The line drawn into luaDebugGroup whatever the state has (a state's own addTextToDebug
    // that keeps its lines in the session calls this).
    void drawDebugLine(const std::string& text, int32_t color);
    // onDestroy then stop for every script in the list when it is called (none added from then on),
    // an empty list, no expression-script host.
    void end();

private:
    // A walk over luaArray by place that removeScript keeps in step.
    class Round {
    public:
        explicit Round(ScriptSession& session);
        ~Round();
        Round(const Round&) = delete;
        Round& operator=(const Round&) = delete;
        // The next script (held until the one after is asked for), or null at the end.
        PlayScript* next();
        std::ptrdiff_t place = -1;

    private:
        ScriptSession& session_;
        rt::Ref<PlayScript> current_;
    };

    // The state's own fields looked up once per state class (the game-over flag and the map).
    void learnState(const rt::Object* state) const;

    rt::WeakRef<px::PxState> state_;
    mutable const rt::Object* learnedState_ = nullptr;
    mutable const rt::FieldInfo* isDeadField_ = nullptr;
    mutable rt::Ref<rt::Map> stateVariables_;
    bool followsCurrent_;
    rt::Ref<rt::Map> ownVariables_ = rt::make<rt::Map>();
    // The places of the rounds walking luaArray now.
    std::vector<std::ptrdiff_t*> rounds_;
    bool ended_ = false;
};

}  // namespace game
