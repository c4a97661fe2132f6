#include "px/system/frontEnds/BitmapLogFrontEnd.h"

#include "runtime/Bind.h"

namespace px {

RT_REGISTER_CLASS(BitmapLogFrontEnd, "px.system.frontEnds.BitmapLogFrontEnd", rt::Object) {
    // Called by name with any arguments, each does nothing and returns nothing.
    for (const char* name : {"add", "clearAt", "clear", "viewCache"})
        b.rawMethod(name, [](BitmapLogFrontEnd&, rt::Args) { return rt::Value(); });
    b.rawConstructor([](rt::Args) -> rt::Ref<rt::Object> { return rt::make<BitmapLogFrontEnd>(); });
}

}  // namespace px
