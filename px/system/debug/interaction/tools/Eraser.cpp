#include "px/system/debug/interaction/tools/Eraser.h"

#include "px/PxG.h"
#include "px/PxObject.h"
#include "px/PxState.h"
#include "px/group/PxGroup.h"
#include "px/system/debug/interaction/Interaction.h"
#include "runtime/Bind.h"

namespace px {

Tool* Eraser::init(Interaction* brain) {
    Tool::init(brain);
    _name = "Eraser";
    return this;
}

void Eraser::update() {
    Interaction* b = brain();
    if (b && b->keyJustPressed(Interaction::KEY_DELETE)) doDeletion(b->keyPressed(Interaction::KEY_SHIFT));
}

void Eraser::activate() {
    Interaction* b = brain();
    if (!b) return;
    doDeletion(b->keyPressed(Interaction::KEY_SHIFT));
    b->setActiveTool(nullptr);
}

void Eraser::doDeletion(bool remove) {
    Interaction* b = brain();
    if (!b || !b->selectedItems) return;
    rt::Ref<PxTypedGroup<PxObject>> items = b->selectedItems;
    findAndDelete(*items, remove);
    items->clear();
}

void Eraser::findAndDelete(PxTypedGroup<PxObject>& items, bool drop) {
    for (int32_t i = 0; i < items.slotCount(); ++i) {
        PxBasic* member = items.memberAt(i);
        // A selected group is neither killed nor entered.
        if (!member || dynamic_cast<PxGroup*>(member)) continue;
        rt::Ref<PxBasic> keep(member);
        member->kill();
        if (drop) removeFromMemory(member, PxG::get_state());
    }
}

void Eraser::removeFromMemory(PxBasic* item, PxGroup* group) {
    if (!group) return;
    for (int32_t i = 0; i < group->slotCount(); ++i) {
        PxBasic* entry = group->memberAt(i);
        if (!entry) continue;
        if (auto* inner = dynamic_cast<PxGroup*>(entry)) {
            removeFromMemory(item, inner);
        } else if (entry == item) {
            // Spliced out: the next entry moved into this index, so look at the index again;
            // stepping on would pass over it (and over a nested group that also holds the item).
            group->remove(item, true);
            --i;
        }
    }
}

RT_REGISTER_CLASS(Eraser, "px.system.debug.interaction.tools.Eraser", Tool) {
    b.constructor<>();
    b.method("doDeletion", &Eraser::doDeletion);
}

}  // namespace px
