// PxUIGroup: the widget kit's group, a sprite group whose members are placed relative to it (the
// group's add moves each by the group's position). A tab page's `name` is its tab's id. Composite
// widgets (check boxes, tab menus, drop-downs) are groups too; `broadcastToPxUI` says whether
// they report their changes as kit events. The group owns its members.
#pragma once

#include <string>
#include <unordered_set>

#include "px/group/PxSpriteGroup.h"

namespace px {

class PxUIGroup : public PxSpriteGroup {
    RT_CLASS(PxUIGroup)
public:
    explicit PxUIGroup(double x = 0, double y = 0) : PxSpriteGroup(x, y) {}

    std::string name;
    // Whether the widget sends its kit events (PxUI::event).
    bool broadcastToPxUI = true;

    // Whether `thing` is this group, one of its members, or held below one of them (a nested
    // group's member or a button's label).
    bool holds(PxBasic* thing);
    // Everything `holds` says yes to, gathered in one walk.
    void collectHeld(std::unordered_set<const PxBasic*>& out);
};

}  // namespace px
