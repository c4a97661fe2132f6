// PxUIText: registration.
#include "px/ui/PxUIText.h"

#include "runtime/Bind.h"

namespace px {

RT_REGISTER_CLASS(PxUIText, "px.ui.PxUIText", PxText) {
    b.constructor<double, double, double, std::optional<std::string>, int32_t, bool>({0, 0, 0, rt::Value(), 8, true});
    b.field("name", &PxUIText::name);
}

}  // namespace px
