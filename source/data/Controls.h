// Controls: one player's set of game actions: 28 on/off actions, for each of the four menu and
// four note directions one held ("ui_up"), one pressed-this-step ("ui_up-press") and one
// released-this-step ("ui_up-release") action, and accept, back, pause and reset, true in the step
// their key or button goes down. Keys are bound by keyboard scheme or one by one, gamepad buttons
// by a button map; screens read the Bool properties (`get_NOTE_LEFT_P()`, by name "NOTE_LEFT_P").
// The set owns its actions; the actions own their inputs, which copying shares between sets.
//
// Index: construction and properties; keyboard schemes and key binding; gamepads, devices and
// copying; queries and display names.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "px/input/actions/PxActionSet.h"
#include "source/data/Control.h"
#include "source/data/Device.h"
#include "source/data/KeyboardScheme.h"

namespace game {

class Controls : public px::PxActionSet {
    RT_CLASS(Controls)
public:
    using Action = rt::Ref<px::PxActionDigital>;
    // Control -> the buttons bound to it, in map order.
    using ButtonMap = std::vector<std::pair<Control, std::vector<int32_t>>>;

    explicit Controls(const std::string& name = "", KeyboardScheme scheme = KeyboardScheme::none());

    Action _ui_up, _ui_left, _ui_right, _ui_down;
    Action _ui_upP, _ui_leftP, _ui_rightP, _ui_downP;
    Action _ui_upR, _ui_leftR, _ui_rightR, _ui_downR;
    Action _note_up, _note_left, _note_right, _note_down;
    Action _note_upP, _note_leftP, _note_rightP, _note_downP;
    Action _note_upR, _note_leftR, _note_rightR, _note_downR;
    Action _accept, _back, _pause, _reset;
    // Every action under its action name ("ui_up-press").
    std::unordered_map<std::string, Action> byName;
    // Gamepad ids given to this set, in the order added (repeats allowed).
    std::vector<int32_t> gamepadsAdded;
    KeyboardScheme keyboardScheme;

    // The player's controls are the game's own input: a script's destroy of them is refused
    // (PxG::refuseEndingInput), any other set's goes on.
    void destroy() override;

    // ---- properties: the action's check in this step
    bool get_UI_UP() { return _ui_up->check(); }
    bool get_UI_LEFT() { return _ui_left->check(); }
    bool get_UI_RIGHT() { return _ui_right->check(); }
    bool get_UI_DOWN() { return _ui_down->check(); }
    bool get_UI_UP_P() { return _ui_upP->check(); }
    bool get_UI_LEFT_P() { return _ui_leftP->check(); }
    bool get_UI_RIGHT_P() { return _ui_rightP->check(); }
    bool get_UI_DOWN_P() { return _ui_downP->check(); }
    bool get_UI_UP_R() { return _ui_upR->check(); }
    bool get_UI_LEFT_R() { return _ui_leftR->check(); }
    bool get_UI_RIGHT_R() { return _ui_rightR->check(); }
    bool get_UI_DOWN_R() { return _ui_downR->check(); }
    bool get_NOTE_UP() { return _note_up->check(); }
    bool get_NOTE_LEFT() { return _note_left->check(); }
    bool get_NOTE_RIGHT() { return _note_right->check(); }
    bool get_NOTE_DOWN() { return _note_down->check(); }
    bool get_NOTE_UP_P() { return _note_upP->check(); }
    bool get_NOTE_LEFT_P() { return _note_leftP->check(); }
    bool get_NOTE_RIGHT_P() { return _note_rightP->check(); }
    bool get_NOTE_DOWN_P() { return _note_downP->check(); }
    bool get_NOTE_UP_R() { return _note_upR->check(); }
    bool get_NOTE_LEFT_R() { return _note_leftR->check(); }
    bool get_NOTE_RIGHT_R() { return _note_rightR->check(); }
    bool get_NOTE_DOWN_R() { return _note_downR->check(); }
    bool get_ACCEPT() { return _accept->check(); }
    bool get_BACK() { return _back->check(); }
    bool get_PAUSE() { return _pause->check(); }
    bool get_RESET() { return _reset->check(); }

