// Frame collection kinds and their order as map keys.
#include "px/graphics/frames/PxFrameCollectionType.h"

#include "runtime/Value.h"

namespace px {

const rt::EnumInfo& PxFrameCollectionType::info() {
    static const rt::EnumInfo i("px.graphics.frames.PxFrameCollectionType",
                                {{"IMAGE", 0}, {"TILES", 0}, {"ATLAS", 0}, {"FONT", 0}, {"USER", 1}, {"FILTER", 0}});
    return i;
}

// Registered at start-up so scripts find the enum by name before any C++ code asks for it.
static const rt::EnumInfo& registeredKinds = PxFrameCollectionType::info();

const PxFrameCollectionKind& PxFrameCollectionType::IMAGE() {
    return info().simple(IMAGE_INDEX);
}
const PxFrameCollectionKind& PxFrameCollectionType::TILES() {
    return info().simple(TILES_INDEX);
}
const PxFrameCollectionKind& PxFrameCollectionType::ATLAS() {
    return info().simple(ATLAS_INDEX);
}
const PxFrameCollectionKind& PxFrameCollectionType::FONT() {
    return info().simple(FONT_INDEX);
}
const PxFrameCollectionKind& PxFrameCollectionType::FILTER() {
    return info().simple(FILTER_INDEX);
}

PxFrameCollectionKind PxFrameCollectionType::USER(const std::string& name) {
    rt::Value args[] = {rt::Value(name)};
    return PxFrameCollectionKind(info().create("USER", args).enumValue());
}

int PxFrameCollectionType::compare(const rt::EnumValue& a, const rt::EnumValue& b) {
    if (a.index != b.index) return a.index < b.index ? -1 : 1;
    if (a.args.size() != b.args.size()) return a.args.size() < b.args.size() ? -1 : 1;
    for (size_t i = 0; i < a.args.size(); ++i) {
        // A USER kind made by name may carry a non-text argument; it counts by its text.
        int c = a.args[i].toString().compare(b.args[i].toString());
        if (c != 0) return c < 0 ? -1 : 1;
    }
    return 0;
}

}  // namespace px
