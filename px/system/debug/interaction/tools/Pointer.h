// Pointer: the selection tool. A click selects the sprites under the pointer, a drag those its
// rubber band overlaps; with Control held found objects are toggled in and out of the selection.
// It owns its points, rectangle and list of found objects; the selection is the window's.
#pragma once

#include <vector>

#include "px/math/PxPoint.h"
#include "px/math/PxRect.h"
#include "px/system/debug/interaction/tools/Tool.h"

namespace px {

class PxBasic;

class Pointer : public Tool {
    RT_CLASS(Pointer)
public:
    Pointer();

    Tool* init(Interaction* brain) override;
    void update() override;
    // The rubber band while a drag is under way.
    void draw() override;

    void startSelection();
    // Normalises the drag into _selectionArea (non-negative width and height).
    void calculateSelectionArea();
    void stopSelection(bool findItems = true);
    // Ends a drag without selecting (the mover calls it when Shift turns a press into a move).
    void cancelSelection();
    // A plain click or drag replaces the selection; with Control it toggles each found object.
    void handleItemAddition(const std::vector<rt::Ref<PxBasic>>& items);
    // Kept for the console's selection view, which this engine does not have.
    void updateConsoleSelection() {}

    bool selectionHappening() const { return _selectionHappening; }
    bool selectionCancelled() const { return _selectionCancelled; }
    const PxRect& selectionArea() const { return *_selectionArea; }
    const std::vector<rt::Ref<PxBasic>>& itemsInSelectionArea() const { return _itemsInSelectionArea; }

private:
    PxPoint::Ref _selectionStartPoint;
    PxPoint::Ref _selectionEndPoint;
    bool _selectionHappening = false;
    bool _selectionCancelled = false;
    PxRect::Ref _selectionArea;
    std::vector<rt::Ref<PxBasic>> _itemsInSelectionArea;
};

}  // namespace px
