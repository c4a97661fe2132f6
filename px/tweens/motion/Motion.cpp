// Motion: the shared steps of the motion tweens (object, write-back, end) and the quadratic
// curve length used by the quadratic motion and path.
#include "px/tweens/motion/Motion.h"

#include <cmath>

#include "px/PxObject.h"
#include "px/tweens/PxTweenManager.h"
#include "runtime/Bind.h"

namespace px {

Motion::Motion(const TweenOptions& options, PxTweenManager* manager) : PxTween(options, manager) {}

Motion* Motion::setObject(PxObject* object) {
    _object = object;
    _wasObjectImmovable = object && object->immovable;
    if (object) object->set_immovable(true);
    return this;
}

void Motion::postUpdate() {
    if (PxObject* o = _object.get()) o->setPosition(x, y);
}

void Motion::update(double elapsed) {
    PxTween::update(elapsed);
    postUpdate();
}

void Motion::onEnd() {
    // A motion without its object (never given one, or dropped by destroy) has no flag to restore.
    if (PxObject* o = _object.get()) o->set_immovable(_wasObjectImmovable);
    PxTween::onEnd();
}

void Motion::destroy() {
    PxTween::destroy();
    _object = nullptr;
}

bool Motion::isTweenOf(const rt::Value& object, const std::string* field) {
    PxObject* o = _object.get();
    return o && object.object() == o && (!field || *field == "x" || *field == "y");
}

namespace {

// Simpson's rule over the speed of the curve; used only where the closed form breaks down.
double integratedQuadraticLength(double ax, double ay, double bx, double by) {
    constexpr int kIntervals = 64;  // even
    auto speed = [&](double t) { return std::hypot(bx + 2 * ax * t, by + 2 * ay * t); };
    double sum = speed(0) + speed(1);
    for (int i = 1; i < kIntervals; ++i) sum += speed(double(i) / kIntervals) * (i % 2 ? 4 : 2);
    return sum / (3.0 * kIntervals);
}

}  // namespace

double Motion::quadraticLength(double x0, double y0, double x1, double y1, double x2, double y2) {
    // P(t) = P0 + b t + a t^2
    double ax = x0 - 2 * x1 + x2, ay = y0 - 2 * y1 + y2;
    double bx = 2 * x1 - 2 * x0, by = 2 * y1 - 2 * y0;
    double A = 4 * (ax * ax + ay * ay);
    double B = 4 * (ax * bx + ay * by);
    double C = bx * bx + by * by;
    double S = 2 * std::sqrt(A + B + C);
    double A2 = std::sqrt(A);
    double A32 = 2 * A * A2;
    double C2 = 2 * std::sqrt(C);
    double BA = B / A2;
    double length =
        (A32 * S + A2 * B * (S - C2) + (4 * C * A - B * B) * std::log((2 * A2 + BA + S) / (BA + C2))) / (4 * A32);
    return std::isfinite(length) ? length : integratedQuadraticLength(ax, ay, bx, by);
}

RT_REGISTER_CLASS(Motion, "px.tweens.motion.Motion", PxTween) {
    b.rawConstructor([](rt::Args a) -> rt::Ref<rt::Object> {
        return rt::make<Motion>(TweenOptions::fromValue(a.size() > 0 ? a[0] : rt::Value()),
                                a.size() > 1 ? a[1].as<PxTweenManager>() : nullptr);
    });
    b.field("x", &Motion::x);
    b.field("y", &Motion::y);
    b.rawField("_object", [](Motion& m) { return rt::Value(static_cast<rt::Object*>(m._object.get())); });
    b.field("_wasObjectImmovable", &Motion::_wasObjectImmovable);
    b.rawMethod("setObject", [](Motion& m, rt::Args a) {
        return rt::Value(static_cast<rt::Object*>(m.setObject(a.empty() ? nullptr : a[0].as<PxObject>())));
    });
    b.method("postUpdate", &Motion::postUpdate);
}

}  // namespace px
