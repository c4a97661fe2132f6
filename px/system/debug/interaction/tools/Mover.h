// Mover: drags the selected objects with the pointer, as the active tool or, whatever tool is
// active, while Shift is held. It owns only its last pointer position.
#pragma once

#include "px/math/PxPoint.h"
#include "px/system/debug/interaction/tools/Tool.h"

namespace px {

class Mover : public Tool {
    RT_CLASS(Mover)
public:
    Mover() = default;

    Tool* init(Interaction* brain) override;
    void update() override;

    void startDragging();
    void stopDragging() { _dragging = false; }
    // Moves every selected object by the pointer's movement since the last update in use.
    void doDragging();

    bool dragging() const { return _dragging; }

private:
    bool _dragging = false;
    PxPoint::Ref _lastCursorPosition;
};

}  // namespace px
