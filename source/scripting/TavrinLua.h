// TavrinLua: the host of one Lua script file. It owns the script's own LuaJIT state (closed by
// `stop`), publishes the script globals, registers the callbacks scripts call by name and calls the
// script's hooks. The objects scripts share (tags, saves, the running-script list) belong to the
// ScriptSession the host was made in; the expression-script host is shared by every script.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/gfx/BlendMode.h"
#include "px/tweens/PxEase.h"
#include "runtime/ClassInfo.h"
#include "runtime/Containers.h"
#include "runtime/Function.h"
#include "runtime/Value.h"
#include "runtime/WorkOwner.h"
#include "source/play/PlayScript.h"
#include "source/scripting/ScriptCost.h"
#include "source/scripting/ScriptFiles.h"

struct lua_State;

namespace px {
class PxCamera;
class PxSprite;
}  // namespace px

namespace game {

class LuaStateHandle;
class ScriptSession;
class XScript;

// A Lua script as the play state sees every script (PlayScript: name, hooks, globals, stop).
class TavrinLua : public PlayScript {
    RT_CLASS(TavrinLua)
public:
    // The expression-script host every script of the running session shares; the session drops it.
    static rt::Ref<XScript> xscript;

    // A callback: runs for the script that called it, with its arguments already cut or padded to
    // `params` values. A null result gives the script no value.
    using CallbackFn = std::function<rt::Value(TavrinLua& host, rt::Args args)>;
    struct Callback {
        int32_t params = 0;
        CallbackFn fn;
        // The host it was registered on (its dispatch reads this one upvalue).
        TavrinLua* host = nullptr;
    };

    // Loads and runs `path` (relative to the working folder) in `session`, sets the globals,
    // registers the callbacks and calls onCreate. Failures of the script are reported, never
    // thrown: a failed script has no state and an empty name. `parent`: the script that added it
    // (its strikes are the parent's too).
    static rt::Ref<TavrinLua> create(const std::string& path, ScriptSession& session, TavrinLua* parent = nullptr);
    explicit TavrinLua(ScriptSession& session);
    // Closes the state if it is still open.
    ~TavrinLua() override;
    // The host whose `workOwner` this is, while it lives; null for any other.
    static TavrinLua* ofWorkOwner(const rt::WorkOwner* owner) {
        // The game calls the same script's functions many times over.
        return owner && owner == lastOwner_ ? lastHost_ : findByOwner(owner);
    }

    // Shows a load failure on the game window (message, title); replaceable for tests.
    static std::function<void(const std::string&, const std::string&)> showAlert;

    // Hooks and Lua functions the game calls nest (a hook that calls callOnLuas runs other
    // scripts' hooks, which may do the same; a Lua function a walk calls runs expression code that
    // walks again). Each call into Lua is a crossing from the engine into a script, and holds one
    // level of the one depth bound all crossings share (rt::CallDepth): its own, or the level of
    // the engine's call of the function value that brought it (a walk's, a comparator's, a
    // listener's), so a recursion through any route counts one level a nesting.
    static constexpr int32_t kMaxNestedCalls = rt::CallDepth::kMaxDepth;
    static constexpr const char* kNestingError = "Script calls nested too deep (200 levels at most)";
    static_assert(kMaxNestedCalls == 200, "kNestingError says the bound");

    // One call into a script, counted for the nesting bound. While it lives the host stays alive
    // and a `stop` waits for it to end. A call is refused when the bound has no level left for it
    // (or the thread's stack has less than rt::CallDepth::kMinStackLeft left); a Lua function the
    // engine calls with the bound's last level is refused too, as everything it could call back
    // would be. Once one is refused, so is every call after it until the outermost one has
    // returned, so a chain of scripts calling each other unwinds at once however many scripts or
    // members it fans out to. A call of the script's own (`ownCall`: a hook, a Lua function of it
    // the game calls from outside every call) is timed for its busy rule and makes it the paying
    // script; code of the script that another's call ran (a Lua function of it called there) is
    // part of that call, its time the payer's.
    class Entry {
    public:
        explicit Entry(TavrinLua& host, bool ownCall = true);
        ~Entry();
        Entry(const Entry&) = delete;
        Entry& operator=(const Entry&) = delete;
        bool allowed() const { return allowed_; }
        // The refusal that passed the bound (the one to report; later ones stay quiet).
        bool firstRefusal() const { return firstRefusal_; }

