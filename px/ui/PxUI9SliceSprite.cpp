// PxUI9SliceSprite: slicing a source into a picture of any size.
#include "px/ui/PxUI9SliceSprite.h"

#include <algorithm>

#include "px/system/PxAssets.h"
#include "runtime/Bind.h"
#include "runtime/Number.h"

namespace px {

namespace {

// Where destination pixel d of a run of length n falls in a source of three parts (a, middle,
// b), the ends keeping their size and the middle stretched or repeated.
int sourceIndex(int d, int n, int a, int middle, int b, bool tile) {
    // Ends larger than the run share it: each keeps its half.
    int left = std::min(a, n / 2), right = std::min(b, n - left);
    if (d < left) return d;
    if (d >= n - right) return a + middle + (d - (n - right)) + (b - right);
    int span = n - left - right;
    if (middle <= 0) return std::max(0, a - 1);
    int inMiddle = d - left;
    return a + (tile ? inMiddle % middle : std::min(middle - 1, int(int64_t(inMiddle) * middle / std::max(1, span))));
}

}  // namespace

PxUI9SliceSprite::PxUI9SliceSprite(double x, double y, const rt::Value& graphic, rt::Ref<PxRect> rect,
                                   std::vector<int32_t> slice9, bool smooth, bool tile)
    : PxSprite(x, y), slice9(std::move(slice9)), tile(tile) {
    antialiasing = smooth;
    _source = sourceOf(graphic);
    _sourceKey = graphic.isString() ? graphic.asString() : "bitmap" + std::to_string(_source ? _source->id() : 0);
    double w = rect ? rect->width : (_source ? _source->get_width() : 1);
    double h = rect ? rect->height : (_source ? _source->get_height() : 1);
    resize(w, h);
}

rt::Ref<gfx::BitmapData> PxUI9SliceSprite::sourceOf(const rt::Value& graphic) {
    if (graphic.isString()) return PxAssets::getBitmapData(graphic.asString());
    return rt::Ref<gfx::BitmapData>(dynamic_cast<gfx::BitmapData*>(graphic.object()));
}

rt::Ref<gfx::BitmapData> PxUI9SliceSprite::paint(const gfx::BitmapData& source, int sx, int sy, int sw, int sh,
                                                 const std::vector<int32_t>& slice9, int w, int h, bool tile) {
    w = std::max(1, w);
    h = std::max(1, h);
    auto out = rt::make<gfx::BitmapData>(w, h, true, 0);
    if (sw <= 0 || sh <= 0) return out;
    // Slices outside the source are kept within it.
    int x1 = slice9.size() >= 4 ? std::clamp(slice9[0], 0, sw) : 0;
    int y1 = slice9.size() >= 4 ? std::clamp(slice9[1], 0, sh) : 0;
    int x2 = slice9.size() >= 4 ? std::clamp(slice9[2], x1, sw) : sw;
    int y2 = slice9.size() >= 4 ? std::clamp(slice9[3], y1, sh) : sh;
    std::vector<int> columns(size_t(w), 0);
    for (int x = 0; x < w; ++x) columns[size_t(x)] = sourceIndex(x, w, x1, x2 - x1, sw - x2, tile);
    for (int y = 0; y < h; ++y) {
        int row = sourceIndex(y, h, y1, y2 - y1, sh - y2, tile);
        for (int x = 0; x < w; ++x) out->setPixel32(x, y, source.getPixel32(sx + columns[size_t(x)], sy + row));
    }
    return out;
}

void PxUI9SliceSprite::resize(double w, double h) {
    int iw = std::max(1, rt::toInt(w)), ih = std::max(1, rt::toInt(h));
    std::string key = "9slice:" + _sourceKey + ":" + std::to_string(iw) + "x" + std::to_string(ih);
    for (int32_t s : slice9) key += "," + std::to_string(s);
    if (tile) key += ":tile";
    rt::Ref<gfx::BitmapData> picture =
        _source ? paint(*_source, 0, 0, _source->get_width(), _source->get_height(), slice9, iw, ih, tile)
                : rt::make<gfx::BitmapData>(iw, ih, true, 0);
    loadGraphic(rt::Value(static_cast<rt::Object*>(picture.get())), false, 0, 0, false, key);
}

RT_REGISTER_CLASS(PxUI9SliceSprite, "px.ui.PxUI9SliceSprite", PxSprite) {
    b.rawConstructor([](rt::Args a) -> rt::Ref<rt::Object> {
        auto at = [&](size_t i) { return i < a.size() ? a[i] : rt::Value(); };
        std::vector<int32_t> slices = rt::fromValue<std::vector<int32_t>>(at(4));
        return rt::make<PxUI9SliceSprite>(at(0).asFloat(), at(1).asFloat(), at(2),
                                          rt::Ref<PxRect>(dynamic_cast<PxRect*>(at(3).object())), slices,
                                          at(5).asBool(), at(6).asBool());
    });
    b.emptyConstructor([] { return rt::Ref<rt::Object>(rt::make<PxUI9SliceSprite>()); });
    b.field("slice9", &PxUI9SliceSprite::slice9);
    b.field("tile", &PxUI9SliceSprite::tile);
    b.method("resize", &PxUI9SliceSprite::resize);
}

}  // namespace px
