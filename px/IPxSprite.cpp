// The engine-object and sprite interfaces by name.
#include "px/IPxSprite.h"

#include "px/IPxBasic.h"
#include "px/PxBasic.h"
#include "px/effects/particles/IPxParticle.h"

namespace px {

const rt::ClassInfo& IPxBasic::interfaceInfo() {
    // Built on the first call and kept for the whole run, so every caller gets the same
    // description.
    static rt::ClassInfo info(
        rt::ClassInfo::Interface{}, "px.IPxBasic", nullptr,
        +[](const rt::Object& o) { return dynamic_cast<const PxBasic*>(&o) != nullptr; });
    return info;
}

const rt::ClassInfo& IPxSprite::interfaceInfo() {
    static rt::ClassInfo info(
        rt::ClassInfo::Interface{}, "px.IPxSprite", &IPxBasic::interfaceInfo(), +[](const rt::Object& o) {
            // Particles are asked through their own interface as well, because an object may count
            // as a sprite without a direct C++ cast to IPxSprite.
            return dynamic_cast<const IPxSprite*>(&o) != nullptr || IPxParticle::implementedBy(o);
        });
    return info;
}

namespace {
// These references call both functions during static initialisation, so the descriptions are built
// without waiting for a first type test.
[[maybe_unused]] const rt::ClassInfo& basicInterface = IPxBasic::interfaceInfo();
[[maybe_unused]] const rt::ClassInfo& spriteInterface = IPxSprite::interfaceInfo();
}  // namespace

}  // namespace px