    private:
        rt::Ref<TavrinLua> host_;
        bool allowed_ = false;
        bool firstRefusal_ = false;
        bool timed_ = false;
        // The depth bound's level of a call no engine call of a function value brought.
        std::optional<rt::CallDepth> level_;
        int32_t outerLevels_ = 0;
        TavrinLua* outerPayer_ = nullptr;
        ScriptCost::Timer timer_;
        // What the script writes meanwhile is its mod's.
        std::optional<ScriptFiles::Writer> writer_;
    };

    // The script whose call from the game is running (null outside every call): what runs now,
    // whoever made it, is that script's work, on its clock. A script another added pays nothing
    // in its first run: its adder does.
    static TavrinLua* paying();

    lua_State* lua = nullptr;
    // The owner of what the script's expression code starts (rt::WorkOwner): stopped with the script.
    const rt::Ref<rt::WorkOwner> workOwner = rt::make<rt::WorkOwner>();
    rt::Ref<px::PxCamera> camTarget;
    bool closed = false;
    std::string lastCalledFunction;

    // Runs `body(context)` as a call from the game into the script of `owner`, of `fn` (its own
    // function or one it handed over): the door's rt::ScriptHost::run (ScriptDoor.h). `owner` is
    // current meanwhile; the call has one call's bound for all it sets off, and unless `fn` is a
    // Lua function, which enters its script itself, the script's clock and files. Every error is
    // reported as the script's red line (rt::reportScriptError). Answers whether the body ran to
    // its end.
    static bool runFromGame(rt::WorkOwner* owner, const rt::Function& fn, void (*body)(void*), void* context) noexcept;

    // Calls the script's global function `hook`; never raises (Function_Continue on any failure).
    rt::Value call(const std::string& hook, const rt::Ref<rt::Array>& args) override;
    // Stores a global of the script; nothing once the state is closed.
    void set(const std::string& name, const rt::Value& value) override;
    // Closes the state; a second call does nothing. While the script is running (a hook or a
    // callback of it is on the stack) the state closes when the outermost call returns.
    void stop() override;
    // `lua` by name: an opaque handle to the state (null once closed). Written by name it takes
    // only null, which stops the script, or the script's own handle; a state is never swapped.
    rt::Value get_lua();
    void set_lua(const rt::Value& handle);

    // Whether the global reads as the text "true".
    bool getBool(const std::string& name);
    // The text of a failed protected call's error value (popped), or a text for its status. With
    // nothing on the stack (called by name) it pops nothing.
    std::string getErrorMessage(int32_t status);
    // The script's debug output: shown only with `luaDebugMode` (or `showAlways`), deprecations
    // only with `luaDeprecatedWarnings` as well.
    void luaTrace(const std::string& text, bool showAlways = false, bool deprecationWarning = false,
                  int32_t color = int32_t(0xFFFFFFFF));
    static std::string typeToString(int32_t type);
    static bool isOfTypes(const rt::Value& value, const rt::Ref<rt::Array>& types);
    void initScriptModule();

    // ---- object paths (the session's game instance, tags and variables)
    static rt::Value getInstance();
    static rt::Value getVarInArray(const rt::Value& target, const std::string& name);
    static rt::Value setVarInArray(const rt::Value& target, const std::string& name, const rt::Value& value);
    static rt::Value getObjectDirectly(const std::string& name, bool includeTexts = true);
    static rt::Value getPropertyLoopThingWhatever(const std::vector<std::string>& parts, bool includeTexts = true,
                                                  bool stopBeforeLast = true);
    rt::Value getGroupStuff(const rt::Value& target, const std::string& name);
    void setGroupStuff(const rt::Value& target, const std::string& name, const rt::Value& value);
    static rt::Value getTextObject(const std::string& name);
    void resetSpriteTag(const std::string& tag);
    // Cancels and destroys the script tween of that tag and frees the tag.
    void cancelTween(const std::string& tag);
    // Frees the tween tag, then finds the object a tween moves by its object path (null when none).
    rt::Value tweenShit(const std::string& tag, const std::string& path);
    // Gives the sprite frames from images/<key> by a sheet kind: texture-atlas export ("tex",
    // "texture", "textureatlas", "_noaa" without smoothing), packer text ("pac", "packer",
    // "packeratlas") or, for anything else, a Sparrow XML list.
    static void loadFrames(px::PxSprite* sprite, const std::string& key, const std::string& kind);
    void resetTextTag(const std::string& tag);
    // Cancels and forgets the script timer of that tag (its handler is not called).
    void cancelTimer(const std::string& tag);
    // The runtime shader of the sprite an object path finds, or null.
    rt::Value getShader(const std::string& path);
    // Defines an animation of the sprite a tag or a field of the game instance names from the
    // frames `prefix` + index for each index of the comma-separated text, and plays it when the
    // sprite plays nothing yet; false when no sprite is found.
    static bool addAnimByIndices(const std::string& object, const std::string& name, const std::string& prefix,
                                 const std::string& indices, int32_t framerate = 24, bool loop = false);

