// String helpers and the debug text with its pooled label-value pairs.
#include "px/util/PxStringUtil.h"

#include <cmath>

#include "runtime/Bind.h"
#include "runtime/Text.h"

namespace px {

// ---- LabelValuePair

PxPool<LabelValuePair>& LabelValuePair::pool() {
    static rt::Ref<PxPool<LabelValuePair>> p =
        rt::make<PxPool<LabelValuePair>>([] { return rt::make<LabelValuePair>(); });
    return *p;
}

rt::Ref<LabelValuePair> LabelValuePair::weak(const std::string& l, const rt::Value& v) {
    rt::Ref<LabelValuePair> p = pool().get();
    p->create(l, v);
    return p;
}

LabelValuePair* LabelValuePair::create(const std::string& l, const rt::Value& v) {
    label = l;
    value = v;
    return this;
}

void LabelValuePair::put() {
    pool().put(this);
}

void LabelValuePair::destroy() {
    label.clear();
    value = rt::Value();
}

// ---- Debug text

namespace {

// Half up, in doubles, like PxMath.roundDecimal.
double roundDecimal(double value, int precision) {
    double factor = 1.0;
    for (int i = 0; i < precision; ++i) factor *= 10.0;
    return std::floor(factor * value + 0.5) / factor;
}

}  // namespace

std::string PxStringUtil::getDebugString(const std::vector<rt::Ref<LabelValuePair>>& pairs, int precision) {
    std::string s = "(";
    for (const auto& p : pairs) {
        if (!p) continue;
        s += p->label;
        s += ": ";
        rt::Value v = p->value;
        if (v.isNumber()) v = rt::Value(roundDecimal(v.asFloat(), precision));
        v.appendTo(s);
        s += " | ";
        p->put();
    }
    if (s.size() >= 2) s.resize(s.size() - 2);
    s = rt::trim(s);
    s += ")";
    return s;
}

// ---- Registration

RT_REGISTER_CLASS(LabelValuePair, "px.util.LabelValuePair", rt::Object) {
    b.constructor<>();
    b.rawField(
        "label", [](LabelValuePair& p) { return p.label.empty() ? rt::Value() : rt::Value(p.label); },
        [](LabelValuePair& p, const rt::Value& v) { p.label = rt::fromValue<std::string>(v); });
    b.field("value", &LabelValuePair::value);
    b.rawStaticMethod("weak", [](rt::Args a) {
        std::string l = a.size() > 0 ? rt::fromValue<std::string>(a[0]) : std::string();
        return rt::Value(LabelValuePair::weak(l, a.size() > 1 ? a[1] : rt::Value()));
    });
    b.rawMethod("create", [](LabelValuePair& p, rt::Args a) {
        p.create(a.size() > 0 ? rt::fromValue<std::string>(a[0]) : std::string(), a.size() > 1 ? a[1] : rt::Value());
        return rt::Value(rt::Ref<LabelValuePair>(&p));
    });
    b.method("put", &LabelValuePair::put);
    b.method("destroy", &LabelValuePair::destroy);
}

RT_REGISTER_CLASS(PxStringUtil, "px.util.PxStringUtil", rt::Object) {
    b.rawStaticMethod("getDebugString", [](rt::Args a) {
        std::vector<rt::Ref<LabelValuePair>> pairs;
        if (!a.empty()) {
            if (auto* arr = a[0].array()) {
                for (auto& e : arr->items) pairs.push_back(rt::Ref<LabelValuePair>(e.as<LabelValuePair>()));
            }
        }
        return rt::Value(PxStringUtil::getDebugString(pairs));
    });
}

}  // namespace px
