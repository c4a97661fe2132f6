// PxKeyManager: key events, the per-step ageing and the key queries; the by-name table at the end.
#include "px/input/PxKeyManager.h"

#include "px/PxG.h"
#include "px/input/PxBaseKeyList.h"
#include "runtime/Bind.h"

namespace px {

namespace {

// An element of an array of codes as a code (absent counts as 0).
int32_t codeOf(const rt::Value& v) {
    return v.isNull() ? 0 : v.asInt();
}

}  // namespace

// Subclass members do not exist yet while this runs and _keyListArray is still empty, so the
// factory should do no more with the manager than store it. Keys can be added afterwards because
// the lists look at the manager at each read and keep no copy of its keys.
PxKeyManager::PxKeyManager(const KeyListFactory& createKeyList) {
    preventDefaultKeys = rt::make<rt::Array>();
    enabled = true;
    // The direction comes from which listener fired, passed on as the bool; the event itself is
    // not asked whether the key went down or up.
    listeners_.add(app::KeyboardEvent::KEY_DOWN, [this](app::Event& e) { onKeyEvent(e, true); });
    listeners_.add(app::KeyboardEvent::KEY_UP, [this](app::Event& e) { onKeyEvent(e, false); });
    pressed = createKeyList(InputState::PRESSED, this);
    released = createKeyList(InputState::RELEASED, this);
    justPressed = createKeyList(InputState::JUST_PRESSED, this);
    justReleased = createKeyList(InputState::JUST_RELEASED, this);
}

// Ignores events of another class and hands the rest to the virtual onKeyDown or onKeyUp, so a
// subclass's override sees stage events too.
void PxKeyManager::onKeyEvent(app::Event& e, bool down) {
    auto* key = dynamic_cast<app::KeyboardEvent*>(&e);
    if (!key) return;
    rt::Ref<PxKeyManager> keep(this);  // a listener may drop the last reference meanwhile
    if (down)
        onKeyDown(*key);
    else
        onKeyUp(*key);
}

// ---- queries

bool PxKeyManager::checkStatus(int32_t key, int32_t state) const {
    bool known = state >= InputState::JUST_RELEASED && state <= InputState::JUST_PRESSED;
    // Two codes are wildcards here: -2 asks whether any key is in the state, -1 whether none is.
    // checkStatus(-1, InputState::PRESSED) is therefore true while no key is down. With a state
    // outside -1 to 2 they are looked up like ordinary codes.
    if (known && (key == -2 || key == -1)) {
        // The last branch needs no test of its own, since `known` leaves JUST_PRESSED as the one
        // remaining state.
        const PxBaseKeyList* list = state == InputState::JUST_RELEASED ? justReleased.get()
                                    : state == InputState::RELEASED    ? released.get()
                                    : state == InputState::PRESSED     ? pressed.get()
                                                                       : justPressed.get();
        // The list fields can be written by name, so one may be empty; both wildcards then answer
        // false, including "none".
        if (!list) return false;
        return key == -2 ? list->get_ANY() : list->get_NONE();
    }
    return _keyListMap.count(key) ? checkStatusUnsafe(key, state) : false;
}

bool PxKeyManager::checkStatusUnsafe(int32_t key, int32_t state) const {
    auto it = _keyListMap.find(key);
    // The map's values must not be null: a found entry is dereferenced without a check, unlike the
    // array's entries, which are tested wherever they are walked.
    return it != _keyListMap.end() && it->second->hasState(state);
}

// True as soon as one element matches; a null or empty array gives false. Elements go through
// checkStatus, so the wildcards work inside arrays: one holding -2 matches PRESSED whenever any
// key is down.
bool PxKeyManager::checkKeyArrayState(const rt::Array* keys, int32_t state) const {
    if (!keys) return false;
    for (size_t i = 0; i < keys->items.size(); ++i) {
        if (checkStatus(codeOf(keys->items[i]), state)) return true;
    }
    return false;
}

// Because hasState counts JUST_PRESSED as PRESSED, firstPressed can return a key that went down in
// this step. An input without an ID is reported as 0, so 0 does not mean "none".
int32_t PxKeyManager::firstWith(int32_t state) const {
    for (const auto& input : _keyListArray) {
        if (input && input->hasState(state)) return input->idAsInt();
    }
    return -1;
}

// The vector is a new one, but its inputs are the manager's own, so their states go on changing
// after the call.
std::vector<rt::Ref<PxInput>> PxKeyManager::getIsDown() const {
    std::vector<rt::Ref<PxInput>> down;
    for (const auto& input : _keyListArray) {
        if (input && input->get_pressed()) down.push_back(input);
    }
    return down;
}

// The pointer is borrowed from the map and carries no reference of its own; it must not be kept
// past destroy.
PxInput* PxKeyManager::getKey(int32_t key) const {
    auto it = _keyListMap.find(key);
    return it == _keyListMap.end() ? nullptr : it->second.get();
}

// Compares the event's code with the array and does not look at key states. As an element, -2
// matches any event, while -1 has no special meaning here, unlike in checkStatus. The code comes
// from the virtual resolveKeyCode, so a subclass's translation applies.
bool PxKeyManager::inKeyArray(const rt::Array* keys, app::KeyboardEvent& event) {
    if (!keys) return false;
    int32_t code = resolveKeyCode(event);
    for (const auto& k : keys->items) {
        int32_t c = codeOf(k);
        if (c == code || c == -2) return true;
    }
    return false;
}

// ---- events

void PxKeyManager::onKeyUp(app::KeyboardEvent& event) {
    int32_t code = resolveKeyCode(event);
    // Runs before the `enabled` test, so listed keys have their events stopped even while the
    // manager is disabled and their states stand still.
    handlePreventDefaultKeys(code, event);
    if (enabled) updateKeyStates(code, false);
}

void PxKeyManager::onKeyDown(app::KeyboardEvent& event) {
    int32_t code = resolveKeyCode(event);
    handlePreventDefaultKeys(code, event);
    if (enabled) updateKeyStates(code, true);
}

// A code without an input returns early, so an event can be stopped only for a key this manager
// tracks, even if its code is in the array.
void PxKeyManager::handlePreventDefaultKeys(int32_t keyCode, app::KeyboardEvent& event) {
    PxInput* input = getKey(keyCode);
    if (!input || !preventDefaultKeys) return;
    int32_t id = input->idAsInt();
    for (const auto& k : preventDefaultKeys->items) {
        // Elements that are not numbers are skipped here, whereas codeOf would turn an absent one
        // into key 0 and stop that key's events.
        if (k.isNumber() && k.asInt() == id) {
            event.stopImmediatePropagation();
            event.stopPropagation();
            return;
        }
    }
}

// Codes without an input are ignored. The state moves at once, but the just-state it may start is
// aged by update.
void PxKeyManager::updateKeyStates(int32_t key, bool down) {
    if (PxInput* input = getKey(key)) {
        if (down)
            input->press();
        else
            input->release_();
    }
}

// ---- manager interface

void PxKeyManager::update() {
    // Ageing walks the array while events find their input through the map. An input has to be in
    // both: one missing from the array would take presses but would not be aged.
    for (const auto& input : _keyListArray) {
        if (input) input->update();
    }
}

// Going through release_ turns a held key from 1 to -1 and leaves one that is up at 0. Focus loss
// comes here as well, so keys held at that moment do not stay down when their key-up goes
// elsewhere.
void PxKeyManager::reset() {
    for (const auto& input : _keyListArray) {
        if (input) input->release_();
    }
}

void PxKeyManager::destroy() {
    // Comes before anything is cleared, so that if it throws, the inputs and listeners are still
    // intact.
    PxG::refuseEndingInput(this);
    // The four lists stay in place. With the array empty their ANY reads false and their NONE
    // true.
    _keyListArray.clear();
    _keyListMap.clear();
    // Events after the end would find no inputs; they are not listened to at all.
    listeners_.removeAll();
}

// ---- by name

namespace {

// A missing argument becomes null, which checkKeyArrayState and inKeyArray answer with false.
rt::Array* arrayArg(rt::Args a, size_t i) {
    return i < a.size() ? a[i].array() : nullptr;
}
// A missing number becomes 0. For a state that means RELEASED, so checkStatus called by name with
// just a key asks whether that key is up.
int32_t keyIntArg(rt::Args a, size_t i) {
    return i < a.size() ? codeOf(a[i]) : 0;
}
app::KeyboardEvent* eventArg(rt::Args a, size_t i) {
    return i < a.size() ? dynamic_cast<app::KeyboardEvent*>(a[i].object()) : nullptr;
}

}  // namespace

RT_REGISTER_CLASS(PxKeyManager, "px.input.PxKeyManager", rt::Object) {
    b.field("enabled", &PxKeyManager::enabled);
    // The array may be absent: handlePreventDefaultKeys then returns without stopping any event.
    b.rawField(
        "preventDefaultKeys", [](PxKeyManager& m) { return rt::Value(m.preventDefaultKeys); },
        [](PxKeyManager& m, const rt::Value& v) { m.preventDefaultKeys = v.array(); });
    b.field("pressed", &PxKeyManager::pressed);
    b.field("justPressed", &PxKeyManager::justPressed);
    b.field("released", &PxKeyManager::released);
    b.field("justReleased", &PxKeyManager::justReleased);
    b.rawField(
        "_keyListArray", [](PxKeyManager& m) { return rt::toValue(m._keyListArray); },
        [](PxKeyManager& m, const rt::Value& v) { m._keyListArray = rt::fromValue<std::vector<rt::Ref<PxInput>>>(v); });
    // Built anew from the array at each read and has no setter, so adding or removing entries in
    // the result does not reach the manager. The inputs in it are the real ones.
    b.rawField("_keyListMap", [](PxKeyManager& m) {
        auto map = rt::make<rt::Map>(rt::Map::KeyKind::Int);
        for (const auto& input : m._keyListArray) {
            if (input) map->set(rt::Value(input->idAsInt()), rt::Value(input));
        }
        return rt::Value(map);
    });
    b.rawMethod("anyPressed", [](PxKeyManager& m, rt::Args a) { return rt::Value(m.anyPressed(arrayArg(a, 0))); });
    b.rawMethod("anyJustPressed",
                [](PxKeyManager& m, rt::Args a) { return rt::Value(m.anyJustPressed(arrayArg(a, 0))); });
    b.rawMethod("anyJustReleased",
                [](PxKeyManager& m, rt::Args a) { return rt::Value(m.anyJustReleased(arrayArg(a, 0))); });
    b.method("firstPressed", &PxKeyManager::firstPressed);
    b.method("firstJustPressed", &PxKeyManager::firstJustPressed);
    b.method("firstJustReleased", &PxKeyManager::firstJustReleased);
    b.rawMethod("checkStatus",
                [](PxKeyManager& m, rt::Args a) { return rt::Value(m.checkStatus(keyIntArg(a, 0), keyIntArg(a, 1))); });
    b.rawMethod("checkStatusUnsafe",
                [](PxKeyManager& m, rt::Args a) { return rt::Value(m.checkStatusUnsafe(keyIntArg(a, 0), keyIntArg(a, 1))); });
    b.rawMethod("getIsDown", [](PxKeyManager& m, rt::Args) { return rt::toValue(m.getIsDown()); });
    b.method("destroy", &PxKeyManager::destroy);
    b.method("reset", &PxKeyManager::reset);
    b.method("update", &PxKeyManager::update);
    b.rawMethod("checkKeyArrayState", [](PxKeyManager& m, rt::Args a) {
        return rt::Value(m.checkKeyArrayState(arrayArg(a, 0), keyIntArg(a, 1)));
    });
    // An argument that is not a keyboard event makes the call do nothing and return an empty
    // value; onKeyDown and handlePreventDefaultKeys below behave the same.
    b.rawMethod("onKeyUp", [](PxKeyManager& m, rt::Args a) {
        if (auto* e = eventArg(a, 0)) m.onKeyUp(*e);
        return rt::Value();
    });
    b.rawMethod("onKeyDown", [](PxKeyManager& m, rt::Args a) {
        if (auto* e = eventArg(a, 0)) m.onKeyDown(*e);
        return rt::Value();
    });
    b.rawMethod("handlePreventDefaultKeys", [](PxKeyManager& m, rt::Args a) {
        if (auto* e = eventArg(a, 1)) m.handlePreventDefaultKeys(keyIntArg(a, 0), *e);
        return rt::Value();
    });
    b.rawMethod("inKeyArray", [](PxKeyManager& m, rt::Args a) {
        auto* e = eventArg(a, 1);
        return rt::Value(e ? m.inKeyArray(arrayArg(a, 0), *e) : false);
    });
    b.rawMethod("resolveKeyCode", [](PxKeyManager& m, rt::Args a) {
        auto* e = eventArg(a, 0);
        // The 0 returned without an event looks the same as a key code of 0.
        return rt::Value(e ? m.resolveKeyCode(*e) : 0);
    });
    b.rawMethod("updateKeyStates", [](PxKeyManager& m, rt::Args a) {
        // Without a second argument the key is released, not pressed.
        m.updateKeyStates(keyIntArg(a, 0), a.size() > 1 && a[1].asBool());
        return rt::Value();
    });
    b.method("onFocus", &PxKeyManager::onFocus);
    b.method("onFocusLost", &PxKeyManager::onFocusLost);
    b.rawMethod("getKey", [](PxKeyManager& m, rt::Args a) {
        return rt::Value(static_cast<rt::Object*>(m.getKey(keyIntArg(a, 0))));
    });
}

}  // namespace px
