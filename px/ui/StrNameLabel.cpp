// StrNameLabel: registration.
#include "px/ui/StrNameLabel.h"

#include "runtime/Bind.h"

namespace px {

RT_REGISTER_CLASS(StrNameLabel, "px.ui.StrNameLabel", rt::Object) {
    // Both arguments may be left out when constructing by name; each then is an empty string.
    b.constructor<std::string, std::string>({"", ""});
    b.field("name", &StrNameLabel::name);
    b.field("label", &StrNameLabel::label);
}

}  // namespace px
