// InputFrontEnd: PxG::inputs, the ordered registry of the engine's input managers. It updates them
// once per step before anything reads input, passes focus changes on, and resets them on a state
// switch so a new state starts with everything released. Before each update it lets the platform's
// input relay deliver the edges it held for this step. The list owns its managers; destroy()
// destroys them but keeps the entries.
#pragma once

#include <vector>

#include "px/PxFrontEnds.h"
#include "px/input/IPxInputManager.h"
#include "runtime/ClassInfo.h"

namespace px {

class InputFrontEnd : public PxInputFrontEndBase {
    RT_CLASS(InputFrontEnd)
public:
    InputFrontEnd() = default;

    // In order of addition; no two share a class name (package left out). Entries are rt::Objects
    // implementing IPxInputManager; read it, change it through add and replace.
    std::vector<rt::Ref<rt::Object>> list;
    bool resetOnStateSwitch = true;

    // Appends the manager unless one of the same class name is listed; returns it either way (held,
    // so a refused manager made with `new` stays alive for the caller).
    template <class T>
    rt::Ref<T> add(rt::Ref<T> input) {
        addInput(input.get());
        return input;
    }
    rt::Object* addInput(rt::Object* input);
    // Puts newInput in oldInput's place (oldInput is not destroyed); null when oldInput is not listed.
    template <class T>
    rt::Ref<T> replace(T* oldInput, rt::Ref<T> newInput) {
        return replaceInput(oldInput, newInput.get()) ? newInput : nullptr;
    }
    rt::Object* replaceInput(rt::Object* oldInput, rt::Object* newInput);

    void reset() override;
    void update() override;
    void onFocus() override;
    void onFocusLost() override;
    void onStateSwitch() override;
    // Destroys every listed manager; the entries stay.
    void destroy();

    // The manager interface of an entry (null for an object that does not implement it).
    static IPxInputManager* managerOf(rt::Object* entry);

private:
    template <class F>
    void forEach(F&& call);
};

}  // namespace px
