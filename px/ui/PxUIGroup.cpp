// PxUIGroup: membership search and registration.
#include "px/ui/PxUIGroup.h"

#include "px/ui/PxTypedButton.h"
#include "runtime/Bind.h"

namespace px {

namespace {
bool holdsBelow(PxBasic* owner, PxBasic* thing, int depth) {
    if (owner == thing) return true;
    // No program nests widgets this deep; a group that holds itself stops here.
    if (!owner || depth > 32) return false;
    if (auto* button = dynamic_cast<PxTypedButton*>(owner)) return button->label.get() == thing;
    auto* group = dynamic_cast<PxSpriteGroup*>(owner);
    if (!group || !group->group) return false;
    for (int32_t i = 0; i < group->group->slotCount(); ++i) {
        if (holdsBelow(group->group->memberAt(i), thing, depth + 1)) return true;
    }
    return false;
}
}  // namespace

bool PxUIGroup::holds(PxBasic* thing) {
    return holdsBelow(this, thing, 0);
}

namespace {
void collectBelow(PxBasic* owner, std::unordered_set<const PxBasic*>& out, int depth) {
    if (!owner || depth > 32 || !out.insert(owner).second) return;
    if (auto* button = dynamic_cast<PxTypedButton*>(owner)) {
        if (button->label) out.insert(button->label.get());
        return;
    }
    auto* group = dynamic_cast<PxSpriteGroup*>(owner);
    if (!group || !group->group) return;
    for (int32_t i = 0; i < group->group->slotCount(); ++i) collectBelow(group->group->memberAt(i), out, depth + 1);
}
}  // namespace

void PxUIGroup::collectHeld(std::unordered_set<const PxBasic*>& out) {
    collectBelow(this, out, 0);
}

RT_REGISTER_CLASS(PxUIGroup, "px.ui.PxUIGroup", PxSpriteGroup) {
    b.constructor<double, double>({0, 0});
    b.field("name", &PxUIGroup::name);
    b.field("broadcastToPxUI", &PxUIGroup::broadcastToPxUI);
    b.method("holds", &PxUIGroup::holds);
}

}  // namespace px
