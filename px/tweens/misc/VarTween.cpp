// VarTween: path resolution at set-up, start values read together past the delay, one accessor
// call per field and frame.
#include "px/tweens/misc/VarTween.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "px/tweens/PxTweenManager.h"
#include "runtime/Bind.h"
#include "runtime/Exception.h"
#include "runtime/Path.h"

namespace px {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// What a tween accepts as an object: instances, records, maps, arrays, strings and classes.
bool isObjectValue(const rt::Value& v) {
    switch (v.type()) {
        case rt::Type::Instance:
        case rt::Type::Record:
        case rt::Type::Map:
        case rt::Type::Array:
        case rt::Type::String:
        case rt::Type::Class:
            return true;
        default:
            return false;
    }
}

std::string quoted(const std::string& s) {
    return "\"" + s + "\"";
}

[[noreturn]] void missingProperty(const std::string& field) {
    rt::throwError("The object does not have the property " + quoted(field));
}

// The field names of a properties container, in the order reflection lists them.
std::vector<std::string> propertyNames(const rt::Value& v) {
    if (auto* r = v.record()) return r->keys();
    if (auto* o = v.instance()) return o->classInfo() ? o->classInfo()->fieldNames() : std::vector<std::string>{};
    if (auto* m = v.map()) {
        std::vector<std::string> out;
        for (const auto& [k, val] : m->entries()) {
            if (k.isString()) out.push_back(k.asString());
        }
        return out;
    }
    return rt::fieldNames(v);
}

// A field's value as a number: numbers and booleans convert, anything else is NaN.
constexpr double kMax = std::numeric_limits<double>::max();

// The value at `s` of the way from `a` to `b`: finite for any finite ends, also for ranges wider
// than the largest number and for eases that overshoot (the wide type holds the step exactly
// enough; the result is cut to the number range).
double between(double a, double b, double s) {
    if (s == 1) return b;
    if (std::isnan(s)) return a;
    long double v = (long double)a + ((long double)b - a) * s;
    return double(std::clamp(v, (long double)-kMax, (long double)kMax));
}

double numberOf(const rt::Value& v) {
    if (v.isNumber() || v.isBool()) return v.asFloat();
    return kNaN;
}

}  // namespace

// ---- targets ------------------------------------------------------------------------------------

PxTweenTarget::PxTweenTarget(const rt::Value& v) : kind_(v.type()) {
    if (v.isClass()) {
        class_ = v.classValue();
    } else if (rt::Object* o = v.object()) {
        weak_ = o;
    } else {
        kind_ = rt::Type::Null;
    }
}

rt::Value PxTweenTarget::get() const {
    if (class_) return rt::Value::ofClass(class_);
    if (rt::Object* o = weak_.get()) return rt::Value(o);
    return rt::Value();
}

void stopTweenQuietly(PxTween& tween) {
    rt::Ref<PxTween> keep(&tween);
    tween.set_active(false);
    if (auto m = tween.manager.lock()) {
        m->remove(&tween, true);
    } else {
        tween.destroy();
    }
}

// ---- the tween ----------------------------------------------------------------------------------

VarTween::VarTween(const TweenOptions& options, PxTweenManager* manager) : PxTween(options, manager) {}

VarTween* VarTween::tween(const rt::Value& object, const rt::Value& properties, double d) {
    _object = PxTweenTarget(object);
    _properties = properties;
    _propertyInfos.clear();
    startsRead_ = false;
    duration = d;
    PxTween::start();
    initializeVars();
    return this;
}

void VarTween::initializeVars() {
    if (!isObjectValue(_properties)) {
        rt::throwError("Unsupported properties container - use an object containing key/value pairs.");
    }
    rt::Value root = _object.get();
    for (const std::string& path : propertyNames(_properties)) {
        rt::Value target = root;
        size_t begin = 0;
        size_t dot;
        while ((dot = path.find('.', begin)) != std::string::npos) {
            std::string component = path.substr(begin, dot - begin);
            target = target.isNull() ? rt::Value() : rt::getField(target, component, rt::NullMode::Lenient);
            if (!isObjectValue(target)) {
                rt::throwError("The object does not have the property " + quoted(component) + " in " + quoted(path));
            }
            begin = dot + 1;
        }
        PropertyInfo p;
        p.field = path.substr(begin);
        p.startValue = kNaN;
        p.range = rt::getField(_properties, path, rt::NullMode::Lenient).asFloat();
        // A field holds finite numbers only: a target that is not one is refused here, not by the
        // write of every frame.
        if (!std::isfinite(p.range)) throw rt::NotFinite(p.field, p.range);
        p.endValue = p.range;
        // The field is looked up now, once; a missing one fails here rather than a frame later.
        if (target.isNull()) missingProperty(p.field);
        if (rt::Object* o = target.instance()) {
            const rt::ClassInfo* ci = o->classInfo();
            p.info = ci ? ci->findField(p.field) : nullptr;
            if (!p.info) missingProperty(p.field);
            if (!p.info->set) rt::throwError("Field " + p.field + " is read-only");
        } else if (auto* cls = target.classValue()) {
            p.staticInfo = cls->findStatic(p.field);
            if (!p.staticInfo) missingProperty(p.field);
            if (!p.staticInfo->set) rt::throwError("Field " + p.field + " is read-only");
        } else if (auto* r = target.record()) {
            if (!r->has(p.field)) missingProperty(p.field);
        } else if (!rt::hasField(target, p.field)) {
            missingProperty(p.field);
        }
        p.object = PxTweenTarget(target);
        _propertyInfos.push_back(std::move(p));
    }
}

