/*
 * Moves the selection by the pointer's change between updates. The first update with the button
 * held starts the drag, later ones move the objects by the distance from _lastCursorPosition, and
 * a release ends it. Each update in use then stores the pointer's position.
 */
#include "px/system/debug/interaction/tools/Mover.h"

#include "px/PxObject.h"
#include "px/system/debug/PxDebugIcons.h"
#include "px/system/debug/interaction/Interaction.h"
#include "px/system/debug/interaction/tools/Pointer.h"
#include "runtime/Bind.h"

namespace px {

Tool* Mover::init(Interaction* brain) {
    Tool::init(brain);
    // Reads the window's pointer, so pxPointer must exist before the tool is added.
    _lastCursorPosition = rt::make<PxPoint>(brain->pxPointer->x, brain->pxPointer->y);
    _name = "Mover";
    _shortcut = "Shift";
    setButton(rt::make<GraphicMoverTool>(0, 0));
    setCursor(rt::make<GraphicMoverTool>(0, 0));
    return this;
}

void Mover::update() {
    Interaction* b = brain();
    if (!b) return;
    if (!isActive() && !b->keyPressed(Interaction::KEY_SHIFT)) return;
    if (b->pointerPressed && !_dragging)
        startDragging();
    else if (b->pointerPressed && _dragging)
        doDragging();
    else if (b->pointerJustReleased)
        stopDragging();
    // Stored after the move, so each distance is applied once. The update that starts a drag moves
    // nothing and only refreshes this, which discards travel from before the press.
    _lastCursorPosition->set(b->pxPointer->x, b->pxPointer->y);
}

void Mover::startDragging() {
    if (_dragging) return;
    _dragging = true;
    Interaction* b = brain();
    // Shift turned the pointer's press into a move: the pointer's rubber band is abandoned.
    if (b && !isActive())
        if (auto* pointer = dynamic_cast<Pointer*>(b->activeTool.get())) pointer->cancelSelection();
}

void Mover::doDragging() {
    Interaction* b = brain();
    if (!b) return;
    // With the last x at 100 and the pointer now at 104, an object at 30 goes to 34.
    const double dx = b->pxPointer->x - _lastCursorPosition->x;
    const double dy = b->pxPointer->y - _lastCursorPosition->y;
    PxTypedGroup<PxObject>& selection = *b->selectedItems;
    for (int32_t i = 0; i < selection.slotCount(); ++i) {
        auto* object = dynamic_cast<PxObject*>(selection.memberAt(i));
        if (!object) continue;
        // Through the setters, so a sprite group moves its members too.
        object->set_x(object->x + dx);
        object->set_y(object->y + dy);
    }
}

RT_REGISTER_CLASS(Mover, "px.system.debug.interaction.tools.Mover", Tool) {
    b.constructor<>();
    b.method("startDragging", &Mover::startDragging);
    b.method("stopDragging", &Mover::stopDragging);
    b.method("doDragging", &Mover::doDragging);
}

}  // namespace px
