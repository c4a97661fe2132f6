// CodeValuePair: registration for access by name (fields written by name are truncated to integers).
#include "px/system/replay/CodeValuePair.h"

#include "runtime/Bind.h"

namespace px {

RT_REGISTER_CLASS(CodeValuePair, "px.system.replay.CodeValuePair", rt::Object) {
    b.field("code", &CodeValuePair::code);
    b.field("value", &CodeValuePair::value);
    b.constructor<int32_t, int32_t>({0, 0});
}

}  // namespace px
