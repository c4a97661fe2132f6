// InputCallbacks: input polling from scripts.
#include "source/scripting/InputCallbacks.h"

#include <string>

#include "px/PxG.h"
#include "px/input/PxInput.h"
#include "px/input/gamepad/PxGamepad.h"
#include "px/input/gamepad/PxGamepadInputID.h"
#include "px/input/gamepad/PxGamepadManager.h"
#include "px/input/gamepad/lists/PxGamepadButtonList.h"
#include "px/input/keyboard/PxKeyboard.h"
#include "px/input/mouse/PxMouse.h"
#include "px/math/PxPoint.h"
#include "runtime/Path.h"
#include "runtime/Text.h"
#include "source/play/PlayState.h"
#include "source/scripting/LuaArgs.h"
#include "source/scripting/LuaLookup.h"
#include "source/scripting/TavrinLua.h"

namespace game {

using namespace luaargs;
using namespace lualookup;

namespace {

// The states every query here asks for, in the engine's own values so they pass unchanged to
// anyHasState and checkStatus. Helpers that choose between three getters or lists test for the
// first two and take any other value as just released.
constexpr int32_t kJustPressed = px::InputState::JUST_PRESSED;
constexpr int32_t kPressed = px::InputState::PRESSED;
constexpr int32_t kJustReleased = px::InputState::JUST_RELEASED;
constexpr int32_t kSpace = 32;

// A nil or unknown name is not refused: anything but "middle" or "right" falls through to the
// mouse's unsuffixed getters at the end. Names are compared exactly, so "Right" falls through too.
bool mouseButton(const std::optional<std::string>& which, int32_t state) {
    px::PxMouse* mouse = px::PxG::mouse.get();
    if (!mouse) return false;
    std::string b = which.value_or("");
    if (b == "middle") {
        return state == kJustPressed ? mouse->get_justPressedMiddle()
               : state == kPressed   ? mouse->get_pressedMiddle()
                                     : mouse->get_justReleasedMiddle();
    }
    if (b == "right") {
        return state == kJustPressed ? mouse->get_justPressedRight()
               : state == kPressed   ? mouse->get_pressedRight()
                                     : mouse->get_justReleasedRight();
    }
    return state == kJustPressed ? mouse->get_justPressed()
           : state == kPressed   ? mouse->get_pressed()
                                 : mouse->get_justReleased();
}

// A key list's property by the exact key name; nil for a name that is no key.
rt::Value keyByName(const std::string& name, int32_t state) {
    px::PxKeyboard* keys = px::PxG::keys.get();
    // Without a keyboard the answer is nil as well, so a script sees the same result as for an
    // unknown key.
    if (!keys) return {};
    rt::Value list(state == kJustPressed ? keys->justPressed : state == kPressed ? keys->pressed : keys->justReleased);
    if (!rt::hasField(list, name)) return {};
    return rt::getField(list, name, rt::NullMode::Lenient);
}

// The name is upper-cased before the lookup, so "a" and "A" ask for the same input. gamepadButton
// and keyByName take theirs as spelled.
bool anyGamepad(const std::optional<std::string>& name, int32_t state) {
    px::PxGamepadManager* pads = px::PxG::gamepads.get();
    if (!pads) return false;
    int32_t id = px::PxGamepadInputID::fromString(rt::toUpperAscii(name.value_or("")));
    return pads->anyHasState(id, state);
}

bool gamepadButton(int32_t index, const std::string& name, int32_t state) {
    px::PxGamepadManager* pads = px::PxG::gamepads.get();
    // A negative index never reaches getByID; it ends like an unconnected pad, with false.
    px::PxGamepad* pad = pads && index >= 0 ? pads->getByID(index) : nullptr;
    if (!pad) return false;
    rt::Value list(state == kJustPressed ? pad->justPressed : state == kPressed ? pad->pressed : pad->justReleased);
    if (!rt::hasField(list, name)) return false;
    rt::Value v = rt::getField(list, name, rt::NullMode::Lenient);
    // Only a real true counts. Whatever else the list holds under that name gives false, so the
    // script gets a boolean in every case.
    return v.isBool() && v.asBool();
}

double analog(int32_t index, bool leftStick, bool horizontal) {
    px::PxGamepadManager* pads = px::PxG::gamepads.get();
    px::PxGamepad* pad = pads && index >= 0 ? pads->getByID(index) : nullptr;
    // A missing pad reads as 0, which a script cannot tell from a centred stick.
    if (!pad) return 0;
    int32_t stick = leftStick ? px::PxGamepadInputID::LEFT_ANALOG_STICK : px::PxGamepadInputID::RIGHT_ANALOG_STICK;
    return horizontal ? pad->getXAxis(stick) : pad->getYAxis(stick);
}

// The named controls: the note lanes in every state, the menu actions only as just pressed.
bool control(const std::optional<std::string>& name, int32_t state) {
    if (!name) return false;
    const std::string& n = *name;
    // Space is asked of the keyboard directly, outside the player's binds, so it also answers when
    // no PlayState is there, unlike the names below.
    if (n == "space") {
        px::PxKeyboard* keys = px::PxG::keys.get();
        return keys && keys->checkStatus(kSpace, state);
    }
    // Builds the name getControl knows: "left" becomes "NOTE_LEFT_P" when just pressed,
    // "NOTE_LEFT" while held and "NOTE_LEFT_R" when just released.
    std::string action;
    for (const char* lane : {"left", "down", "up", "right"}) {
        if (n != lane) continue;
        action = "NOTE_" + rt::toUpperAscii(lane);
        if (state == kJustPressed) action += "_P";
        if (state == kJustReleased) action += "_R";
    }
    // Menu names carry no suffix, so "accept" becomes "ACCEPT". For the other two states the
    // action stays empty and the result is false, as for an unknown name.
    if (action.empty() && state == kJustPressed) {
        for (const char* menu : {"accept", "back", "pause", "reset"})
            if (n == menu) action = rt::toUpperAscii(menu);
    }
    // The binds are read through the play state, so without one every lane and menu name is false.
    PlayState* s = playState();
    return !action.empty() && s && s->getControl(action);
}

// The position is relative to the camera that cameraFromString picks for the name; with no mouse
// both axes read 0.
double mouseOnCamera(const std::optional<std::string>& camera, bool horizontal) {
    px::PxMouse* mouse = px::PxG::mouse.get();
    if (!mouse) return 0;
    rt::Ref<px::PxPoint> p = mouse->getScreenPosition(TavrinLua::cameraFromString(camera));
    return horizontal ? p->x : p->y;
}

}  // namespace

void InputCallbacks::add(TavrinLua& host) {
    // Each suffix is joined to four callback prefixes in the loop below, giving names such as
    // "keyboardJustPressed". "Released" stands for just released: it is true in the step the key
    // goes up, not for as long as it is up.
    const std::pair<const char*, int32_t> states[] = {
        {"JustPressed", kJustPressed}, {"Pressed", kPressed}, {"Released", kJustReleased}};
    host.addCallback("mouseClicked", 1,
                     [](TavrinLua&, rt::Args a) { return rt::Value(mouseButton(text(a, 0), kJustPressed)); });
    host.addCallback("mousePressed", 1,
                     [](TavrinLua&, rt::Args a) { return rt::Value(mouseButton(text(a, 0), kPressed)); });
    host.addCallback("mouseReleased", 1,
                     [](TavrinLua&, rt::Args a) { return rt::Value(mouseButton(text(a, 0), kJustReleased)); });
    host.addCallback("getMouseX", 1, [](TavrinLua&, rt::Args a) { return rt::Value(mouseOnCamera(text(a, 0), true)); });
    host.addCallback("getMouseY", 1,
                     [](TavrinLua&, rt::Args a) { return rt::Value(mouseOnCamera(text(a, 0), false)); });
    for (const auto& [suffix, state] : states) {
        // Copied into a plain local so each callback can capture its own state by value; the
        // callbacks run long after this loop and its table are gone.
        int32_t st = state;
        host.addCallback(std::string("keyboard") + suffix, 1,
                         [st](TavrinLua&, rt::Args a) { return keyByName(textOr(a, 0, "null"), st); });
        host.addCallback(std::string("anyGamepad") + suffix, 1,
                         [st](TavrinLua&, rt::Args a) { return rt::Value(anyGamepad(text(a, 0), st)); });
        host.addCallback(std::string("gamepad") + suffix, 2, [st](TavrinLua&, rt::Args a) {
            return rt::Value(gamepadButton(integer(a, 0), textOr(a, 1, "null"), st));
        });
        host.addCallback(std::string("key") + suffix, 1,
                         [st](TavrinLua&, rt::Args a) { return rt::Value(control(text(a, 0), st)); });
    }
    host.addCallback("gamepadAnalogX", 2, [](TavrinLua&, rt::Args a) {
        // Nil is tested before flag so that a left-out second argument means the left stick; an
        // explicit false picks the right one.
        return rt::Value(analog(integer(a, 0), a[1].isNull() ? true : flag(a, 1), true));
    });
    host.addCallback("gamepadAnalogY", 2, [](TavrinLua&, rt::Args a) {
        return rt::Value(analog(integer(a, 0), a[1].isNull() ? true : flag(a, 1), false));
    });
}

}  // namespace game
