// MouseRecord: registration for access by name (fields written by name are truncated to integers).
#include "px/system/replay/MouseRecord.h"

#include "runtime/Bind.h"

namespace px {

RT_REGISTER_CLASS(MouseRecord, "px.system.replay.MouseRecord", rt::Object) {
    b.field("x", &MouseRecord::x);
    b.field("y", &MouseRecord::y);
    b.field("button", &MouseRecord::button);
    b.field("wheel", &MouseRecord::wheel);
    b.constructor<int32_t, int32_t, int32_t, int32_t>({0, 0, 0, 0});
}

}  // namespace px
