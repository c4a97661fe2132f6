/*
 * Exposes the console front end by name: its two settings are real fields, while the calls that
 * register or remove things are accepted without effect.
 */
#include "px/system/frontEnds/ConsoleFrontEnd.h"

#include "runtime/Bind.h"

namespace px {

RT_REGISTER_CLASS(ConsoleFrontEnd, "px.system.frontEnds.ConsoleFrontEnd", rt::Object) {
    b.field("autoPause", &ConsoleFrontEnd::autoPause);
    b.field("stepAfterCommand", &ConsoleFrontEnd::stepAfterCommand);
    // Called by name with any arguments, each does nothing and returns nothing.
    for (const char* name : {"registerObject", "registerFunction", "registerClass", "registerEnum", "removeObject",
                             "removeFunction", "removeClass", "removeEnum", "removeByAlias"})
        b.rawMethod(name, [](ConsoleFrontEnd&, rt::Args) { return rt::Value(); });
    // Any constructor arguments are ignored, so both settings start with their C++ defaults.
    b.rawConstructor([](rt::Args) -> rt::Ref<rt::Object> { return rt::make<ConsoleFrontEnd>(); });
}

}  // namespace px
