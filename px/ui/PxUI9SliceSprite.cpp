// PxUI9SliceSprite: slicing a source into a picture of any size; sides too long to paint whole
// are drawn in pieces.
#include "px/ui/PxUI9SliceSprite.h"

#include <algorithm>
#include <cmath>

#include "px/PxCamera.h"
#include "px/PxG.h"
#include "px/graphics/PxGraphic.h"
#include "px/graphics/frames/PxFrame.h"
#include "px/system/PxAssets.h"
#include "px/system/frontEnds/BitmapFrontEnd.h"
#include "runtime/Bind.h"
#include "runtime/Number.h"

namespace px {

namespace {

// Where destination pixel d of a run of length n falls in a source of three parts (a, middle,
// b), the ends keeping their size and the middle stretched or repeated.
int sourceIndex(int d, int n, int a, int middle, int b, bool tile) {
    // Ends larger than the run share it: each keeps its half.
    int left = std::min(a, n / 2), right = std::min(b, n - left);
    // An end keeps its outer pixels when the run is too short for it. With a = b = 4 and n = 5,
    // left is 2 and right is 3, so d = 2 gives a + middle + 1: the right end loses its innermost
    // pixel, not the picture's edge.
    if (d < left) return d;
    if (d >= n - right) return a + middle + (d - (n - right)) + (b - right);
    int span = n - left - right;
    // With no middle in the source, the last pixel of the left end fills the gap. Returning here
    // also keeps the modulo below from dividing by zero.
    if (middle <= 0) return std::max(0, a - 1);
    int inMiddle = d - left;
    // With middle 10 and span 100, inMiddle 37 gives a + 3 stretched (370 / 100) and a + 7
    // repeated (37 % 10). The 64-bit product keeps long runs from overflowing.
    return a + (tile ? inMiddle % middle : std::min(middle - 1, int(int64_t(inMiddle) * middle / std::max(1, span))));
}

// The source's three parts along each side, the slices kept within the source.
struct Cuts {
    int x1, y1, x2, y2;
};
// With fewer than four values the whole source becomes the middle. The second cut is clamped from
// the first, so no part has a negative length: cuts 10 and 5 on a side of 16 become 10 and 10, an
// empty middle.
Cuts cutsOf(const std::vector<int32_t>& slice9, int sw, int sh) {
    Cuts c{};
    c.x1 = slice9.size() >= 4 ? std::clamp(slice9[0], 0, sw) : 0;
    c.y1 = slice9.size() >= 4 ? std::clamp(slice9[1], 0, sh) : 0;
    c.x2 = slice9.size() >= 4 ? std::clamp(slice9[2], c.x1, sw) : sw;
    c.y2 = slice9.size() >= 4 ? std::clamp(slice9[3], c.y1, sh) : sh;
    return c;
}

rt::Ref<gfx::BitmapData> paintSides(const gfx::BitmapData& source, int sx, int sy, const std::vector<int>& columns,
                                    const std::vector<int>& rows) {
    const int w = std::max(1, int(columns.size())), h = std::max(1, int(rows.size()));
    auto out = rt::make<gfx::BitmapData>(w, h, true, 0);
    for (size_t y = 0; y < rows.size(); ++y)
        for (size_t x = 0; x < columns.size(); ++x)
            out->setPixel32(int(x), int(y), source.getPixel32(sx + columns[x], sy + rows[y]));
    return out;
}

// The parts of a run that fall in [lo, hi) of the picture: one for a stretched run, the copies
// that show for a repeated one (the last may be cut short).
template <class Fn>
void eachPart(const PxUI9SliceSprite::Run& run, double lo, double hi, Fn&& fn) {
    // The empty-run test must come first, because the code below divides by the source length. The
    // range is half open, so a run that only touches lo or hi is skipped.
    if (run.length <= 0 || run.sourceLength <= 0 || hi <= run.at || lo >= run.at + run.length) return;
    if (!run.repeat) {
        fn(run.at, run.length, run.source, run.sourceLength);
        return;
    }
    // For at 10, length 95 and period 20 seen through [50, 80), first is 2, last is 4 and end is
    // 3, so copies start at 50 and 70. Copy 4, at 90, would be only 15 long.
    const double period = run.sourceLength;
    const double last = std::ceil(run.length / period) - 1;
    const double first = std::max(0.0, std::floor((lo - run.at) / period));
    // A turned sprite sees its whole run; the copies drawn stay bounded all the same.
    const double end = std::min({last, std::floor((hi - run.at) / period), first + 4095});
    for (double k = first; k <= end; ++k) {
        const double at = run.at + k * period;
        const int length = int(std::min(period, run.at + run.length - at));
        // The same length goes out as drawn size and source size, so a short last copy is cropped,
        // not squeezed.
        fn(at, double(length), run.source, length);
    }
}

}  // namespace

PxUI9SliceSprite::PxUI9SliceSprite(double x, double y, const rt::Value& graphic, rt::Ref<PxRect> rect,
                                   std::vector<int32_t> slice9, bool smooth, bool tile)
    : PxSprite(x, y), slice9(std::move(slice9)), tile(tile) {
    antialiasing = smooth;
    _source = sourceOf(graphic);
    // The key names the source in the shared bitmap cache: an asset by its id, a bitmap by its
    // object id.
    _sourceKey = graphic.isString() ? graphic.asString() : "bitmap" + std::to_string(_source ? _source->id() : 0);
    double w = rect ? rect->width : (_source ? _source->get_width() : 1);
    double h = rect ? rect->height : (_source ? _source->get_height() : 1);
    // Must come last: resize reads slice9, tile, _source and _sourceKey.
    resize(w, h);
}

rt::Ref<gfx::BitmapData> PxUI9SliceSprite::sourceOf(const rt::Value& graphic) {
    if (graphic.isString()) return PxAssets::getBitmapData(graphic.asString());
    return rt::Ref<gfx::BitmapData>(dynamic_cast<gfx::BitmapData*>(graphic.object()));
}

// A long side is split in up to three runs. For n = 3000 with parts 10, 20, 10, stretched, index
// holds 40 pixels and the runs cover 0 to 10, 10 to 2990 and 2990 to 3000. A run's `source` counts
// in the painted bitmap, not in the source image. At least one run is returned for any n.
PxUI9SliceSprite::Side PxUI9SliceSprite::planSide(int n, int a, int middle, int b, bool tile, int whole) {
    Side side;
    n = std::max(1, n);
    if (n <= whole) {
        side.index.resize(size_t(n));
        for (int d = 0; d < n; ++d) side.index[size_t(d)] = sourceIndex(d, n, a, middle, b, tile);
        side.runs.push_back({0, double(n), 0, n, false});
        return side;
    }
    const int left = std::min(a, n / 2), right = std::min(b, n - left), span = n - left - right;
    for (int d = 0; d < left; ++d) side.index.push_back(d);
    if (left > 0) side.runs.push_back({0, double(left), 0, left, false});
    if (span > 0) {
        const int from = int(side.index.size());
        if (middle <= 0) {
            side.index.push_back(std::max(0, a - 1));
            side.runs.push_back({double(left), double(span), from, 1, false});
        } else if (tile) {
            // Whole copies of the middle, as many as fit a painted side, repeated from its start.
            const int copies = std::max(1, std::min((span + middle - 1) / middle, whole / middle));
            // With span 2980, middle 20 and whole 2048, copies is min(149, 102) = 102, a strip of
            // 2040 pixels. A middle longer than `whole` still gets one copy.
            for (int c = 0; c < copies; ++c)
                for (int k = 0; k < middle; ++k) side.index.push_back(a + k);
            // The strip's length is a multiple of the middle, so the pattern runs on unbroken from
            // one repeat to the next. Painting many copies at once means far fewer draws than one
            // for each copy.
            side.runs.push_back({double(left), double(span), from, copies * middle, true});
        } else {
            for (int k = 0; k < middle; ++k) side.index.push_back(a + k);
            side.runs.push_back({double(left), double(span), from, middle, false});
        }
    }
    const int from = int(side.index.size());
    for (int d = n - right; d < n; ++d) side.index.push_back(a + middle + (d - (n - right)) + (b - right));
    if (right > 0) side.runs.push_back({double(n - right), double(right), from, right, false});
    return side;
}

rt::Ref<gfx::BitmapData> PxUI9SliceSprite::paint(const gfx::BitmapData& source, int sx, int sy, int sw, int sh,
                                                 const std::vector<int32_t>& slice9, int w, int h, bool tile) {
    w = std::max(1, w);
    h = std::max(1, h);
    if (sw <= 0 || sh <= 0) return rt::make<gfx::BitmapData>(w, h, true, 0);
    const Cuts c = cutsOf(slice9, sw, sh);
    // Passing the side's own length as `whole` takes the painted-whole branch for any size, so
    // this picture is never left in pieces.
    const Side columns = planSide(w, c.x1, c.x2 - c.x1, sw - c.x2, tile, w);
    const Side rows = planSide(h, c.y1, c.y2 - c.y1, sh - c.y2, tile, h);
    return paintSides(source, sx, sy, columns.index, rows.index);
}

void PxUI9SliceSprite::resize(double w, double h) {
    // Sizes past what a side can hold (a wrapped or unbounded number) are kept to the largest.
    auto whole = [](double v) { return std::isfinite(v) && v > 1 ? int(std::min(v, 1e9)) : 1; };
    // NaN and anything at or below 1 give 1; 10.9 gives 10 and 5e9 gives 1e9.
    const int iw = whole(w), ih = whole(h);
    // Everything that changes the pixels has to be in the key, or sprites would share a wrong
    // picture. An example is "9slice:px/px-ui/img/box.png:420x150,1,1,14,14". Smoothing is left
    // out because it only matters when drawing.
    std::string key = "9slice:";
    key += _sourceKey;
    key += ':';
    key += std::to_string(iw);
    key += 'x';
    key += std::to_string(ih);
    for (int32_t s : slice9) {
        key += ',';
        key += std::to_string(s);
    }
    if (tile) key += ":tile";

    // The piece frames were cut from the old picture, so they go before another is loaded.
    // Clearing the runs also returns a sprite that has become small to plain drawing.
    for (Piece& p : _pieces)
        if (p.frame) p.frame->destroy();
    _pieces.clear();
    _runsX.clear();
    _runsY.clear();
    const bool pieces = iw > kWholeSide || ih > kWholeSide;
    rt::Ref<PxGraphic> cached = BitmapFrontEnd::instance().get(key);
    Side columns, rows;
    // A cached picture holds only pixels. The runs belong to this sprite, so a side in pieces is
    // planned again even on a cache hit.
    if (pieces || !cached) {
        const int sw = _source ? _source->get_width() : 0, sh = _source ? _source->get_height() : 0;
        const Cuts c = cutsOf(slice9, sw, sh);
        columns = planSide(iw, c.x1, c.x2 - c.x1, sw - c.x2, tile);
        rows = planSide(ih, c.y1, c.y2 - c.y1, sh - c.y2, tile);
    }
    if (!cached) {
        rt::Ref<gfx::BitmapData> picture =
            _source && _source->get_width() > 0 && _source->get_height() > 0
                ? paintSides(*_source, 0, 0, columns.index, rows.index)
                : rt::make<gfx::BitmapData>(int(columns.index.size()), int(rows.index.size()), true, 0);
        loadGraphic(rt::Value(static_cast<rt::Object*>(picture.get())), false, 0, 0, false, key);
    } else {
        loadGraphic(rt::Value(static_cast<rt::Object*>(cached.get())), false, 0, 0, false, key);
    }
    if (!pieces) return;
    // Both sides get runs even if only one is long; the short one has a single run over its full
    // length. That is why drawnInPieces can look at _runsX alone.
    _runsX = std::move(columns.runs);
    _runsY = std::move(rows.runs);
    // The sprite measures as the whole picture: hitbox, bounds and graphic size all read the
    // frame size.
    frameWidth = iw;
    frameHeight = ih;
    if (_halfSize) _halfSize->set(0.5 * iw, 0.5 * ih);
    resetSize();
    resetSizeFromFrame();
    if (origin) origin->set(0.5 * iw, 0.5 * ih);
}

// Returns the frame for one region of the painted bitmap, cutting it on first use. The pointer
// leads into _pieces and holds only until the next call, which may grow the vector. Few regions
// occur: a side has at most three runs, and a repeated one adds just a shorter last copy.
PxUI9SliceSprite::Piece* PxUI9SliceSprite::piece(int x, int y, int w, int h) {
    for (Piece& p : _pieces)
        if (p.x == x && p.y == y && p.w == w && p.h == h) return &p;
    if (!_frame) return nullptr;
    PxRect::Ref region = PxRect::get(x, y, w, h);
    Piece p{x, y, w, h, _frame->subFrameTo(region), nullptr};
    region->put();
    if (PxG::renderBlit) p.pixels = p.frame->paint();
    _pieces.push_back(std::move(p));
    return &_pieces.back();
}

void PxUI9SliceSprite::draw() {
    if (!drawnInPieces()) {
        PxSprite::draw();
        return;
    }
    // destroy() leaves the runs in place, so a destroyed sprite still gets this far and must stop
    // here.
    if (destroyed()) return;
    checkEmptyFrame();
    if (alpha == 0 || !_frame || _frame->type == PxFrame::EMPTY) return;
    rt::Ref<PxCameraList> list = get_cameras();
    for (int32_t i = 0; list && i < list->length(); ++i) {
        PxCameraBase* camera = PxCameraBase::fromObject(list->items[size_t(i)].object());
        if (!camera || !camera->visible || !camera->exists || !isOnScreen(camera)) continue;
        drawPieces(camera);
        if (destroyed()) return;
    }
}

void PxUI9SliceSprite::drawPieces(PxCameraBase* camera) {
    // Picture pixels to the screen, as a whole frame is drawn.
    PxMatrix base;
    // The mirror throws the picture to negative x and the shift brings it back: at width 3000, x =
    // 10 lands on 2990. Flips come before the origin is subtracted, so they turn the picture
    // within its own bounds.
    if (checkFlipX()) {
        base.scale(-1, 1);
        base.translate(frameWidth, 0);
    }
    if (checkFlipY()) {
        base.scale(1, -1);
        base.translate(0, frameHeight);
    }
    // Scaling and turning happen around the origin, so it is moved to zero first and added back
    // with the screen position.
    base.translate(-origin->x, -origin->y);
    base.scale(scale->x, scale->y);
    if (bakedRotationAngle <= 0) {
        updateTrig();
        if (angle != 0) base.rotateWithTrig(_cosAngle, _sinAngle);
    }
    rt::Ref<PxPoint> at = getScreenPosition(_point, camera);
    base.translate(at->x - offset->x + origin->x, at->y - offset->y + origin->y);
    if (isPixelPerfectRender(camera)) {
        base.tx = std::floor(base.tx);
        base.ty = std::floor(base.ty);
    }

    // The picture's part inside the camera's view, when the sprite is not turned.
    double x0 = 0, x1 = frameWidth, y0 = 0, y1 = frameHeight;
    auto* cam = dynamic_cast<PxCamera*>(camera);
    // With a turn in the matrix, x and y can't be clipped apart, so the full picture range stays.
    if (cam && base.b == 0 && base.c == 0) {
        auto span = [](double from, double to, double factor, double shift, double& lo, double& hi) {
            if (factor == 0) {
                lo = hi = 0;
                return;
            }
            // Maps the view's edges back to picture pixels. Scale 2 and shift -1000 with a view
            // from 0 to 1280 give 500 to 1140. A flipped side has a negative factor and swaps the
            // two ends, hence the min and max.
            const double p = (from - shift) / factor, q = (to - shift) / factor;
            lo = std::max(lo, std::min(p, q));
            hi = std::min(hi, std::max(p, q));
        };
        span(cam->viewMarginX, cam->width - cam->viewMarginX, base.a, base.tx, x0, x1);
        span(cam->viewMarginY, cam->height - cam->viewMarginY, base.d, base.ty, y0, y1);
        if (x1 <= x0 || y1 <= y0) return;
    }

    PxMatrix m;
    for (const Run& runX : _runsX) {
        eachPart(runX, x0, x1, [&](double px, double pw, int sx, int sw) {
            for (const Run& runY : _runsY) {
                eachPart(runY, y0, y1, [&](double py, double ph, int sy, int sh) {
                    Piece* p = piece(sx, sy, sw, sh);
                    // Leaves only this part out; the loops go on.
                    if (!p || !p->frame) return;
                    p->frame->prepareMatrix(m);
                    // Stretches the piece to its run, then places it in the picture, then applies
                    // the sprite's own transform. A 20 pixel middle over 2980 is scaled by 149
                    // here.
                    m.scale(pw / sw, ph / sh);
                    m.translate(px, py);
                    m.concat(base);
                    camera->drawPixels(p->frame.get(), p->pixels.get(), m, colorTransform.get(), blend, antialiasing,
                                       shader.get());
                });
            }
        });
    }
}

void PxUI9SliceSprite::destroy() {
    for (Piece& p : _pieces)
        if (p.frame) p.frame->destroy();
    _pieces.clear();
    PxSprite::destroy();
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
    // Plain fields: a change to slice9 or tile shows only after the next resize.
    b.field("slice9", &PxUI9SliceSprite::slice9);
    b.field("tile", &PxUI9SliceSprite::tile);
    b.method("resize", &PxUI9SliceSprite::resize);
    b.method("drawnInPieces", &PxUI9SliceSprite::drawnInPieces);
}

}  // namespace px
