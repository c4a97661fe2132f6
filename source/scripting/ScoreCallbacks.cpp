// ScoreCallbacks: score, rating and health from scripts.
#include "source/scripting/ScoreCallbacks.h"

#include "source/play/PlayState.h"
#include "source/scripting/LuaArgs.h"
#include "source/scripting/LuaLookup.h"
#include "source/scripting/TavrinLua.h"

namespace game {

using namespace luaargs;
using namespace lualookup;

namespace {

// A counter change: add to (or set) one counter, then recalculate the rating and score text.
void addCounter(TavrinLua& host, const char* name, int32_t PlayState::*counter, bool add) {
    // The member pointer and the flag are captured by value because the callback runs long after
    // addCounter has returned. `&PlayState::songScore` names a field without an object, which is
    // supplied at each call.
    host.addCallback(name, 1, [counter, add](TavrinLua&, rt::Args a) {
        if (PlayState* s = playState()) {
            int32_t value = integer(a, 0);
            // With a score of 1000, addScore(350) stores 1350 and setScore(350) stores 350. A
            // negative argument to an adding callback subtracts.
            s->*counter = add ? s->*counter + value : value;
            // This must follow the store, since the recalculation has to see the new counter.
            s->RecalculateRating();
        }
        return rt::Value();
    });
}

// Reading needs no recalculation, because the callbacks above do it whenever they change a
// counter. Without a play state the answer is 0, so scripts can do arithmetic on it without a nil
// check.
void addCounterGetter(TavrinLua& host, const char* name, int32_t PlayState::*counter) {
    host.addCallback(name, 0, [counter](TavrinLua&, rt::Args) {
        PlayState* s = playState();
        return rt::Value(s ? s->*counter : 0);
    });
}

}  // namespace

// Each counter is registered with both modes of addCounter, true to add and false to set, and with
// one getter. The name and the field must be kept in step by hand, as nothing checks that they
// match.
void ScoreCallbacks::add(TavrinLua& host) {
    addCounter(host, "addScore", &PlayState::songScore, true);
    addCounter(host, "addMisses", &PlayState::songMisses, true);
    addCounter(host, "addHits", &PlayState::songHits, true);
    addCounter(host, "setScore", &PlayState::songScore, false);
    addCounter(host, "setMisses", &PlayState::songMisses, false);
    addCounter(host, "setHits", &PlayState::songHits, false);
    addCounterGetter(host, "getScore", &PlayState::songScore);
    addCounterGetter(host, "getMisses", &PlayState::songMisses);
    addCounterGetter(host, "getHits", &PlayState::songHits);
    host.addCallback("setHealth", 1, [](TavrinLua&, rt::Args a) {
        // Health is written straight to its field. It is not one of the counters, so no
        // recalculation follows.
        if (PlayState* s = playState()) s->health = number(a, 0);
        return rt::Value();
    });
    host.addCallback("addHealth", 1, [](TavrinLua&, rt::Args a) {
        if (PlayState* s = playState()) s->health += number(a, 0);
        return rt::Value();
    });
    host.addCallback("getHealth", 0, [](TavrinLua&, rt::Args) {
        PlayState* s = playState();
        // The fallback is written 0.0 so that scripts get the same kind of number with or without
        // a play state.
        return rt::Value(s ? s->health : 0.0);
    });
    host.addCallback("setRatingPercent", 1, [](TavrinLua&, rt::Args a) {
        if (PlayState* s = playState()) s->ratingPercent = number(a, 0);
        return rt::Value();
    });
    host.addCallback("setRatingName", 1, [](TavrinLua&, rt::Args a) {
        // A missing name is stored as the text "null".
        if (PlayState* s = playState()) s->ratingName = textOr(a, 0, "null");
        return rt::Value();
    });
    host.addCallback("setRatingFC", 1, [](TavrinLua&, rt::Args a) {
        // Here a missing argument is passed on as no value instead of the text "null" that
        // setRatingName stores.
        if (PlayState* s = playState()) s->ratingFC = text(a, 0);
        return rt::Value();
    });
    // This only converts text to a colour number, so it works without a play state.
    host.addCallback("getColorFromHex", 1,
                     [](TavrinLua&, rt::Args a) { return rt::Value(TavrinLua::colorFromString(text(a, 0))); });
}

}  // namespace game
