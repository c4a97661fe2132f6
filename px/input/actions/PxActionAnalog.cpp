// PxActionAnalog: the analog shortcuts, the callback and the text form.
#include "px/input/actions/PxActionAnalog.h"

#include "px/input/actions/PxActionInputAnalogClickAndDragMouseMotion.h"
#include "px/input/actions/PxActionInputAnalogGamepad.h"
#include "px/input/actions/PxActionInputAnalogMousePosition.h"
#include "runtime/Bind.h"
#include "runtime/Number.h"

namespace px {

// Builds analog inputs from plain parameters and reports a triggered action to a callback. The
// shortcuts all pass through add to the base class's input list and return the action for
// chaining. The base check does the evaluation and fills the values, and the override here adds
// only the call to the callback.
PxActionAnalog::PxActionAnalog(std::string name, Callback callback)
    : PxAction(PxInputType::ANALOG, std::move(name)), callback(std::move(callback)) {}

PxActionAnalog* PxActionAnalog::add(const rt::Ref<PxActionInputAnalog>& input) {
    addGenericInput(input);
    return this;
}

// Each call makes a new input object, so the base's duplicate test, which compares objects, never
// filters it: the same stick added twice is evaluated twice. The other shortcuts behave alike.
PxActionAnalog* PxActionAnalog::addGamepad(int32_t inputID, int32_t trigger, int32_t axis, int32_t gamepadID) {
    return add(rt::make<PxActionInputAnalogGamepad>(inputID, trigger, axis, gamepadID));
}

PxActionAnalog* PxActionAnalog::addMouseMotion(int32_t trigger, int32_t axis, int32_t pixelsPerUnit, double deadZone,
                                               bool invertY, bool invertX) {
    return add(rt::make<PxActionInputAnalogMouseMotion>(trigger, axis, pixelsPerUnit, deadZone, invertY, invertX));
}

PxActionAnalog* PxActionAnalog::addMousePosition(int32_t trigger, int32_t axis) {
    return add(rt::make<PxActionInputAnalogMousePosition>(trigger, axis));
}

PxActionAnalog* PxActionAnalog::addMouseClickAndDragMotion(int32_t buttonID, int32_t trigger, int32_t axis,
                                                           int32_t pixelsPerUnit, double deadZone, bool invertY,
                                                           bool invertX) {
    return add(rt::make<PxActionInputAnalogClickAndDragMouseMotion>(buttonID, trigger, axis, pixelsPerUnit, deadZone,
                                                                    invertY, invertX));
}

bool PxActionAnalog::check() {
    bool answer = PxAction::check();
    // Runs after the base check, so the callback can read this step's x and y. The cached answer
    // does not hold it back: three true checks in one step call it three times.
    if (answer && callback) callback(this);
    return answer;
}

void PxActionAnalog::destroy() {
    // Dropped first, so that no check made while the inputs are being destroyed can still call it.
    callback = nullptr;
    PxAction::destroy();
}

std::string PxActionAnalog::toString() const {
    // Shows an absent value as null where get_x and get_y would return 0, which tells "no input
    // gave a value" from a real zero.
    auto text = [](const std::optional<double>& v) { return v ? rt::formatNumber(*v) : std::string("null"); };
    return PxAction::toString() + " x/y:" + text(_x) + "," + text(_y);
}

RT_REGISTER_CLASS(PxActionAnalog, "px.input.actions.PxActionAnalog", PxAction) {
    using A = PxActionAnalog;
    b.field("callback", &A::callback);
    b.property("x", &A::get_x);
    b.property("y", &A::get_y);
    b.method("add", &A::add);
    b.method("addGamepad", &A::addGamepad, {rt::Value(PxAnalogAxis::EITHER), rt::Value(PxInputDeviceID::FIRST_ACTIVE)});
    // These defaults repeat those in the class declaration, which the binding is not given, so
    // both places must change together.
    b.method("addMouseMotion", &A::addMouseMotion,
             {rt::Value(PxAnalogAxis::EITHER), rt::Value(10), rt::Value(0.1), rt::Value(false), rt::Value(false)});
    b.method("addMousePosition", &A::addMousePosition, {rt::Value(PxAnalogAxis::EITHER)});
    b.method("addMouseClickAndDragMotion", &A::addMouseClickAndDragMotion,
             {rt::Value(PxAnalogAxis::EITHER), rt::Value(10), rt::Value(0.1), rt::Value(false), rt::Value(false)});
    b.rawConstructor([](rt::Args a) -> rt::Ref<rt::Object> {
        // A missing or null name becomes the empty string, and other values are turned into text.
        std::string name = a.size() > 0 && !a[0].isNull() ? a[0].toString() : "";
        A::Callback cb = a.size() > 1 ? rt::fromValue<A::Callback>(a[1]) : A::Callback();
        return rt::make<A>(name, cb);
    });
    b.emptyConstructor([] { return rt::Ref<rt::Object>(rt::make<A>()); });
}

}  // namespace px
