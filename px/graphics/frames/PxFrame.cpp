// Frames: geometry, cached matrices, painting, clipped and cut frames, sorting by name.
#include "px/graphics/frames/PxFrame.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "px/PxG.h"
#include "px/graphics/PxGraphic.h"
#include "px/graphics/frames/PxModInput.h"
#include "px/util/PxStringUtil.h"
#include "runtime/Bind.h"
#include "runtime/Number.h"
#include "runtime/Text.h"

namespace px {

namespace {

// A rectangle held by value for the cutting arithmetic, so no pooled rectangle has to be taken and
// put back for steps in between. All zeros stands for empty.
struct Box {
    double x = 0, y = 0, w = 0, h = 0;
};

// The overlap of two boxes; (0, 0, 0, 0) when they do not overlap (touching edges do not count).
Box intersect(const Box& a, const Box& b) {
    double x0 = std::max(a.x, b.x);
    double x1 = std::min(a.x + a.w, b.x + b.w);
    double y0 = std::max(a.y, b.y);
    double y1 = std::min(a.y + a.h, b.y + b.h);
    // Spans 0..10 and 8..20 give x 8 and width 2; 0..10 and 10..20 give nothing. The negated form
    // also turns a NaN that reached these edges into an empty box, where x0 >= x1 would let it
    // through.
    if (!(x0 < x1) || !(y0 < y1)) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

// Takes two opposite corners in either order, as a turn or mirror can exchange them: (5, 0) and
// (2, 3) give x 2, y 0, width 3, height 3.
Box boxOf(double x1, double y1, double x2, double y2) {
    double l = std::min(x1, x2), t = std::min(y1, y2);
    return {l, t, std::max(x1, x2) - l, std::max(y1, y2) - t};
}

// Frames keep their matrices as six plain numbers; load and store must agree on the order a, b, c,
// d, tx, ty.
void load(PxMatrix& m, const PxFrame::Matrix6& v) {
    m.setTo(v[0], v[1], v[2], v[3], v[4], v[5]);
}
void store(PxFrame::Matrix6& v, const PxMatrix& m) {
    v = {m.a, m.b, m.c, m.d, m.tx, m.ty};
}

// The number a name holds between prefix and postfix, 0 when there is none.
int32_t nameNumber(const PxFrame& f, int32_t prefixLength, int32_t postfixLength) {
    // Lengths count characters, not bytes. For "walk_0012.png" with prefix 5 and postfix 4, the
    // length is 13, the range is 5 to 9, and "0012" gives 12.
    if (!f.name) return 0;
    const std::string& n = *f.name;
    int64_t len = int64_t(rt::utf8Length(n));
    int64_t start = prefixLength, end = len - postfixLength;
    // Clamping and swapping keep the range valid for names shorter than prefix and postfix
    // together. For "ab" with 5 and 4, start becomes 2 and end 0; swapped, the whole name is read,
    // and having no number it gives 0.
    start = std::clamp<int64_t>(start, 0, len);
    end = std::clamp<int64_t>(end, 0, len);
    if (start > end) std::swap(start, end);
    std::string text = rt::utf8Sub(n, size_t(start), long(end - start));
    return rt::parseInt(text).value_or(0);
}

}  // namespace

// One scratch object shared by all frames, as with _rect and _matrix below. Its values hold only
// until the next method that uses it, so read what you need before calling another method of a
// frame.
gfx::Point& PxFrame::_point() {
    static rt::Ref<gfx::Point> p = rt::make<gfx::Point>();
    return *p;
}
gfx::Rectangle& PxFrame::_rect() {
    static rt::Ref<gfx::Rectangle> r = rt::make<gfx::Rectangle>();
    return *r;
}
PxMatrix& PxFrame::_matrix() {
    static rt::Ref<PxMatrix> m = rt::make<PxMatrix>();
    return *m;
}

// What one frame holds: itself, two rectangles (frame and uv) and two points (sourceSize and
// offset). The name is not included; code that weighs a list adds it separately.
const int64_t PxFrame::kHeldBytes = PxModInput::heapBlock(sizeof(PxFrame)) + 2 * PxModInput::heapBlock(sizeof(PxRect)) +
                                    2 * PxModInput::heapBlock(sizeof(PxPoint));

PxFrame::PxFrame(PxGraphic* parent, int32_t angle, bool flipX, bool flipY, double duration)
    : parent(parent), angle(angle), flipX(flipX), flipY(flipY), duration(duration) {
    // Charged before the helpers are taken; a refusal leaves nothing made.
    const PxModInput::Charge charge = PxModInput::chargeNow(PxModInput::modsPicture(parent));
    // Throwing here leaves the constructor before either point is taken, so there is nothing to
    // put back.
    if (!PxModInput::tryGrow(memory_, kHeldBytes, charge))
        throw rt::ModMemory::Refused(PxModInput::framesName(parent), kHeldBytes);
    // Both points are set from the start because clipTo, copyTo and setBorderTo read them without
    // a null test.
    sourceSize = PxPoint::get(0, 0);
    offset = PxPoint::get(0, 0);
}

PxFrame::~PxFrame() = default;

// The rectangle is kept by reference, so changing it later does not update uv; assign it again for
// that. The one it replaces is not put back here, which prepareTarget and destroy do for
// themselves. A null value leaves uv as it was.
PxRect::Ref PxFrame::set_frame(const PxRect::Ref& value) {
    if (value) {
        if (!uv) uv = PxRect::get();
        PxGraphic* g = parent.get();
        double w = g ? double(g->width) : 0.0;
        double h = g ? double(g->height) : 0.0;
        // The uv rectangle holds edges, not a size: left, top, right and bottom as fractions of
        // the graphic. In a 200 by 100 graphic, the region (50, 20, 100, 40) gives 0.25, 0.2,
        // 0.75, 0.6.
        uv->set(value->x / w, value->y / h, (value->x + value->width) / w, (value->y + value->height) / h);
    }
    frame = value;
    return value;
}

// ---- Matrices

PxMatrix& PxFrame::prepareBlitMatrix(PxMatrix& mat, bool blit) const {
    // Builds the way from the texture to the untrimmed image: region corner to the origin, stored
    // turn undone, trim offset added. For region (100, 50, 20, 30), angle -90 and offset (3, 4),
    // the corner (100, 50) goes to (0, 0), then (0, 20), then (3, 24), and the opposite corner
    // lands on (33, 4), so the region shows 30 wide and 20 high.
    mat.identity();
    double fx = frame ? frame->x : 0, fy = frame ? frame->y : 0;
    double fw = frame ? frame->width : 0, fh = frame ? frame->height : 0;
    // Without this step the matrix expects coordinates that start at the region's own corner,
    // which is what tileMatrix holds.
    if (blit) mat.translate(-fx, -fy);
    // A quarter turn about the origin leaves the region on the negative side of one axis; the
    // translation after it brings the region back to start at 0.
    if (angle == 90) {
        mat.rotateByPositive90();
        mat.translate(fh, 0);
    } else if (angle == -90) {
        mat.rotateByNegative90();
        mat.translate(0, fw);
    }
    mat.translate(offset ? offset->x : 0, offset ? offset->y : 0);
    return mat;
}

// Has to run again after a change of frame, angle or offset, since set_frame does not do it and
// drawing reads the stored copies.
void PxFrame::cacheFrameMatrix() {
    PxMatrix& m = _matrix();
    prepareBlitMatrix(m, true);
    store(blitMatrix, m);
    prepareBlitMatrix(m, false);
    store(tileMatrix, m);
}

// Works on a matrix that already places the frame in its untrimmed image, and turns or mirrors
// that image as a whole. Each step ends with a translation that brings the image back to start at
// (0, 0).
PxMatrix& PxFrame::rotateAndFlip(PxMatrix& mat, int32_t rotation, bool doFlipX, bool doFlipY) const {
    double sx = sourceSize ? sourceSize->x : 0, sy = sourceSize ? sourceSize->y : 0;
    int32_t w = rt::toInt(sx), h = rt::toInt(sy);
    if (rotation != 0) {
        // The mirrors below act on the turned image, so they need its exchanged sides: a 40 by 10
        // image turned by 90 is mirrored across a width of 10.
        std::swap(w, h);
        if (rotation == 90) {
            mat.rotateByPositive90();
            mat.translate(sy, 0);
        } else if (rotation == -90) {
            mat.rotateByNegative90();
            mat.translate(0, sx);
        }
    }
    // Scaling by -1 puts the image at -w..0 and the translation returns it to 0..w: with a width
    // of 10, x 3 ends at 7.
    if (doFlipX) {
        mat.scale(-1, 1);
        mat.translate(w, 0);
    }
    if (doFlipY) {
        mat.scale(1, -1);
        mat.translate(0, h);
    }
    return mat;
}

// Starts from the cached blit matrix, so cacheFrameMatrix must have run. The mirrors are taken as
// final; the caller combines them with the frame's own flipX and flipY first.
PxMatrix& PxFrame::prepareTransformedBlitMatrix(PxMatrix& mat, int32_t rotation, bool fx, bool fy) const {
    load(mat, blitMatrix);
    return rotateAndFlip(mat, rotation, fx, fy);
}

PxMatrix& PxFrame::prepareMatrix(PxMatrix& mat, int32_t rotation, bool fx, bool fy) const {
    // When rendering by blitting, the result is the identity, and neither the stored matrix nor
    // the requested turn and mirrors take part.
    if (PxG::renderBlit) {
        mat.identity();
        return mat;
    }
    load(mat, tileMatrix);
    // Two mirrors cancel out: a frame stored mirrored and asked for mirrored is drawn without a
    // mirror.
    bool doFlipX = fx != flipX;
    bool doFlipY = fy != flipY;
    if (rotation == 0 && !doFlipX && !doFlipY) return mat;
    return rotateAndFlip(mat, rotation, doFlipX, doFlipY);
}

PxMatrix& PxFrame::fillBlitMatrix(PxMatrix& mat) const {
    load(mat, blitMatrix);
    return mat;
}

// ---- Painting

rt::Ref<gfx::BitmapData> PxFrame::checkInputBitmap(rt::Ref<gfx::BitmapData> target, const gfx::Point* position,
                                                   int32_t rotation, bool merge, bool disposeIfNotEqual) {
    // The bitmap has the size of the untrimmed image, not of the region, with its sides exchanged
    // for a turn.
    int32_t w = rt::toInt(sourceSize ? sourceSize->x : 0), h = rt::toInt(sourceSize ? sourceSize->y : 0);
    if (rotation != 0) std::swap(w, h);
    // The caller's own bitmap may be disposed here, so callers must go on with the returned one.
    // Without the flag, a target of another size is kept and painted on.
    if (target && disposeIfNotEqual && (target->get_width() != w || target->get_height() != h)) {
        target->dispose();
        target = nullptr;
    }
    // Only the area the image will cover is cleared, so the rest of a larger target stays. This
    // comes before a new bitmap is made, as that one starts out transparent.
    if (target && !merge) {
        gfx::Rectangle& r = _rect();
        r.x = position ? position->x : 0;
        r.y = position ? position->y : 0;
        r.width = w;
        r.height = h;
        target->fillRect(r, 0);
    }
    // Sizes come from frame data; the bitmap refuses negative and oversized ones with an error.
    if (!target) target = rt::make<gfx::BitmapData>(w, h, true, 0);
    return target;
}

rt::Ref<gfx::BitmapData> PxFrame::paint(rt::Ref<gfx::BitmapData> target, const gfx::Point* position, bool merge,
                                        bool disposeIfNotEqual) {
    target = checkInputBitmap(std::move(target), position, 0, merge, disposeIfNotEqual);
    PxGraphic* g = parent.get();
    // This test has to stay ahead of the reads of offset: a destroyed frame is EMPTY and has no
    // offset any more. The caller then gets the cleared or new bitmap.
    if (type == EMPTY || !g || !g->bitmap || !frame) return target;
    // An unturned region is copied straight across, placed at its trim offset plus the position; a
    // turned one needs a draw through the matrix.
    if (angle == 0) {
        gfx::Point& p = _point();
        p.x = offset->x + (position ? position->x : 0);
        p.y = offset->y + (position ? position->y : 0);
        gfx::Rectangle& r = _rect();
        r.x = frame->x;
        r.y = frame->y;
        r.width = frame->width;
        r.height = frame->height;
        target->copyPixels(*g->bitmap, r, p, nullptr, nullptr, merge);
    } else {
        PxMatrix& m = _matrix();
        fillBlitMatrix(m);
        if (position) m.translate(position->x, position->y);
        // The draw is given the whole texture, so the clip must limit it to where this region
        // lands, or its neighbours in the atlas would be painted too.
        rt::Ref<gfx::Rectangle> clip = getDrawFrameRect(m, rt::Ref<gfx::Rectangle>(&_rect()));
        target->draw(*g->bitmap, &m, nullptr, gfx::BlendMode::NORMAL, clip.get(), false);
    }
    return target;
}

rt::Ref<gfx::BitmapData> PxFrame::paintRotatedAndFlipped(rt::Ref<gfx::BitmapData> target, const gfx::Point* position,
                                                         int32_t rotation, bool fx, bool fy, bool merge,
                                                         bool disposeIfNotEqual) {
    if (type == EMPTY && rotation == 0) return paint(std::move(target), position, merge, disposeIfNotEqual);
    // The rotation is passed on so that the bitmap is made, or checked, with exchanged sides.
    target = checkInputBitmap(std::move(target), position, rotation, merge, disposeIfNotEqual);
    PxGraphic* g = parent.get();
    if (type == EMPTY || !g || !g->bitmap || !frame) return target;
    PxMatrix& m = _matrix();
    // The requested mirrors are combined with the stored ones here, because
    // prepareTransformedBlitMatrix does not look at the frame's own.
    prepareTransformedBlitMatrix(m, rotation, fx != flipX, fy != flipY);
    if (position) m.translate(position->x, position->y);
    rt::Ref<gfx::Rectangle> clip = getDrawFrameRect(m, rt::Ref<gfx::Rectangle>(&_rect()));
    target->draw(*g->bitmap, &m, nullptr, gfx::BlendMode::NORMAL, clip.get(), false);
    return target;
}

// Two opposite corners are enough because frames are turned by quarter turns and mirrored; a
// matrix with a free angle would need all four. A null rect gets a new one, otherwise the one
// passed in is filled and returned.
rt::Ref<gfx::Rectangle> PxFrame::getDrawFrameRect(const gfx::Matrix& mat, rt::Ref<gfx::Rectangle> rect) const {
    double fx = frame ? frame->x : 0, fy = frame ? frame->y : 0;
    double fw = frame ? frame->width : 0, fh = frame ? frame->height : 0;
    Box b = boxOf(mat.transformX(fx, fy), mat.transformY(fx, fy), mat.transformX(fx + fw, fy + fh),
                  mat.transformY(fx + fw, fy + fh));
    if (!rect) rect = rt::make<gfx::Rectangle>();
    rect->x = b.x;
    rect->y = b.y;
    rect->width = b.w;
    rect->height = b.h;
    return rect;
}

// ---- Derived frames

PxFrame::Ref PxFrame::prepareTarget(Ref target) {
    // With no target, the new frame takes this one's parent and angle, and making it can be
    // refused like any other frame.
    if (!target) return rt::make<PxFrame>(parent.get(), angle);
    target->parent = parent;
    target->angle = angle;
    // The old rectangle is detached before it is put back, as the pool may hand it out again. The
    // target must not be the source frame itself: its region would be gone before the cut reads
    // it.
    if (target->frame) {
        PxRect::Ref old = target->frame;
        target->set_frame(nullptr);
        old->put();
    }
    return target;
}

void PxFrame::finishCut(PxFrame& target, double px, double py, double pw, double ph) const {
    // The part is given in the trimmed image as displayed. For a stored region (100, 50, 20, 30)
    // with angle -90, the part (0, 0, 10, 5) has corners that map to (20, 0) and (15, 10), which
    // makes the texture region (115, 50, 5, 10). Callers have checked that this frame has a
    // region.
    double x1 = px, y1 = py, x2 = px + pw, y2 = py + ph;
    if (angle != 0) {
        // Back from the displayed image to the stored, turned region: the inverse turn.
        PxMatrix& m = _matrix();
        m.identity();
        if (angle == -90) {
            m.rotateByPositive90();
            m.translate(frame->width, 0);
        } else if (angle == 90) {
            m.rotateByNegative90();
            m.translate(0, frame->height);
        }
        double ax = m.transformX(x1, y1), ay = m.transformY(x1, y1);
        double bx = m.transformX(x2, y2), by = m.transformY(x2, y2);
        x1 = ax, y1 = ay, x2 = bx, y2 = by;
    }
    Box part = boxOf(x1, y1, x2, y2);
    target.set_frame(PxRect::get(part.x + frame->x, part.y + frame->y, part.w, part.h));
    // The matrices include the offset, so callers set the target's offset before they call
    // finishCut.
    target.cacheFrameMatrix();
}

namespace {
// The trimmed image as displayed: the stored region, with its sides exchanged when turned.
Box displayedBox(const PxFrame& f) {
    double w = f.frame ? f.frame->width : 0, h = f.frame ? f.frame->height : 0;
    if (f.angle != 0) std::swap(w, h);
    return {0, 0, w, h};
}

// The target keeps its sourceSize, so a cut that misses the region still takes up its full size
// and paints as a blank bitmap.
void makeEmpty(PxFrame& target) {
    target.type = PxFrame::EMPTY;
    target.set_frame(PxRect::get(0, 0, 0, 0));
    target.offset->set(0, 0);
}
}  // namespace

// Hides what lies outside the rectangle but keeps the image size and name. With offset (10, 10)
// and a 50 by 50 region, the rectangle (0, 0, 30, 30) becomes (-10, -10, 30, 30) in region space;
// the overlap (0, 0, 20, 20) is kept at offset (10, 10).
PxFrame::Ref PxFrame::clipTo(const PxRect::Ref& rect, Ref target) {
    target = prepareTarget(std::move(target));
    target->sourceSize->set(sourceSize->x, sourceSize->y);
    target->name = name;
    if (type == EMPTY || !frame) {
        target->type = EMPTY;
        target->offset->set(0, 0);
        return target;
    }
    // The caller's rectangle is read in trimmed-image space; it is never changed.
    Box r{rect->x - offset->x, rect->y - offset->y, rect->width, rect->height};
    Box part = intersect(displayedBox(*this), r);
    if (part.w == 0 || part.h == 0) {
        makeEmpty(*target);
    } else {
        target->type = REGULAR;
        target->offset->set(part.x + offset->x, part.y + offset->y);
        finishCut(*target, part.x, part.y, part.w, part.h);
    }
    return target;
}

// Makes the rectangle an image of its own: its size becomes the sourceSize, and offsets count from
// its corner. The name is not set here, so setBorderTo adds it.
PxFrame::Ref PxFrame::subFrameTo(const PxRect::Ref& rect, Ref target) {
    target = prepareTarget(std::move(target));
    target->sourceSize->set(rect->width, rect->height);
    if (type == EMPTY || !frame) {
        target->type = EMPTY;
        target->offset->set(0, 0);
        return target;
    }
    // A maximum with 0 that lets NaN through. Only the overlap uses these values; the new offset
    // below is computed from the offset as stored.
    double sx = offset->x > 0 || std::isnan(offset->x) ? offset->x : 0;
    double sy = offset->y > 0 || std::isnan(offset->y) ? offset->y : 0;
    Box part = intersect(displayedBox(*this), Box{rect->x - sx, rect->y - sy, rect->width, rect->height});
    if (part.w == 0 || part.h == 0) {
        makeEmpty(*target);
    } else {
        target->type = REGULAR;
        // With offset (10, 10), a 50 by 50 region and the rectangle (20, 5, 30, 30), the overlap
        // is (10, 0, 30, 25) and the new offset is (0, 5): the region starts 5 below the
        // rectangle's top.
        target->offset->set(part.x - rect->x + offset->x, part.y - rect->y + offset->y);
        finishCut(*target, part.x, part.y, part.w, part.h);
    }
    return target;
}

PxFrame::Ref PxFrame::setBorderTo(const PxPoint::Ref& border, Ref target) {
    // The border comes off on both sides: a 32 by 32 image with border (1, 2) gives (1, 2, 30,
    // 28). A border past half the image gives a negative size, and the cut ends up empty.
    PxRect::Ref r = PxRect::get(border->x, border->y, sourceSize->x - 2 * border->x, sourceSize->y - 2 * border->y);
    target = subFrameTo(r, std::move(target));
    target->name = name;
    // This may go back at once, as subFrameTo takes only numbers from it.
    r->put();
    return target;
}

PxFrame::Ref PxFrame::copyTo(Ref target) {
    target = prepareTarget(std::move(target));
    target->offset->set(offset->x, offset->y);
    target->flipX = flipX;
    target->flipY = flipY;
    target->sourceSize->set(sourceSize->x, sourceSize->y);
    // The copy gets a rectangle of its own, so putting back one frame's region does not disturb
    // the other's.
    if (frame) target->set_frame(PxRect::get(frame->x, frame->y, frame->width, frame->height));
    target->type = type;
    target->name = name;
    target->cacheFrameMatrix();
    return target;
}

// ---- Sorting

void PxFrame::sort(std::vector<Ref>& frames, int32_t prefixLength, int32_t postfixLength) {
    // Each name is read once; comparing the numbers (not their wrapped difference) keeps the order
    // consistent for numbers far apart.
    std::vector<std::pair<int32_t, Ref>> keyed;
    keyed.reserve(frames.size());
    // A null entry sorts as 0, like a name without a number.
    for (auto& f : frames) keyed.emplace_back(f ? nameNumber(*f, prefixLength, postfixLength) : 0, f);
    // The stable sort keeps frames with equal numbers in their given order. Numbers are compared
    // as numbers, so 2 comes before 10.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < frames.size(); ++i) frames[i] = std::move(keyed[i].second);
}

int32_t PxFrame::sortKey(const PxFrame& frame, int32_t prefixLength, int32_t postfixLength) {
    return nameNumber(frame, prefixLength, postfixLength);
}

// Only the sign is meant to be used, and it holds while the numbers are less than 2^31 apart:
// 2147483647 against -1 wraps to a negative result.
int32_t PxFrame::sortByName(const PxFrame& frame1, const PxFrame& frame2, int32_t prefixLength, int32_t postfixLength) {
    return rt::wrapSub(nameNumber(frame1, prefixLength, postfixLength),
                       nameNumber(frame2, prefixLength, postfixLength));
}

// ---- Release

void PxFrame::destroy() {
    // A sprite may still show it (a script destroyed a frame of a shared sheet): it draws nothing.
    type = EMPTY;
    name.reset();
    parent = nullptr;
    // Has to be read before clear, after which the charge is gone. A frame that was charged drops
    // its rectangles and points instead of returning them to the pools.
    const bool pool = memory_.bytes() == 0;
    memory_.clear();
    if (sourceSize && pool) sourceSize->put();
    sourceSize = nullptr;
    if (offset && pool) offset->put();
    offset = nullptr;
    if (frame) {
        PxRect::Ref old = frame;
        // Detached first, then put back, for the same reason as in prepareTarget.
        set_frame(nullptr);
        if (pool) old->put();
    }
    if (uv && pool) uv->put();
    uv = nullptr;
}

std::string PxFrame::toString() const {
    return PxStringUtil::getDebugString({LabelValuePair::weak("name", name ? rt::Value(*name) : rt::Value())});
}

// ---- Access by name

namespace {
// Builds a new array at each read, so a script that changes it does not change the frame.
rt::Value matrixValue(const PxFrame::Matrix6& m) {
    auto arr = rt::make<rt::Array>();
    for (double v : m) arr->push(rt::Value(v));
    return rt::Value(arr);
}
// Together with the readers below, this lets a script leave out trailing arguments: a missing one
// counts as null, false or 0.
const gfx::Point* framePointArg(rt::Args a, size_t i) {
    return i < a.size() ? a[i].as<gfx::Point>() : nullptr;
}
rt::Ref<gfx::BitmapData> bitmapArg(rt::Args a, size_t i) {
    return rt::Ref<gfx::BitmapData>(i < a.size() ? a[i].as<gfx::BitmapData>() : nullptr);
}
bool boolArg(rt::Args a, size_t i) {
    return i < a.size() && a[i].asBool();
}
int32_t frameIntArg(rt::Args a, size_t i) {
    return i < a.size() ? a[i].asInt() : 0;
}
// The matrix methods work on a reference, so here a missing matrix raises instead of getting a
// default.
PxMatrix& matrixArg(rt::Args a) {
    auto* m = a.empty() ? nullptr : a[0].as<PxMatrix>();
    if (!m) rt::throwError(rt::kNullObjectReference);
    return *m;
}
}  // namespace

RT_REGISTER_CLASS(PxFrame, "px.graphics.frames.PxFrame", rt::Object) {
    b.rawConstructor([](rt::Args a) -> rt::Ref<rt::Object> {
        auto* g = a.empty() ? nullptr : a[0].as<PxGraphic>();
        return rt::make<PxFrame>(g, frameIntArg(a, 1), boolArg(a, 2), boolArg(a, 3),
                                 a.size() > 4 ? a[4].asFloat() : 0.0);
    });
    b.field("name", &PxFrame::name);
    // Assignment goes through set_frame so that uv follows the new region.
    b.property("frame", &PxFrame::frame, &PxFrame::get_frame, &PxFrame::set_frame);
    b.field("uv", &PxFrame::uv);
    b.rawField(
        "parent", [](PxFrame& f) { return rt::Value(f.parent.get()); },
        [](PxFrame& f, const rt::Value& v) { f.parent = v.as<PxGraphic>(); });
    b.field("angle", &PxFrame::angle).field("flipX", &PxFrame::flipX).field("flipY", &PxFrame::flipY);
    b.field("sourceSize", &PxFrame::sourceSize).field("offset", &PxFrame::offset);
    b.field("duration", &PxFrame::duration).field("type", &PxFrame::type);
    b.rawField("tileMatrix", [](PxFrame& f) { return matrixValue(f.tileMatrix); });
    b.rawField("blitMatrix", [](PxFrame& f) { return matrixValue(f.blitMatrix); });
    b.method("set_frame", &PxFrame::set_frame);
    b.method("cacheFrameMatrix", &PxFrame::cacheFrameMatrix);
    b.rawMethod("prepareBlitMatrix", [](PxFrame& f, rt::Args a) {
        PxMatrix& m = matrixArg(a);
        // This flag is true when left out or null, unlike the others, which boolArg reads as
        // false.
        return rt::Value(&f.prepareBlitMatrix(m, a.size() < 2 || a[1].isNull() || a[1].asBool()));
    });
    b.rawMethod("rotateAndFlip", [](PxFrame& f, rt::Args a) {
        PxMatrix& m = matrixArg(a);
        // The result is the caller's own matrix, changed in place.
        return rt::Value(&f.rotateAndFlip(m, frameIntArg(a, 1), boolArg(a, 2), boolArg(a, 3)));
    });
    b.rawMethod("prepareTransformedBlitMatrix", [](PxFrame& f, rt::Args a) {
        PxMatrix& m = matrixArg(a);
        return rt::Value(&f.prepareTransformedBlitMatrix(m, frameIntArg(a, 1), boolArg(a, 2), boolArg(a, 3)));
    });
    b.rawMethod("prepareMatrix", [](PxFrame& f, rt::Args a) {
        PxMatrix& m = matrixArg(a);
        return rt::Value(&f.prepareMatrix(m, frameIntArg(a, 1), boolArg(a, 2), boolArg(a, 3)));
    });
    b.rawMethod("fillBlitMatrix", [](PxFrame& f, rt::Args a) { return rt::Value(&f.fillBlitMatrix(matrixArg(a))); });
    b.rawMethod("checkInputBitmap", [](PxFrame& f, rt::Args a) {
        return rt::Value(
            f.checkInputBitmap(bitmapArg(a, 0), framePointArg(a, 1), frameIntArg(a, 2), boolArg(a, 3), boolArg(a, 4)));
    });
    b.rawMethod("paint", [](PxFrame& f, rt::Args a) {
        return rt::Value(f.paint(bitmapArg(a, 0), framePointArg(a, 1), boolArg(a, 2), boolArg(a, 3)));
    });
    b.rawMethod("paintRotatedAndFlipped", [](PxFrame& f, rt::Args a) {
        return rt::Value(f.paintRotatedAndFlipped(bitmapArg(a, 0), framePointArg(a, 1), frameIntArg(a, 2),
                                                  boolArg(a, 3), boolArg(a, 4), boolArg(a, 5), boolArg(a, 6)));
    });
    b.rawMethod("getDrawFrameRect", [](PxFrame& f, rt::Args a) {
        auto* m = a.empty() ? nullptr : a[0].as<gfx::Matrix>();
        if (!m) rt::throwError(rt::kNullObjectReference);
        return rt::Value(
            f.getDrawFrameRect(*m, rt::Ref<gfx::Rectangle>(a.size() > 1 ? a[1].as<gfx::Rectangle>() : nullptr)));
    });
    // The null default for the target makes prepareTarget create a new frame.
    b.method("subFrameTo", &PxFrame::subFrameTo, {rt::Value()});
    b.method("setBorderTo", &PxFrame::setBorderTo, {rt::Value()});
    b.method("clipTo", &PxFrame::clipTo, {rt::Value()});
    b.method("copyTo", &PxFrame::copyTo, {rt::Value()});
    b.method("destroy", &PxFrame::destroy);
    b.method("toString", &PxFrame::toString);
    b.rawStaticMethod("sort", [](rt::Args a) {
        auto* arr = a.empty() ? nullptr : a[0].array();
        if (!arr) rt::throwError(rt::kNullObjectReference);
        std::vector<PxFrame::Ref> frames;
        for (auto& v : arr->items) frames.emplace_back(v.as<PxFrame>());
        PxFrame::sort(frames, frameIntArg(a, 1), frameIntArg(a, 2));
        // The sorted frames go back into the script's own array, so the caller sees the new order
        // without a return value.
        for (size_t i = 0; i < frames.size(); ++i) arr->items[i] = rt::Value(frames[i]);
        return rt::Value();
    });
    b.rawStaticMethod("sortByName", [](rt::Args a) {
        auto* f1 = a.size() > 0 ? a[0].as<PxFrame>() : nullptr;
        auto* f2 = a.size() > 1 ? a[1].as<PxFrame>() : nullptr;
        if (!f1 || !f2) rt::throwError(rt::kNullObjectReference);
        return rt::Value(PxFrame::sortByName(*f1, *f2, frameIntArg(a, 2), frameIntArg(a, 3)));
    });
    b.method("get_parent", &PxFrame::get_parent);
}

}  // namespace px
