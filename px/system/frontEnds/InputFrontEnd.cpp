// InputFrontEnd: registration rules and the per-step walks over the input managers.
#include "px/system/frontEnds/InputFrontEnd.h"

#include <algorithm>
#include <utility>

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
    listAtEnd(input);
    return input;
}

rt::Object* InputFrontEnd::replaceInput(rt::Object* oldInput, rt::Object* newInput) {
    const auto at =
        std::find_if(list.begin(), list.end(), [&](const auto& listed) { return listed.get() == oldInput; });
    if (at == list.end()) return nullptr;
    ScriptEntry* entry = scriptEntryOf(oldInput);
    if (!entry && rt::WorkOwner::running())
        rt::throwError("Cannot replace the game's own input (" + rt::errorName(rt::Value(oldInput)) +
                       "): the player would have no key to pause or leave with");
    const size_t index = size_t(at - list.begin());
    std::unique_ptr<ScriptEntry> hung;
    if (!hangFor(newInput, hung)) return nullptr;
    if (entry) std::erase_if(scriptEntries_, [entry](const auto& e) { return e.get() == entry; });
    list[index] = newInput;
    if (hung) scriptEntries_.push_back(std::move(hung));
    return newInput;
}

void InputFrontEnd::listAtEnd(rt::Object* input) {
    std::unique_ptr<ScriptEntry> hung;
    if (!hangFor(input, hung)) return;
    list.emplace_back(input);
    if (hung) scriptEntries_.push_back(std::move(hung));
}

bool InputFrontEnd::hangFor(rt::Object* input, std::unique_ptr<ScriptEntry>& hung) {
    rt::WorkOwner* owner = rt::WorkOwner::current();
    if (!owner) return true;
    hung = std::make_unique<ScriptEntry>(*this, input);
    return hung->hangOn(owner);  // raises when the game's bound refuses one more
}

InputFrontEnd::ScriptEntry* InputFrontEnd::scriptEntryOf(const rt::Object* input) const {
    for (const auto& entry : scriptEntries_)
        if (entry->input() == input) return entry.get();
    return nullptr;
}

void InputFrontEnd::dropScriptEntry(ScriptEntry* entry) noexcept {
    rt::Object* input = entry->input();
    std::erase_if(scriptEntries_, [entry](const auto& e) { return e.get() == entry; });
    if (walking_ > 0) {
        leaving_.push_back(input);
        return;
    }
    takeOut(input);
}

void InputFrontEnd::takeOut(const rt::Object* input) noexcept {
    const auto at = std::find_if(list.begin(), list.end(), [&](const auto& listed) { return listed.get() == input; });
    if (at == list.end()) return;
    rt::Ref<rt::Object> keep = *at;  // the list may hold the last reference; freed once it is whole
    list.erase(at);
}

// The length is read afresh each step, so a manager may add another while it is called; the
// entry is held while it runs, so it may also replace itself. A script's entry let go of meanwhile
// (its script stopped inside the walk) is passed over and taken out once the last walk ends.
template <class F>
void InputFrontEnd::forEach(F&& call) {
    struct Walk {
        InputFrontEnd& front;
        explicit Walk(InputFrontEnd& f) : front(f) { ++front.walking_; }
        ~Walk() {
            if (--front.walking_ > 0) return;
            for (const rt::Object* input : std::exchange(front.leaving_, {})) front.takeOut(input);
        }
    } walk(*this);
    for (size_t i = 0; i < list.size(); ++i) {
        rt::Ref<rt::Object> entry = list[i];
        if (std::find(leaving_.begin(), leaving_.end(), entry.get()) != leaving_.end()) continue;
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
