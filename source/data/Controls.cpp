// Controls: the 28 actions, key and button binding, devices, copying and display names. The
// registration for scripts is in Controls.bind.cpp.
#include "source/data/Controls.h"

#include <algorithm>

#include "px/PxG.h"
#include "px/input/PxInput.h"
#include "px/input/actions/PxActionManager.h"
#include "px/input/gamepad/PxGamepadInputID.h"
#include "px/input/keyboard/PxKey.h"
#include "px/system/frontEnds/InputFrontEnd.h"
#include "runtime/Exception.h"
#include "runtime/Text.h"
#include "source/data/ClientPrefs.h"
#include "source/data/PlayerSettings.h"

namespace game {

namespace {

namespace S = px::InputState;
using ID = px::PxGamepadInputID;

struct ActionRow {
    Controls::Action Controls::*field;
    const char* name;
};

// Declaration order, which is also the order of `digitalActions`.
const ActionRow kActions[] = {
    {&Controls::_ui_up, "ui_up"},
    {&Controls::_ui_left, "ui_left"},
    {&Controls::_ui_right, "ui_right"},
    {&Controls::_ui_down, "ui_down"},
    {&Controls::_ui_upP, "ui_up-press"},
    {&Controls::_ui_leftP, "ui_left-press"},
    {&Controls::_ui_rightP, "ui_right-press"},
    {&Controls::_ui_downP, "ui_down-press"},
    {&Controls::_ui_upR, "ui_up-release"},
    {&Controls::_ui_leftR, "ui_left-release"},
    {&Controls::_ui_rightR, "ui_right-release"},
    {&Controls::_ui_downR, "ui_down-release"},
    {&Controls::_note_up, "note_up"},
    {&Controls::_note_left, "note_left"},
    {&Controls::_note_right, "note_right"},
    {&Controls::_note_down, "note_down"},
    {&Controls::_note_upP, "note_up-press"},
    {&Controls::_note_leftP, "note_left-press"},
    {&Controls::_note_rightP, "note_right-press"},
    {&Controls::_note_downP, "note_down-press"},
    {&Controls::_note_upR, "note_up-release"},
    {&Controls::_note_leftR, "note_left-release"},
    {&Controls::_note_rightR, "note_right-release"},
    {&Controls::_note_downR, "note_down-release"},
    {&Controls::_accept, "accept"},
    {&Controls::_back, "back"},
    {&Controls::_pause, "pause"},
    {&Controls::_reset, "reset"},
};

// A direction's three actions (held, press, release); the others have their one action first.
struct ControlActions {
    // held is set for every control; press and release are either both set or both null, and
    // boundActions tests press alone to tell the two shapes apart.
    Controls::Action Controls::*held;
    Controls::Action Controls::*press;
    Controls::Action Controls::*release;
};

// PAUSE leaves the switch by break so that every path ends in a return; a value outside the enum
// matches no case and gets the pause action too.
ControlActions actionsOf(Control control) {
    switch (control) {
        case Control::UI_UP:
            return {&Controls::_ui_up, &Controls::_ui_upP, &Controls::_ui_upR};
        case Control::UI_LEFT:
            return {&Controls::_ui_left, &Controls::_ui_leftP, &Controls::_ui_leftR};
        case Control::UI_RIGHT:
            return {&Controls::_ui_right, &Controls::_ui_rightP, &Controls::_ui_rightR};
        case Control::UI_DOWN:
            return {&Controls::_ui_down, &Controls::_ui_downP, &Controls::_ui_downR};
        case Control::NOTE_UP:
            return {&Controls::_note_up, &Controls::_note_upP, &Controls::_note_upR};
        case Control::NOTE_LEFT:
            return {&Controls::_note_left, &Controls::_note_leftP, &Controls::_note_leftR};
        case Control::NOTE_RIGHT:
            return {&Controls::_note_right, &Controls::_note_rightP, &Controls::_note_rightR};
        case Control::NOTE_DOWN:
            return {&Controls::_note_down, &Controls::_note_downP, &Controls::_note_downR};
        case Control::RESET:
            return {&Controls::_reset, nullptr, nullptr};
        case Control::ACCEPT:
            return {&Controls::_accept, nullptr, nullptr};
        case Control::BACK:
            return {&Controls::_back, nullptr, nullptr};
        case Control::PAUSE:
            break;
    }
    return {&Controls::_pause, nullptr, nullptr};
}

// The rows a scheme binds, in order: the control, its "Solo" key-bind name, the Duo keys (letter
// half, arrow half).
struct SchemeRow {
    Control control;
    // The key into ClientPrefs::keyBinds, read for the Solo scheme only; Duo ignores it and takes
    // one of the two lists below.
    const char* bindName;
    std::vector<int32_t> letters;
    std::vector<int32_t> arrows;
};

// Built on the first call and kept for the run, so the reference stays valid. Direction keys
// repeat between menu and notes: 87 is in both UI_UP and NOTE_UP, so one key drives both controls.
const std::vector<SchemeRow>& schemeRows() {
    static const std::vector<SchemeRow> rows = {
        {Control::UI_UP, "ui_up", {87}, {38}},         {Control::UI_DOWN, "ui_down", {83}, {40}},
        {Control::UI_LEFT, "ui_left", {65}, {37}},     {Control::UI_RIGHT, "ui_right", {68}, {39}},
        {Control::NOTE_UP, "note_up", {87}, {38}},     {Control::NOTE_DOWN, "note_down", {83}, {40}},
        {Control::NOTE_LEFT, "note_left", {65}, {37}}, {Control::NOTE_RIGHT, "note_right", {68}, {39}},
        {Control::ACCEPT, "accept", {71, 90}, {79}},   {Control::BACK, "back", {72, 88}, {80}},
        {Control::PAUSE, "pause", {49}, {13}},         {Control::RESET, "reset", {82}, {8}},
    };
    return rows;
}

bool listed(const std::vector<int32_t>& codes, int32_t code) {
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

// Takes every input the test picks out of the action, last to first, without destroying it.
template <class Pick>
void removeInputs(px::PxActionDigital* action, Pick pick) {
    if (!action) rt::throwError(rt::kNullObjectReference);
    // Walking from the end keeps the indexes still to be visited valid, since taking an input out
    // of the list moves only the ones after it. With a match at 1 of three inputs, the last one
    // moves to 1 and index 0 comes next.
    for (size_t i = action->inputs.size(); i-- > 0;) {
        if (i < action->inputs.size() && pick(*action->inputs[i])) action->remove(action->inputs[i].get());
    }
}

}  // namespace

// ---- construction and properties

void Controls::destroy() {
    // The check comes before the base class's destroy and concerns only the set player 1 is using;
    // player1 is tested first because it may be null.
    if (PlayerSettings::player1 && PlayerSettings::player1->controls.get() == this) px::PxG::refuseEndingInput(this, true);
    px::PxActionSet::destroy();
}

// Every action is made, stored in its field and added before a scheme is bound, because addKeys
// refuses a null action. The keys of byName are read back from the actions themselves, and reset
// is false since new actions have no keyboard inputs to clear.
Controls::Controls(const std::string& name, KeyboardScheme scheme) : px::PxActionSet(name) {
    for (const ActionRow& row : kActions) {
        Action action = rt::make<px::PxActionDigital>(row.name);
        this->*row.field = action;
        add(action.get());
    }
    for (const auto& action : digitalActions) byName[action->name] = action;
    setKeyboardScheme(scheme, false);
}

// find is used so that asking for an unknown name does not add an entry. An unknown name and an
// entry holding null both end in the null-object error instead of reading as not pressed.
bool Controls::checkByName(const std::string& name) {
    auto it = byName.find(name);
    if (it == byName.end() || !it->second) rt::throwError(rt::kNullObjectReference);
    return it->second->check();
}

px::PxActionDigital* Controls::getActionFromControl(Control control) const {
    return (this->*actionsOf(control).held).get();
}

// Decides which trigger each action of a control gets; bindKeys, bindButtons and their unbind
// counterparts all go through it. UI_LEFT gives _ui_left with PRESSED, _ui_leftP with JUST_PRESSED
// and _ui_leftR with JUST_RELEASED, while ACCEPT gives _accept with JUST_PRESSED alone. The
// pointers are borrowed from the fields.
std::vector<std::pair<px::PxActionDigital*, int32_t>> Controls::boundActions(Control control) const {
    ControlActions a = actionsOf(control);
    if (!a.press) return {{(this->*a.held).get(), S::JUST_PRESSED}};
    return {{(this->*a.held).get(), S::PRESSED},
            {(this->*a.press).get(), S::JUST_PRESSED},
            {(this->*a.release).get(), S::JUST_RELEASED}};
}

void Controls::forEachBound(Control control, const std::function<void(px::PxActionDigital*, int32_t)>& func) const {
    for (auto& [action, state] : boundActions(control)) func(action, state);
}

void Controls::update() {
    px::PxActionSet::update();
}

void Controls::init() {
    auto* inputs = dynamic_cast<px::InputFrontEnd*>(px::PxG::inputs.get());
    if (inputs) inputs->add(rt::make<px::PxActionManager>());
}

// ---- keyboard schemes and key binding

void Controls::setKeyboardScheme(KeyboardScheme scheme, bool reset) {
    // Clearing comes first, as afterwards it would take out the keys just bound. Without reset the
    // new keys join the old ones.
    if (reset) removeKeyboard();
    keyboardScheme = scheme;
    if (scheme.kind != KeyboardScheme::Solo && scheme.kind != KeyboardScheme::Duo) return;
    for (const SchemeRow& row : schemeRows()) {
        if (scheme.kind == KeyboardScheme::Duo) {
            bindKeys(row.control, scheme.letters ? row.letters : row.arrows);
            continue;
        }
        // Solo keys are read at the time of the call, so a later change to keyBinds does not reach
        // this set until the scheme is applied again. A bind name the map lacks leaves that
        // control as it is.
        const rt::Value* keys = ClientPrefs::keyBinds ? ClientPrefs::keyBinds->find(rt::Value(row.bindName)) : nullptr;
        if (keys) bindKeys(row.control, ClientPrefs::keyCodes(*keys));
    }
}

// Changes the recorded scheme only and binds no key; copyFrom calls it after adding the inputs.
// None merged with Solo gives Solo, but Solo merged with Solo gives custom, because only None
// counts as having no keys yet.
void Controls::mergeKeyboardScheme(KeyboardScheme scheme) {
    if (scheme.kind == KeyboardScheme::None) return;
    keyboardScheme = keyboardScheme.kind == KeyboardScheme::None ? scheme : KeyboardScheme::custom();
}

void Controls::removeKeyboard() {
    for (const auto& action : digitalActions) {
        removeInputs(action.get(),
                     [](const px::PxActionInput& in) { return in.device == px::PxInputDevice::KEYBOARD; });
    }
}

// Each key is added once per bound action: 65 on UI_LEFT makes three inputs, while 71 and 90 on
// ACCEPT make two inputs on one action.
void Controls::bindKeys(Control control, const std::vector<int32_t>& keys) {
    for (auto& [action, state] : boundActions(control)) addKeys(action, keys, state);
}

// The trigger state goes unused: an input is taken out when its key code matches, whatever trigger
// it was bound with.
void Controls::unbindKeys(Control control, const std::vector<int32_t>& keys) {
    for (auto& [action, state] : boundActions(control)) removeKeys(action, keys);
}

void Controls::addKeys(px::PxActionDigital* action, const std::vector<int32_t>& keys, int32_t state) {
    if (!action) rt::throwError(rt::kNullObjectReference);
    for (int32_t key : keys) {
        // -1 marks an empty bind slot, so {65, -1} adds one input.
        if (key != -1) action->addKey(key, state);
    }
}

void Controls::removeKeys(px::PxActionDigital* action, const std::vector<int32_t>& keys) {
    removeInputs(action, [&keys](const px::PxActionInput& in) {
        // The device is tested along with the code because keys and gamepad buttons share one
        // number field, inputID, where a button may have the same number as a key.
        return in.device == px::PxInputDevice::KEYBOARD && listed(keys, in.inputID);
    });
}

// ---- gamepads, devices and copying

const Controls::ButtonMap& Controls::defaultButtons() {
    // Controls share buttons: START is listed for both ACCEPT and PAUSE, and A for both ACCEPT and
    // NOTE_DOWN, so one press can trigger several controls.
    static const ButtonMap map = {
        {Control::UI_UP, {ID::DPAD_UP, ID::LEFT_STICK_DIGITAL_UP}},
        {Control::UI_LEFT, {ID::DPAD_LEFT, ID::LEFT_STICK_DIGITAL_LEFT}},
        {Control::UI_RIGHT, {ID::DPAD_RIGHT, ID::LEFT_STICK_DIGITAL_RIGHT}},
        {Control::UI_DOWN, {ID::DPAD_DOWN, ID::LEFT_STICK_DIGITAL_DOWN}},
        {Control::NOTE_UP, {ID::DPAD_UP, ID::LEFT_STICK_DIGITAL_UP, ID::RIGHT_STICK_DIGITAL_UP, ID::Y}},
        {Control::NOTE_LEFT, {ID::DPAD_LEFT, ID::LEFT_STICK_DIGITAL_LEFT, ID::RIGHT_STICK_DIGITAL_LEFT, ID::X}},
        {Control::NOTE_RIGHT, {ID::DPAD_RIGHT, ID::LEFT_STICK_DIGITAL_RIGHT, ID::RIGHT_STICK_DIGITAL_RIGHT, ID::B}},
        {Control::NOTE_DOWN, {ID::DPAD_DOWN, ID::LEFT_STICK_DIGITAL_DOWN, ID::RIGHT_STICK_DIGITAL_DOWN, ID::A}},
        {Control::RESET, {ID::LEFT_STICK_CLICK}},
        {Control::ACCEPT, {ID::A, ID::START}},
        {Control::BACK, {ID::B}},
        {Control::PAUSE, {ID::START}},
    };
    return map;
}

void Controls::addGamepad(int32_t id, const ButtonMap& buttons) {
    gamepadsAdded.push_back(id);
    for (const auto& [control, ids] : buttons) bindButtons(control, id, ids);
}

void Controls::addDefaultGamepad(int32_t id) {
    addGamepad(id, defaultButtons());
}

// Inputs leave every action in digitalActions first, then one entry equal to the id leaves
// gamepadsAdded; an id that is not recorded there leaves the list alone.
void Controls::removeGamepad(int32_t id) {
    for (const auto& action : digitalActions) {
        removeInputs(action.get(), [id](const px::PxActionInput& in) {
            return in.device == px::PxInputDevice::GAMEPAD && (id == px::PxInputDeviceID::ALL || in.deviceID == id);
        });
    }
    auto it = std::find(gamepadsAdded.begin(), gamepadsAdded.end(), id);
    if (it != gamepadsAdded.end()) gamepadsAdded.erase(it);
}

void Controls::bindButtons(Control control, int32_t id, const std::vector<int32_t>& buttons) {
    for (auto& [action, state] : boundActions(control)) addButtons(action, buttons, state, id);
}

void Controls::unbindButtons(Control control, int32_t id, const std::vector<int32_t>& buttons) {
    for (auto& [action, state] : boundActions(control)) removeButtons(action, id, buttons);
}

void Controls::addButtons(px::PxActionDigital* action, const std::vector<int32_t>& buttons, int32_t state, int32_t id) {
    if (!action) rt::throwError(rt::kNullObjectReference);
    for (int32_t button : buttons) action->addGamepad(button, state, id);
}

void Controls::removeButtons(px::PxActionDigital* action, int32_t id, const std::vector<int32_t>& buttons) {
    removeInputs(action, [id, &buttons](const px::PxActionInput& in) {
        // Matching through isGamepad means that ALL takes the listed buttons from every gamepad,
        // while another id touches that gamepad's inputs alone.
        return isGamepad(&in, id) && listed(buttons, in.inputID);
    });
}

// ALL in the query matches every gamepad input. Otherwise the two ids must be equal, so an input
// stored with ALL is not matched by a query for one particular gamepad.
bool Controls::isGamepad(const px::PxActionInput* input, int32_t id) {
    if (!input) rt::throwError(rt::kNullObjectReference);
    return input->device == px::PxInputDevice::GAMEPAD && (id == px::PxInputDeviceID::ALL || input->deviceID == id);
}

bool Controls::isDevice(const px::PxActionInput* input, Device device) {
    if (!input) rt::throwError(rt::kNullObjectReference);
    if (device.kind == Device::Keys) return input->device == px::PxInputDevice::KEYBOARD;
    return isGamepad(input, device.id);
}

void Controls::removeDevice(Device device) {
    if (device.kind == Device::Keys) {
        // Goes through the scheme instead of calling removeKeyboard directly, so that the recorded
        // keyboardScheme becomes none as well.
        setKeyboardScheme(KeyboardScheme::none());
    } else {
        removeGamepad(device.id);
    }
}

// Actions are paired by name, and a name this set lacks is skipped. The records are updated after
// the inputs and follow what was copied: no device brings the gamepad ids and the scheme, a
// Gamepad its id only, Keys the scheme only.
void Controls::copyFrom(Controls* source, std::optional<Device> device) {
    if (!source) rt::throwError(rt::kNullObjectReference);
    for (const auto& [name, action] : source->byName) {
        auto mine = byName.find(name);
        if (mine == byName.end() || !action) continue;
        // A copy of the list: copying from this very set appends nothing new but must not walk
        // a list that grows.
        std::vector<rt::Ref<px::PxActionInput>> inputs = action->inputs;
        for (const auto& input : inputs) {
            if (!device || isDevice(input.get(), *device)) mine->second->addGenericInput(input);
        }
    }
    if (!device) {
        std::vector<int32_t> ids = source->gamepadsAdded;
        for (int32_t id : ids) {
            // Ids already recorded are not repeated: {0} copying from {0, 1} ends as {0, 1}.
            if (!listed(gamepadsAdded, id)) gamepadsAdded.push_back(id);
        }
        mergeKeyboardScheme(source->keyboardScheme);
    } else if (device->kind == Device::Gamepad) {
        gamepadsAdded.push_back(device->id);
    } else {
        mergeKeyboardScheme(source->keyboardScheme);
    }
}

void Controls::copyTo(Controls* target, std::optional<Device> device) {
    if (!target) rt::throwError(rt::kNullObjectReference);
    // The target was tested above because copyFrom checks its source, not the object it is called
    // on.
    target->copyFrom(this, device);
}

void Controls::replaceBinding(Control control, Device device, std::optional<int32_t> toAdd,
                              std::optional<int32_t> toRemove) {
    // Equal optionals, both empty or both holding the same code, mean there is nothing to change.
    // Otherwise the old code goes before the new one is added, and an empty side is skipped:
    // toRemove 65 with toAdd 37 swaps the key, toRemove 65 alone just unbinds it.
    if (toAdd == toRemove) return;
    if (device.kind == Device::Keys) {
        if (toRemove) unbindKeys(control, {*toRemove});
        if (toAdd) bindKeys(control, {*toAdd});
    } else {
        if (toRemove) unbindButtons(control, device.id, {*toRemove});
        if (toAdd) bindButtons(control, device.id, {*toAdd});
    }
}

// ---- queries and display names

std::vector<int32_t> Controls::getInputsFor(Control control, Device device, std::vector<int32_t> list) const {
    // Only the control's first action is read: bindKeys and bindButtons give all three actions of
    // a direction the same codes, so reading the others too would list each code three times. The
    // gamepad id below must be equal; ALL is no wildcard here, as it is in isGamepad.
    px::PxActionDigital* action = getActionFromControl(control);
    for (const auto& input : action->inputs) {
        // Keyboard inputs carry the first-active gamepad id too; a gamepad query must not list
        // their key codes as buttons.
        bool wanted = device.kind == Device::Keys
                          ? input->device == px::PxInputDevice::KEYBOARD
                          : input->device == px::PxInputDevice::GAMEPAD && input->deviceID == device.id;
        if (wanted) list.push_back(input->inputID);
    }
    return list;
}

std::string Controls::getDialogueName(const px::PxActionDigital* action) {
    // An action without inputs has nothing to name, so it is refused like null; this also keeps
    // front() off an empty list. The first input alone decides the name.
    if (!action || action->inputs.empty()) rt::throwError(rt::kNullObjectReference);
    const px::PxActionInput& input = *action->inputs.front();
    // A code the map lacks shows as the word null instead of failing, so a key without a name
    // reads [null].
    auto nameIn = [](const std::unordered_map<int32_t, std::string>& names, int32_t code) {
        auto it = names.find(code);
        return it == names.end() ? std::string("null") : it->second;
    };
    switch (input.device) {
        case px::PxInputDevice::KEYBOARD:
            return "[" + nameIn(px::PxKey::toStringMap(), input.inputID) + "]";
        case px::PxInputDevice::GAMEPAD:
            return "(" + nameIn(px::PxGamepadInputID::toStringMap(), input.inputID) + ")";
        default:
            throw rt::Exception(rt::Value("unhandled device: " + px::toString(input.device)));
    }
}

// The token is raised to upper case to match the registered names, so "accept" finds ACCEPT at
// index 9. The cast back to Control holds because the names are registered in the enum's order,
// which starts at 0 without gaps. The error shows the token as it was given.
std::string Controls::getDialogueNameFromToken(const std::string& token) const {
    std::string upper = rt::toUpperAscii(token);
    int32_t index = rt::EnumTraits<Control>::info().indexOf(upper);
    if (index < 0) rt::throwError("No such control: " + token);
    return getDialogueName(getActionFromControl(static_cast<Control>(index)));
}

}  // namespace game
