// PxMouseEventManager: delivers mouse events to registered game objects. Each step (as a plugin)
// it finds which registered objects lie under the mouse or a touch, compares with the previous
// step, reads the buttons and the wheel and calls the records' callbacks: over, out, move, down,
// up, click, double click, wheel. The registry empties at every state switch. It owns its records.
#pragma once

#include <cstdint>
#include <vector>

#include "px/PxBasic.h"
#include "px/PxSwitchUpkeep.h"
#include "px/input/mouse/PxMouseEvent.h"
#include "px/math/PxPoint.h"

namespace px {

class PxCamera;
class PxGroup;

class PxMouseEventManager : public PxBasic {
    RT_CLASS(PxMouseEventManager)
public:
    using Records = std::vector<rt::Ref<PxMouseEvent>>;
    using Callback = PxMouseEvent::Callback;

    // One that ends at switches removes everything at each state switch: the objects there belong
    // to the state the game leaves.
    explicit PxMouseEventManager(bool endsAtSwitch = false);

    // The registry in priority order.
    Records _list;
    // Under the pointer at the end of the previous update.
    Records _overList;
    // Click candidates: under the pointer when the left button went down.
    Records _downList;
    // Double-click candidates: clicked once, waiting for the second click.
    Records _clickList;
    // PxG::game's ticks at the latest left release; -1 before the first.
    int32_t mouseClickedTime = -1;
    rt::Ref<PxPoint> _point;
    // Longest time between the releases of the two clicks of a double click, in milliseconds.
    int32_t maxDoubleClickDelay = 500;

    PxObject* add(PxObject* object, Callback onMouseDown = {}, Callback onMouseUp = {}, Callback onMouseOver = {},
                  Callback onMouseOut = {}, bool mouseChildren = false, bool mouseEnabled = true,
                  bool pixelPerfect = true, rt::Ref<rt::Array> mouseButtons = nullptr);
    PxMouseEvent* addEvent(const rt::Ref<PxMouseEvent>& event);
    PxObject* remove(PxObject* object);
    void removeAll();
    // Rebuilds the registry in display order: what is drawn on top first.
    void reorder();
    PxMouseEvent* get(PxObject* object, const Records* list = nullptr) const;

    void setMouseDownCallback(PxObject* object, Callback callback);
    void setMouseUpCallback(PxObject* object, Callback callback);
    void setMouseClickCallback(PxObject* object, Callback callback);
    void setMouseDoubleClickCallback(PxObject* object, Callback callback);
    void setMouseOverCallback(PxObject* object, Callback callback);
    void setMouseOutCallback(PxObject* object, Callback callback);
    void setMouseMoveCallback(PxObject* object, Callback callback);
    void setMouseWheelCallback(PxObject* object, Callback callback);
    void setObjectMouseEnabled(PxObject* object, bool mouseEnabled);
    bool isObjectMouseEnabled(PxObject* object) const;
    void setObjectMouseChildren(PxObject* object, bool mouseChildren);
    // Raises when the object is not registered.
    bool isObjectMouseChildren(PxObject* object) const;
    void setObjectMouseButtons(PxObject* object, rt::Ref<rt::Array> mouseButtons);

    bool checkOverlap(PxMouseEvent* event);
    bool checkOverlapWithPoint(PxMouseEvent* event, const rt::Ref<PxPoint>& point, PxCamera* camera);
    static int32_t sortByMouseChildren(const PxMouseEvent* a, const PxMouseEvent* b);
    void traversePxGroup(PxGroup* group, Records& out);
    void clearRegistry();

    void update(double elapsed) override;
    void destroy() override;
    // The engine's own manager refuses to be stopped (PluginFrontEnd::refuseStop).
    void refuseStop(const std::string& action) override;

private:
    // Sets one field of the object's first registration.
    template <class F>
    void withFirst(PxObject* object, F&& set) {
        if (PxMouseEvent* e = get(object)) set(*e);
    }
    // Calls the callback the member names, when the record still has it.
    static void call(PxMouseEvent& e, Callback PxMouseEvent::*which) {
        if (Callback cb = e.*which) cb(e.object.get());
    }
    void callForButtons(PxMouseEvent& e, Callback PxMouseEvent::*which, int32_t state);
    bool leftButtonIs(int32_t state) const;
    PxSwitchUpkeep::Work atSwitch_;
};

}  // namespace px
