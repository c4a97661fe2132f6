// PxTableMapping: the table-driven answers.
#include "px/input/gamepad/mappings/PxTableMapping.h"

#include "runtime/Bind.h"

namespace px {

void PxTableMapping::initValues() {
    // The left pointer is dereferenced unchecked, so each table must name a left stick.
    leftStick = *table_.left;
    if (table_.right) rightStick = *table_.right;
    supportsMotion = table_.motion;
    supportsPointer = table_.pointer;
}

int32_t PxTableMapping::getRawID(int32_t id) const {
    // The pointer may be null (no right stick) and the reference behind it may be empty; both
    // arrive as null.
    return rawFromTable(table_.rows, id, table_.left->get(), table_.right ? table_.right->get() : nullptr);
}

RT_REGISTER_CLASS(PxTableMapping, "px.input.gamepad.mappings.PxTableMapping", PxGamepadMapping) {}

}  // namespace px
