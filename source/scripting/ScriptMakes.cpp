// ScriptMakes: ledgers by maker, the look-over of dead entries, the engine's admissions and the
// red lines held for later.
#include "source/scripting/ScriptMakes.h"

#include <bit>

#include "px/PxG.h"
#include "px/PxGame.h"
#include "px/addons/display/PxRuntimeShader.h"
#include "px/sound/PxSound.h"
#include "px/tweens/PxTween.h"
#include "px/util/PxTimer.h"
#include "runtime/Containers.h"
#include "runtime/Exception.h"
#include "runtime/ScriptMemory.h"
#include "source/scripting/LuaLookup.h"
#include "source/scripting/ScriptSession.h"
#include "source/scripting/TavrinLua.h"

namespace game {

namespace {

int64_t engineStep() {
    return px::PxG::game ? px::PxG::game->stepCount : 0;
}

ScriptMakes::Kind kindOf(px::PxAdmission::Kind kind) {
    switch (kind) {
        case px::PxAdmission::Kind::Tween:
            return ScriptMakes::Tween;
        case px::PxAdmission::Kind::Timer:
            return ScriptMakes::Timer;
        case px::PxAdmission::Kind::Sound:
            return ScriptMakes::Sound;
        case px::PxAdmission::Kind::Object:
            return ScriptMakes::Sprite;
        case px::PxAdmission::Kind::Shader:
            break;
    }
    return ScriptMakes::Shader;
}

// A shader's failure shown to the script that asked for it: at once inside one of its
// callbacks, else (a frame being drawn) before the next round of hooks.
void reportTo(const rt::WeakRef<TavrinLua>& asker, const std::string& message) {
    TavrinLua* host = asker.get();
    if (!host) return;
    const ScriptMakes::Caller* caller = ScriptMakes::Caller::innermost();
    if (caller && &caller->host() == host)
        host->luaTrace(message, true, false, lualookup::kRed);
    else
        host->session().makes.showLater(*host, message);
}

}  // namespace

// ---- bounds and ledgers

ScriptMakes::ScriptMakes(ScriptSession& session)
    : session_(session),
      perScript_{kMaxTweensPerScript, kMaxTimersPerScript,  kMaxSpritesPerScript,  kMaxTextsPerScript,
                 kMaxSoundsPerScript, kMaxShadersPerScript, kMaxListenersPerScript},
      allScripts_{kMaxTweens, kMaxTimers, kMaxSprites, kMaxTexts, kMaxSounds, kMaxShaders, kMaxListeners} {
    px::PxAdmission::hook = &ScriptMakes::admit;
    rt::WorkOwner::setHangCheck(&ScriptMakes::checkHang);
}

ScriptMakes::~ScriptMakes() = default;

const char* ScriptMakes::kindName(Kind kind) {
    static constexpr const char* kNames[kKinds] = {"tweens", "timers",  "sprites",  "texts",
                                                   "sounds", "shaders", "listeners"};
    return kNames[kind];
}

void ScriptMakes::setBounds(Kind kind, int32_t perScript, int32_t allScripts) {
    perScript_[kind] = perScript;
    allScripts_[kind] = allScripts;
}

ScriptMakes::Ledger& ScriptMakes::ledger(const void* maker) {
    if (last_ && last_->maker == maker) return *last_;
    for (auto& each : ledgers_)
        if (each->maker == maker) return *(last_ = each.get());
    ledgers_.push_back(std::make_unique<Ledger>());
    last_ = ledgers_.back().get();
    last_->maker = maker;
    return *last_;
}

bool ScriptMakes::Backoff::due() const {
    return refusals == 0 || std::has_single_bit(uint64_t(refusals)) || lookedAtStep != engineStep();
}

void ScriptMakes::Backoff::looked() {
    lookedAtStep = engineStep();
}

// ---- what is alive

bool ScriptMakes::alive(Kind kind, const Entry& entry) const {
    rt::Object* object = entry.object.get();
    if (!object) return false;
    switch (kind) {
        case Tween:
            // Cancelled, finished once and for all, or dropped by a state switch: destroyed.
            return !static_cast<px::PxTween*>(object)->isDestroyed();
        case Timer: {
            // Listed by a manager, or not yet run out or cancelled (one a script listed itself).
            auto* timer = static_cast<px::PxTimer*>(object);
            return timer->_inManager || !timer->finished;
        }
        case Sprite:
            // Untagged: an engine object expression code made, alive while anything holds it.
            return !entry.tag || session_.modchartSprites->get(rt::Value(*entry.tag)).object() == object;
        case Text:
            return !entry.tag || session_.modchartTexts->get(rt::Value(*entry.tag)).object() == object;
        case Sound:
            // An ended or stopped sound is destroyed and waits in the front end's list.
            return static_cast<px::PxSound*>(object)->exists;
        case Shader:
        case Listener:
        case kKinds:
            break;
    }
    return true;
}

void ScriptMakes::prune(Kind kind, Entries& entries, const rt::Object* keep) {
    for (auto it = entries.begin(); it != entries.end();) {
        if (it->first == keep || alive(kind, it->second)) {
            ++it;
            continue;
        }
        it = entries.erase(it);
        --entries_[kind];
    }
}

void ScriptMakes::pruneAll(Kind kind) {
    for (auto& each : ledgers_) prune(kind, each->entries[kind]);
}

int32_t ScriptMakes::live(Kind kind, const void* maker) {
    if (kind == Listener) return hanging(maker);
    Entries& entries = ledger(maker).entries[kind];
    prune(kind, entries);
    return int32_t(entries.size());
}

int32_t ScriptMakes::liveInAll(Kind kind) {
    if (kind == Listener) return int32_t(rt::WorkOwner::hangingInAll());
    pruneAll(kind);
    return int32_t(entries_[kind]);
}

bool ScriptMakes::holds(Kind kind, const void* maker, const rt::Object& object) {
    Entries& entries = ledger(maker).entries[kind];
    auto it = entries.find(&object);
    return it != entries.end() && it->second.object.get() == &object;
}

// ---- asking and counting

std::optional<std::string> ScriptMakes::refusal(Kind kind, const void* maker) {
    if (kind == Listener) return hangRefusal(hanging(maker));
    Ledger& own = ledger(maker);
    Entries& entries = own.entries[kind];
    Backoff& backoff = own.backoff[kind];
    const size_t perScript = size_t(std::max(perScript_[kind], 0));
    if (entries.size() >= perScript && backoff.due()) {
        prune(kind, entries);
        backoff.looked();
    }
    if (entries.size() >= perScript) {
        ++backoff.refusals;
        return "a script may keep at most " + std::to_string(perScript) + " " + kindName(kind);
    }
    Backoff& all = allBackoff_[kind];
    const size_t allScripts = size_t(std::max(allScripts_[kind], 0));
    if (entries_[kind] >= allScripts && all.due()) {
        pruneAll(kind);
        all.looked();
    }
    if (entries_[kind] >= allScripts) {
        ++all.refusals;
        return "all scripts together may keep at most " + std::to_string(allScripts) + " " + kindName(kind);
    }
    backoff.refusals = 0;
    all.refusals = 0;
    return std::nullopt;
}

bool ScriptMakes::allow(Kind kind, TavrinLua& host, const std::string& what, std::string_view tag) {
    std::optional<std::string> why;
    if (tag.size() > kMaxTagBytes)
        why = "a tag may be at most " + std::to_string(kMaxTagBytes) + " bytes (" + std::to_string(tag.size()) +
              " given)";
    else
        why = refusal(kind, &host);
    if (!why) return true;
    int64_t& told = ledger(&host).toldAfterStep[kind];
    if (told != engineStep() + 1) {
        told = engineStep() + 1;
        host.luaTrace(what + ": refused, " + *why, true, false, lualookup::kRed);
    }
    return false;
}

void ScriptMakes::record(Kind kind, const void* maker, rt::Object& object, std::optional<std::string> tag) {
    Ledger& own = ledger(maker);
    Entries& entries = own.entries[kind];
    auto [it, made] = entries.try_emplace(&object);
    // A new object where a dead one was keeps its place.
    if (made) ++entries_[kind];
    it->second.object = &object;
    it->second.tag = std::move(tag);
    // What game code a script set off makes is counted without being asked for: its dead entries
    // are dropped as they pile up, at a cost spread over the records.
    const size_t bound = size_t(std::max(perScript_[kind], 1));
    size_t& lookOverAt = own.lookOverAt[kind];
    if (entries.size() >= std::max(lookOverAt, bound)) {
        prune(kind, entries, &object);
        lookOverAt = 2 * entries.size();
    }
}

void ScriptMakes::admit(px::PxAdmission::Kind engineKind, rt::Object& object) {
    const Kind kind = kindOf(engineKind);
    const Caller* caller = Caller::innermost();
    rt::MemoryBudget* budget = rt::MemoryBudget::current();
    // Expression-script code runs, innermost, when its budget is current and was not when the
    // innermost Lua callback began.
    const bool expression = budget && (!caller || caller->budget_ != budget);
    // Lua scripts' sprites and texts are counted by their tags, where the callbacks keep them.
    if (engineKind == px::PxAdmission::Kind::Object && !expression) return;
    ScriptSession* session = expression ? ScriptSession::current() : caller ? caller->session_ : nullptr;
    if (!session) return;  // the game's own
    ScriptMakes& makes = session->makes;
    if (expression) {
        // A tween rejoining its manager (a chain going on) is no new make.
        if (!makes.holds(kind, budget, object))
            if (std::optional<std::string> why = makes.refusal(kind, budget)) rt::throwError("Refused: " + *why);
        makes.record(kind, budget, object);
    } else {
        makes.record(kind, &caller->host(), object);
    }
    if (kind == Shader && caller) {
        // A failure of the shader is told to the Lua script that asked for it.
        rt::WeakRef<TavrinLua> asker(&caller->host());
        static_cast<px::PxRuntimeShader&>(object).onFailure = [asker](const std::string& message) {
            reportTo(asker, message);
        };
    }
}

// ---- listeners

int32_t ScriptMakes::hanging(const void* maker) const {
    for (const rt::Ref<PlayScript>& script : session_.luaArray)
        if (auto* host = dynamic_cast<TavrinLua*>(script.get()); host && static_cast<const void*>(host) == maker)
            return host->workOwner->hanging();
    return 0;
}

std::optional<std::string> ScriptMakes::hangRefusal(int64_t own) const {
    const int64_t perScript = std::max(perScript_[Listener], 0);
    if (own >= perScript) return "a script may keep at most " + std::to_string(perScript) + " listeners";
    const int64_t allScripts = std::max(allScripts_[Listener], 0);
    if (rt::WorkOwner::hangingInAll() >= allScripts)
        return "all scripts together may keep at most " + std::to_string(allScripts) + " listeners";
    return std::nullopt;
}

void ScriptMakes::checkHang(rt::WorkOwner& owner) {
    // An owner no script of a session stands for (a program without the game's scripts) is not
    // bounded here.
    TavrinLua* host = TavrinLua::ofWorkOwner(&owner);
    if (!host) return;
    if (std::optional<std::string> why = host->session().makes.hangRefusal(owner.hanging()))
        rt::throwError("Refused: " + *why);
}

// ---- red lines

void ScriptMakes::showLater(TavrinLua& host, const std::string& text) {
    // Bounded like the lines on screen: a shader failing in every frame adds no more.
    if (pending_.size() >= 64) return;
    pending_.push_back(PendingLine{rt::WeakRef<rt::Object>(&host), text});
}

void ScriptMakes::showPending() {
    if (pending_.empty()) return;
    std::vector<PendingLine> lines;
    lines.swap(pending_);
    for (const PendingLine& line : lines)
        if (auto* host = static_cast<TavrinLua*>(line.host.get()))
            host->luaTrace(line.text, true, false, lualookup::kRed);
}

void ScriptMakes::tellCaller(const std::string& text) {
    if (const Caller* caller = Caller::innermost()) caller->host().luaTrace(text, true, false, lualookup::kRed);
}

}  // namespace game
