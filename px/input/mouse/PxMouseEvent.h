// PxMouseEvent: one registration of a game object for mouse events: the object, up to eight
// callbacks, the flags that tell the manager how to treat it and the buttons that count for its
// down and up callbacks. The manager (PxMouseEventManager) creates, keeps and destroys them; a
// record refers to its object, callbacks and button array without owning them. The class-level
// functions reach the one global manager.
#pragma once

#include <cstdint>
#include <functional>

#include "px/PxObject.h"
#include "px/util/IPxDestroyable.h"
#include "runtime/ClassInfo.h"
#include "runtime/Containers.h"

namespace px {

class PxSprite;
class PxMouseEventManager;

class PxMouseEvent : public rt::Object, public IPxDestroyable {
    RT_CLASS(PxMouseEvent)
public:
    // Called with the registered object.
    using Callback = std::function<void(PxObject*)>;

    // A null button array lists the left button only.
    PxMouseEvent(PxObject* object, Callback onMouseDown, Callback onMouseUp, Callback onMouseOver, Callback onMouseOut,
                 bool mouseChildren, bool mouseEnabled, bool pixelPerfect, rt::Ref<rt::Array> mouseButtons);

    rt::Ref<PxObject> object;
    Callback onMouseDown;
    Callback onMouseUp;
    Callback onMouseClick;
    Callback onMouseDoubleClick;
    Callback onMouseOver;
    Callback onMouseOut;
    Callback onMouseMove;
    Callback onMouseWheel;
    // True: the search for objects under the pointer goes on past this one.
    bool mouseChildren = false;
    // False: left out of the search.
    bool mouseEnabled = false;
    // True: a sprite is hit-tested by its pixels.
    bool pixelPerfect = false;
    // The object when it is a sprite.
    rt::Ref<PxSprite> sprite;
    // Button codes (-1 left, -2 middle, -3 right) whose edges reach onMouseDown and onMouseUp.
    rt::Ref<rt::Array> mouseButtons;
    rt::Value currentMouseButton;

    // Drops the object, the sprite, the callbacks and the buttons; the flags stay.
    void destroy() override;

    // The manager the class-level functions reach (made by the plugin front end).
    static rt::Ref<PxMouseEventManager> globalManager;
};

}  // namespace px
