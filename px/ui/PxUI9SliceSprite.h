// PxUI9SliceSprite: a sprite showing a source image stretched to any size by nine slices: the
// corners keep their size, the edges stretch (or repeat) along one axis and the middle along
// both. Slice points [x1, y1, x2, y2] cut the source at columns x1, x2 and rows y1, y2. The
// picture depends only on its parameters, so sprites of the same image, slices and size share it
// through the bitmap cache. Holds its source bitmap.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "px/PxSprite.h"

namespace px {

class PxUI9SliceSprite : public PxSprite {
    RT_CLASS(PxUI9SliceSprite)
public:
    // `graphic` is an asset id or a BitmapData; `rect` gives the size (null: the source's);
    // empty slices stretch the whole image.
    PxUI9SliceSprite(double x = 0, double y = 0, const rt::Value& graphic = rt::Value(), rt::Ref<PxRect> rect = nullptr,
                     std::vector<int32_t> slice9 = {}, bool smooth = false, bool tile = false);

    std::vector<int32_t> slice9;
    bool tile = false;

    // Paints the picture anew at w x h (whole pixels, at least 1).
    void resize(double w, double h);

    // The nine-slice picture of the source's region (sx, sy, sw, sh) at w x h.
    static rt::Ref<gfx::BitmapData> paint(const gfx::BitmapData& source, int sx, int sy, int sw, int sh,
                                          const std::vector<int32_t>& slice9, int w, int h, bool tile);
    // Reads an asset id or a BitmapData value; null when it is neither or the asset is missing.
    static rt::Ref<gfx::BitmapData> sourceOf(const rt::Value& graphic);

private:
    rt::Ref<gfx::BitmapData> _source;
    std::string _sourceKey;
};

}  // namespace px
