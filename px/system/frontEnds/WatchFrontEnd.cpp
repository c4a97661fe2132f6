#include "px/system/frontEnds/WatchFrontEnd.h"

#include "runtime/Bind.h"

namespace px {

RT_REGISTER_CLASS(WatchFrontEnd, "px.system.frontEnds.WatchFrontEnd", rt::Object) {
    // Called by name with any arguments, each does nothing and returns nothing.
    for (const char* name : {"add", "remove", "addQuick", "removeQuick", "addExpression", "removeExpression",
                             "addFunction", "removeFunction", "addMouse", "removeMouse"})
        b.rawMethod(name, [](WatchFrontEnd&, rt::Args) { return rt::Value(); });
    b.rawConstructor([](rt::Args) -> rt::Ref<rt::Object> { return rt::make<WatchFrontEnd>(); });
}

}  // namespace px
