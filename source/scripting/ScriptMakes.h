// ScriptMakes: what the scripts of one session have made that the game keeps alive for them
// (tweens, timers, sprites, texts, sounds, shaders), kept per maker and bounded for each script
// and for all scripts together. A maker is a Lua script, or the expression-script host the Lua
// scripts share (counted as one script). Only what is alive counts: a finished or cancelled tween,
// a completed timer, a sound that ended, a sprite or text whose tag was freed or reused, a shader
// nobody holds gives its place back the next time the entries are looked over. The session owns
// it; its entries hold their objects weakly.
//
// Objects reach it two ways. The Lua callbacks that make things ask `allow` first (a refusal is a
// red line and the call does nothing) and record sprites and texts themselves. Tweens and timers
// joining the engine's managers, sounds the sound front end starts and runtime shaders are told
// by the engine (px::PxAdmission) while a script runs: inside a Lua callback they are the
// callback's script's (counted, never refused there: the callback asked already, and game code a
// script set off must not fail halfway); inside expression-script code they are the expression
// host's, and one past a bound raises "Refused: ..." in that code. Engine objects made (sprites,
// texts, groups: every px::PxBasic) are told too; only those made in expression code count, as
// sprites (Lua scripts' sprites and texts count by their tags).
//
// Listeners (what a script hangs on game-wide objects: signals, the game's and the stage's event
// listeners, plugins) are counted by the script they hang for (rt::Hanging: its expression code
// included), exactly, as they come and go; one past a bound raises "Refused: ..." where it is
// added, and nothing is hung.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "px/util/PxAdmission.h"
#include "runtime/Object.h"
#include "runtime/ScriptMemory.h"
#include "runtime/WorkOwner.h"

namespace game {

class ScriptSession;
class TavrinLua;

class ScriptMakes {
public:
    enum Kind : uint8_t { Tween, Timer, Sprite, Text, Sound, Shader, Listener, kKinds };

    // Far above what a mod keeps at once (a few hundred objects in the busiest charts), low enough
    // that a script making them in a frame loop is stopped in its first frames, before memory
    // grows past a few hundred megabytes. Texts render their own bitmaps and sounds hold audio
    // sources, so they are bounded lower.
    static constexpr int32_t kMaxTweensPerScript = 5000;
    static constexpr int32_t kMaxTweens = 20000;
    static constexpr int32_t kMaxTimersPerScript = 5000;
    static constexpr int32_t kMaxTimers = 20000;
    static constexpr int32_t kMaxSpritesPerScript = 5000;
    static constexpr int32_t kMaxSprites = 20000;
    static constexpr int32_t kMaxTextsPerScript = 2000;
    static constexpr int32_t kMaxTexts = 8000;
    static constexpr int32_t kMaxSoundsPerScript = 1000;
    static constexpr int32_t kMaxSounds = 4000;
    static constexpr int32_t kMaxShadersPerScript = 5000;
    static constexpr int32_t kMaxShaders = 20000;
    // A mod listens to a handful of signals and events; each listener may hold what its function
    // captured, and is called at every dispatch.
    static constexpr int32_t kMaxListenersPerScript = 5000;
    static constexpr int32_t kMaxListeners = 20000;
    // The longest tag the game keeps for a script (a sprite's, text's, tween's, timer's, sound's):
    // a mod's tags are a few words, and a tag is kept as often as its object is counted, so the
    // bounds above bound the text too.
    static constexpr size_t kMaxTagBytes = 1024;

    explicit ScriptMakes(ScriptSession& session);
    ~ScriptMakes();
    ScriptMakes(const ScriptMakes&) = delete;
    ScriptMakes& operator=(const ScriptMakes&) = delete;

    // The plural the messages use ("tweens").
    static const char* kindName(Kind kind);

    // Whether `host` may make one more of `kind` kept under `tag` (empty: none); false after a red
    // line (shown whatever the debug switch says) "<what>: refused, <why>", the first of each
    // engine step for the script and kind: a script asking in a loop fills no screen and renders
    // no text per refusal. A tag longer than kMaxTagBytes is refused here, for every make.
    bool allow(Kind kind, TavrinLua& host, const std::string& what, std::string_view tag);
    // Why `maker` may not make one more of `kind` ("a script may keep at most 5000 tweens"), or
    // nothing when it may.
    std::optional<std::string> refusal(Kind kind, const void* maker);
    // Counts an object `maker` made. `tag` is the session tag of a sprite or text, which it keeps
    // alive only while its tag names it; an untagged sprite (an engine object expression code made)
    // is alive while anything holds it. The same object recorded again counts once.
    void record(Kind kind, const void* maker, rt::Object& object, std::optional<std::string> tag = std::nullopt);

