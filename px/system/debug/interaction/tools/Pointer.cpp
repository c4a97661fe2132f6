/*
 * Turns a press, drag and release of the mouse into a change of the window's selection. update
 * drives it: a press starts a drag, the following updates move the end point and recompute the
 * rectangle, and the release collects the objects found there and passes them to
 * handleItemAddition. Points and rectangle stay in the pointer's world coordinates, and draw
 * subtracts the camera scroll. The list of found objects outlives the drag, as the release reads
 * it after the drag has ended.
 */
#include "px/system/debug/interaction/tools/Pointer.h"

#include "px/PxBasic.h"
#include "px/PxCameraBase.h"
#include "px/PxG.h"
#include "px/PxObject.h"
#include "px/PxState.h"
#include "px/system/debug/PxDebugIcons.h"
#include "px/system/debug/interaction/Interaction.h"
#include "runtime/Bind.h"

namespace px {

Pointer::Pointer()
    : _selectionStartPoint(rt::make<PxPoint>()),
      _selectionEndPoint(rt::make<PxPoint>()),
      _selectionArea(rt::make<PxRect>()) {}

Tool* Pointer::init(Interaction* brain) {
    Tool::init(brain);
    // Set before the button and cursor are made, since both setters read the name.
    _name = "Pointer";
    // The cross serves as button and as cursor.
    setButton(rt::make<GraphicCursorCross>(0, 0));
    setCursor(rt::make<GraphicCursorCross>(0, 0));
    return this;
}

void Pointer::update() {
    Interaction* b = brain();
    if (!b || !isActive()) return;
    // A press and release seen in the same update start and stop the drag in one pass, which
    // leaves a zero-sized area at the pointer: a plain click.
    if (b->pointerJustPressed && !_selectionHappening) startSelection();
    if (_selectionHappening) {
        _selectionEndPoint->set(b->pxPointer->x, b->pxPointer->y);
        calculateSelectionArea();
    }
    if (!b->pointerJustReleased) return;
    if (_selectionHappening) stopSelection(true);
    if (!_itemsInSelectionArea.empty()) {
        // A copy: merging must not see the list change under it.
        std::vector<rt::Ref<PxBasic>> found = _itemsInSelectionArea;
        handleItemAddition(found);
    } else if (!b->keyPressed(Interaction::KEY_CONTROL) && !_selectionCancelled) {
        // Nothing was found, so the selection is dropped. Control keeps it, and so does a
        // cancelled drag, whose release belongs to another tool.
        b->clearSelection();
    }
}

void Pointer::startSelection() {
    Interaction* b = brain();
    _selectionHappening = true;
    _selectionCancelled = false;
    if (b) _selectionStartPoint->set(b->pxPointer->x, b->pxPointer->y);
    // Without this, a drag that is cancelled would leave the previous drag's objects for the
    // release to select.
    _itemsInSelectionArea.clear();
    updateConsoleSelection();
}

void Pointer::calculateSelectionArea() {
    PxRect& a = *_selectionArea;
    a.x = _selectionStartPoint->x;
    a.y = _selectionStartPoint->y;
    a.width = _selectionEndPoint->x - a.x;
    a.height = _selectionEndPoint->y - a.y;
    // A drag to the left or upwards gives a negative size. From x 50 to 20 the width is -30; it
    // becomes 30 and x moves to 20.
    if (a.width < 0) {
        a.width = -a.width;
        a.x -= a.width;
    }
    if (a.height < 0) {
        a.height = -a.height;
        a.y -= a.height;
    }
}

void Pointer::stopSelection(bool findItems) {
    if (!_selectionHappening) return;
    Interaction* b = brain();
    if (b) _selectionEndPoint->set(b->pxPointer->x, b->pxPointer->y);
    calculateSelectionArea();
    if (findItems && b) {
        // The search needs the final rectangle, so it runs before the area is zeroed below.
        b->findItemsWithinState(_itemsInSelectionArea, PxG::get_state(), *_selectionArea);
        updateConsoleSelection();
    }
    _selectionHappening = false;
    PxRect& a = *_selectionArea;
    a.x = a.y = a.width = a.height = 0;
}

void Pointer::cancelSelection() {
    if (!_selectionHappening) return;
    _selectionCancelled = true;
    stopSelection(false);
}

void Pointer::handleItemAddition(const std::vector<rt::Ref<PxBasic>>& items) {
    Interaction* b = brain();
    if (!b || items.empty()) return;
    const bool adding = b->keyPressed(Interaction::KEY_CONTROL);
    // Cleared before the loop, so without Control each object found is added to an emptied
    // selection.
    if (!adding) b->clearSelection();
    PxTypedGroup<PxObject>& selection = *b->selectedItems;
    for (const auto& item : items) {
        auto* object = dynamic_cast<PxObject*>(item.get());
        if (!object) continue;
        bool member = false;
        for (int32_t i = 0; i < selection.slotCount() && !member; ++i) member = selection.memberAt(i) == object;
        if (adding && member)
            selection.remove(object, true);
        else
            selection.add(object);
    }
}

void Pointer::draw() {
    Interaction* b = brain();
    display::Graphics* gfx = b ? b->getDebugGraphics() : nullptr;
    if (!gfx) return;
    if (_selectionHappening) {
        PxCameraBase* camera = PxG::camera.get();
        const double scrollX = camera ? camera->get_scrollX() : 0;
        const double scrollY = camera ? camera->get_scrollY() : 0;
        const PxRect& a = *_selectionArea;
        gfx->lineStyle(0.9, 0xBB0000, 1.0);
        gfx->drawRect(a.x - scrollX, a.y - scrollY, a.width, a.height);
    }
    Interaction::stampDebugGraphics();
}

RT_REGISTER_CLASS(Pointer, "px.system.debug.interaction.tools.Pointer", Tool) {
    b.constructor<>();
    b.method("startSelection", &Pointer::startSelection);
    b.method("stopSelection", &Pointer::stopSelection, {rt::Value(true)});
    b.method("cancelSelection", &Pointer::cancelSelection);
}

}  // namespace px
