// Eraser: Delete kills the selected objects (Shift and Delete also takes them out of every group
// of the current state) and empties the selection, whatever tool is active. No button, no cursor;
// it owns nothing and never stays the active tool.
#pragma once

#include "px/system/debug/interaction/tools/Tool.h"

namespace px {

class PxBasic;
class PxGroup;
class PxObject;
template <class T>
class PxTypedGroup;

class Eraser : public Tool {
    RT_CLASS(Eraser)
public:
    Eraser() = default;

    Tool* init(Interaction* brain) override;
    void update() override;
    // Deletes at once and hands the mouse back (no active tool).
    void activate() override;

    void doDeletion(bool remove);
    // Kills each member that is not a group; with drop, takes it out of the current state at once.
    void findAndDelete(PxTypedGroup<PxObject>& items, bool drop = false);
    // Takes the item out of the group and of every group nested in it (sprite groups are not entered).
    void removeFromMemory(PxBasic* item, PxGroup* group);
};

}  // namespace px