    // What is alive now (every entry looked over): of one maker, and of all makers.
    int32_t live(Kind kind, const void* maker);
    int32_t liveInAll(Kind kind);
    // The entries held now for all makers, dead ones not yet looked over included.
    size_t held(Kind kind) const { return entries_[kind]; }
    // The bounds in force for this session (the constants above unless a test set smaller ones).
    void setBounds(Kind kind, int32_t perScript, int32_t allScripts);

    // A red line for `host` that cannot be shown now (a shader failing while a frame is drawn):
    // shown by `showPending`, which the session calls before each round of hooks.
    void showLater(TavrinLua& host, const std::string& text);
    void showPending();

    // Whose makes count while it lives: set by the host around every Lua callback.
    class Caller {
    public:
        // Inline: one is made around every callback. `session`: the host's.
        Caller(TavrinLua& host, ScriptSession& session)
            : host_(&host), session_(&session), budget_(rt::MemoryBudget::current()), outer_(innermost_) {
            innermost_ = this;
        }
        ~Caller() { innermost_ = outer_; }
        Caller(const Caller&) = delete;
        Caller& operator=(const Caller&) = delete;
        // The innermost callback running, or null.
        static const Caller* innermost() { return innermost_; }
        TavrinLua& host() const { return *host_; }

    private:
        friend class ScriptMakes;
        TavrinLua* host_;
        ScriptSession* session_;
        // The expression-script budget current when the callback began: one current now that is
        // another means expression code runs inside this callback.
        rt::MemoryBudget* budget_;
        const Caller* outer_;
        static inline const Caller* innermost_ = nullptr;
    };

    // A red line through the script whose callback runs now (shown with its debug switch on), or
    // nothing when no callback runs.
    static void tellCaller(const std::string& text);

    // What the engine tells (px::PxAdmission::hook); installed by the first session.
    static void admit(px::PxAdmission::Kind kind, rt::Object& object);
    // Asked before something is hung in a script's name (rt::WorkOwner::setHangCheck): raises
    // "Refused: ..." past a bound.
    static void checkHang(rt::WorkOwner& owner);

private:
    struct Entry {
        rt::WeakRef<rt::Object> object;
        std::optional<std::string> tag;
    };
    using Entries = std::unordered_map<const rt::Object*, Entry>;
    // When a full look-over is worth its cost: a maker at its bound that keeps asking is looked
    // over again at its 1st, 2nd, 4th, 8th ... refusal and at each new engine step, so asking in
    // a loop costs little while a place given back is found soon.
    struct Backoff {
        int64_t refusals = 0;  // since the last admission
        int64_t lookedAtStep = -1;
        bool due() const;
        void looked();
    };
    struct Ledger {
        const void* maker = nullptr;
        Entries entries[kKinds];
        Backoff backoff[kKinds];
        // Entries that set off a look-over when an object is recorded unasked (0: the bound).
        size_t lookOverAt[kKinds] = {};
        // One past the engine step of the last red line (0: none yet).
        int64_t toldAfterStep[kKinds] = {};
    };

    Ledger& ledger(const void* maker);
    // Listeners are counted by their script's work owner, not by ledger: those of `maker` (a Lua
    // script of the session; none for any other maker), and why one more may not be hung.
    int32_t hanging(const void* maker) const;
    std::optional<std::string> hangRefusal(int64_t own) const;
    bool alive(Kind kind, const Entry& entry) const;
    // Drops the entries that are no longer alive (`keep`'s aside: the engine tells of an object
    // before it is listed or playing).
    void prune(Kind kind, Entries& entries, const rt::Object* keep = nullptr);
    void pruneAll(Kind kind);
    bool holds(Kind kind, const void* maker, const rt::Object& object);

    ScriptSession& session_;
    std::vector<std::unique_ptr<Ledger>> ledgers_;
    Ledger* last_ = nullptr;
    // Entries of each kind in all ledgers (dead ones included until looked over).
    size_t entries_[kKinds] = {};
    Backoff allBackoff_[kKinds];
    int32_t perScript_[kKinds];
    int32_t allScripts_[kKinds];
    struct PendingLine {
        rt::WeakRef<rt::Object> host;  // a TavrinLua
        std::string text;
    };
    std::vector<PendingLine> pending_;
};

}  // namespace game
