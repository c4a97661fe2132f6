/*
 * Answers geometry questions about a node's rectangle, finds the node's frame through its atlas,
 * and makes the class reachable by name at run time. The geometry methods share one check that
 * raises once the rectangle is gone. The frame methods ask the atlas for its frame collection,
 * look the node's key up there and wrap the frame as an image or tile collection, so they need a
 * living atlas as well.
 */
#include "px/graphics/atlas/PxNode.h"

#include "px/graphics/atlas/PxAtlas.h"
#include "px/graphics/frames/PxAtlasFrames.h"
#include "runtime/Bind.h"
#include "runtime/Exception.h"
#include "runtime/Number.h"

namespace px {

PxNode::PxNode(PxRect::Ref rect, PxAtlas* atlas, bool filled, const std::optional<std::string>& key, bool rotated)
    : rect(std::move(rect)), key(key.value_or(std::string())), filled(filled), atlas(atlas), rotated(rotated) {}

// Raises instead of reading through an empty reference, which is the state destroy() leaves
// behind.
const PxRect& PxNode::checkedRect() const {
    if (!rect) rt::throwError(rt::kNullObjectReference);
    return *rect;
}

int32_t PxNode::get_x() const {
    return rt::toInt(checkedRect().x);
}

int32_t PxNode::get_y() const {
    return rt::toInt(checkedRect().y);
}

int32_t PxNode::get_width() const {
    return rt::toInt(checkedRect().width);
}

int32_t PxNode::get_height() const {
    return rt::toInt(checkedRect().height);
}

int32_t PxNode::set_width(int32_t value) {
    // Called for its check alone: the result is const, so the write goes through rect.
    checkedRect();
    rect->width = value;
    return value;
}

int32_t PxNode::set_height(int32_t value) {
    checkedRect();
    rect->height = value;
    return value;
}

bool PxNode::canPlace(int32_t width, int32_t height) const {
    const PxRect& r = checkedRect();
    // Compares the untruncated sides, and an exact fit counts: a 32 by 32 rectangle takes a 32 by
    // 32 image.
    return r.width >= width && r.height >= height;
}

PxFrame::Ref PxNode::atlasFrame() const {
    // The back-pointer is weak, so the atlas is held here until the lookup is done.
    rt::Ref<PxAtlas> owner = atlas.lock();
    if (!owner) rt::throwError(rt::kNullObjectReference);
    // Reading the collection also puts the atlas bitmap into the cache under the atlas name.
    PxAtlasFrames::Ref frames = owner->getAtlasFrames();
    if (!frames || !key) return nullptr;
    auto it = frames->framesByName.find(*key);
    return it == frames->framesByName.end() ? nullptr : it->second;
}

PxImageFrame::Ref PxNode::getImageFrame() const {
    PxFrame::Ref frame = atlasFrame();
    return frame ? PxImageFrame::fromFrame(frame) : nullptr;
}

PxTileFrames::Ref PxNode::getTileFrames(const PxPoint::Ref& tileSize, const PxPoint::Ref& tileSpacing,
                                        const PxPoint::Ref& border) const {
    PxFrame::Ref frame = atlasFrame();
    if (!frame) return nullptr;
    PxTileFrames::Ref tiles = PxTileFrames::fromFrame(frame, tileSize, tileSpacing);
    if (!tiles || !border) return tiles;
    // The cast yields null if the bordered result is not a tile collection.
    return PxTileFrames::Ref(dynamic_cast<PxTileFrames*>(tiles->addBorder(border).get()));
}

void PxNode::destroy() {
    key.reset();
    left = nullptr;
    right = nullptr;
    rect = nullptr;
    atlas = nullptr;
}

// ---- Access by name

namespace {

PxPoint::Ref nodePointArg(rt::Args a, size_t i) {
    return PxPoint::Ref(rt::argAt(a, i).as<PxPoint>());
}

}  // namespace

RT_REGISTER_CLASS(PxNode, "px.graphics.atlas.PxNode", rt::Object) {
    b.rawConstructor([](rt::Args a) -> rt::Ref<rt::Object> {
        std::optional<std::string> key;
        // A null key stays absent and the constructor stores empty text for it; another value is
        // turned into text.
        if (!rt::argAt(a, 3).isNull()) key = rt::argAt(a, 3).toString();
        return rt::make<PxNode>(PxRect::Ref(rt::argAt(a, 0).as<PxRect>()), rt::argAt(a, 1).as<PxAtlas>(), rt::argAt(a, 2).asBool(), key,
                                rt::argAt(a, 4).asBool());
    });
    b.field("left", &PxNode::left);
    b.field("right", &PxNode::right);
    b.field("rect", &PxNode::rect);
    b.field("key", &PxNode::key);
    b.field("filled", &PxNode::filled);
    // The field is a weak reference, so it needs its own accessors: what a script assigns is
    // stored weakly again.
    b.rawField(
        "atlas", [](PxNode& n) { return rt::Value(static_cast<rt::Object*>(n.atlas.get())); },
        [](PxNode& n, const rt::Value& v) { n.atlas = v.as<PxAtlas>(); });
    b.property("x", &PxNode::get_x);
    b.property("y", &PxNode::get_y);
    b.property("width", &PxNode::get_width, &PxNode::set_width);
    b.property("height", &PxNode::get_height, &PxNode::set_height);
    b.property("isEmpty", &PxNode::get_isEmpty);
    b.field("rotated", &PxNode::rotated);
    b.method("canPlace", &PxNode::canPlace);
    b.method("getImageFrame", &PxNode::getImageFrame);
    b.rawMethod("getTileFrames", [](PxNode& n, rt::Args a) {
        return rt::Value(n.getTileFrames(nodePointArg(a, 0), nodePointArg(a, 1), nodePointArg(a, 2)));
    });
    b.method("destroy", &PxNode::destroy);
}

}  // namespace px
