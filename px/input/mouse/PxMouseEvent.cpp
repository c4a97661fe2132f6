// PxMouseEvent: construction, destroy, the by-name table and the class-level entry points.
#include "px/input/mouse/PxMouseEvent.h"

#include "px/PxSprite.h"
#include "px/input/mouse/PxMouseEventManager.h"
#include "runtime/Bind.h"
#include "runtime/Exception.h"
#include "runtime/Path.h"

namespace px {

// Null until something assigns it; callManager() below checks for that before each class-level
// call.
rt::Ref<PxMouseEventManager> PxMouseEvent::globalManager;

// Only four of the eight callbacks are taken here. Click, double click, move and wheel start empty
// and are set afterwards, through the manager's setters or the fields.
PxMouseEvent::PxMouseEvent(PxObject* object, Callback onMouseDown, Callback onMouseUp, Callback onMouseOver,
                           Callback onMouseOut, bool mouseChildren, bool mouseEnabled, bool pixelPerfect,
                           rt::Ref<rt::Array> mouseButtons)
    : object(object),
      onMouseDown(std::move(onMouseDown)),
      onMouseUp(std::move(onMouseUp)),
      onMouseOver(std::move(onMouseOver)),
      onMouseOut(std::move(onMouseOut)),
      mouseChildren(mouseChildren),
      mouseEnabled(mouseEnabled),
      pixelPerfect(pixelPerfect),
      mouseButtons(mouseButtons ? std::move(mouseButtons) : rt::newArray({rt::Value(-1)})) {
    // Found once, so that hit tests need no cast each time. It is null when the object is null or
    // not a sprite, and the pixel test is then not used.
    sprite = dynamic_cast<PxSprite*>(object);
}

// The manager's over, down and click lists can still hold a record after it has left the registry.
// Emptying it is what makes those leftovers harmless: the manager finds no object or no callback
// and passes over them. Dropping the callbacks also frees whatever they captured.
void PxMouseEvent::destroy() {
    object = nullptr;
    sprite = nullptr;
    for (auto* cb : {&onMouseDown, &onMouseUp, &onMouseClick, &onMouseDoubleClick, &onMouseOver, &onMouseOut,
                     &onMouseMove, &onMouseWheel})
        *cb = nullptr;
    mouseButtons = nullptr;
}

namespace {

// The class-level functions are the global manager's methods of the same name, called by name so
// that both read their arguments the same way.
rt::Value callManager(const char* name, rt::Args a) {
    // Class-level calls made before a global manager exists end in the runtime's null reference
    // error instead of being ignored.
    if (!PxMouseEvent::globalManager) rt::throwError(rt::kNullObjectReference);
    return rt::callMethod(rt::Value(PxMouseEvent::globalManager), name, a);
}

// Each name must match a method registered by name on the manager, because callManager() looks it
// up by this text at the time of the call.
constexpr const char* kForwarded[] = {
    "add",
    "remove",
    "removeAll",
    "reorder",
    "setMouseDownCallback",
    "setMouseUpCallback",
    "setMouseClickCallback",
    "setMouseDoubleClickCallback",
    "setMouseOverCallback",
    "setMouseOutCallback",
    "setMouseMoveCallback",
    "setMouseWheelCallback",
    "setObjectMouseEnabled",
    "isObjectMouseEnabled",
    "setObjectMouseChildren",
    "isObjectMouseChildren",
    "setObjectMouseButtons",
};

// A missing argument and one of another class both come out as null.
PxObject* objectArg(rt::Args a, size_t i) {
    return i < a.size() ? dynamic_cast<PxObject*>(a[i].object()) : nullptr;
}
PxMouseEvent::Callback callbackArg(rt::Args a, size_t i) {
    return i < a.size() ? rt::fromValue<PxMouseEvent::Callback>(a[i]) : PxMouseEvent::Callback();
}
// By name, a flag counts only when it is given and true.
bool flagArg(rt::Args a, size_t i) {
    return i < a.size() && !a[i].isNull() && a[i].asBool();
}

}  // namespace

RT_REGISTER_CLASS(PxMouseEvent, "px.input.mouse.PxMouseEvent", rt::Object) {
    // Writing the object by name does not look for its sprite again; sprite is a separate field
    // with its own setter.
    b.rawField(
        "object", [](PxMouseEvent& e) { return rt::Value(static_cast<rt::Object*>(e.object.get())); },
        [](PxMouseEvent& e, const rt::Value& v) { e.object = dynamic_cast<PxObject*>(v.object()); });
    b.field("mouseChildren", &PxMouseEvent::mouseChildren);
    b.field("mouseEnabled", &PxMouseEvent::mouseEnabled);
    b.field("pixelPerfect", &PxMouseEvent::pixelPerfect);
    b.rawField(
        "sprite", [](PxMouseEvent& e) { return rt::Value(static_cast<rt::Object*>(e.sprite.get())); },
        [](PxMouseEvent& e, const rt::Value& v) { e.sprite = dynamic_cast<PxSprite*>(v.object()); });
    b.rawField(
        "mouseButtons", [](PxMouseEvent& e) { return rt::Value(e.mouseButtons); },
        [](PxMouseEvent& e, const rt::Value& v) { e.mouseButtons = v.array(); });
    b.field("currentMouseButton", &PxMouseEvent::currentMouseButton);
    b.field("onMouseDown", &PxMouseEvent::onMouseDown);
    b.field("onMouseUp", &PxMouseEvent::onMouseUp);
    b.field("onMouseClick", &PxMouseEvent::onMouseClick);
    b.field("onMouseDoubleClick", &PxMouseEvent::onMouseDoubleClick);
    b.field("onMouseOver", &PxMouseEvent::onMouseOver);
    b.field("onMouseOut", &PxMouseEvent::onMouseOut);
    b.field("onMouseMove", &PxMouseEvent::onMouseMove);
    b.field("onMouseWheel", &PxMouseEvent::onMouseWheel);
    b.method("destroy", &PxMouseEvent::destroy);
    // Flags left out here are false, so a record built from an object alone has mouseEnabled false
    // and is not found by the search. The manager's own "add" differs: by name it takes true for a
    // missing mouseEnabled or pixelPerfect.
    b.rawConstructor([](rt::Args a) -> rt::Ref<rt::Object> {
        return rt::make<PxMouseEvent>(objectArg(a, 0), callbackArg(a, 1), callbackArg(a, 2), callbackArg(a, 3),
                                      callbackArg(a, 4), flagArg(a, 5), flagArg(a, 6), flagArg(a, 7),
                                      rt::Ref<rt::Array>(a.size() > 8 ? a[8].array() : nullptr));
    });
    // Capturing the bare pointer is enough, as the names are string literals and last as long as
    // the program.
    for (const char* name : kForwarded) b.rawStaticMethod(name, [name](rt::Args a) { return callManager(name, a); });
    b.ownStatic("globalManager", &PxMouseEvent::globalManager);
}

}  // namespace px
