// ScriptSession: the shared side of a screen's Lua scripts.
#include "source/scripting/ScriptSession.h"

#include <algorithm>

#include "platform/gfx/BitmapData.h"
#include "px/PxG.h"
#include "runtime/Bind.h"
#include "runtime/Path.h"
#include "runtime/Trace.h"
#include "runtime/WorkOwner.h"
#include "source/scripting/DebugLuaText.h"
#include "source/scripting/FileCallbacks.h"
#include "source/scripting/LuaLookup.h"
#include "source/scripting/LuaSandbox.h"
#include "source/scripting/ModchartSprite.h"
#include "source/scripting/XScript.h"

namespace game {

namespace {

std::vector<ScriptSession*>& liveSessions() {
    static std::vector<ScriptSession*> sessions;
    return sessions;
}

constexpr int32_t kMaxDebugLines = 35;

}  // namespace

ScriptSession::ScriptSession(px::PxState* state) : state_(state), followsCurrent_(state == nullptr) {
    liveSessions().push_back(this);
}

ScriptSession::~ScriptSession() {
    end();
}

ScriptSession* ScriptSession::current() {
    return liveSessions().empty() ? nullptr : liveSessions().back();
}

rt::Value ScriptSession::state() const {
    if (followsCurrent_) return rt::Value(static_cast<rt::Object*>(px::PxG::get_state()));
    return rt::Value(static_cast<rt::Object*>(state_.get()));
}

void ScriptSession::learnState(const rt::Object* object) const {
    if (object == learnedState_) return;
    learnedState_ = object;
    isDeadField_ = nullptr;
    stateVariables_ = nullptr;
    if (!object) return;
    const rt::ClassInfo* cls = object->classInfo();
    isDeadField_ = cls ? cls->findField("isDead") : nullptr;
    if (const rt::FieldInfo* field = cls ? cls->findField("variables") : nullptr) {
        if (auto* map = field->get(const_cast<rt::Object&>(*object)).as<rt::Map>()) stateVariables_ = map;
    }
}

rt::Value ScriptSession::getInstance() const {
    rt::Value s = state();
    learnState(s.object());
    if (isDeadField_ && isDeadField_->get(*s.object()).asBool()) {
        rt::Value gameOver = rt::resolveClass("GameOverSubstate.instance");
        if (!gameOver.isNull()) return gameOver;
    }
    return s;
}

rt::Ref<rt::Map> ScriptSession::variables() const {
    learnState(state().object());
    return stateVariables_ ? stateVariables_ : ownVariables_;
}

rt::Ref<rt::Map> ScriptSession::currentVariables() {
    ScriptSession* session = current();
    return session ? session->variables() : rt::make<rt::Map>();
}

rt::Value ScriptSession::getLuaObject(const std::string& tag, bool includeTexts) const {
    // Empty maps are passed over without making a key: most paths name no tag at all.
    rt::Ref<rt::Map> vars = variables();
    if (modchartSprites->size() == 0 && (!includeTexts || modchartTexts->size() == 0) && vars->size() == 0) return {};
    rt::Value key(tag);
    if (modchartSprites->exists(key)) {
        rt::Value sprite = modchartSprites->get(key);
        return sprite.as<px::PxSprite>() ? sprite : rt::Value();
    }
    if (includeTexts && modchartTexts->exists(key)) return modchartTexts->get(key);
    return vars->get(key);
}

rt::Ref<TavrinLua> ScriptSession::addScript(const std::string& path, TavrinLua* parent) {
    if (ended_) {
        // A script added on the way out could add another in its own onDestroy, and so on for ever.
        const std::string line = "Script not added, the scripts are ending: " + path;
        if (parent && parent->lua) {
            parent->luaTrace(line, true, false, lualookup::kRed);
        } else {
            addTextToDebug(DebugLuaText::shortened(line), lualookup::kRed);
            rt::trace(__FILE__, __LINE__, line);
        }
        return nullptr;
    }
    // A script that another starts through the game (expression code naming the play state's
    // loaders) is that one's, as if it had added it: its first run, its strikes, its disk room.
    if (!parent) parent = TavrinLua::ofWorkOwner(rt::WorkOwner::current());
    rt::Ref<TavrinLua> script = TavrinLua::create(path, *this, parent);
    luaArray.push_back(script);
    return script;
}

void ScriptSession::removeScript(size_t index) {
    if (index >= luaArray.size()) return;
    removedScripts.push_back(luaArray[index]);
    luaArray.erase(luaArray.begin() + std::ptrdiff_t(index));
    // The scripts after it move up one place: a round already past it steps back with them.
    for (std::ptrdiff_t* place : rounds_)
        if (std::ptrdiff_t(index) <= *place) --*place;
}

ScriptSession::Round::Round(ScriptSession& session) : session_(session) {
    session_.rounds_.push_back(&place);
}

ScriptSession::Round::~Round() {
    session_.rounds_.erase(std::find(session_.rounds_.begin(), session_.rounds_.end(), &place));
}

PlayScript* ScriptSession::Round::next() {
    ++place;
    if (place < 0 || size_t(place) >= session_.luaArray.size()) return nullptr;
    current_ = session_.luaArray[size_t(place)];
    return current_.get();
}

rt::Value ScriptSession::callOnLuas(const std::string& hook, const rt::Ref<rt::Array>& args, bool ignoreStops,
                                    const rt::Ref<rt::Array>& exclusions) {
    rt::Value result(TavrinLua::Function_Continue);
    rt::Ref<rt::Array> list = args ? args : rt::make<rt::Array>();
    // Lines held while a frame was drawn (a shader that failed) come before what the hooks add.
    makes.showPending();
    // The game's own broadcast, not one a script makes from inside a round.
    if (rounds_.empty() && hook == "onUpdate") ScriptCost::countFrame();
    // By place, reading the length at each step: hooks may add scripts (reached in this round) or
    // remove them while the round runs.
    Round round(*this);
    while (PlayScript* script = round.next()) {
        if (exclusions && exclusions->contains(rt::Value(script->scriptName))) continue;
        rt::Value answer = script->call(hook, list);
        bool stopLua = answer.isNumber() && answer.asFloat() == TavrinLua::Function_StopLua;
        if (stopLua && !ignoreStops) break;
        bool plain = answer.isNull() || (answer.isNumber() && answer.asFloat() == 0);
        if (!plain) result = answer;
    }
    return result;
}

void ScriptSession::setOnLuas(const std::string& name, const rt::Value& value) {
    std::vector<rt::Ref<PlayScript>> scripts = luaArray;
    for (auto& script : scripts) script->set(name, value);
}

void ScriptSession::addTextToDebug(const std::string& text, int32_t color) {
    rt::Value s = state();
    if (auto* object = s.object(); object && object->classInfo()->findMethod("addTextToDebug")) {
        rt::Value args[] = {rt::Value(text), rt::Value(color)};
        rt::callMethod(s, "addTextToDebug", rt::Args(args, 2));
        return;
    }
    drawDebugLine(text, color);
}

void ScriptSession::drawDebugLine(const std::string& text, int32_t color) {
    // The lines are the game's own, whoever asks for one: never charged with what scripts make, so
    // a line saying that a script's image was refused can always be shown.
    gfx::BitmapData::ModCharge own{gfx::BitmapData::ModCharge::Nothing{}};
    // A destroyed group (scripts may destroy what they reach) gives way to a fresh one; the play
    // state puts its own fresh one in place first, where the lines show.
    if (!luaDebugGroup || !luaDebugGroup->members) luaDebugGroup = rt::make<px::PxGroup>();
    rt::Array& lines = *luaDebugGroup->members;
    for (auto& line : lines.items) {
        auto* debugLine = line.as<DebugLuaText>();
        if (debugLine && debugLine->alive) debugLine->y += 20;
    }
    if (lines.length() >= kMaxDebugLines) {
        rt::Value last = lines.get(kMaxDebugLines - 1);
        if (auto* old = last.as<DebugLuaText>()) {
            old->destroy();
            luaDebugGroup->remove(old, true);
        }
    }
    luaDebugGroup->insert(0, rt::make<DebugLuaText>(text, luaDebugGroup.get(), color).get());
}

void ScriptSession::end() {
    if (ended_) return;
    ended_ = true;
    // The scripts there when the end began, each once: addScript refuses from here on, and one
    // that an earlier onDestroy removed still gets its own.
    const std::vector<rt::Ref<PlayScript>> ending = luaArray;
    {
        // All of them together are one call from the game, with one call's bound: however many
        // scripts spend their own call's worth on the way out, the end waits for one. Each hears
        // it in its share of what those before it left, so one that spends its share is stopped
        // alone and every later one is heard.
        LuaSandbox::OneCall end;
        for (size_t i = 0; i < ending.size(); ++i) {
            {
                LuaSandbox::Share share(int32_t(ending.size() - i));
                ending[i]->call("onDestroy", rt::make<rt::Array>());
            }
            ending[i]->stop();
        }
    }
    luaArray.clear();
    for (auto& script : removedScripts) script->stop();
    removedScripts.clear();
    FileCallbacks::letGoOfSaves(*this);
    TavrinLua::xscript = nullptr;
    auto& sessions = liveSessions();
    sessions.erase(std::remove(sessions.begin(), sessions.end(), this), sessions.end());
}

RT_REGISTER_CLASS(ScriptSession, "ScriptSession", rt::Object) {
    b.field("modchartSprites", &ScriptSession::modchartSprites);
    b.field("modchartTexts", &ScriptSession::modchartTexts);
    b.field("modchartSaves", &ScriptSession::modchartSaves);
    b.field("modchartTweens", &ScriptSession::modchartTweens);
    b.field("modchartTimers", &ScriptSession::modchartTimers);
    b.field("modchartSounds", &ScriptSession::modchartSounds);
    b.field("runtimeShaders", &ScriptSession::runtimeShaders);
    b.method("callOnLuas", &ScriptSession::callOnLuas, {rt::Value(true), rt::Value()});
    b.method("setOnLuas", &ScriptSession::setOnLuas);
    b.method("addTextToDebug", &ScriptSession::addTextToDebug);
}

}  // namespace game
