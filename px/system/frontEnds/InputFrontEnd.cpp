// InputFrontEnd: registration rules and the per-step walks over the input managers.
#include "px/system/frontEnds/InputFrontEnd.h"

#include "platform/input/InputRelay.h"
#include "px/PxG.h"
#include "px/input/PxStageListeners.h"
#include "px/util/PxStringUtil.h"
#include "runtime/Bind.h"

namespace px {

IPxInputManager* InputFrontEnd::managerOf(rt::Object* entry) {
    return dynamic_cast<IPxInputManager*>(entry);
}

rt::Object* InputFrontEnd::addInput(rt::Object* input) {
    // Held first: a manager made with `new` has no owner yet, and the name lookup below wraps it in
    // values that would otherwise free it. A refused one is handed back to its caller's keeping.
    rt::Ref<rt::Object> keep(input);
    auto name = PxStringUtil::getClassName(rt::Value(input), true);
    for (const auto& listed : list) {
        // Two objects without a class name count as the same class.
        if (PxStringUtil::getClassName(rt::Value(listed.get()), true) == name) return input;
    }
    list.push_back(std::move(keep));
    return input;
}

rt::Object* InputFrontEnd::replaceInput(rt::Object* oldInput, rt::Object* newInput) {
    for (auto& listed : list) {
        if (listed.get() == oldInput) {
            listed = newInput;
            return newInput;
        }
    }
    return nullptr;
}

// The length is read afresh each step, so a manager may add another while it is called; the
// entry is held while it runs, so it may also replace itself.
template <class F>
void InputFrontEnd::forEach(F&& call) {
    for (size_t i = 0; i < list.size(); ++i) {
        rt::Ref<rt::Object> entry = list[i];
        if (auto* m = managerOf(entry.get())) call(*m);
    }
}

void InputFrontEnd::reset() {
    forEach([](IPxInputManager& m) { m.reset(); });
}

void InputFrontEnd::update() {
    // Edges the platform held back for this step reach the managers before they age their states.
    if (auto* stage = PxStageListeners::currentStage()) app::InputRelay::beginStep(*stage);
    forEach([](IPxInputManager& m) { m.update(); });
}

void InputFrontEnd::onFocus() {
    forEach([](IPxInputManager& m) { m.onFocus(); });
}

void InputFrontEnd::onFocusLost() {
    forEach([](IPxInputManager& m) { m.onFocusLost(); });
}

void InputFrontEnd::onStateSwitch() {
    if (resetOnStateSwitch) reset();
}

void InputFrontEnd::destroy() {
    PxG::refuseEndingInput(this);
    forEach([](IPxInputManager& m) { m.destroy(); });
}

RT_REGISTER_CLASS(InputFrontEnd, "px.system.frontEnds.InputFrontEnd", rt::Object) {
    b.rawField("list", [](InputFrontEnd& f) { return rt::toValue(f.list); });
    b.field("resetOnStateSwitch", &InputFrontEnd::resetOnStateSwitch);
    b.rawMethod("add", [](InputFrontEnd& f, rt::Args a) {
        // Only engine objects implementing the manager interface are taken.
        rt::Object* input = a.empty() ? nullptr : a[0].object();
        if (!InputFrontEnd::managerOf(input)) return a.empty() ? rt::Value() : a[0];
        return rt::Value(f.addInput(input));
    });
    b.rawMethod("replace", [](InputFrontEnd& f, rt::Args a) {
        rt::Object* oldInput = a.size() > 0 ? a[0].object() : nullptr;
        rt::Object* newInput = a.size() > 1 ? a[1].object() : nullptr;
        if (!InputFrontEnd::managerOf(newInput)) return rt::Value();
        return rt::Value(f.replaceInput(oldInput, newInput));
    });
    b.method("reset", &InputFrontEnd::reset);
    b.method("update", &InputFrontEnd::update);
    b.method("onFocus", &InputFrontEnd::onFocus);
    b.method("onFocusLost", &InputFrontEnd::onFocusLost);
    b.method("onStateSwitch", &InputFrontEnd::onStateSwitch);
    b.method("destroy", &InputFrontEnd::destroy);
}

}  // namespace px
