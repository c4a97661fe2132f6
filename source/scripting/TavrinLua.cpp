// TavrinLua: one Lua script's host.
//
// Sections: construction and stop; calling hooks; globals and debug output; object paths;
// callbacks and their dispatch; registration for access by name.
#include "source/scripting/TavrinLua.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "platform/app/Application.h"
#include "platform/app/Window.h"
#include "px/PxCamera.h"
#include "px/PxG.h"
#include "px/graphics/frames/PxAtlasFrames.h"
#include "px/group/PxGroup.h"
#include "px/text/PxText.h"
#include "px/tweens/PxTween.h"
#include "runtime/Bind.h"
#include "runtime/Exception.h"
#include "runtime/Function.h"
#include "runtime/Path.h"
#include "runtime/Text.h"
#include "runtime/Trace.h"
#include "source/animateatlas/AtlasFrameMaker.h"
#include "source/data/CoolUtil.h"
#include "source/data/Paths.h"
#include "source/data/WeekData.h"
#include "source/play/Conductor.h"
#include "source/play/PlayStateAccess.h"
#include "source/scripting/DebugLuaText.h"
#include "source/scripting/DeprecatedCallbacks.h"
#include "source/scripting/DialogueCallbacks.h"
#include "source/scripting/FileCallbacks.h"
#include "source/scripting/InputCallbacks.h"
#include "source/scripting/LoadingCallbacks.h"
#include "source/scripting/LuaFunction.h"
#include "source/scripting/LuaLookup.h"
#include "source/scripting/LuaSandbox.h"
#include "source/scripting/LuaStateHandle.h"
#include "source/scripting/LuaValue.h"
#include "source/scripting/ModchartSprite.h"
#include "source/scripting/ObjectCallbacks.h"
#include "source/scripting/PropertyCallbacks.h"
#include "source/scripting/ScoreCallbacks.h"
#include "source/scripting/ScriptCallbacks.h"
#include "source/scripting/ScriptFiles.h"
#include "source/scripting/ScriptSession.h"
#include "source/scripting/ShaderCallbacks.h"
#include "source/scripting/SongCallbacks.h"
#include "source/scripting/SoundCallbacks.h"
#include "source/scripting/SpriteCallbacks.h"
#include "source/scripting/SubstateCallbacks.h"
#include "source/scripting/TextCallbacks.h"
#include "source/scripting/TweenCallbacks.h"
#include "source/scripting/XScript.h"
#include "source/scripting/XScriptCallbacks.h"
#include "xscript/InterpClock.h"

