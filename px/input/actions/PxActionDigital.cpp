// PxActionDigital: the binding shortcuts and the callback.
#include "px/input/actions/PxActionDigital.h"

#include "px/input/actions/PxActionInputDigitalGamepad.h"
#include "px/input/actions/PxActionInputDigitalIPxInput.h"
#include "px/input/actions/PxActionInputDigitalKeyboard.h"
#include "px/input/actions/PxActionInputDigitalMouse.h"
#include "px/input/actions/PxActionInputDigitalMouseWheel.h"
#include "runtime/Bind.h"

namespace px {

// Builds digital bindings and collects them on an action, so that one check covers them together.
// Each shortcut makes the matching input object and passes it to add, which hands it to
// addGenericInput in the base class. check leaves the evaluation to PxAction and adds only the
// callback. The registration at the end offers the same calls to scripts, with hand-written
// adapters where an argument needs a cast or a null test.
PxActionDigital::PxActionDigital(std::string name, Callback callback)
    : PxAction(PxInputType::DIGITAL, std::move(name)), callback(std::move(callback)) {}

// Returns this, as do the shortcuts built on it, so that bindings can be chained in one
// expression.
PxActionDigital* PxActionDigital::add(const rt::Ref<PxActionInputDigital>& input) {
    addGenericInput(input);
    return this;
}

PxActionDigital* PxActionDigital::addKey(int32_t key, int32_t trigger) {
    return add(rt::make<PxActionInputDigitalKeyboard>(key, trigger));
}

PxActionDigital* PxActionDigital::addMouse(int32_t buttonID, int32_t trigger) {
    return add(rt::make<PxActionInputDigitalMouse>(buttonID, trigger));
}

PxActionDigital* PxActionDigital::addMouseWheel(bool positive, int32_t trigger) {
    return add(rt::make<PxActionInputDigitalMouseWheel>(positive, trigger));
}

PxActionDigital* PxActionDigital::addGamepad(int32_t inputID, int32_t trigger, int32_t gamepadID) {
    return add(rt::make<PxActionInputDigitalGamepad>(inputID, trigger, gamepadID));
}

// The holder is moved into the new input, so its reference lasts until that input is destroyed or
// freed.
PxActionDigital* PxActionDigital::addInput(IPxInput* input, int32_t trigger, rt::Ref<rt::Object> holder) {
    return add(rt::make<PxActionInputDigitalIPxInput>(input, trigger, std::move(holder)));
}

bool PxActionDigital::check() {
    bool answer = PxAction::check();
    // An empty std::function throws when called, hence the test. With a PRESSED trigger the
    // callback runs at each check while the control is held, not once per press.
    if (answer && callback) callback(this);
    return answer;
}

void PxActionDigital::destroy() {
    // Dropping the callback also releases whatever it captured.
    callback = nullptr;
    PxAction::destroy();
}

RT_REGISTER_CLASS(PxActionDigital, "px.input.actions.PxActionDigital", PxAction) {
    using D = PxActionDigital;
    b.field("callback", &D::callback);
    b.method("add", &D::add);
    b.method("addKey", &D::addKey);
    b.method("addMouse", &D::addMouse);
    b.method("addMouseWheel", &D::addMouseWheel);
    // Only the last argument, gamepadID, has a default; scripts must pass the input and the
    // trigger.
    b.method("addGamepad", &D::addGamepad, {rt::Value(PxInputDeviceID::FIRST_ACTIVE)});
    b.rawMethod("addInput", [](D& d, rt::Args a) {
        rt::Ref<rt::Object> holder = a.size() > 0 ? rt::Ref<rt::Object>(a[0].object()) : nullptr;
        // One script object fills two parameters: the cast gives the interface to read, the Ref
        // keeps it alive. An object that is not an IPxInput casts to null, and its binding then
        // answers false.
        d.addInput(dynamic_cast<IPxInput*>(holder.get()), a.size() > 1 ? a[1].asInt() : 0, holder);
        return rt::Value(static_cast<rt::Object*>(&d));
    });
    b.rawConstructor([](rt::Args a) -> rt::Ref<rt::Object> {
        // A missing or null name becomes the empty string instead of the text form of null.
        std::string name = a.size() > 0 && !a[0].isNull() ? a[0].toString() : "";
        D::Callback cb = a.size() > 1 ? rt::fromValue<D::Callback>(a[1]) : D::Callback();
        return rt::make<D>(name, cb);
    });
    b.emptyConstructor([] { return rt::Ref<rt::Object>(rt::make<D>()); });
}

}  // namespace px
