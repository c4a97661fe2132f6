// A frame collection of a single frame: a whole image, one region of it, or an empty frame of a
// size, optionally with a border left out around it. Users of the same region of the same
// graphic share one collection (the factories search the graphic's IMAGE list first).
//
// Ownership: the graphic owns the collection (filed in its IMAGE list); the collection holds its
// frame and its border point.
#pragma once

#include "px/graphics/frames/PxFramesCollection.h"
#include "runtime/Value.h"

namespace px {

class PxGraphic;

class PxImageFrame : public PxFramesCollection {
    RT_CLASS(PxImageFrame)
public:
    using Ref = rt::Ref<PxImageFrame>;

    // Files itself in the parent's IMAGE list; a null border is (0, 0).
    explicit PxImageFrame(PxGraphic* parent, PxPoint::Ref border = nullptr);
    ~PxImageFrame() override;

    // The source is a graphic, a bitmap or an asset key (PxG.bitmap.add).
    static Ref fromImage(const rt::Value& source);
    // A region whose width or height is 0 is stretched to the bitmap's edge (in place).
    static Ref fromRectangle(const rt::Value& source, const PxRect::Ref& region = nullptr);
    static Ref fromGraphic(PxGraphic* graphic, const PxRect::Ref& region = nullptr);
    // Only the frame's rectangle is taken over (no trimming, turn, mirror or name).
    static Ref fromFrame(const PxFrame::Ref& frame);
    static Ref fromEmptyFrame(PxGraphic* graphic, const PxRect::Ref& frameRect);
    static Ref fromBitmapAddSpacesAndBorders(const rt::Value& source, const PxPoint::Ref& border,
                                             const PxRect::Ref& region = nullptr);
    static Ref fromFrameAddSpacesAndBorders(const PxFrame::Ref& frame, const PxPoint::Ref& border);

    static Ref findFrame(PxGraphic* graphic, const PxRect::Ref& frameRect, const PxPoint::Ref& border = nullptr);
    static Ref findEmptyFrame(PxGraphic* graphic, const PxRect::Ref& frameRect);

    // The frame's rectangle and then the border, each value within 1e-7.
    bool equals(const PxRect::Ref& rect, const PxPoint::Ref& border) const;
    PxFramesCollection::Ref addBorder(const PxPoint::Ref& border) override;
    PxFrame::Ref get_frame() const { return frames.empty() ? nullptr : frames.front(); }
    void destroy() override;
};

}  // namespace px
