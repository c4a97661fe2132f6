// The particle contract by name.
#include "px/effects/particles/IPxParticle.h"

#include "px/IPxSprite.h"
#include "px/PxSprite.h"

namespace px {

// Only the presence of each name is checked, not the field's type. A class outside the sprite
// hierarchy fails before any lookup.
bool IPxParticle::classFulfils(const rt::ClassInfo& cls) {
    if (!cls.isSubclassOf(PxSprite::staticClassInfo())) return false;
    for (const char* name : fields)
        if (!cls.findField(name)) return false;
    return cls.findMethod("onEmit") != nullptr;
}

bool IPxParticle::implementedBy(const rt::Object& o) {
    const rt::ClassInfo* cls = o.classInfo();
    // The object itself must be a sprite too; an object without class information is refused.
    return cls && dynamic_cast<const PxSprite*>(&o) && classFulfils(*cls);
}

const rt::ClassInfo& IPxParticle::interfaceInfo() {
    static rt::ClassInfo info(
        rt::ClassInfo::Interface{}, "px.effects.particles.IPxParticle", &IPxSprite::interfaceInfo(),
        +[](const rt::Object& o) { return implementedBy(o); });
    return info;
}

namespace {
// Initialising this reference at start-up builds the interface's record even when no other code
// asks for it.
[[maybe_unused]] const rt::ClassInfo& particleInterface = IPxParticle::interfaceInfo();
}  // namespace

}  // namespace px
