// PxMouseEvent: construction, destroy, the by-name table and the class-level entry points.
#include "px/input/mouse/PxMouseEvent.h"

#include "px/PxSprite.h"
#include "px/input/mouse/PxMouseEventManager.h"
#include "runtime/Bind.h"

namespace px {

rt::Ref<PxMouseEventManager> PxMouseEvent::globalManager;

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
    sprite = dynamic_cast<PxSprite*>(object);
}

void PxMouseEvent::destroy() {
    object = nullptr;
    sprite = nullptr;
    for (auto* cb : {&onMouseDown, &onMouseUp, &onMouseClick, &onMouseDoubleClick, &onMouseOver, &onMouseOut,
                     &onMouseMove, &onMouseWheel})
        *cb = nullptr;
    mouseButtons = nullptr;
}

namespace {

using Callback = PxMouseEvent::Callback;

PxObject* objectArg(rt::Args a, size_t i) {
    return i < a.size() ? dynamic_cast<PxObject*>(a[i].object()) : nullptr;
}
Callback callbackArg(rt::Args a, size_t i) {
    return i < a.size() ? rt::fromValue<Callback>(a[i]) : Callback();
}
bool flagArg(rt::Args a, size_t i, bool absent) {
    return i < a.size() && !a[i].isNull() ? a[i].asBool() : absent;
}
rt::Ref<rt::Array> buttonsArg(rt::Args a, size_t i) {
    return rt::Ref<rt::Array>(i < a.size() ? a[i].array() : nullptr);
}
PxMouseEventManager& manager() {
    if (!PxMouseEvent::globalManager) rt::throwError(rt::kNullObjectReference);
    return *PxMouseEvent::globalManager;
}

// The eight callback setters of the manager, by name, for the class-level functions.
using Setter = void (PxMouseEventManager::*)(PxObject*, Callback);
constexpr std::pair<const char*, Setter> kSetters[] = {
    {"setMouseDownCallback", &PxMouseEventManager::setMouseDownCallback},
    {"setMouseUpCallback", &PxMouseEventManager::setMouseUpCallback},
    {"setMouseClickCallback", &PxMouseEventManager::setMouseClickCallback},
    {"setMouseDoubleClickCallback", &PxMouseEventManager::setMouseDoubleClickCallback},
    {"setMouseOverCallback", &PxMouseEventManager::setMouseOverCallback},
    {"setMouseOutCallback", &PxMouseEventManager::setMouseOutCallback},
    {"setMouseMoveCallback", &PxMouseEventManager::setMouseMoveCallback},
    {"setMouseWheelCallback", &PxMouseEventManager::setMouseWheelCallback},
};

}  // namespace

RT_REGISTER_CLASS(PxMouseEvent, "px.input.mouse.PxMouseEvent", rt::Object) {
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
    // By name, a flag counts only when it is given and true.
    b.rawConstructor([](rt::Args a) -> rt::Ref<rt::Object> {
        return rt::make<PxMouseEvent>(objectArg(a, 0), callbackArg(a, 1), callbackArg(a, 2), callbackArg(a, 3),
                                      callbackArg(a, 4), flagArg(a, 5, false), flagArg(a, 6, false),
                                      flagArg(a, 7, false), buttonsArg(a, 8));
    });

    b.rawStaticMethod("add", [](rt::Args a) {
        PxObject* o = manager().add(objectArg(a, 0), callbackArg(a, 1), callbackArg(a, 2), callbackArg(a, 3),
                                    callbackArg(a, 4), flagArg(a, 5, false), flagArg(a, 6, true),
                                    flagArg(a, 7, true), buttonsArg(a, 8));
        return rt::Value(static_cast<rt::Object*>(o));
    });
    b.rawStaticMethod("remove", [](rt::Args a) {
        return rt::Value(static_cast<rt::Object*>(manager().remove(objectArg(a, 0))));
    });
    b.rawStaticMethod("removeAll", [](rt::Args) {
        manager().removeAll();
        return rt::Value();
    });
    b.rawStaticMethod("reorder", [](rt::Args) {
        manager().reorder();
        return rt::Value();
    });
    for (const auto& [name, setter] : kSetters) {
        Setter set = setter;
        b.rawStaticMethod(name, [set](rt::Args a) {
            (manager().*set)(objectArg(a, 0), callbackArg(a, 1));
            return rt::Value();
        });
    }
    b.rawStaticMethod("setObjectMouseEnabled", [](rt::Args a) {
        manager().setObjectMouseEnabled(objectArg(a, 0), flagArg(a, 1, false));
        return rt::Value();
    });
    b.rawStaticMethod("isObjectMouseEnabled",
                      [](rt::Args a) { return rt::Value(manager().isObjectMouseEnabled(objectArg(a, 0))); });
    b.rawStaticMethod("setObjectMouseChildren", [](rt::Args a) {
        manager().setObjectMouseChildren(objectArg(a, 0), flagArg(a, 1, false));
        return rt::Value();
    });
    b.rawStaticMethod("isObjectMouseChildren",
                      [](rt::Args a) { return rt::Value(manager().isObjectMouseChildren(objectArg(a, 0))); });
    b.rawStaticMethod("setObjectMouseButtons", [](rt::Args a) {
        manager().setObjectMouseButtons(objectArg(a, 0), buttonsArg(a, 1));
        return rt::Value();
    });
    b.staticProperty(
        "globalManager", [] { return rt::Value(static_cast<rt::Object*>(PxMouseEvent::globalManager.get())); },
        [](const rt::Value& v) { PxMouseEvent::globalManager = dynamic_cast<PxMouseEventManager*>(v.object()); });
}

}  // namespace px
