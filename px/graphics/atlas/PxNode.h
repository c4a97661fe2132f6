// One node of the run-time atlas packer's tree (PxAtlas): a rectangle of the atlas texture that is
// either free space, divided into two children, or filled with one packed bitmap known by its key
// (also the name of that bitmap's frame in the atlas's frame collection).
//
// Ownership: the atlas owns the tree; a node holds its children and its rectangle. `atlas` is a
// back-pointer. destroy() clears the references but destroys no child.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "px/graphics/frames/PxImageFrame.h"
#include "px/graphics/frames/PxTileFrames.h"
#include "px/math/PxPoint.h"
#include "px/math/PxRect.h"
#include "px/util/IPxDestroyable.h"
#include "runtime/ClassInfo.h"

namespace px {

class PxAtlas;

class PxNode : public rt::Object, public IPxDestroyable {
    RT_CLASS(PxNode)
public:
    using Ref = rt::Ref<PxNode>;

    // The part that received content after a split, and the remainder (absent when nothing remained).
    Ref left;
    Ref right;
    PxRect::Ref rect;
    // Empty text when none was given; absent after destroy.
    std::optional<std::string> key;
    bool filled = false;
    rt::WeakRef<PxAtlas> atlas;
    bool rotated = false;

    // A missing key becomes the empty text.
    PxNode(PxRect::Ref rect, PxAtlas* atlas, bool filled = false, const std::optional<std::string>& key = std::nullopt,
           bool rotated = false);

    // Whole-number parts of the rectangle (truncated toward zero); raise without a rectangle.
    int32_t get_x() const;
    int32_t get_y() const;
    int32_t get_width() const;
    int32_t get_height() const;
    int32_t set_width(int32_t value);
    int32_t set_height(int32_t value);
    // Not filled and without children.
    bool get_isEmpty() const { return !filled && !left && !right; }

    // The rectangle is at least that wide and high; filled nodes and children are not looked at.
    bool canPlace(int32_t width, int32_t height) const;

    // Collections cut from this node's frame in the atlas's frame collection; null when the atlas
    // has no frame of this key. Raise when the node has no atlas.
    PxImageFrame::Ref getImageFrame() const;
    // With a border, the bordered collection of the cut grid.
    PxTileFrames::Ref getTileFrames(const PxPoint::Ref& tileSize, const PxPoint::Ref& tileSpacing = nullptr,
                                    const PxPoint::Ref& border = nullptr) const;

    // Clears key, children, rectangle and atlas; the flags stay.
    void destroy() override;

private:
    const PxRect& checkedRect() const;
    PxFrame::Ref atlasFrame() const;
};

}  // namespace px
