// The tile sheets' resource names and registrations.
#include "px/addons/transition/GraphicTransTile.h"

#include "runtime/Bind.h"

namespace px {

// Ties three embedded tile sheets to their resource keys and makes their classes constructible by
// name at run time. Each class hands its key to the embedded bitmap base, so the key decides which
// image is loaded. The three registrations differ only in class and key.
const std::string GraphicTransTileDiamond::resourceName =
    "__ASSET__:bitmap_px_addons_transition_GraphicTransTileDiamond";
const std::string GraphicTransTileSquare::resourceName = "__ASSET__:bitmap_px_addons_transition_GraphicTransTileSquare";
const std::string GraphicTransTileCircle::resourceName = "__ASSET__:bitmap_px_addons_transition_GraphicTransTileCircle";

// The defaults repeat those of the C++ constructor, since a call by name can't use C++ default
// arguments; change both together. The key is registered with a getter only.
RT_REGISTER_CLASS(GraphicTransTileDiamond, "px.addons.transition.GraphicTransTileDiamond", PxEmbeddedBitmap) {
    b.constructor<int, int, bool, uint32_t>({rt::Value(0), rt::Value(0), rt::Value(true), rt::Value(0xFFFFFFFFu)});
    b.staticProperty("resourceName", [] { return rt::Value(GraphicTransTileDiamond::resourceName); });
}

RT_REGISTER_CLASS(GraphicTransTileSquare, "px.addons.transition.GraphicTransTileSquare", PxEmbeddedBitmap) {
    b.constructor<int, int, bool, uint32_t>({rt::Value(0), rt::Value(0), rt::Value(true), rt::Value(0xFFFFFFFFu)});
    b.staticProperty("resourceName", [] { return rt::Value(GraphicTransTileSquare::resourceName); });
}

RT_REGISTER_CLASS(GraphicTransTileCircle, "px.addons.transition.GraphicTransTileCircle", PxEmbeddedBitmap) {
    b.constructor<int, int, bool, uint32_t>({rt::Value(0), rt::Value(0), rt::Value(true), rt::Value(0xFFFFFFFFu)});
    b.staticProperty("resourceName", [] { return rt::Value(GraphicTransTileCircle::resourceName); });
}

}  // namespace px
