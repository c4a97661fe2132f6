// Callback points and their registration.
#include "px/math/PxCallbackPoint.h"

#include "runtime/Bind.h"

namespace px {

// Stores a coordinate through PxPoint first and then hands the point itself to the matching
// callback, so a callback reads the new value. Empty callbacks are skipped. Script arguments reach
// the constructor as callbacks wrapped by callbackOf.
PxCallbackPoint::PxCallbackPoint(Callback setX, Callback setY, Callback setXY)
    : _setXCallback(std::move(setX)), _setYCallback(std::move(setY)), _setXYCallback(std::move(setXY)) {
    if (_setXCallback) {
        if (!_setYCallback) _setYCallback = _setXCallback;
        if (!_setXYCallback) _setXYCallback = _setXCallback;
    }
}

PxPoint* PxCallbackPoint::set(double nx, double ny) {
    PxPoint::set(nx, ny);
    if (_setXYCallback) _setXYCallback(*this);
    return this;
}

void PxCallbackPoint::destroy() {
    PxPoint::destroy();
    _setXCallback = nullptr;
    _setYCallback = nullptr;
    _setXYCallback = nullptr;
}

double PxCallbackPoint::set_x(double v) {
    PxPoint::set_x(v);
    if (_setXCallback) _setXCallback(*this);
    return v;
}

double PxCallbackPoint::set_y(double v) {
    PxPoint::set_y(v);
    if (_setYCallback) _setYCallback(*this);
    return v;
}

namespace {
// Null becomes an empty callback, which the constructor can then fill from x; any other value that
// is not a function raises an error.
PxCallbackPoint::Callback callbackOf(const rt::Value& v) {
    if (v.isNull()) return nullptr;
    if (!v.isFunction()) rt::throwError(rt::kNullFunctionPointer);
    return [fn = rt::HandedFunction(v.function())](PxPoint& p) {
        rt::Value arg(static_cast<rt::Object*>(&p));
        fn.tryCall(rt::Args(&arg, 1));
    };
}
}  // namespace

RT_REGISTER_CLASS(PxCallbackPoint, "px.math.PxCallbackPoint", PxPoint) {
    b.rawConstructor([](rt::Args a) -> rt::Ref<rt::Object> {
        // Arguments left out read as null, so a script that passes one function gets it for x, y
        // and xy.
        auto at = [&](size_t i) { return i < a.size() ? a[i] : rt::Value(); };
        return rt::make<PxCallbackPoint>(callbackOf(at(0)), callbackOf(at(1)), callbackOf(at(2)));
    });
}

}  // namespace px
