// The built-in typing click.
#include "px/addons/text/TypeSound.h"

#include "px/system/PxEmbeddedAssets.h"
#include "runtime/Bind.h"
#include "runtime/Exception.h"

namespace px {

// Builds a sound from a clip embedded in the program: the constructor finds the bytes by
// resourceName, copies them into a shared buffer and decodes them. A failed lookup or an
// rt::Exception while loading doesn't reach the caller.
const std::string TypeSound::resourceName = "__ASSET__:sound_px_addons_text_TypeSound";

TypeSound::TypeSound() {
    auto bytes = embeddedResource(resourceName);
    if (!bytes) return;
    try {
        init(std::make_shared<const media::Bytes>(bytes->begin(), bytes->end()), media::SoundLoad::Decode);
    } catch (const rt::Exception&) {
        // Stays empty.
    }
}

RT_REGISTER_CLASS(TypeSound, "px.addons.text.TypeSound", media::Sound) {
    b.constructor<>();
    b.staticProperty("resourceName", [] { return rt::Value(TypeSound::resourceName); });
}

}  // namespace px