    // ---- names and texts scripts pass (each defined beside the callbacks that own it)
    // "camhud"/"hud" -> camHUD, "camother"/"other" -> camOther, anything else camGame (lower-cased).
    static px::PxCamera* cameraFromString(const std::optional<std::string>& name);
    // The ARGB colour of a colour text: hexadecimal after "0x", else after an implied "0xff"; a
    // leading "#" counts as a plain RRGGBB text. Reading stops at the first non-hex character.
    static int32_t colorFromString(const std::optional<std::string>& text);
    // The hexadecimal value after "0x" up to the first non-hex character (0 for none), wrapped to
    // 32 bits.
    static int32_t parseHexColor(std::string_view text);
    // A blend mode by its lower-cased, trimmed name; anything else normal blending.
    static gfx::BlendMode blendModeFromString(const std::optional<std::string>& name);
    // The ease of a lower-cased, trimmed name; anything else linear.
    static px::PxEase::Fn getPxEaseByString(const std::optional<std::string>& name);
    // Loads the shader's sources from the mods' "shaders/" folders into the session (true when
    // they are there, now or already).
    bool initLuaShader(const std::string& name, int32_t version = 120);

    // ---- callbacks
    // Stores the callback and makes the script global of that name call it (a second
    // registration of a name replaces the first).
    void addCallback(const std::string& name, int32_t params, CallbackFn fn);
    // Raises "bad argument #<n> to '<callback>' (string expected, got nil)" in the calling script.
    // The registered callback of that name, or null.
    const Callback* findCallback(const std::string& name) const;
    [[noreturn]] static void badArgument(int32_t position, const std::string& callback);

    ScriptSession& session() const { return *session_; }

    // While a callback runs: what its argument `argument` held that the game has no form for and
    // took as null (a coroutine, a file handle, other userdata; also inside a table), or "". For
    // callbacks that must refuse such a value rather than keep the null.
    std::string_view leftOut(size_t argument) const {
        return argument < leftOutArguments.size() ? std::string_view(leftOutArguments[argument]) : std::string_view();
    }
    // Set by the callback dispatch for the call it runs (and put back after it).
    std::span<const std::string> leftOutArguments;

    // After a failed call into the script: stops it when the call ran out of instructions while
    // its code ran (a forced red line says so); a strike when the call ran out elsewhere.
    void stopIfBlamed();
    // A strike against the script (and the scripts that added it) for `reason`, once per call
    // into scripts (`occasion`: its number, 0 for one outside any); at ScriptCost::kMaxStrikes
    // the script is stopped with a forced red line saying why.
    void strike(const std::string& reason, uint64_t occasion);
    const ScriptCost& cost() const { return cost_; }
    // Work the game did for the script outside its calls (the border of its text drawn), `own`
    // of the wall clock just ended: counted for the busy rule as a call of it would be.
    void spend(int64_t own);

private:
    static TavrinLua* findByOwner(const rt::WorkOwner* owner);
    // The host last found by its owner.
    static inline const rt::WorkOwner* lastOwner_ = nullptr;
    static inline TavrinLua* lastHost_ = nullptr;

    void load(const std::string& path);
    // A call of the script (or a collection it took) that took `own` of the wall clock ended at
    // `now`: counted for the busy rule, the script's own and all scripts' together, striking
    // whoever kept the game busy. Times are gathered up to kBusyGrainNanoseconds first.
    void countBusy(int64_t own, int64_t now);
    void countGathered(int64_t now);
    static constexpr int64_t kBusyGrainNanoseconds = 1'000'000;
    void setGlobals();
    void registerCallbacks();
    static int dispatch(lua_State* L);

    ScriptSession* session_;
    // Whose room on the disk the script's writes take (ScriptFiles): its mod's, or the mod of the
    // script that started it, however the file got where it lies. Worked out once.
    std::string holder_;
    // Calls into the script now running (Entry); a stop meanwhile waits for them to end.
    int32_t busy_ = 0;
    bool stopPending_ = false;
    rt::Ref<LuaStateHandle> handle_;
    ScriptCost cost_;
    // Time of its calls not yet counted (less than the grain).
    int64_t unfolded_ = 0;
    rt::WeakRef<TavrinLua> parent_;
    // While the script a script added first runs (its main chunk and onCreate).
    bool firstRun_ = false;
    // Node-based, so the entry a registered global points at stays put.
    std::unordered_map<std::string, Callback> callbacks_;
};

}  // namespace game