    // The check of the action with that action name; raises "Null Object Reference" for others.
    bool checkByName(const std::string& name);
    // A direction's held action, or the one action of accept, back, pause and reset.
    px::PxActionDigital* getActionFromControl(Control control) const;
    // Each action the control covers with the trigger its inputs carry: held (pressed), then
    // "-press" (just pressed), then "-release" (just released); one just-pressed action otherwise.
    void forEachBound(Control control, const std::function<void(px::PxActionDigital*, int32_t)>& func) const;
    void update() override;
    // Makes an action manager and adds it to PxG::inputs (a second call adds none).
    static void init();

    // ---- keyboard schemes and key binding
    void setKeyboardScheme(KeyboardScheme scheme, bool reset = true);
    void mergeKeyboardScheme(KeyboardScheme scheme);
    // Every keyboard input out of every action (not destroyed); the label stays.
    void removeKeyboard();
    // -1 is skipped; nothing checks for duplicates.
    void bindKeys(Control control, const std::vector<int32_t>& keys);
    void unbindKeys(Control control, const std::vector<int32_t>& keys);
    static void addKeys(px::PxActionDigital* action, const std::vector<int32_t>& keys, int32_t state);
    static void removeKeys(px::PxActionDigital* action, const std::vector<int32_t>& keys);

    // ---- gamepads, devices and copying
    void addGamepad(int32_t id, const ButtonMap& buttons);
    void addGamepadLiteral(int32_t id, const ButtonMap& buttons) { addGamepad(id, buttons); }
    void addDefaultGamepad(int32_t id);
    // Every input of that gamepad (-1: of every gamepad) out, and one entry of gamepadsAdded.
    void removeGamepad(int32_t id = px::PxInputDeviceID::ALL);
    void bindButtons(Control control, int32_t id, const std::vector<int32_t>& buttons);
    void unbindButtons(Control control, int32_t id, const std::vector<int32_t>& buttons);
    static void addButtons(px::PxActionDigital* action, const std::vector<int32_t>& buttons, int32_t state, int32_t id);
    static void removeButtons(px::PxActionDigital* action, int32_t id, const std::vector<int32_t>& buttons);
    // A gamepad input bound with that id (-1: with any id).
    static bool isGamepad(const px::PxActionInput* input, int32_t id);
    static bool isDevice(const px::PxActionInput* input, Device device);
    void removeDevice(Device device);
    // Adds the source's inputs (the same objects) to the actions of the same name.
    void copyFrom(Controls* source, std::optional<Device> device = std::nullopt);
    void copyTo(Controls* target, std::optional<Device> device = std::nullopt);
    // Replaces one key or button of a control: removal first, then addition.
    void replaceBinding(Control control, Device device, std::optional<int32_t> toAdd = std::nullopt,
                        std::optional<int32_t> toRemove = std::nullopt);

    // ---- queries and display names
    // The key codes (Keys) or button ids (Gamepad(id), inputs bound with exactly that id) of the
    // control's action, appended to `list` when one is given.
    std::vector<int32_t> getInputsFor(Control control, Device device, std::vector<int32_t> list = {}) const;
    // "[SPACE]" or "(A)" from the action's first input.
    static std::string getDialogueName(const px::PxActionDigital* action);
    // The control named by the token, upper-cased ("accept", "note_left").
    std::string getDialogueNameFromToken(const std::string& token) const;

    // The default button map of a gamepad, in binding order.
    static const ButtonMap& defaultButtons();

private:
    // The actions of one control with their triggers, in forEachBound order.
    std::vector<std::pair<px::PxActionDigital*, int32_t>> boundActions(Control control) const;
};

}  // namespace game
