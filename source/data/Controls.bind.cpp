// Controls: what scripts reach by name: the 31 fields, the 28 properties (read through their
// accessors), the operations, and the class-level helpers.
#include "source/data/Controls.h"
#include "runtime/Bind.h"
#include "runtime/Containers.h"
#include "runtime/Exception.h"

namespace game {

namespace {

using C = Controls;

// The list is checked before it is converted: a value that holds no list, null included, ends the
// call with the null-object error. An empty list passes and binds nothing.
std::vector<int32_t> ints(const rt::Value& v) {
    if (!v.array()) rt::throwError(rt::kNullObjectReference);
    return rt::fromValue<std::vector<int32_t>>(v);
}

// An argument the script left out reads as null, the same as one passed as null, and the index
// stays within the call. A short call therefore fails, or takes its default, by each parameter's
// own null rule.
rt::Value arg(rt::Args a, size_t i) {
    return i < a.size() ? a[i] : rt::Value();
}

// Null or left out becomes an empty optional, while 0 stays a real code. For
// replaceBinding(control, device, null, 65) that means nothing to add and 65 to remove.
std::optional<int32_t> optionalInt(rt::Args a, size_t i) {
    rt::Value v = arg(a, i);
    return v.isNull() ? std::nullopt : std::optional<int32_t>(v.asInt());
}

// An empty optional tells copyFrom and copyTo to take every device; a value names the one device
// to copy.
std::optional<Device> optionalDevice(rt::Args a, size_t i) {
    rt::Value v = arg(a, i);
    return v.isNull() ? std::nullopt : std::optional<Device>(Device::fromValue(v));
}

// addGamepad from a script: the id is recorded first, then each control of the map (Control ->
// list of button ids) is bound in the map's order; a missing map or list fails where it is reached.
void addGamepadFromScript(C& c, rt::Args a) {
    int32_t id = arg(a, 0).asInt();
    c.gamepadsAdded.push_back(id);
    rt::Map* map = arg(a, 1).map();
    if (!map) rt::throwError(rt::kNullObjectReference);
    // Entries are bound one at a time and nothing is undone on failure. When ACCEPT has a good
    // list and the next entry holds null, the recorded id and ACCEPT's buttons stay, and the call
    // ends with the error.
    for (const auto& [key, buttons] : map->entries()) c.bindButtons(rt::fromValue<Control>(key), id, ints(buttons));
}

// A null action is refused here, before the static helpers see it. The pointer returned is
// borrowed and adds no owner.
px::PxActionDigital* actionArg(rt::Args a, size_t i) {
    auto* action = rt::fromValue<px::PxActionDigital*>(arg(a, i));
    if (!action) rt::throwError(rt::kNullObjectReference);
    return action;
}

}  // namespace

RT_REGISTER_CLASS(Controls, "Controls", px::PxActionSet) {
    // Pointers to members let one loop register the whole table. The constructor in Controls.cpp
    // fills the fields from its own table, kActions, so an action added there needs a row here too
    // before scripts can reach its field.
    const std::pair<const char*, C::Action C::*> actions[] = {
        {"_ui_up", &C::_ui_up},
        {"_ui_left", &C::_ui_left},
        {"_ui_right", &C::_ui_right},
        {"_ui_down", &C::_ui_down},
        {"_ui_upP", &C::_ui_upP},
        {"_ui_leftP", &C::_ui_leftP},
        {"_ui_rightP", &C::_ui_rightP},
        {"_ui_downP", &C::_ui_downP},
        {"_ui_upR", &C::_ui_upR},
        {"_ui_leftR", &C::_ui_leftR},
        {"_ui_rightR", &C::_ui_rightR},
        {"_ui_downR", &C::_ui_downR},
        {"_note_up", &C::_note_up},
        {"_note_left", &C::_note_left},
        {"_note_right", &C::_note_right},
        {"_note_down", &C::_note_down},
        {"_note_upP", &C::_note_upP},
        {"_note_leftP", &C::_note_leftP},
        {"_note_rightP", &C::_note_rightP},
        {"_note_downP", &C::_note_downP},
        {"_note_upR", &C::_note_upR},
        {"_note_leftR", &C::_note_leftR},
        {"_note_rightR", &C::_note_rightR},
        {"_note_downR", &C::_note_downR},
        {"_accept", &C::_accept},
        {"_back", &C::_back},
        {"_pause", &C::_pause},
        {"_reset", &C::_reset},
    };
    for (const auto& [name, bound] : actions) {
        // A copy, not the binding itself: clang before 16 cannot capture a structured binding.
        const auto member = bound;
        b.rawField(
            name, [member](C& c) { return rt::Value(c.*member); },
            // Every check of the control reads its action: a write of null is refused.
            [member](C& c, const rt::Value& v) {
                // The value is converted and tested before the assignment, so a refused write
                // leaves the old action in place. A write that passes changes this field alone:
                // byName and digitalActions keep the action they had, and checkByName still asks
                // that one.
                C::Action action = rt::fieldValue<C::Action>(v);
                if (!action) rt::throwError(rt::kNullObjectReference);
                c.*member = std::move(action);
            });
    }
    // Reading builds a new map each time, so a script that changes the map it got changes nothing
    // in the set until it assigns the map back.
    b.rawField(
        "byName",
        [](C& c) {
            auto map = rt::make<rt::Map>();
            for (const auto& [name, action] : c.byName) map->set(rt::Value(name), rt::Value(action));
            return rt::Value(map);
        },
        [](C& c, const rt::Value& v) {
            // The old entries go first, so a write replaces the whole table instead of merging
            // into it, and null leaves it empty.
            c.byName.clear();
            if (rt::Map* map = v.map()) {
                for (const auto& [k, a] : map->entries()) c.byName[k.toString()] = rt::fromValue<C::Action>(a);
            }
        });
    b.field("gamepadsAdded", &C::gamepadsAdded);
    b.field("keyboardScheme", &C::keyboardScheme);

    const std::pair<const char*, bool (C::*)()> properties[] = {
        {"UI_UP", &C::get_UI_UP},
        {"UI_LEFT", &C::get_UI_LEFT},
        {"UI_RIGHT", &C::get_UI_RIGHT},
        {"UI_DOWN", &C::get_UI_DOWN},
        {"UI_UP_P", &C::get_UI_UP_P},
        {"UI_LEFT_P", &C::get_UI_LEFT_P},
        {"UI_RIGHT_P", &C::get_UI_RIGHT_P},
        {"UI_DOWN_P", &C::get_UI_DOWN_P},
        {"UI_UP_R", &C::get_UI_UP_R},
        {"UI_LEFT_R", &C::get_UI_LEFT_R},
        {"UI_RIGHT_R", &C::get_UI_RIGHT_R},
        {"UI_DOWN_R", &C::get_UI_DOWN_R},
        {"NOTE_UP", &C::get_NOTE_UP},
        {"NOTE_LEFT", &C::get_NOTE_LEFT},
        {"NOTE_RIGHT", &C::get_NOTE_RIGHT},
        {"NOTE_DOWN", &C::get_NOTE_DOWN},
        {"NOTE_UP_P", &C::get_NOTE_UP_P},
        {"NOTE_LEFT_P", &C::get_NOTE_LEFT_P},
        {"NOTE_RIGHT_P", &C::get_NOTE_RIGHT_P},
        {"NOTE_DOWN_P", &C::get_NOTE_DOWN_P},
        {"NOTE_UP_R", &C::get_NOTE_UP_R},
        {"NOTE_LEFT_R", &C::get_NOTE_LEFT_R},
        {"NOTE_RIGHT_R", &C::get_NOTE_RIGHT_R},
        {"NOTE_DOWN_R", &C::get_NOTE_DOWN_R},
        {"ACCEPT", &C::get_ACCEPT},
        {"BACK", &C::get_BACK},
        {"PAUSE", &C::get_PAUSE},
        {"RESET", &C::get_RESET},
    };
    // Each getter gets two names: UI_UP as a property and get_UI_UP as a method, both calling the
    // same accessor.
    for (const auto& [name, getter] : properties) {
        b.property(name, getter);
        b.method((std::string("get_") + name).c_str(), getter);
    }

    b.method("update", &C::update);
    b.method("checkByName", &C::checkByName);
    b.rawMethod("getDialogueName", [](C&, rt::Args a) { return rt::Value(C::getDialogueName(actionArg(a, 0))); });
    b.method("getDialogueNameFromToken", &C::getDialogueNameFromToken);
    b.method("getActionFromControl", &C::getActionFromControl);
    b.rawMethod("forEachBound", [](C& c, rt::Args a) {
        // The function is the second argument and is tested before any action is visited.
        rt::Value fn = arg(a, 1);
        if (!fn.isFunction()) rt::throwError(rt::kNullFunctionPointer);
        bool failed = false;  // a failing function is called no more
        // The walk itself goes on after a failure. If the function fails on the second of UI_UP's
        // three actions, the third is still visited but not handed to it.
        c.forEachBound(rt::fromValue<Control>(arg(a, 0)), [&](px::PxActionDigital* action, int32_t state) {
            rt::Value args[] = {rt::Value(static_cast<rt::Object*>(action)), rt::Value(state)};
            if (!failed) failed = !rt::callGuarded(*fn.function(), args, rt::WorkOwner::current());
        });
        return rt::Value();
    });
    b.rawMethod("replaceBinding", [](C& c, rt::Args a) {
        c.replaceBinding(rt::fromValue<Control>(arg(a, 0)), Device::fromValue(arg(a, 1)), optionalInt(a, 2),
                         optionalInt(a, 3));
        return rt::Value();
    });
    b.rawMethod("copyFrom", [](C& c, rt::Args a) {
        c.copyFrom(rt::fromValue<C*>(arg(a, 0)), optionalDevice(a, 1));
        return rt::Value();
    });
    b.rawMethod("copyTo", [](C& c, rt::Args a) {
        c.copyTo(rt::fromValue<C*>(arg(a, 0)), optionalDevice(a, 1));
        return rt::Value();
    });
    b.method("mergeKeyboardScheme", &C::mergeKeyboardScheme);
    b.rawMethod("bindKeys", [](C& c, rt::Args a) {
        c.bindKeys(rt::fromValue<Control>(arg(a, 0)), ints(arg(a, 1)));
        return rt::Value();
    });
    b.rawMethod("unbindKeys", [](C& c, rt::Args a) {
        c.unbindKeys(rt::fromValue<Control>(arg(a, 0)), ints(arg(a, 1)));
        return rt::Value();
    });
    // With reset left out, the old keys are cleared before the scheme's own are bound.
    b.method("setKeyboardScheme", &C::setKeyboardScheme, {rt::Value(true)});
    b.method("removeKeyboard", &C::removeKeyboard);
    b.rawMethod("addGamepad", [](C& c, rt::Args a) {
        addGamepadFromScript(c, a);
        return rt::Value();
    });
    // Runs the same helper as addGamepad, so a change to the helper changes both names.
    b.rawMethod("addGamepadLiteral", [](C& c, rt::Args a) {
        addGamepadFromScript(c, a);
        return rt::Value();
    });
    // Called with no argument, it takes out the inputs of every gamepad.
    b.method("removeGamepad", &C::removeGamepad, {rt::Value(px::PxInputDeviceID::ALL)});
    b.method("addDefaultGamepad", &C::addDefaultGamepad);
    b.rawMethod("bindButtons", [](C& c, rt::Args a) {
        c.bindButtons(rt::fromValue<Control>(arg(a, 0)), arg(a, 1).asInt(), ints(arg(a, 2)));
        return rt::Value();
    });
    b.rawMethod("unbindButtons", [](C& c, rt::Args a) {
        c.unbindButtons(rt::fromValue<Control>(arg(a, 0)), arg(a, 1).asInt(), ints(arg(a, 2)));
        return rt::Value();
    });
    b.rawMethod("getInputsFor", [](C& c, rt::Args a) {
        rt::Value given = arg(a, 2);
        // The C++ method returns its own list, so the ids are pushed into the caller's array here.
        // A given [5] with 65 found becomes [5, 65]; without an array, a new one holds [65].
        std::vector<int32_t> found = c.getInputsFor(rt::fromValue<Control>(arg(a, 0)), Device::fromValue(arg(a, 1)));
        // A list the caller gave is appended to and returned itself.
        auto list = given.array() ? rt::Ref<rt::Array>(given.array()) : rt::make<rt::Array>();
        for (int32_t id : found) list->push(rt::Value(id));
        return rt::Value(list);
    });
    b.rawMethod("removeDevice", [](C& c, rt::Args a) {
        c.removeDevice(Device::fromValue(arg(a, 0)));
        return rt::Value();
    });

    b.rawStaticMethod("init", [](rt::Args) {
        C::init();
        return rt::Value();
    });
    b.rawStaticMethod("addKeys", [](rt::Args a) {
        C::addKeys(actionArg(a, 0), ints(arg(a, 1)), arg(a, 2).asInt());
        return rt::Value();
    });
    b.rawStaticMethod("removeKeys", [](rt::Args a) {
        C::removeKeys(actionArg(a, 0), ints(arg(a, 1)));
        return rt::Value();
    });
    b.rawStaticMethod("addButtons", [](rt::Args a) {
        C::addButtons(actionArg(a, 0), ints(arg(a, 1)), arg(a, 2).asInt(), arg(a, 3).asInt());
        return rt::Value();
    });
    // The id comes before the buttons here, while addButtons takes the buttons second and the id
    // last.
    b.rawStaticMethod("removeButtons", [](rt::Args a) {
        C::removeButtons(actionArg(a, 0), arg(a, 1).asInt(), ints(arg(a, 2)));
        return rt::Value();
    });
    b.rawStaticMethod("isDevice", [](rt::Args a) {
        return rt::Value(C::isDevice(rt::fromValue<px::PxActionInput*>(arg(a, 0)), Device::fromValue(arg(a, 1))));
    });
    b.rawStaticMethod("isGamepad", [](rt::Args a) {
        return rt::Value(C::isGamepad(rt::fromValue<px::PxActionInput*>(arg(a, 0)), arg(a, 1).asInt()));
    });
    // A name that is null or left out becomes the empty text instead of the text of a null value.
    b.rawConstructor([](rt::Args a) -> rt::Ref<rt::Object> {
        rt::Value name = arg(a, 0);
        return rt::make<C>(name.isNull() ? std::string() : name.toString(), KeyboardScheme::fromValue(arg(a, 1)));
    });
}

}  // namespace game
