// InputFrontEnd: PxG::inputs, the ordered registry of the engine's input managers. It updates them
// once per step before anything reads input, passes focus changes on, and resets them on a state
// switch so a new state starts with everything released. Before each update it lets the platform's
// input relay deliver the edges it held for this step. The list owns its managers; destroy()
// destroys them but keeps the entries.
//
// What the list holds is the game's own unless a script listed it: a manager added or put in place
// while a script runs hangs in that script's name (rt::Hanging) and leaves the list when the script
// stops (its session's end), so nothing a script lists outlives it. The game's own managers (its
// keyboard, mouse, touches, gamepads, the players' actions) are never replaced by a script.
#pragma once

#include <memory>
#include <vector>

#include "px/PxFrontEnds.h"
#include "px/input/IPxInputManager.h"
#include "runtime/ClassInfo.h"
#include "runtime/WorkOwner.h"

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
    // While a script runs, one of the game's own managers is refused (an error).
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
    // An entry a script listed, hung in its name; let go of, it leaves the list.
    class ScriptEntry final : public rt::Hanging {
    public:
        ScriptEntry(InputFrontEnd& front, rt::Object* input) : front_(front), input_(input) {}
        rt::Object* input() const noexcept { return input_; }

    protected:
        void letGo() noexcept override { front_.dropScriptEntry(this); }

    private:
        InputFrontEnd& front_;
        rt::Object* input_;
    };

    template <class F>
    void forEach(F&& call);
    // Lists `input` last, in the name of the script running now, if any (a stopped one lists nothing).
    void listAtEnd(rt::Object* input);
    // The entry `input` hangs by when a script runs now (`hung`); false when that script has
    // stopped. Raises when the game's bound refuses one more.
    bool hangFor(rt::Object* input, std::unique_ptr<ScriptEntry>& hung);
    // The script entry of a listed manager, or null for the game's own.
    ScriptEntry* scriptEntryOf(const rt::Object* input) const;
    // Its script stopped: the entry leaves the list (after the walks running now).
    void dropScriptEntry(ScriptEntry* entry) noexcept;
    void takeOut(const rt::Object* input) noexcept;

    std::vector<std::unique_ptr<ScriptEntry>> scriptEntries_;
    // Walks running now, and the managers of entries let go of meanwhile, passed over until they end.
    int32_t walking_ = 0;
    std::vector<const rt::Object*> leaving_;
};

}  // namespace px
