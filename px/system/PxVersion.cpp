// PxVersion: text form and the engine's own version.
#include "px/system/PxVersion.h"

#include "px/PxG.h"
#include "runtime/Bind.h"
#include "runtime/Text.h"

namespace px {

std::string PxVersion::sha;

rt::Ref<PxVersion> PxG::VERSION = rt::make<PxVersion>(5, 4, 1);

std::string PxVersion::toString() const {
    std::string out(ENGINE_NAME);
    out += ' ';
    out += std::to_string(major);
    out += '.';
    out += std::to_string(minor);
    out += '.';
    out += std::to_string(patch);
    if (!sha.empty()) {
        // Counted in code points, so a revision text never splits a character.
        out += '@';
        out += rt::utf8Sub(sha, 0, 7);
    }
    return out;
}

RT_REGISTER_CLASS(PxVersion, "px.system.PxVersion", rt::Object) {
    b.constructor<int32_t, int32_t, int32_t>();
    b.field("major", &PxVersion::major);
    b.field("minor", &PxVersion::minor);
    b.field("patch", &PxVersion::patch);
    b.staticField("sha", &PxVersion::sha);
    b.method("toString", &PxVersion::toString);
}

}  // namespace px
