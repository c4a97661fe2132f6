// PxInputType: registration and text form.
#include "px/input/actions/PxInputType.h"

RT_REGISTER_ENUM(px::PxInputType, "px.input.actions.PxInputType", {"DIGITAL", "ANALOG"});

namespace px {

std::string toString(PxInputType type) {
    return type == PxInputType::ANALOG ? "ANALOG" : "DIGITAL";
}

}  // namespace px
