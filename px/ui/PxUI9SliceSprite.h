// PxUI9SliceSprite: a sprite showing a source image stretched to any size by nine slices: the
// corners keep their size, the edges stretch (or repeat) along one axis and the middle along
// both. Slice points [x1, y1, x2, y2] cut the source at columns x1, x2 and rows y1, y2. The
// picture depends only on its parameters, so sprites of the same image, slices and size share it
// through the bitmap cache. A side longer than kWholeSide is not painted whole: the picture keeps
// one copy of the middle along that side and is drawn in pieces, the middle stretched or repeated
// and only the part a camera sees, so any size (a list of thousands of rows, a grid at any zoom)
// stays a small bitmap. Holds its source bitmap and the frames of its pieces.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "px/PxSprite.h"

namespace px {

class PxUI9SliceSprite : public PxSprite {
    RT_CLASS(PxUI9SliceSprite)
public:
    // The longest side painted whole; longer sides are drawn in pieces.
    static constexpr int kWholeSide = 2048;

    // `graphic` is an asset id or a BitmapData; `rect` gives the size (null: the source's);
    // empty slices stretch the whole image.
    PxUI9SliceSprite(double x = 0, double y = 0, const rt::Value& graphic = rt::Value(), rt::Ref<PxRect> rect = nullptr,
                     std::vector<int32_t> slice9 = {}, bool smooth = false, bool tile = false);

    std::vector<int32_t> slice9;
    bool tile = false;

    // Paints the picture anew at w x h (whole pixels, at least 1). The frame size is w x h also
    // when the sides are drawn in pieces.
    void resize(double w, double h);
    // Whether a side is drawn in pieces.
    bool drawnInPieces() const { return !_runsX.empty(); }

    void draw() override;
    void destroy() override;

    // The nine-slice picture of the source's region (sx, sy, sw, sh) at w x h.
    static rt::Ref<gfx::BitmapData> paint(const gfx::BitmapData& source, int sx, int sy, int sw, int sh,
                                          const std::vector<int32_t>& slice9, int w, int h, bool tile);
    // Reads an asset id or a BitmapData value; null when it is neither or the asset is missing.
    static rt::Ref<gfx::BitmapData> sourceOf(const rt::Value& graphic);

    // One stretch of a side: `length` pixels of the picture from `at`, shown from `sourceLength`
    // pixels of the painted bitmap from `source`, stretched, or repeated when `repeat`.
    struct Run {
        double at = 0, length = 0;
        int source = 0, sourceLength = 0;
        bool repeat = false;
    };
    // How one side is painted (the source pixel of every painted pixel) and drawn (its runs).
    struct Side {
        std::vector<int> index;
        std::vector<Run> runs;
    };
    // A side of `n` pixels over a source of a + middle + b pixels; painted whole when n is at
    // most `whole`.
    static Side planSide(int n, int a, int middle, int b, bool tile, int whole = kWholeSide);

private:
    struct Piece {
        int x = 0, y = 0, w = 0, h = 0;
        rt::Ref<PxFrame> frame;
        rt::Ref<gfx::BitmapData> pixels;  // blit rendering only
    };
    void drawPieces(PxCameraBase* camera);
    Piece* piece(int x, int y, int w, int h);

    rt::Ref<gfx::BitmapData> _source;
    std::string _sourceKey;
    // Both empty when the picture is painted whole.
    std::vector<Run> _runsX, _runsY;
    std::vector<Piece> _pieces;
};

}  // namespace px