namespace game {

rt::Ref<XScript> TavrinLua::xscript;

std::function<void(const std::string&, const std::string&)> TavrinLua::showAlert = [](const std::string& message,
                                                                                      const std::string& title) {
    app::Application* application = app::Application::current();
    if (!application || application->isHeadless() || !application->window()) return;
    application->window()->alert(message, title);
};

namespace {

using lualookup::kRed;

// Raised by a callback's own argument check; its text reaches the script as it is.
class BadArgument : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The text of a host error: its `message` field when it has one, else the error as text.
std::string errorMessage(const std::exception& error) {
    if (auto* ex = dynamic_cast<const rt::Exception*>(&error)) {
        const rt::Value& v = ex->value();
        if ((v.isRecord() || v.isInstance()) && rt::hasField(v, "message")) {
            rt::Value m = rt::getField(v, "message", rt::NullMode::Lenient);
            if (!m.isNull()) return m.toString();
        }
        return v.toString();
    }
    return error.what();
}

// A field of a value by name, or `fallback` when it has none or holds null.
rt::Value fieldOr(const rt::Value& target, const char* name, rt::Value fallback) {
    if (!rt::hasField(target, name)) return fallback;
    rt::Value v = rt::getField(target, name, rt::NullMode::Lenient);
    return v.isNull() ? fallback : v;
}

rt::Value chartField(const char* name) {
    const rt::Value& song = PlayStateAccess::SONG;
    return song.isNull() ? rt::Value() : rt::getField(song, name, rt::NullMode::Lenient);
}

rt::Value listEntry(const rt::Ref<rt::Array>& list, int32_t index) {
    return list ? list->get(index) : rt::Value();
}

// Decimal prefix after blanks and one sign; no digits read 0.
int32_t parseIndex(std::string_view piece) {
    size_t i = 0;
    while (i < piece.size() && (piece[i] == ' ' || (piece[i] >= '\t' && piece[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < piece.size() && (piece[i] == '-' || piece[i] == '+')) negative = piece[i++] == '-';
    int64_t value = 0;
    while (i < piece.size() && piece[i] >= '0' && piece[i] <= '9') {
        value = value * 10 + (piece[i++] - '0');
        if (value > INT32_MAX) value = INT32_MAX;
    }
    return int32_t(negative ? -value : value);
}

// A path part cut at "[": the name and its indexes (each piece loses its last character).
struct PathPart {
    std::string name;
    std::vector<int32_t> indexes;
};

PathPart cutPart(const std::string& text) {
    if (text.find('[') == std::string::npos) return PathPart{text, {}};
    std::vector<std::string> pieces = rt::split(text, "[");
    PathPart part{pieces[0], {}};
    for (size_t i = 1; i < pieces.size(); ++i) {
        std::string_view piece = pieces[i];
        part.indexes.push_back(parseIndex(piece.substr(0, piece.empty() ? 0 : piece.size() - 1)));
    }
    return part;
}

// An index read: an element of a list, null outside it or on anything else; null raises.
rt::Value readIndex(const rt::Value& value, int32_t index) {
    if (value.isNull()) rt::throwError("Null Object Reference");
    if (auto* array = value.as<rt::Array>()) return array->get(index);
    return {};
}

// The value a part with indexes starts from: the `variables` entry of its name when there is one.
rt::Value startValue(const rt::Value& target, const std::string& name) {
    rt::Ref<rt::Map> vars = ScriptSession::currentVariables();
    if (vars->exists(rt::Value(name))) return vars->get(rt::Value(name));
    return rt::getField(target, name, rt::NullMode::Lenient);
}

}  // namespace

// ---- construction and stop --------------------------------------------------------------------

namespace {

// The live hosts by their work owners: an error of what a script left with the engine finds
// its script's red line through the owner the work remembers.
std::unordered_map<const rt::WorkOwner*, TavrinLua*>& hostsByOwner() {
    static std::unordered_map<const rt::WorkOwner*, TavrinLua*> hosts;
    return hosts;
}

// The script whose call is running (TavrinLua::paying).
TavrinLua* payer = nullptr;

}  // namespace

TavrinLua::TavrinLua(ScriptSession& session) : session_(&session) {
    hostsByOwner()[workOwner.get()] = this;
}

TavrinLua::~TavrinLua() {
    stop();
    hostsByOwner().erase(workOwner.get());
    if (lastHost_ == this) {
        lastOwner_ = nullptr;
        lastHost_ = nullptr;
    }
}

TavrinLua* TavrinLua::findByOwner(const rt::WorkOwner* owner) {
    if (!owner) return nullptr;
    auto it = hostsByOwner().find(owner);
    if (it == hostsByOwner().end()) return nullptr;
    lastOwner_ = owner;
    lastHost_ = it->second;
    return lastHost_;
}

rt::Ref<TavrinLua> TavrinLua::create(const std::string& path, ScriptSession& session, TavrinLua* parent) {
    // Made first and loaded after, so callbacks running during onCreate may hold the host.
    auto host = rt::make<TavrinLua>(session);
    host->parent_ = parent;
    host->holder_ = parent ? parent->holder_ : ScriptFiles::scriptHolder(path);
    // The first run of a script a script adds is part of the adder's call: its time is the
    // adder's, and so is a run-out in it.
    host->firstRun_ = parent != nullptr;
    host->load(path);
    host->firstRun_ = false;
    return host;
}

void TavrinLua::load(const std::string& path) {
    lua = LuaSandbox::newState([this](const std::string& reason) { luaTrace(reason, true, false, kRed); });
    try {
        // Failure is told by the status alone: an error value may be anything, even nil.
        int status = 0;
        if (!ScriptFiles::readable(path)) {
            // A script is one of the files scripts may read, wherever a link in a mod points.
            luaTrace(ScriptFiles::refusal("lua script", path, false), true, false, kRed);
            lua_pushfstring(lua, "cannot open %s: %s", path.c_str(), std::strerror(EACCES));
            status = LUA_ERRFILE;
        } else {
            LuaSandbox::Capped capped(lua, true);
            ScriptFiles::Writer writer(&holder_);
            // Its main chunk is its own run (in a first run, its adder's).
            struct Paying {
                TavrinLua* outer;
                ~Paying() { payer = outer; }
            } paying{firstRun_ ? payer : std::exchange(payer, this)};
            status = LuaSandbox::loadFile(lua, path);
            if (status == 0) status = lua_pcall(lua, 0, 0, 0);
        }
        if (status != 0) {
            std::string message = getErrorMessage(status);
            rt::trace(__FILE__, __LINE__, "Error on lua script! " + message);
            showAlert(message, "Error on lua script!");
            bool ranOut = LuaSandbox::callRanOut() && LuaSandbox::takeBlame(lua);
            LuaSandbox::close(lua);
            lua = nullptr;
            if (TavrinLua* parent = parent_.get(); parent && ranOut)
                parent->strike("a script it added ran too long (" + path + ")", LuaSandbox::callNumber());
            return;
        }
    } catch (const std::exception& error) {
        rt::trace(__FILE__, __LINE__, error.what());
        return;
    }
    scriptName = path;
    initScriptModule();
    rt::trace(__FILE__, __LINE__, "lua file loaded succesfully:" + path);
    setGlobals();
    registerCallbacks();
    call("onCreate", rt::make<rt::Array>());
}

void TavrinLua::stop() {
    if (!lua) return;
    if (busy_ > 0) {
        stopPending_ = true;
        return;
    }
    stopPending_ = false;
    workOwner->stop();
    LuaStateHandle::closed(handle_);
    LuaSandbox::close(lua);
    lua = nullptr;
}

rt::Value TavrinLua::get_lua() {
    return LuaStateHandle::read(lua, handle_);
}

void TavrinLua::set_lua(const rt::Value& handle) {
    if (LuaStateHandle::stopsOnWrite(lua, handle)) stop();
}

namespace {

int32_t nestedCalls = 0;
bool nestingExceeded = false;
// The depth bound's levels held once the innermost call into Lua had begun (0 outside every one):
// a call that begins with more has come through the engine's call of a function value since, and
// that call's level is its crossing's.
int32_t levelsAtInnermost = 0;

constexpr const char* kBusyReason = "its calls kept the game busy (more than half of the time for 5 seconds)";
constexpr const char* kSharedBusyReason =
    "the scripts' calls together kept the game busy (more than half of the time for 5 seconds), its own the most";

// The scripts with time in the running stretch of all scripts' calls, each once.
std::vector<rt::WeakRef<TavrinLua>> sharers;

}  // namespace

void TavrinLua::countBusy(int64_t own, int64_t now) {
    // Gathered up to a grain before the rule looks: most calls take a microsecond or two, and the
    // rule judges stretches of seconds. The first call opens the script's stretch at its own time.
    unfolded_ += own;
    if (unfolded_ >= kBusyGrainNanoseconds || !cost_.timing()) [[unlikely]]
        countGathered(now);
}

void TavrinLua::countGathered(int64_t now) {
    const int64_t own = std::exchange(unfolded_, 0);
    const int64_t frame = ScriptCost::frameNow();
    const uint64_t occasion = LuaSandbox::callNumber();
    // One strike for one call, however many ways it went wrong.
    if (cost_.spent(own, now, frame)) strike(kBusyReason, occasion);
    ScriptCost::Stretch& all = ScriptCost::Stretch::shared();
    const uint64_t stretch = all.number();
    if (cost_.addShared(own, stretch)) {
        // Scripts gone since stay listed until the stretch closes: dropped when they pile up.
        if (sharers.size() == sharers.capacity())
            std::erase_if(sharers, [](const rt::WeakRef<TavrinLua>& w) { return !w.get(); });
        sharers.emplace_back(this);
    }
    std::optional<ScriptCost::Stretch::Closed> closed = all.add(own, now, frame);
    if (!closed) return;
    std::vector<rt::Ref<TavrinLua>> hosts;
    std::vector<ScriptCost::Spender> spenders;
    for (const rt::WeakRef<TavrinLua>& w : sharers) {
        if (TavrinLua* host = w.get(); host && host->lua) {
            hosts.emplace_back(host);
            spenders.push_back({host->cost_.sharedTime(stretch), host->cost_.strikes()});
        }
    }
    sharers.clear();
    for (size_t i : ScriptCost::sharedStrikes(spenders, *closed)) hosts[i]->strike(kSharedBusyReason, occasion);
}

void TavrinLua::spend(int64_t own) {
    if (!lua || own <= 0) return;
    // Work of the game's own, outside any call: an occasion of its own for the strike it earns.
    LuaSandbox::OneCall occasion;
    countBusy(own, xscript::InterpClock::preciseWall());
}

TavrinLua* TavrinLua::paying() {
    return payer;
}

TavrinLua::Entry::Entry(TavrinLua& host, bool ownCall) : host_(&host) {
    const int32_t held = rt::CallDepth::depth();
    bool refused = true;
    if (nestingExceeded) {
        // Refused with the rest of the chain.
    } else if (held > levelsAtInnermost) {
        // The engine's call that brought it holds its level and looked at the stack; with the
        // bound's last level nothing it calls back could run.
        refused = held >= rt::CallDepth::kMaxDepth;
    } else {
        refused = level_.emplace().refused();
    }
    if (refused) {
        level_.reset();
        firstRefusal_ = !nestingExceeded;
        nestingExceeded = true;
        return;
    }
    allowed_ = true;
    outerLevels_ = std::exchange(levelsAtInnermost, rt::CallDepth::depth());
    ++nestedCalls;
    ++host.busy_;
    writer_.emplace(&host.holder_);
    // In a first run its time stays with the call it runs in (the adder's), as does the time of
    // its code that another script's run called.
    timed_ = ownCall && !host.firstRun_;
    if (timed_) {
        outerPayer_ = std::exchange(payer, &host);
        timer_.start(xscript::InterpClock::preciseWall());
    }
}

TavrinLua::Entry::~Entry() {
    if (allowed_) {
        if (timed_) payer = outerPayer_;
        --nestedCalls;
        levelsAtInnermost = outerLevels_;
        level_.reset();
        // Collections in the call are in its time already (or, in a first run, in the adder's).
        LuaSandbox::takeCollectionTime(host_->lua);
        if (timed_) {
            int64_t now = xscript::InterpClock::preciseWall();
            host_->countBusy(timer_.finish(now), now);
        }
        --host_->busy_;
        if (host_->busy_ == 0 && host_->stopPending_) host_->stop();
    }
    if (nestedCalls == 0) nestingExceeded = false;
}

bool TavrinLua::runFromGame(rt::WorkOwner* owner, const rt::Function& fn, void (*body)(void*), void* context) noexcept {
    rt::WorkOwner::Scope scope(owner);
    TavrinLua* found = ofWorkOwner(owner);
    auto ran = [&] {
        try {
            body(context);
            return true;
        } catch (const std::exception& error) {
            rt::reportScriptError(owner, &fn, error);
            return false;
        }
    };
    // An owner that is no script of the game's (gone, or a test's): the body alone.
    if (!found) return ran();
    rt::Ref<TavrinLua> script(found);  // the call may stop the script and drop its last holder
    // A call from the game into scripts, as a hook's is: one bound for all it sets off, and one
    // occasion for the strikes it earns.
    LuaSandbox::OneCall call;
    // A Lua function enters its script itself (an Entry).
    if (LuaFunction::is(fn)) return ran();
    // Any other runs none of the script's Lua code itself (what it calls enters on its own): it is
    // the paying call, on the script's clock, writing as its mod.
    ScriptFiles::Writer writer(&script->holder_);
    TavrinLua* outer = std::exchange(payer, found);
    ScriptCost::Timer timer;
    timer.start(xscript::InterpClock::preciseWall());
    const bool done = ran();
    const int64_t now = xscript::InterpClock::preciseWall();
    payer = outer;
    script->countBusy(timer.finish(now), now);
    // A run-out in the call is the script's, whoever's code it called ran then.
    if (!done) script->stopIfBlamed();
    return done;
}

// ---- calling hooks ----------------------------------------------------------------------------

rt::Value TavrinLua::call(const std::string& hook, const rt::Ref<rt::Array>& args) {
    if (closed) return rt::Value(Function_Continue);
    lastCalledFunction = hook;
    if (!lua || stopPending_) return rt::Value(Function_Continue);
    // The call this one would run in has run out: the callers unwind first.
    if (LuaSandbox::ranOut()) return rt::Value(Function_Continue);
    Entry entry(*this);
    if (!entry.allowed()) {
        if (entry.firstRefusal()) luaTrace("ERROR (" + hook + "): " + kNestingError, false, false, kRed);
        return rt::Value(Function_Continue);
    }
    int top = lua_gettop(lua);
    try {
        LuaSandbox::getGlobal(lua, hook);
        int type = lua_type(lua, -1);
        lua_settop(lua, top);
        if (type != LUA_TFUNCTION) {
            if (type != LUA_TNIL)
                luaTrace("ERROR (" + hook + "): attempt to call a " + typeToString(type) + " value", false, false,
                         kRed);
            return rt::Value(Function_Continue);
        }
        int count = args ? args->length() : 0;
        // The arguments are built inside the protected call: what Lua refuses there (memory
        // past the cap) ends the call like an error of the hook.
        int status = LuaSandbox::protect(lua, 1, [&](lua_State* L) {
            LuaSandbox::getGlobal(L, hook);
            if (!lua_checkstack(L, count + 2)) luaL_error(L, "too many hook arguments");
            for (int i = 0; i < count; ++i) LuaValue::pushOrRaise(L, args->items[size_t(i)]);
            lua_call(L, count, 1);
        });
        if (status != 0) {
            std::string description = getErrorMessage(status);
            lua_settop(lua, top);
            luaTrace("ERROR (" + hook + "): " + description, false, false, kRed);
            stopIfBlamed();
            return rt::Value(Function_Continue);
        }
        // The call ran out in what it set off (a script it added, one it called) and returned
        // before its own next instruction could raise: it answers for that all the same.
        if (LuaSandbox::callRanOut()) {
            lua_settop(lua, top);
            stopIfBlamed();
            return rt::Value(Function_Continue);
        }
        rt::Value result = LuaValue::read(lua, -1, this);
        lua_settop(lua, top);
        return result.isNull() ? rt::Value(Function_Continue) : result;
    } catch (const std::exception& error) {
        lua_settop(lua, top);
        rt::trace(__FILE__, __LINE__, error.what());
        return rt::Value(Function_Continue);
    }
}

std::string TavrinLua::getErrorMessage(int32_t status) {
    if (lua && lua_gettop(lua) > 0) {
        const char* text = lua_isstring(lua, -1) ? lua_tostring(lua, -1) : nullptr;
        std::string message = text ? rt::trim(text) : std::string();
        lua_pop(lua, 1);
        if (!message.empty()) return message;
    }
    switch (status) {
        case LUA_ERRRUN:
            return "Runtime Error";
        case LUA_ERRMEM:
            return "Memory Allocation Error";
        case LUA_ERRERR:
            return "Critical Error";
        default:
            return "Unknown Error";
    }
}

bool TavrinLua::getBool(const std::string& name) {
    if (!lua) return false;
    LuaSandbox::getGlobal(lua, name);
    rt::Value v = LuaValue::read(lua, -1);
    lua_pop(lua, 1);
    return !v.isNull() && v.toString() == "true";
}

// ---- globals and debug output -----------------------------------------------------------------

void TavrinLua::set(const std::string& name, const rt::Value& value) {
    if (!lua) return;
    int status = LuaSandbox::protect(
        lua, 0,
        [&](lua_State* L) {
            LuaValue::pushOrRaise(L, value);
            LuaSandbox::setGlobal(L, name);
        },
        true);
    // A collection it took is the script's time, as if the script had called for it.
    if (int64_t collecting = LuaSandbox::takeCollectionTime(lua)) [[unlikely]]
        countBusy(collecting, xscript::InterpClock::preciseWall());
    if (status != 0) {
        // The global keeps its old value; the game goes on.
        rt::trace(__FILE__, __LINE__, "set " + name + ": " + getErrorMessage(status));
    }
}

void TavrinLua::stopIfBlamed() {
    if (!lua || !LuaSandbox::callRanOut()) return;
    if (!LuaSandbox::takeBlame(lua)) {
        // Its call ran out in another script's code: that one is stopped, this one struck.
        strike(LuaSandbox::runOutError(), LuaSandbox::callNumber());
        return;
    }
    // Every call of a script that loops for ever would take the whole bound again.
    luaTrace(scriptName + " stopped: " + LuaSandbox::runOutError(), true, false, kRed);
    stop();
    if (TavrinLua* parent = parent_.get())
        parent->strike("a script it added ran too long (" + scriptName + ")", LuaSandbox::callNumber());
}

void TavrinLua::strike(const std::string& reason, uint64_t occasion) {
    // Held: a stop below may let go of the last other reference.
    rt::Ref<TavrinLua> self(this);
    // Each run-out has shown its own error line already; the stop gets one of its own.
    if (lua && cost_.strike(occasion, xscript::InterpClock::wall()) && cost_.strikes() >= ScriptCost::kMaxStrikes) {
        luaTrace(scriptName + " stopped: " + reason + " (" + std::to_string(cost_.strikes()) + " times)", true, false,
                 kRed);
        stop();
    }
    // Whoever added the script answers for it too.
    if (TavrinLua* parent = parent_.get()) parent->strike("a script it added: " + reason, occasion);
}

void TavrinLua::setGlobals() {
    rt::Value s = session_->state();
    rt::Value prefs = rt::resolveClass("ClientPrefs");
    auto pref = [&](const char* name, rt::Value fallback) { return fieldOr(prefs, name, std::move(fallback)); };
    set("Function_StopLua", rt::Value(Function_StopLua));
    set("Function_Stop", rt::Value(Function_Stop));
    set("Function_Continue", rt::Value(Function_Continue));
    set("luaDebugMode", rt::Value(false));
    set("luaDeprecatedWarnings", rt::Value(true));
    set("inChartEditor", rt::Value(false));
    set("curBpm", rt::Value(Conductor::bpm));
    set("bpm", chartField("bpm"));
    set("scrollSpeed", chartField("speed"));
    set("crochet", rt::Value(Conductor::crochet));
    set("stepCrochet", rt::Value(Conductor::stepCrochet));
    set("songLength", fieldOr(rt::resolveClass("px.PxG.sound.music"), "length", rt::Value(0)));
    rt::Value songName = chartField("song");
    set("songName", songName);
    set("songPath", songName.isNull() ? rt::Value() : rt::Value(Paths::formatToSongPath(songName.toString())));
    set("startedCountdown", rt::Value(false));
    set("curStage", chartField("stage"));
    set("isStoryMode", rt::Value(PlayStateAccess::isStoryMode));
    set("difficulty", rt::Value(PlayStateAccess::storyDifficulty));
    rt::Value difficultyName = listEntry(CoolUtil::difficulties, PlayStateAccess::storyDifficulty);
    set("difficultyName", difficultyName);
    set("difficultyPath",
        difficultyName.isNull() ? rt::Value() : rt::Value(Paths::formatToSongPath(difficultyName.toString())));
    set("weekRaw", rt::Value(PlayStateAccess::storyWeek));
    set("week", listEntry(WeekData::weeksList, PlayStateAccess::storyWeek));
    set("seenCutscene", fieldOr(rt::resolveClass("PlayState"), "seenCutscene", rt::Value(false)));
    set("cameraX", rt::Value(0));
    set("cameraY", rt::Value(0));
    set("screenWidth", rt::Value(px::PxG::width));
    set("screenHeight", rt::Value(px::PxG::height));
    for (const char* name : {"curBeat", "curStep", "curDecBeat", "curDecStep", "score", "misses", "hits", "rating"})
        set(name, rt::Value(0));
    set("ratingName", rt::Value(""));
    set("ratingFC", rt::Value(""));
    for (const char* name : {"inGameOver", "mustHitSection", "altAnim", "gfSection"}) set(name, rt::Value(false));
    set("healthGainMult", fieldOr(s, "healthGain", rt::Value(1)));
    set("healthLossMult", fieldOr(s, "healthLoss", rt::Value(1)));
    set("playbackRate", fieldOr(s, "playbackRate", rt::Value(1)));
    set("instakillOnMiss", fieldOr(s, "instakillOnMiss", rt::Value(false)));
    set("botPlay", fieldOr(s, "cpuControlled", rt::Value(false)));
    set("practice", fieldOr(s, "practiceMode", rt::Value(false)));
    for (int lane = 0; lane < 4; ++lane) {
        std::string digit = std::to_string(lane);
        for (const char* name :
             {"defaultPlayerStrumX", "defaultPlayerStrumY", "defaultOpponentStrumX", "defaultOpponentStrumY"})
            set(name + digit, rt::Value(0));
    }
    set("defaultBoyfriendX", fieldOr(s, "BF_X", rt::Value(0)));
    set("defaultBoyfriendY", fieldOr(s, "BF_Y", rt::Value(0)));
    set("defaultOpponentX", fieldOr(s, "DAD_X", rt::Value(0)));
    set("defaultOpponentY", fieldOr(s, "DAD_Y", rt::Value(0)));
    set("defaultGirlfriendX", fieldOr(s, "GF_X", rt::Value(0)));
    set("defaultGirlfriendY", fieldOr(s, "GF_Y", rt::Value(0)));
    set("boyfriendName", chartField("player1"));
    set("dadName", chartField("player2"));
    set("gfName", chartField("gfVersion"));
    set("downscroll", pref("downScroll", rt::Value(false)));
    set("middlescroll", pref("middleScroll", rt::Value(false)));
    set("framerate", pref("framerate", rt::Value(60)));
    set("ghostTapping", pref("ghostTapping", rt::Value(true)));
    set("hideHud", pref("hideHud", rt::Value(false)));
    set("timeBarType", pref("timeBarType", rt::Value("Time Left")));
    set("scoreZoom", pref("scoreZoom", rt::Value(true)));
    set("cameraZoomOnBeat", pref("camZooms", rt::Value(true)));
    set("flashingLights", pref("flashing", rt::Value(true)));
    set("noteOffset", pref("noteOffset", rt::Value(0)));
    set("healthBarAlpha", pref("healthBarAlpha", rt::Value(1)));
    set("noResetButton", pref("noReset", rt::Value(false)));
    set("lowQuality", pref("lowQuality", rt::Value(false)));
    set("shadersEnabled", pref("shaders", rt::Value(true)));
    set("scriptName", rt::Value(scriptName));
    set("currentModDirectory", rt::Value(Paths::currentModDirectory));
    set("buildTarget", rt::Value("windows"));
}

void TavrinLua::luaTrace(const std::string& text, bool showAlways, bool deprecationWarning, int32_t color) {
    if (!showAlways && !getBool("luaDebugMode")) return;
    if (deprecationWarning && !getBool("luaDeprecatedWarnings")) return;
    // A line costs far more than a callback: a script printing in a loop runs out sooner.
    LuaSandbox::charge(lua, LuaSandbox::kDebugLineCost);
    // Whatever keeps the line (the screen, a state's own list, the log) gets it short.
    std::string line = DebugLuaText::shortened(text);
    session_->addTextToDebug(line, color);
    rt::trace(__FILE__, __LINE__, line);
}

std::string TavrinLua::typeToString(int32_t type) {
    switch (type) {
        case LUA_TBOOLEAN:
            return "boolean";
        case LUA_TNUMBER:
            return "number";
        case LUA_TSTRING:
            return "string";
        case LUA_TTABLE:
            return "table";
        case LUA_TFUNCTION:
            return "function";
        default:
            return type <= LUA_TNIL ? "nil" : "unknown";
    }
}

bool TavrinLua::isOfTypes(const rt::Value& value, const rt::Ref<rt::Array>& types) {
    if (!types) return false;
    for (const rt::Value& type : types->items) {
        const rt::ClassInfo* cls = type.classValue();
        if (cls && value.object() && rt::ClassInfo::isInstance(value.object(), *cls)) return true;
    }
    return false;
}

void TavrinLua::initScriptModule() {
    if (xscript) return;
    rt::trace(__FILE__, __LINE__, "initialized xscript interp successfully: " + scriptName);
    xscript = rt::make<XScript>();
}

// ---- object paths -----------------------------------------------------------------------------

rt::Value TavrinLua::getInstance() {
    ScriptSession* session = ScriptSession::current();
    return session ? session->getInstance() : rt::Value();
}

rt::Value TavrinLua::getVarInArray(const rt::Value& target, const std::string& name) {
    if (name.find('[') == std::string::npos) {
        rt::Ref<rt::Map> vars = ScriptSession::currentVariables();
        if (vars->size() != 0) {
            rt::Value v = vars->get(rt::Value(name));
            if (!v.isNull()) return v;
        }
        return rt::getField(target, name, rt::NullMode::Lenient);
    }
    PathPart part = cutPart(name);
    rt::Value v = startValue(target, part.name);
    for (int32_t index : part.indexes) v = readIndex(v, index);
    return v;
}

rt::Value TavrinLua::setVarInArray(const rt::Value& target, const std::string& name, const rt::Value& value) {
    PathPart part = cutPart(name);
    if (part.indexes.empty()) {
        rt::Ref<rt::Map> vars = ScriptSession::currentVariables();
        if (vars->size() != 0 && vars->exists(rt::Value(name))) {
            vars->set(rt::Value(name), value);
        } else if (!target.isNull()) {
            rt::setField(target, name, value);
        }
        return rt::Value(true);
    }
    rt::Value container = startValue(target, part.name);
    for (size_t i = 0; i + 1 < part.indexes.size(); ++i) container = readIndex(container, part.indexes[i]);
    if (container.isNull()) rt::throwError("Null Object Reference");
    // Through the index write of the runtime, which lets a guarded list's owner check it.
    if (container.as<rt::Array>()) rt::setIndex(container, rt::Value(part.indexes.back()), value);
    return container;
}

rt::Value TavrinLua::getObjectDirectly(const std::string& name, bool includeTexts) {
    ScriptSession* session = ScriptSession::current();
    if (!session) return {};
    rt::Value found = session->getLuaObject(name, includeTexts);
    return found.isNull() ? getVarInArray(session->getInstance(), name) : found;
}

rt::Value TavrinLua::getPropertyLoopThingWhatever(const std::vector<std::string>& parts, bool includeTexts,
                                                  bool stopBeforeLast) {
    if (parts.empty()) return {};
    rt::Value v = getObjectDirectly(parts[0], includeTexts);
    size_t end = stopBeforeLast ? parts.size() - 1 : parts.size();
    for (size_t i = 1; i < end; ++i) v = getVarInArray(v, parts[i]);
    return v;
}

rt::Value TavrinLua::getGroupStuff(const rt::Value& target, const std::string& name) {
    std::vector<std::string> parts = rt::split(name, ".");
    rt::Value v = target;
    for (size_t i = 0; i + 1 < parts.size(); ++i) v = rt::getField(v, parts[i], rt::NullMode::Lenient);
    if (v.isMap()) return v.as<rt::Map>()->get(rt::Value(parts.back()));
    return rt::getField(v, parts.back(), rt::NullMode::Lenient);
}

void TavrinLua::setGroupStuff(const rt::Value& target, const std::string& name, const rt::Value& value) {
    std::vector<std::string> parts = rt::split(name, ".");
    rt::Value v = target;
    for (size_t i = 0; i + 1 < parts.size(); ++i) v = rt::getField(v, parts[i], rt::NullMode::Lenient);
    if (!v.isNull()) rt::setField(v, parts.back(), value);
}

rt::Value TavrinLua::getTextObject(const std::string& name) {
    ScriptSession* session = ScriptSession::current();
    if (!session) return {};
    rt::Value found = session->modchartTexts->get(rt::Value(name));
    if (found.isNull()) found = rt::getField(session->state(), name, rt::NullMode::Lenient);
    return found.as<px::PxText>() ? found : rt::Value();
}

namespace {

// Frees a tag of a script sprite or text: kills the object, takes it out of the state when a
// script had added it, destroys it and drops the tag.
void dropTagged(ScriptSession& session, rt::Map& tags, const std::string& tag) {
    rt::Value key(tag);
    if (!tags.exists(key)) return;
    rt::Value v = tags.get(key);
    if (auto* object = v.as<px::PxSprite>()) {
        object->kill();
        if (rt::getField(v, "wasAdded", rt::NullMode::Lenient).asBool()) {
            if (auto* state = session.state().as<px::PxGroup>()) state->remove(object, true);
        }
        object->destroy();
    }
    tags.remove(key);
}

}  // namespace

void TavrinLua::resetSpriteTag(const std::string& tag) {
    dropTagged(*session_, *session_->modchartSprites, tag);
}

void TavrinLua::resetTextTag(const std::string& tag) {
    dropTagged(*session_, *session_->modchartTexts, tag);
}

void TavrinLua::cancelTween(const std::string& tag) {
    rt::Value key(tag);
    if (!session_->modchartTweens->exists(key)) return;
    if (auto* tween = session_->modchartTweens->get(key).as<px::PxTween>()) {
        tween->cancel();
        tween->destroy();
    }
    session_->modchartTweens->remove(key);
}

rt::Value TavrinLua::tweenShit(const std::string& tag, const std::string& path) {
    cancelTween(tag);
    std::vector<std::string> parts = rt::split(path, ".");
    rt::Value target = getObjectDirectly(parts[0]);
    if (parts.size() > 1) target = getVarInArray(getPropertyLoopThingWhatever(parts), parts.back());
    return target;
}

void TavrinLua::loadFrames(px::PxSprite* sprite, const std::string& key, const std::string& kind) {
    if (!sprite) return;
    std::string k = rt::toLowerAscii(rt::trim(kind));
    if (k == "texture" || k == "textureatlas" || k == "tex") {
        sprite->set_frames(AtlasFrameMaker::construct(key));
    } else if (k == "texture_noaa" || k == "textureatlas_noaa" || k == "tex_noaa") {
        sprite->set_frames(AtlasFrameMaker::construct(key, std::nullopt, true));
    } else if (k == "packer" || k == "packeratlas" || k == "pac") {
        sprite->set_frames(Paths::getPackerAtlas(key));
    } else {
        sprite->set_frames(Paths::getSparrowAtlas(key));
    }
}

// ---- callbacks and their dispatch -------------------------------------------------------------

void TavrinLua::registerCallbacks() {
    ScriptCallbacks::add(*this);
    XScriptCallbacks::add(*this);
    PropertyCallbacks::add(*this);
    FileCallbacks::add(*this);
    SongCallbacks::add(*this);
    SpriteCallbacks::add(*this);
    TweenCallbacks::add(*this);
    TextCallbacks::add(*this);
    SoundCallbacks::add(*this);
    InputCallbacks::add(*this);
    ScoreCallbacks::add(*this);
    ObjectCallbacks::add(*this);
    LoadingCallbacks::add(*this);
    ShaderCallbacks::add(*this);
    SubstateCallbacks::add(*this);
    DialogueCallbacks::add(*this);
    DeprecatedCallbacks::add(*this);
}

void TavrinLua::addCallback(const std::string& name, int32_t params, CallbackFn fn) {
    Callback& entry = callbacks_[name];
    entry.params = params;
    entry.fn = std::move(fn);
    entry.host = this;
    if (!lua) return;
    lua_pushlightuserdata(lua, this);
    lua_pushlightuserdata(lua, &entry);
    lua_pushlstring(lua, name.data(), name.size());
    lua_pushcclosure(lua, &TavrinLua::dispatch, 3);
    LuaSandbox::setGlobal(lua, name);
}

const TavrinLua::Callback* TavrinLua::findCallback(const std::string& name) const {
    auto it = callbacks_.find(name);
    return it == callbacks_.end() ? nullptr : &it->second;
}

void TavrinLua::badArgument(int32_t position, const std::string& callback) {
    throw BadArgument("bad argument #" + std::to_string(position) + " to '" + callback +
                      "' (string expected, got nil)");
}

namespace {

constexpr int32_t kMaxParams = 8;

// Converts the arguments, runs the callback and pushes its result: the count of results. The result
// is built in a protected call of its own, so what Lua refuses there (memory past the cap) is a
// callback error like any other.
int callCallback(lua_State* L, TavrinLua& host, const TavrinLua::Callback& entry) {
    rt::Value args[kMaxParams];
    // What an argument held that was left out is rare: kept only when there is some.
    std::string lost;
    std::optional<std::array<std::string, kMaxParams>> leftOut;
    int32_t count = std::min(entry.params, kMaxParams);
    int top = lua_gettop(L);
    for (int32_t i = 0; i < count && i < top; ++i) {
        args[i] = LuaValue::read(L, i + 1, &host, &lost);
        if (lost.empty()) [[likely]]
            continue;
        if (!leftOut) leftOut.emplace();
        (*leftOut)[size_t(i)] = std::move(lost);
        lost.clear();
    }
    // A callback may call into scripts that call callbacks of this host again: each sees its own.
    struct Scope {
        TavrinLua& host;
        std::span<const std::string> before;
        ~Scope() { host.leftOutArguments = before; }
    } scope{host, host.leftOutArguments};
    host.leftOutArguments =
        leftOut ? std::span<const std::string>(leftOut->data(), size_t(count)) : std::span<const std::string>();
    // What the engine takes on while the callback runs is this script's (bounded, ScriptMakes),
    // and so is the error of a function it hands the engine meanwhile.
    ScriptMakes::Caller caller(host, host.session());
    rt::WorkOwner::Scope owner(host.workOwner.get());
    rt::Value result = entry.fn(host, rt::Args(args, size_t(count)));
    if (result.isNull()) return 0;
    if (auto refused = LuaValue::push(L, result)) {
        lua_pop(L, 1);
        rt::throwError(*refused);
    }
    return 1;
}

// Runs the callback; on failure leaves the error text on the stack and answers -1, so the caller
// raises the Lua error once every C++ object of this frame is gone.
int runCallback(lua_State* L) {
    auto* entry = static_cast<TavrinLua::Callback*>(lua_touserdata(L, lua_upvalueindex(2)));
    TavrinLua* host = entry->host;
    std::string error;
    bool plainError = true;
    // The host's own work is not the script's to pay for, and must not fail halfway.
    LuaSandbox::Capped uncapped(L, false);
    // It counts against the call like the script's own instructions, though.
    if (!LuaSandbox::charge(L, LuaSandbox::kCallbackCost)) {
        error = LuaSandbox::runOutError();
    } else {
        try {
            int results = callCallback(L, *host, *entry);
            // The game's work takes time the instruction count does not see: the clock is looked at
            // after each callback. A run-out in a script the callback called has raised there, and
            // this script's next instruction raises it.
            if (LuaSandbox::goesOn(L)) return results;
            error = LuaSandbox::runOutError();
        } catch (const BadArgument& bad) {
            error = bad.what();
        } catch (const std::exception& failure) {
            error = errorMessage(failure);
            plainError = false;
        }
    }
    luaL_where(L, 1);
    if (!plainError) lua_pushstring(L, "CALLBACK ERROR! ");
    lua_pushlstring(L, error.data(), error.size());
    lua_concat(L, plainError ? 2 : 3);
    return -1;
}

}  // namespace

int TavrinLua::dispatch(lua_State* L) {
    int results = runCallback(L);
    if (results < 0) return lua_error(L);
    return results;
}

// ---- registration for access by name ----------------------------------------------------------

RT_REGISTER_CLASS(TavrinLua, "TavrinLua", PlayScript) {
    b.property("lua", &TavrinLua::get_lua, &TavrinLua::set_lua);
    b.field("camTarget", &TavrinLua::camTarget);
    b.field("closed", &TavrinLua::closed);
    b.field("lastCalledFunction", &TavrinLua::lastCalledFunction);
    b.method("set", &TavrinLua::set);
    b.method("call", &TavrinLua::call);
    b.method("stop", &TavrinLua::stop);
    b.method("getBool", &TavrinLua::getBool);
    b.method("luaTrace", &TavrinLua::luaTrace, {rt::Value(false), rt::Value(false), rt::Value(int32_t(0xFFFFFFFF))});
    b.method("initScriptModule", &TavrinLua::initScriptModule);
    b.method("getGroupStuff", &TavrinLua::getGroupStuff);
    b.method("setGroupStuff", &TavrinLua::setGroupStuff);
    b.method("resetSpriteTag", &TavrinLua::resetSpriteTag);
    b.method("resetTextTag", &TavrinLua::resetTextTag);
    b.method("cancelTween", &TavrinLua::cancelTween);
    b.method("tweenShit", &TavrinLua::tweenShit);
    b.method("cancelTimer", &TavrinLua::cancelTimer);
    b.method("getShader", &TavrinLua::getShader);
    b.method("initLuaShader", &TavrinLua::initLuaShader, {rt::Value(120)});
    b.method("getErrorMessage", &TavrinLua::getErrorMessage);
    b.staticMethod("cameraFromString", &TavrinLua::cameraFromString);
    b.rawStaticMethod("getPxEaseByString", [](rt::Args a) {
        px::PxEase::Fn ease = TavrinLua::getPxEaseByString(
            a.size() > 0 && !a[0].isNull() ? std::optional<std::string>(a[0].toString()) : std::nullopt);
        return rt::Value(rt::makeFunction(
            [ease](rt::Args t) { return rt::Value(ease(t.size() > 0 && t[0].isNumber() ? t[0].asFloat() : 0.0)); }));
    });
    b.staticMethod("blendModeFromString", &TavrinLua::blendModeFromString);
    b.staticMethod("addAnimByIndices", &TavrinLua::addAnimByIndices, {rt::Value(24), rt::Value(false)});
    b.staticMethod("loadFrames", &TavrinLua::loadFrames);
    b.staticMethod("getPropertyLoopThingWhatever", &TavrinLua::getPropertyLoopThingWhatever,
                   {rt::Value(true), rt::Value(true)});
    b.staticMethod("typeToString", &TavrinLua::typeToString);
    b.staticMethod("isOfTypes", &TavrinLua::isOfTypes);
    b.staticMethod("getInstance", &TavrinLua::getInstance);
    b.staticMethod("getVarInArray", &TavrinLua::getVarInArray);
    b.staticMethod("setVarInArray", &TavrinLua::setVarInArray);
    b.staticMethod("getTextObject", &TavrinLua::getTextObject);
    b.staticMethod("getObjectDirectly", &TavrinLua::getObjectDirectly, {rt::Value(true)});
    b.staticProperty("Function_Stop", [] { return rt::Value(TavrinLua::Function_Stop); });
    b.staticProperty("Function_Continue", [] { return rt::Value(TavrinLua::Function_Continue); });
    b.staticProperty("Function_StopLua", [] { return rt::Value(TavrinLua::Function_StopLua); });
    b.staticProperty("xscript", [] { return rt::Value(TavrinLua::xscript); });
}

}  // namespace game