void VarTween::setStartValues() {
    // Read into a scratch list first: a failure keeps none, so no field is ever written from a
    // start value that was not read.
    std::vector<double> starts;
    starts.reserve(_propertyInfos.size());
    try {
        for (const PropertyInfo& p : _propertyInfos) {
            rt::Value v;
            if (rt::Object* o = p.object.object(); o && p.info) {
                v = p.info->get(*o);
            } else if (p.staticInfo) {
                v = p.staticInfo->get();
            } else {
                v = rt::getField(p.object.get(), p.field, rt::NullMode::Lenient);
            }
            if (v.isNull()) missingProperty(p.field);
            double n = numberOf(v);
            if (std::isnan(n)) rt::throwError("The property " + quoted(p.field) + " is not numeric.");
            // A field that overflowed on its own (a size from a huge scale) starts from the largest number.
            starts.push_back(std::clamp(n, -kMax, kMax));
        }
    } catch (...) {
        // Raised once: the tween leaves its manager instead of failing again every frame.
        stopTweenQuietly(*this);
        throw;
    }
    for (size_t i = 0; i < _propertyInfos.size(); ++i) {
        _propertyInfos[i].startValue = starts[i];
        _propertyInfos[i].range = double(
            std::clamp((long double)_propertyInfos[i].endValue - starts[i], (long double)-kMax, (long double)kMax));
    }
    startsRead_ = true;
}

void VarTween::update(double elapsed) {
    double delay = executions < 1 ? startDelay : loopDelay;
    if (_secondsSinceStart < delay) {
        PxTween::update(elapsed);
        return;
    }
    // Before any callback: a tween whose target is gone calls nothing back.
    for (const PropertyInfo& p : _propertyInfos) {
        if (p.object.gone()) {
            stopTweenQuietly(*this);
            return;
        }
    }
    if (!startsRead_) setStartValues();
    PxTween::update(elapsed);
    if (active) write(scale);
}

void VarTween::write(double s) {
    for (const PropertyInfo& p : _propertyInfos) {
        rt::Value v(between(p.startValue, p.endValue, s));
        if (p.staticInfo) {
            p.staticInfo->set(v);
            continue;
        }
        rt::Object* o = p.object.object();
        if (!o) {
            // Freed by a callback of this very update: the tween ends here, quietly.
            stopTweenQuietly(*this);
            return;
        }
        if (p.info) {
            p.info->set(*o, v);
        } else if (o->valueKind() == rt::Type::Record) {
            static_cast<rt::Record*>(o)->set(p.field, std::move(v));
        } else {
            rt::setField(rt::Value(o), p.field, v, rt::NullMode::Lenient);
        }
    }
}

bool VarTween::isTweenOf(const rt::Value& object, const std::string* field) {
    if (!field && object == _object.get() && _object.isSet()) return true;
    for (const PropertyInfo& p : _propertyInfos) {
        if (object == p.object.get() && (!field || *field == p.field)) return true;
    }
    return false;
}

void VarTween::destroy() {
    PxTween::destroy();
    _object = PxTweenTarget();
    _properties = rt::Value();
    _propertyInfos.clear();
}

rt::Value VarTween::propertyInfosValue() const {
    if (isDestroyed()) return rt::Value();
    auto list = rt::make<rt::Array>();
    for (const PropertyInfo& p : _propertyInfos) {
        list->push(rt::Value(rt::newRecord({{"object", p.object.get()},
                                            {"field", rt::Value(p.field)},
                                            {"startValue", rt::Value(p.startValue)},
                                            {"range", rt::Value(p.range)}})));
    }
    return rt::Value(list);
}

RT_REGISTER_CLASS(VarTween, "px.tweens.misc.VarTween", PxTween) {
    b.rawConstructor([](rt::Args a) -> rt::Ref<rt::Object> {
        return rt::make<VarTween>(TweenOptions::fromValue(a.size() > 0 ? a[0] : rt::Value()),
                                  a.size() > 1 ? a[1].as<PxTweenManager>() : nullptr);
    });
    b.rawField("_object", [](VarTween& t) { return t._object.get(); });
    b.field("_properties", &VarTween::_properties);
    b.rawField("_propertyInfos", [](VarTween& t) { return t.propertyInfosValue(); });
    b.rawMethod("tween", [](VarTween& t, rt::Args a) {
        auto at = [&](size_t i) { return i < a.size() ? a[i] : rt::Value(); };
        return rt::Value(static_cast<rt::Object*>(t.tween(at(0), at(1), at(2).asFloat())));
    });
    b.method("initializeVars", &VarTween::initializeVars);
    b.method("setStartValues", &VarTween::setStartValues);
}

}  // namespace px
