// TweenCallbacks: tweens and timers from scripts.
#include "source/scripting/TweenCallbacks.h"

#include <cmath>
#include <utility>

#include "px/tweens/PxTween.h"
#include "px/tweens/misc/ColorTween.h"
#include "px/tweens/misc/VarTween.h"
#include "px/util/PxTimer.h"
#include "runtime/Exception.h"
#include "runtime/Number.h"
#include "runtime/Path.h"
#include "runtime/Text.h"
#include "source/play/PlayState.h"
#include "source/scripting/LuaArgs.h"
#include "source/scripting/LuaLookup.h"
#include "source/scripting/ScriptSession.h"
#include "source/scripting/TavrinLua.h"

namespace game {

using namespace luaargs;
using namespace lualookup;

// Registers the script callbacks that start and cancel tagged tweens and timers, and turns ease
// names into ease functions. A tween callback finds its object, checks its numbers, asks the
// session's `makes` for leave, and only then creates the tween and stores it in `modchartTweens`
// under its tag. Timers go the same way through `modchartTimers`, but clear the tag's old timer
// first. On completion the entry is dropped if it still holds that same object, and then the
// scripts are told. The maps are the one link between a tag and its running object, so whatever is
// started has to be stored there.
px::PxEase::Fn TavrinLua::getPxEaseByString(const std::optional<std::string>& name) {
    // Keys have to be written in lower case: the name looked up is lowered first, so an entry with
    // a capital letter would never match.
    static const std::pair<const char*, px::PxEase::Fn> kEases[] = {
        {"backin", px::PxEase::backIn},
        {"backinout", px::PxEase::backInOut},
        {"backout", px::PxEase::backOut},
        {"bouncein", px::PxEase::bounceIn},
        {"bounceinout", px::PxEase::bounceInOut},
        {"bounceout", px::PxEase::bounceOut},
        {"circin", px::PxEase::circIn},
        {"circinout", px::PxEase::circInOut},
        {"circout", px::PxEase::circOut},
        {"cubein", px::PxEase::cubeIn},
        {"cubeinout", px::PxEase::cubeInOut},
        {"cubeout", px::PxEase::cubeOut},
        {"elasticin", px::PxEase::elasticIn},
        {"elasticinout", px::PxEase::elasticInOut},
        {"elasticout", px::PxEase::elasticOut},
        {"expoin", px::PxEase::expoIn},
        {"expoinout", px::PxEase::expoInOut},
        {"expoout", px::PxEase::expoOut},
        {"quadin", px::PxEase::quadIn},
        {"quadinout", px::PxEase::quadInOut},
        {"quadout", px::PxEase::quadOut},
        {"quartin", px::PxEase::quartIn},
        {"quartinout", px::PxEase::quartInOut},
        {"quartout", px::PxEase::quartOut},
        {"quintin", px::PxEase::quintIn},
        {"quintinout", px::PxEase::quintInOut},
        {"quintout", px::PxEase::quintOut},
        {"sinein", px::PxEase::sineIn},
        {"sineinout", px::PxEase::sineInOut},
        {"sineout", px::PxEase::sineOut},
        {"smoothstepin", px::PxEase::smoothStepIn},
        {"smoothstepinout", px::PxEase::smoothStepInOut},
        {"smoothstepout", px::PxEase::smoothStepOut},
        {"smootherstepin", px::PxEase::smootherStepIn},
        {"smootherstepinout", px::PxEase::smootherStepInOut},
        {"smootherstepout", px::PxEase::smootherStepOut},
    };
    // Case and surrounding blanks do not matter: " CubeInOut " becomes "cubeinout" and finds its
    // entry.
    std::string key = rt::trim(rt::toLowerAscii(name.value_or("")));
    for (const auto& [easeName, fn] : kEases)
        if (key == easeName) return fn;
    // "linear" has no entry of its own and arrives here, as does an unknown or misspelt name, so a
    // bad ease still gives a working tween instead of an error.
    return px::PxEase::linear;
}

// Stops the timer under the tag and frees the tag. A tag with no entry is left alone, so
// `runTimer` can call this without looking first.
void TavrinLua::cancelTimer(const std::string& tag) {
    rt::Value key(tag);
    rt::Map& timers = *session().modchartTimers;
    if (!timers.exists(key)) return;
    // An entry that is not a timer fails the cast and is not touched, but it is still removed
    // below, so the tag ends up free either way.
    if (auto* timer = timers.get(key).as<px::PxTimer>()) {
        timer->cancel();
        timer->destroy();
    }
    timers.remove(key);
}

namespace {

rt::Ref<rt::Array> list(std::initializer_list<rt::Value> values) {
    return rt::newArray(values);
}

// The completion of a tagged tween. The tag is freed first, and only while it still names this
// tween: a script may start a new tween under the same tag from the hook, and that one keeps its
// entry; and the finishing tween is then out of reach of the cancelling, which would destroy it
// inside its own completion.
rt::Ref<rt::Function> tweenCompletion(ScriptSession& session, const std::string& tag) {
    // The session's map holds the tween and the tween holds this callback, so a strong reference
    // here would close a cycle and keep the session alive. A tween that finishes after its session
    // has gone does nothing.
    rt::WeakRef<ScriptSession> weak(&session);
    return px::PxTween::callback([weak, tag](px::PxTween& tween) {
        rt::Ref<ScriptSession> s = weak.get();
        if (!s) return;
        rt::Value key(tag);
        if (s->modchartTweens->get(key).as<px::PxTween>() == &tween) s->modchartTweens->remove(key);
        s->callOnLuas("onTweenCompleted", list({rt::Value(tag)}));
    });
}

// Shared by the property, receptor and colour tweens, so that all three read the ease in the same
// way and report their end through the same completion. `easeIndex` is the place of the ease name
// among the script's arguments.
px::TweenOptions options(ScriptSession& session, const std::string& tag, rt::Args a, size_t easeIndex) {
    px::TweenOptions o;
    o.ease = TavrinLua::getPxEaseByString(text(a, easeIndex));
    o.onComplete = tweenCompletion(session, tag);
    return o;
}

// A tween's target value and duration must be finite numbers: a red line for one that is not, and
// no tween (the field could never hold what it would write).
bool finite(TavrinLua& self, const std::string& name, const std::string& what, const rt::Value& v) {
    // Only a float can be infinite or NaN, so a value of another kind passes. This is no type
    // check: a null or a text is not turned away here.
    if (!v.isFloat() || std::isfinite(v.asFloat())) return true;
    self.luaTrace(name + ": " + what + " cannot be " + rt::formatNumber(v.asFloat()), true, false, kRed);
    return false;
}

// Expects the target value at index 2 and the duration at index 3. The second check is skipped
// when the first fails, so a call with two bad numbers prints one red line.
bool finiteTween(TavrinLua& self, const std::string& name, const std::string& what, rt::Args a) {
    return finite(self, name, what, a[2]) && finite(self, name, "duration", a[3]);
}

// doTweenX and its kin: the field `field` of the object at the path, to the value.
void addPropertyTween(TavrinLua& host, const std::string& name, const char* field) {
    // The arguments are tag, object path, target value, duration and ease. `name` is copied into
    // the callback but `field` is kept as a bare pointer, so callers must pass a string literal or
    // other text that outlives the callback.
    host.addCallback(name, 5, [name, field](TavrinLua& self, rt::Args a) {
        std::string tag = textOr(a, 0, "null");
        std::string vars = textOr(a, 1, "null");
        rt::Value target = self.tweenShit(tag, vars);
        if (target.isNull()) {
            self.luaTrace(name + ": Couldnt find object: " + vars, false, false, kRed);
            return rt::Value();
        }
        if (!finiteTween(self, name, vars + "." + field, a)) return rt::Value();
        // Asked after the object and the numbers have passed, so a call that fails on those never
        // gets this far.
        if (!self.session().makes.allow(ScriptMakes::Tween, self, name, tag)) return rt::Value();
        // The target is a record with one field: for `doTweenX` with the value 300 it is {x: 300}.
        rt::Ref<px::PxTween> tween = px::PxTween::tween(target, rt::Value(rt::newRecord({{field, a[2]}})), number(a, 3),
                                                        options(self.session(), tag, a, 4));
        // Without this entry neither a later cancel by tag nor the completion's own check could
        // find the tween.
        self.session().modchartTweens->set(rt::Value(tag), rt::Value(tween));
        return rt::Value();
    });
}

// noteTweenX and its kin: a receptor by index (negative reads 0, wrapped over the receptors).
void addReceptorTween(TavrinLua& host, const std::string& name, const char* field) {
    host.addCallback(name, 5, [name, field](TavrinLua& self, rt::Args a) {
        std::string tag = textOr(a, 0, "null");
        // Comes before the receptor is looked up, so a call that then throws or is refused has
        // still cancelled the tag's earlier tween.
        self.cancelTween(tag);
        PlayState* s = playState();
        rt::Ref<rt::Array> members = s && s->strumLineNotes ? s->strumLineNotes->members : nullptr;
        int32_t count = members ? members->length() : 0;
        // Covers a missing play state, a missing receptor group and an empty one. It has to stand
        // before the `%` below, where a zero count would be undefined behaviour; the script gets
        // an error instead.
        if (count == 0) rt::throwError("Mod by 0 Error.");
        // With 8 receptors, note 10 gives 10 % 8 = 2 and note -3 is raised to 0. Without the
        // raise, `%` would keep the minus sign and yield a negative index.
        int32_t note = std::max(integer(a, 1), 0);
        rt::Value receptor = members->get(note % count);
        // An empty slot, or a member that is no game object, ends the call without a red line,
        // unlike the missing object of the property tweens.
        if (!receptor.as<px::PxBasic>()) return rt::Value();
        if (!finiteTween(self, name, "receptor " + std::to_string(note % count) + "." + field, a)) return rt::Value();
        if (!self.session().makes.allow(ScriptMakes::Tween, self, name, tag)) return rt::Value();
        rt::Ref<px::PxTween> tween = px::PxTween::tween(receptor, rt::Value(rt::newRecord({{field, a[2]}})),
                                                        number(a, 3), options(self.session(), tag, a, 4));
        self.session().modchartTweens->set(rt::Value(tag), rt::Value(tween));
        return rt::Value();
    });
}

// The ARGB start colour of a tween: the object's colour with its alpha as the top byte.
int32_t currentColor(const rt::Value& target) {
    // A colour that is not a number counts as 0, so the tween starts from black.
    int32_t rgb = rt::getField(target, "color", rt::NullMode::Lenient).isNumber()
                      ? rt::toInt(rt::getField(target, "color", rt::NullMode::Lenient).asFloat())
                      : 0;
    rt::Value alpha = rt::getField(target, "alpha", rt::NullMode::Lenient);
    // Scales alpha to a byte, rounding to the nearest: 0.5 gives floor(127.5 + 0.5) = 128. An
    // alpha that is not a number gives 0, fully transparent. The clamp below matters for an alpha
    // outside 0 to 1: 1.2 gives 306, which would not fit the top byte.
    int32_t a = alpha.isNumber() ? rt::toInt(std::floor(alpha.asFloat() * 255 + 0.5)) : 0;
    a = std::clamp(a, 0, 255);
    // Alpha 255 with colour 0x3366CC gives 0xFF3366CC. The mask drops whatever the colour has in
    // its own top byte, so only `alpha` decides that one, and the shift is done unsigned because
    // 255 << 24 does not fit a signed int.
    return int32_t((uint32_t(a) << 24) | (uint32_t(rgb) & 0xFFFFFFu));
}

}  // namespace

void TweenCallbacks::add(TavrinLua& host) {
    addPropertyTween(host, "doTweenX", "x");
    addPropertyTween(host, "doTweenY", "y");
    addPropertyTween(host, "doTweenAngle", "angle");
    addPropertyTween(host, "doTweenAlpha", "alpha");
    addPropertyTween(host, "doTweenZoom", "zoom");
    host.addCallback("doTweenColor", 5, [](TavrinLua& self, rt::Args a) {
        std::string tag = textOr(a, 0, "null");
        std::string vars = textOr(a, 1, "null");
        rt::Value target = self.tweenShit(tag, vars);
        if (target.isNull()) {
            self.luaTrace("doTweenColor: Couldnt find object: " + vars, false, false, kRed);
            return rt::Value();
        }
        // Only the duration is checked, as the target colour is read from text and not from a
        // number.
        if (!finite(self, "doTweenColor", "duration", a[3])) return rt::Value();
        if (!self.session().makes.allow(ScriptMakes::Tween, self, "doTweenColor", tag)) return rt::Value();
        int32_t to = TavrinLua::colorFromString(text(a, 2));
        int32_t from = currentColor(target);
        auto* sprite = target.as<px::PxSprite>();
        rt::Ref<px::PxTween> tween = px::PxTween::color(sprite, number(a, 3), px::PxColor(from), px::PxColor(to),
                                                        options(self.session(), tag, a, 4));
        self.session().modchartTweens->set(rt::Value(tag), rt::Value(tween));
        return rt::Value();
    });
    addReceptorTween(host, "noteTweenX", "x");
    addReceptorTween(host, "noteTweenY", "y");
    addReceptorTween(host, "noteTweenAngle", "angle");
    addReceptorTween(host, "noteTweenDirection", "direction");
    addReceptorTween(host, "noteTweenAlpha", "alpha");
    host.addCallback("cancelTween", 1, [](TavrinLua& self, rt::Args a) {
        self.cancelTween(textOr(a, 0, "null"));
        return rt::Value();
    });

    host.addCallback("runTimer", 3, [](TavrinLua& self, rt::Args a) {
        std::string tag = textOr(a, 0, "null");
        // A time or loop count left null counts as 1, so `runTimer` with a tag alone runs once.
        double time = a[1].isNull() ? 1.0 : number(a, 1);
        int32_t loops = a[2].isNull() ? 1 : integer(a, 2);
        // Done before leave is asked, so a refused call still ends the tag's old timer and leaves
        // the tag empty.
        self.cancelTimer(tag);
        if (!self.session().makes.allow(ScriptMakes::Timer, self, "runTimer", tag)) return rt::Value();
        rt::WeakRef<ScriptSession> weak(&self.session());
        auto timer = rt::make<px::PxTimer>();
        timer->start(
            time,
            [weak, tag](px::PxTimer& t) {
                rt::Ref<ScriptSession> s = weak.get();
                if (!s) return;
                rt::Value key(tag);
                // The entry stays while loops remain, so a looping timer can still be cancelled by
                // its tag between them. On the last loop it goes before the hook runs: a hook that
                // starts a new timer under this tag then finds nothing to cancel, and does not
                // destroy this one inside its own callback.
                if (t.finished && s->modchartTimers->get(key).as<px::PxTimer>() == &t) s->modchartTimers->remove(key);
                // The loop count and the loops left go along with the tag, so a script can tell
                // the last call from the earlier ones.
                s->callOnLuas("onTimerCompleted",
                              list({rt::Value(tag), rt::Value(t.loops), rt::Value(t.get_loopsLeft())}));
            },
            loops);
        self.session().modchartTimers->set(rt::Value(tag), rt::Value(timer));
        return rt::Value();
    });
    host.addCallback("cancelTimer", 1, [](TavrinLua& self, rt::Args a) {
        self.cancelTimer(textOr(a, 0, "null"));
        return rt::Value();
    });
}

}  // namespace game
