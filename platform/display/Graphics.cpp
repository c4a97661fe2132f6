// Sections: building; bounds; GPU rendering; CPU rendering (Cairo); registration.
#include "platform/display/Graphics.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "platform/gfx/Raster.h"
#include "runtime/Bind.h"
#include "runtime/Containers.h"
#include "runtime/Number.h"

namespace display {

// ---- building

Graphics::Graphics() = default;
Graphics::~Graphics() = default;

// Returns the index where the numbers start, not a pointer, because `numbers_` may move its
// storage as it grows. With 10 numbers stored, pushing 4 returns 10, and the command keeps 10 as
// its offset and 4 as its count.
uint32_t Graphics::pushNumbers(std::initializer_list<double> v) {
    return pushNumbers(v.begin(), v.size());
}

// With `n` zero nothing is read from `v`, so null is accepted then. Otherwise `v` must not point
// into `numbers_` itself, since a vector cannot insert a range of its own elements.
uint32_t Graphics::pushNumbers(const double* v, size_t n) {
    auto at = uint32_t(numbers_.size());
    if (n) numbers_.insert(numbers_.end(), v, v + n);
    return at;
}

// The one place that appends to `commands_`. Raising `version_` here is what makes `bounds`
// measure quads again and `render` redraw its cached picture; a command pushed past this method
// would leave both stale.
void Graphics::add(const Command& c) {
    commands_.push_back(c);
    ++version_;
}

// Grows the running box by the point padded with half the line width in force at this moment, so a
// later `lineStyle` does not widen earlier shapes. At thickness 4, the point (10, 10) covers 8 to
// 12 on both axes. Points with NaN or infinity are dropped, as one of them would spoil the box for
// good.
void Graphics::include(double x, double y) {
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    double h = lineHalf_;
    if (!hasBounds_) {
        bx0_ = x - h;
        by0_ = y - h;
        bx1_ = x + h;
        by1_ = y + h;
        hasBounds_ = true;
        return;
    }
    bx0_ = std::min(bx0_, x - h);
    by0_ = std::min(by0_, y - h);
    bx1_ = std::max(bx1_, x + h);
    by1_ = std::max(by1_, y + h);
}

// Two opposite corners are enough, in either order: x 10 with width -4 passes 10 and then 6, and
// the minimum and maximum sort them out.
void Graphics::includeBox(double x0, double y0, double x1, double y1) {
    include(x0, y0);
    include(x1, y1);
}

// Joins two boxes: the one `include` keeps while recording and the one measured here for quads and
// triangles. Returns false and leaves `out` alone when no finite point was recorded. Though const,
// it writes the measured box back into the object, so two threads must not call it at once on one
// drawing.
bool Graphics::bounds(gfx::Rectangle& out) const {
    // Quads and triangles are measured when asked: recording them stays a plain copy.
    if (measuredVersion_ != version_) {
        auto& self = const_cast<Graphics&>(*this);
        // Marks the measurement as belonging to this version, so repeated calls without new
        // commands skip the loop. Since `clear` also raises the version, it need not reset the
        // measured box itself.
        self.measuredVersion_ = version_;
        self.qHas_ = false;
        // No line width is added here, unlike in `include`: quads and triangles are filled without
        // a stroke.
        auto put = [&](double x, double y) {
            if (!std::isfinite(x) || !std::isfinite(y)) return;
            if (!self.qHas_) {
                self.qx0_ = self.qx1_ = x;
                self.qy0_ = self.qy1_ = y;
                self.qHas_ = true;
                return;
            }
            self.qx0_ = std::min(self.qx0_, x);
            self.qy0_ = std::min(self.qy0_, y);
            self.qx1_ = std::max(self.qx1_, x);
            self.qy1_ = std::max(self.qy1_, y);
        };
        for (const Command& c : commands_) {
            const double* n = rangeOf(c, 0);
            if (c.op == Op::DrawTriangles) {
                // Takes in the whole vertex list, including vertices no index refers to. A last
                // number without its partner is ignored: 7 numbers give 3 points.
                for (uint32_t i = 0; i + 1 < c.nc0; i += 2) put(n[i], n[i + 1]);
            } else if (c.op == Op::DrawQuads) {
                size_t rectCount = c.nc0 / 4;
                size_t quadCount = c.hasInts ? c.ic : rectCount;
                const double* tr = rangeOf(c, 1);
                // Decides from the count alone what the transforms are: six numbers a quad is a
                // matrix, two is an offset, fewer is none. For 3 quads, 18 numbers give step 6, 6
                // to 17 give step 2 and 5 give step 0. `drawCPU` uses the same rule, and the two
                // must agree or the box will not fit the drawing.
                int tstep = c.nc1 >= quadCount * 6 ? 6 : (c.nc1 >= quadCount * 2 ? 2 : 0);
                for (size_t q = 0; q < quadCount; ++q) {
                    size_t ri = q;
                    if (c.hasInts) {
                        int32_t k = ints_[c.i0 + q];
                        // A bad index skips its quad, yet `q` still advances, so later quads keep
                        // the transform at their own position.
                        if (k < 0 || size_t(k) >= rectCount) continue;
                        ri = size_t(k);
                    }
                    // The first two numbers of a rectangle say where it lies in the fill's bitmap,
                    // so they have no part in the bounds; the quad itself starts at its own
                    // origin.
                    double w = n[ri * 4 + 2], h = n[ri * 4 + 3];
                    double a = 1, b = 0, cc = 0, d = 1, tx = 0, ty = 0;
                    if (tstep == 6) {
                        const double* t = tr + q * 6;
                        a = t[0], b = t[1], cc = t[2], d = t[3], tx = t[4], ty = t[5];
                    } else if (tstep == 2) {
                        tx = tr[q * 2];
                        ty = tr[q * 2 + 1];
                    }
                    // The four corners after the transform, since a matrix may turn or skew the
                    // quad. A 10 by 20 quad under a quarter turn (0, 1, -1, 0) has corners (0, 0),
                    // (0, 10), (-20, 0) and (-20, 10), so it covers x from -20 to 0 and y from 0
                    // to 10.
                    put(tx, ty);
                    put(a * w + tx, b * w + ty);
                    put(cc * h + tx, d * h + ty);
                    put(a * w + cc * h + tx, b * w + d * h + ty);
                }
            }
        }
    }
    if (!hasBounds_ && !qHas_) return false;
    if (!hasBounds_) {
        out.setTo(qx0_, qy0_, qx1_ - qx0_, qy1_ - qy0_);
        return true;
    }
    if (qHas_) {
        double x0 = std::min(bx0_, qx0_), y0 = std::min(by0_, qy0_);
        out.setTo(x0, y0, std::max(bx1_, qx1_) - x0, std::max(by1_, qy1_) - y0);
        return true;
    }
    out.setTo(bx0_, by0_, bx1_ - bx0_, by1_ - by0_);
    return true;
}

// Forgets the drawing but keeps the vectors' storage, so a shape redrawn at each frame soon stops
// allocating. The cached picture is not freed either; the raised version makes `render` replace it
// when it is next needed.
void Graphics::clear() {
    commands_.clear();
    numbers_.clear();
    ints_.clear();
    bitmaps_.clear();
    // Lent lists are the owners' again; reclaimed contents become spare lists, in the order they
    // were taken so each owner tends to get back a list of the size it needs.
    loans_.clear();
    lentRanges_.clear();
    // Empties the reclaimed lists so that they can serve as spares. This ends the life of the
    // numbers that lent commands pointed at, which is why the commands had to go first.
    for (auto& v : held_) v.clear();
    // Spares that `reclaim` did not use go behind the reclaimed ones. After the swap `held_` has
    // the old spare list with its moved-from entries, and these are then dropped.
    for (size_t i = spareNext_; i < spare_.size(); ++i) held_.push_back(std::move(spare_[i]));
    spare_.swap(held_);
    held_.clear();
    spareNext_ = 0;
    // The snapshot objects stay in the pool for `beginShaderFill` to use again; setting the count
    // back to zero is what frees their places.
    for (size_t i = 0; i < snapshotsUsed_; ++i) snapshots_[i]->reset();
    snapshotsUsed_ = 0;
    needsRaster_ = false;
    hasBounds_ = false;
    // The line width goes with the commands, otherwise shapes of the next drawing would have their
    // bounds padded for a line they do not have.
    lineHalf_ = 0;
    penX_ = penY_ = 0;
    ++version_;
}

// The top byte of the colour is dropped, so 0xFF336699 is stored as 0x336699 and opacity comes
// from `alpha` alone. NaN is replaced before the clamp because clamping would let it through.
void Graphics::beginFill(uint32_t color, double alpha) {
    Command c{Op::BeginFill};
    c.n0 = pushNumbers({double(color & 0xFFFFFF), std::clamp(std::isnan(alpha) ? 1.0 : alpha, 0.0, 1.0)});
    c.nc0 = 2;
    add(c);
}

// A null bitmap ends the current fill, so the shapes that follow are not painted with the one
// before. The drawing holds a reference to the bitmap until `clear`. Bit 0 of the flags is
// `repeat` and bit 1 is `smooth`; without a matrix no numbers are stored, which both renderers
// take as the identity.
void Graphics::beginBitmapFill(const rt::Ref<gfx::BitmapData>& bitmap, const gfx::Matrix* m, bool repeat, bool smooth) {
    if (!bitmap) {
        endFill();
        return;
    }
    Command c{Op::BeginBitmapFill};
    c.obj = uint32_t(bitmaps_.size());
    bitmaps_.push_back(bitmap);
    c.flags = uint8_t((repeat ? 1 : 0) | (smooth ? 2 : 0));
    if (m) {
        c.n0 = pushNumbers({m->a, m->b, m->c, m->d, m->tx, m->ty});
        c.nc0 = 6;
    }
    add(c);
}

void Graphics::beginGradientFill(GradientType type, const std::vector<uint32_t>& colors,
                                 const std::vector<double>& alphas, const std::vector<double>& ratios,
                                 const gfx::Matrix* m, SpreadMethod spread, InterpolationMethod interpolation,
                                 double focalPointRatio) {
    // Packs the choices into one byte: type in bits 0 and 1, spread in 2 and 3, interpolation in 4
    // and 5, and bit 6 for a given matrix. Type 1 with spread 2, interpolation 0 and a matrix is 1
    // + 8 + 64 = 73. `drawCPU` takes the type and the spread out with the same shifts.
    Command c{Op::BeginGradientFill};
    c.flags = uint8_t(int(type) | (int(spread) << 2) | (int(interpolation) << 4) | (m ? 64 : 0));
    gfx::Matrix id;
    const gfx::Matrix& g = m ? *m : id;
    // The focal point sits behind the six matrix numbers, where `drawCPU` reads it as `n[6]`. The
    // matrix is stored even when none was given, so that this position holds.
    c.n0 = pushNumbers({g.a, g.b, g.c, g.d, g.tx, g.ty, std::clamp(focalPointRatio, -1.0, 1.0)});
    c.nc0 = 7;
    // The shortest list sets the number of stops: 3 colours with 2 alphas and 3 ratios give 2
    // stops, stored as 6 numbers.
    size_t n = std::min({colors.size(), alphas.size(), ratios.size()});
    // Must be read after the matrix has been pushed, as it marks where the second range begins.
    c.n1 = uint32_t(numbers_.size());
    c.nc1 = uint32_t(n * 3);
    for (size_t i = 0; i < n; ++i) {
        numbers_.push_back(double(colors[i] & 0xFFFFFF));
        numbers_.push_back(std::clamp(alphas[i], 0.0, 1.0));
        numbers_.push_back(std::clamp(ratios[i], 0.0, 255.0));
    }
    // The GPU path has no case for gradients, so one of them sends the whole drawing through
    // Cairo.
    needsRaster_ = true;
    add(c);
}

// Takes a snapshot of the shader's state from a pool, so that changes to the shader after this
// call do not have to reach back into the recorded drawing. The pool grows when its snapshots are
// used up and is reused from the start after `clear`. The command refers to its snapshot by index.
void Graphics::beginShaderFill(gfx::Shader& shader, const gfx::Matrix* m, const gfx::ShaderSnapshot::Lent* lent,
                               size_t lentCount) {
    Command c{Op::BeginShaderFill};
    if (snapshotsUsed_ == snapshots_.size()) snapshots_.push_back(std::make_unique<gfx::ShaderSnapshot>());
    c.obj = uint32_t(snapshotsUsed_);
    gfx::ShaderSnapshot& snap = *snapshots_[snapshotsUsed_++];
    // Lists not lent to this drawing could change before it is drawn: those are copied.
    bool inPlace = true;
    // A single list that is missing or not lent turns reading in place off for the whole capture.
    // With no lists the flag stays true.
    for (size_t i = 0; i < lentCount; ++i) inPlace = inPlace && lent[i].values && isLent(*lent[i].values);
    snap.capture(shader, lent, lentCount, inPlace);
    if (m) {
        c.n0 = pushNumbers({m->a, m->b, m->c, m->d, m->tx, m->ty});
        c.nc0 = 6;
    }
    add(c);
}

void Graphics::endFill() {
    add(Command{Op::EndFill});
}

// The match is exact and case-sensitive. Anything else, including the empty string the script
// binding passes when it gets no name, means NORMAL.
LineScaleMode lineScaleModeFromString(const std::string& name) {
    if (name == "none") return LineScaleMode::NONE;
    if (name == "vertical") return LineScaleMode::VERTICAL;
    if (name == "horizontal") return LineScaleMode::HORIZONTAL;
    return LineScaleMode::NORMAL;
}

void Graphics::lineStyle(std::optional<double> thickness, uint32_t color, double alpha, bool pixelHinting,
                         LineScaleMode scaleMode, CapsStyle caps, JointStyle joints, double miterLimit) {
    Command c{Op::LineStyle};
    // Three cases share one number: -1 is no line (thickness absent or NaN), 0 is a hairline and
    // anything above is a width, at most 255.
    double t = thickness && !std::isnan(*thickness) ? std::clamp(*thickness, 0.0, 255.0) : -1;
    c.n0 = pushNumbers({t, double(color & 0xFFFFFF), std::clamp(alpha, 0.0, 1.0), miterLimit});
    c.nc0 = 4;
    // Caps take bits 0 and 1, joints 2 and 3, hinting bit 4 and the scale mode 5 and 6. `drawCPU`
    // unpacks them with the same shifts, so both places change together.
    c.flags = uint8_t(int(caps) | (int(joints) << 2) | (pixelHinting ? 1 << 4 : 0) | (int(scaleMode) << 5));
    // Padding for the bounds of the shapes that follow: thickness 4 gives 2, a hairline gives 0.5
    // and no line gives 0.
    lineHalf_ = t > 0 ? t / 2 : (t == 0 ? 0.5 : 0);
    // Turning the line off does not ask for Cairo, so a drawing of plain fills that resets its
    // line stays on the direct GPU path.
    if (t >= 0) needsRaster_ = true;
    add(c);
}

// Remembers where the next segment starts, which `lineTo` and the curves need for their bounds.
void Graphics::penTo(double x, double y) {
    penX_ = x;
    penY_ = y;
}

// Leaves the bounds alone, because a move paints nothing. The point is counted once a segment
// starts from it.
void Graphics::moveTo(double x, double y) {
    Command c{Op::MoveTo};
    c.n0 = pushNumbers({x, y});
    c.nc0 = 2;
    penTo(x, y);
    add(c);
}

void Graphics::lineTo(double x, double y) {
    Command c{Op::LineTo};
    c.n0 = pushNumbers({x, y});
    c.nc0 = 2;
    // The start has to be added here: `moveTo` skipped it, and the line width may have changed
    // since the last segment ended on it.
    include(penX_, penY_);
    include(x, y);
    penTo(x, y);
    needsRaster_ = true;
    add(c);
}

// A curve stays inside the hull of its end and control points, so including them bounds it without
// solving for its extremes. The box can be too large: from (0, 0) over (50, 100) to (100, 0) the
// curve rises to 50, but the box reaches 100.
void Graphics::curveTo(double cx, double cy, double ax, double ay) {
    Command c{Op::CurveTo};
    c.n0 = pushNumbers({cx, cy, ax, ay});
    c.nc0 = 4;
    include(penX_, penY_);
    include(cx, cy);
    include(ax, ay);
    penTo(ax, ay);
    needsRaster_ = true;
    add(c);
}

// Bounded by its four points in the same way as `curveTo`, with both control points counted.
void Graphics::cubicCurveTo(double c1x, double c1y, double c2x, double c2y, double ax, double ay) {
    Command c{Op::CubicCurveTo};
    c.n0 = pushNumbers({c1x, c1y, c2x, c2y, ax, ay});
    c.nc0 = 6;
    include(penX_, penY_);
    include(c1x, c1y);
    include(c2x, c2y);
    include(ax, ay);
    penTo(ax, ay);
    needsRaster_ = true;
    add(c);
}

// A zero or NaN size records nothing, while negative sizes are kept. `needsRaster_` is not set
// because the renderer can draw a rectangle directly; a line style recorded earlier has already
// set it.
void Graphics::drawRect(double x, double y, double w, double h) {
    if (w == 0 || h == 0 || std::isnan(w) || std::isnan(h)) return;
    Command c{Op::DrawRect};
    c.n0 = pushNumbers({x, y, w, h});
    c.nc0 = 4;
    includeBox(x, y, x + w, y + h);
    penTo(x, y);
    add(c);
}

// A missing or NaN corner height takes the corner width. With both at zero the shape becomes a
// plain rectangle, which spares the drawing the detour through Cairo.
void Graphics::drawRoundRect(double x, double y, double w, double h, double ew, std::optional<double> eh) {
    double ey = eh && !std::isnan(*eh) ? *eh : ew;
    if (ew == 0 && ey == 0) return drawRect(x, y, w, h);
    Command c{Op::DrawRoundRect};
    c.n0 = pushNumbers({x, y, w, h, ew, ey});
    c.nc0 = 6;
    includeBox(x, y, x + w, y + h);
    penTo(x, y);
    needsRaster_ = true;
    add(c);
}

void Graphics::drawRoundRectComplex(double x, double y, double w, double h, double tl, double tr, double bl,
                                    double br) {
    if (w == 0 || h == 0 || std::isnan(w) || std::isnan(h)) return;
    Command c{Op::DrawRoundRectComplex};
    // The radii are stored as given, in the order top left, top right, bottom left, bottom right.
    // `drawCPU` limits them when it builds the path.
    c.n0 = pushNumbers({x, y, w, h, tl, tr, bl, br});
    c.nc0 = 8;
    includeBox(x, y, x + w, y + h);
    penTo(x, y);
    needsRaster_ = true;
    add(c);
}

void Graphics::drawCircle(double x, double y, double r) {
    // Written as a negated test so that NaN is refused along with zero and negative radii.
    if (!(r > 0)) return;
    Command c{Op::DrawCircle};
    c.n0 = pushNumbers({x, y, r});
    c.nc0 = 3;
    includeBox(x - r, y - r, x + r, y + r);
    penTo(x, y);
    needsRaster_ = true;
    add(c);
}

// Here x and y are the corner of the surrounding box, not the centre as in `drawCircle`. NaN sizes
// fail the test and are refused.
void Graphics::drawEllipse(double x, double y, double w, double h) {
    if (!(w > 0 && h > 0)) return;
    Command c{Op::DrawEllipse};
    c.n0 = pushNumbers({x, y, w, h});
    c.nc0 = 4;
    includeBox(x, y, x + w, y + h);
    penTo(x, y);
    needsRaster_ = true;
    add(c);
}

// Copies the numbers, so the caller may change its arrays afterwards. A rectangle takes four
// numbers and a remainder is dropped: 10 numbers make 2 rectangles. Transforms are copied whole,
// and what they mean is decided from their count when the quads are measured or drawn.
void Graphics::drawQuads(const double* rects, size_t rectNumbers, const int32_t* indices, size_t indexCount,
                         const double* transforms, size_t transformNumbers) {
    size_t rectCount = rectNumbers / 4;
    if (rectCount == 0) return;
    Command c{Op::DrawQuads};
    c.n0 = pushNumbers(rects, rectCount * 4);
    c.nc0 = uint32_t(rectCount * 4);
    if (transforms && transformNumbers) {
        c.n1 = pushNumbers(transforms, transformNumbers);
        c.nc1 = uint32_t(transformNumbers);
    }
    // Null and empty indices differ: with null the rectangles are drawn in their order, while an
    // empty list records a command for zero quads.
    if (indices) {
        c.hasInts = true;
        c.i0 = uint32_t(ints_.size());
        c.ic = uint32_t(indexCount);
        ints_.insert(ints_.end(), indices, indices + indexCount);
    }
    add(c);
}

// Records pointers into the caller's lists instead of copying them, provided both are lent to this
// drawing; empty transforms need no loan. If the condition fails it copies. The owner must not
// change or grow a lent list before it calls `reclaim`, as the commands read its storage directly.
void Graphics::drawQuads(const gfx::NumberList& rects, const gfx::NumberList& transforms, bool readInPlace) {
    if (!readInPlace || !isLent(rects) || (!transforms.empty() && !isLent(transforms))) {
        drawQuads(rects.data(), rects.size(), nullptr, 0, transforms.data(), transforms.size());
        return;
    }
    size_t rectCount = rects.size() / 4;
    if (rectCount == 0) return;
    Command c{Op::DrawQuads};
    c.lent = true;
    // For a lent command `n0` and `n1` are positions in `lentRanges_`, not offsets into
    // `numbers_`; `lent` tells the two apart.
    c.n0 = uint32_t(lentRanges_.size());
    c.nc0 = uint32_t(rectCount * 4);
    lentRanges_.push_back(rects.data());
    c.n1 = uint32_t(lentRanges_.size());
    c.nc1 = uint32_t(transforms.size());
    lentRanges_.push_back(transforms.data());
    add(c);
}

// Stores the list's address, so the list must stay where it is until `reclaim` or `clear` drops
// the loan. `reclaim` reads through that address, `clear` does not.
void Graphics::lend(const void* owner, gfx::NumberList& list) {
    loans_.push_back({owner, &list});
}

// Compares addresses, not contents: an equal copy of a lent list does not count as lent.
bool Graphics::isLent(const gfx::NumberList& list) const {
    // Newest first: a list is asked about right after it was lent.
    for (size_t i = loans_.size(); i-- > 0;)
        if (loans_[i].list == &list) return true;
    return false;
}

// To be called before the owner changes or destroys its lists. Ends the loans of this owner and
// leaves those of others in place, while the recorded commands go on reading the numbers they were
// given.
void Graphics::reclaim(const void* owner) {
    if (loans_.empty()) return;
    size_t kept = 0;
    for (Loan& l : loans_) {
        if (l.owner != owner) {
            // Closes the gaps in the same pass. `kept` cannot overtake the loop, so no unread loan
            // is overwritten: for owners A, B, A, reclaiming A moves B to the front and the list
            // shrinks to one.
            loans_[kept++] = l;
            continue;
        }
        // The storage commands point at moves here; the owner goes on with a copy of its contents
        // (none when it emptied the list, as it does between frames).
        gfx::NumberList spare;
        if (spareNext_ < spare_.size()) spare = std::move(spare_[spareNext_++]);
        // The copy has to come before the swap. After it the owner has the copy, and `spare` has
        // the original storage that `lentRanges_` points into.
        spare.assign(l.list->begin(), l.list->end());
        l.list->swap(spare);
        // Keeps the original storage alive until `clear`, which also drops the commands that read
        // it.
        held_.push_back(std::move(spare));
    }
    loans_.resize(kept);
}

void Graphics::drawQuads(const std::vector<double>& rects, const std::vector<int32_t>* indices,
                         const std::vector<double>* transforms) {
    drawQuads(rects.data(), rects.size(), indices ? indices->data() : nullptr, indices ? indices->size() : 0,
              transforms ? transforms->data() : nullptr, transforms ? transforms->size() : 0);
}

void Graphics::drawTriangles(const double* vertices, size_t vertexNumbers, const int32_t* indices, size_t indexCount,
                             const double* uvt, size_t uvtNumbers, gfx::TriangleCulling culling) {
    // Fewer than six numbers cannot make one triangle, so nothing is recorded.
    if (vertexNumbers < 6) return;
    Command c{Op::DrawTriangles};
    c.n0 = pushNumbers(vertices, vertexNumbers);
    c.nc0 = uint32_t(vertexNumbers);
    if (uvt && uvtNumbers) {
        c.n1 = pushNumbers(uvt, uvtNumbers);
        c.nc1 = uint32_t(uvtNumbers);
    }
    // Without indices the vertices are taken three at a time in their order. With them, vertices
    // can be shared between triangles, and an empty list gives no triangle.
    if (indices) {
        c.hasInts = true;
        c.i0 = uint32_t(ints_.size());
        c.ic = uint32_t(indexCount);
        ints_.insert(ints_.end(), indices, indices + indexCount);
    }
    c.flags = uint8_t(culling);
    add(c);
}

void Graphics::drawTriangles(const std::vector<double>& vertices, const std::vector<int32_t>* indices,
                             const std::vector<double>* uvtData, gfx::TriangleCulling culling) {
    drawTriangles(vertices.data(), vertices.size(), indices ? indices->data() : nullptr, indices ? indices->size() : 0,
                  uvtData ? uvtData->data() : nullptr, uvtData ? uvtData->size() : 0, culling);
}

// Takes effect in `render` for the shapes recorded after it, until another override or the end of
// the drawing.
void Graphics::overrideBlendMode(gfx::BlendMode mode) {
    Command c{Op::OverrideBlendMode};
    c.flags = uint8_t(mode);
    add(c);
}

// ---- GPU rendering

static gfx::Matrix matrixAt(const double* n) {
    return gfx::Matrix(n[0], n[1], n[2], n[3], n[4], n[5]);
}

// Works in one of two ways. If a command needs Cairo, the whole drawing is painted into a picture
// and shown as one textured rectangle; otherwise the commands are replayed straight to the
// renderer. The choice covers the whole drawing, so a single line or curve moves its rectangles
// and quads to the picture too.
void Graphics::render(gfx::Renderer& r, const gfx::Matrix& world, float alpha, const gfx::ColorTransform* ct,
                      gfx::BlendMode blend, bool smoothing) {
    if (commands_.empty()) return;
    if (needsRaster_) {
        // Draw everything with Cairo into a picture of the local bounds, then show that picture.
        gfx::Rectangle b;
        if (!bounds(b)) return;
        // The picture depends on the commands alone. Position, alpha, colour transform and blend
        // mode are applied when it is shown, so moving or fading the object does not repaint it.
        if (!raster_ || rasterVersion_ != version_) {
            // Rounds outwards to whole pixels so that no edge is lost: bounds from 2.3 to 10.2
            // give `x0` 2 and a width of 11 - 2 = 9. Clamping to 16384 keeps extreme coordinates
            // within range, and what lies beyond the largest picture size is cut off on the right
            // and at the bottom.
            int x0 = rt::floorToInt(std::max(b.x, -16384.0)), y0 = rt::floorToInt(std::max(b.y, -16384.0));
            int w = std::clamp(rt::ceilToInt(std::min(b.right(), 16384.0)) - x0, 1, std::min(4096, r.maxTextureSize()));
            int h =
                std::clamp(rt::ceilToInt(std::min(b.bottom(), 16384.0)) - y0, 1, std::min(4096, r.maxTextureSize()));
            raster_ = rt::make<gfx::BitmapData>(w, h, true, 0);
            gfx::DrawContext ctx;
            // Shifts the drawing so that its top left corner lands on pixel (0, 0) of the picture;
            // `rasterX_` and `rasterY_` remember the shift for showing it.
            ctx.matrix.setTo(1, 0, 0, 1, -x0, -y0);
            ctx.clip = {0, 0, w, h};
            ctx.smoothing = true;
            drawCPU(*raster_, ctx);
            raster_->markChanged();
            rasterX_ = x0;
            rasterY_ = y0;
            rasterVersion_ = version_;
        }
        gfx::DrawParams p;
        p.world.copyFrom(world);
        p.alpha = alpha;
        p.colorTransform = ct;
        p.blend = blend;
        p.texture.bitmap = raster_.get();
        p.textureWidth = raster_->get_width();
        p.textureHeight = raster_->get_height();
        p.filter = gfx::TextureFilter::LINEAR;
        // Leads from local coordinates back to picture pixels: with `rasterX_` at 2, local x 5
        // reads pixel 3.
        gfx::Matrix uv(1, 0, 0, 1, -rasterX_, -rasterY_);
        r.drawRect(p, rasterX_, rasterY_, p.textureWidth, p.textureHeight, &uv);
        return;
    }

    // These parameters live on from command to command, so a fill command has to set texture,
    // size, shader, snapshot, filter and wrap. A field left out would carry over from the fill
    // before.
    gfx::DrawParams p;
    p.world.copyFrom(world);
    enum class FillKind { None, Solid, Bitmap, Shader } fill = FillKind::None;
    gfx::ColorTransform tint;
    double fillAlpha = 1;
    gfx::Matrix fillInverse;  // local space to texture pixels
    std::optional<gfx::BlendMode> override;
    for (const Command& c : commands_) {
        const double* n = rangeOf(c, 0);
        switch (c.op) {
            // A solid colour is drawn without a bitmap, by scaling the red, green and blue
            // multipliers. They are multiplied onto the caller's transform, so a tint on the
            // object still counts: a channel of 0x80 scales it by 128 / 255, about 0.5.
            case Op::BeginFill: {
                fill = FillKind::Solid;
                auto rgb = uint32_t(n[0]);
                tint = ct ? *ct : gfx::ColorTransform();
                tint.redMultiplier *= double((rgb >> 16) & 255) / 255.0;
                tint.greenMultiplier *= double((rgb >> 8) & 255) / 255.0;
                tint.blueMultiplier *= double(rgb & 255) / 255.0;
                // The fill's opacity stays out of the tint and is multiplied with the object's
                // alpha when a shape is drawn.
                fillAlpha = n[1];
                p.texture = gfx::TextureSource();
                p.textureWidth = p.textureHeight = 1;
                p.shader = nullptr;
                p.snapshot = nullptr;
                p.filter = gfx::TextureFilter::NEAREST;
                p.wrap = gfx::TextureWrap::CLAMP;
                fillInverse.identity();
                break;
            }
            case Op::BeginBitmapFill: {
                fill = FillKind::Bitmap;
                const auto& bmp = bitmaps_[c.obj];
                fillAlpha = 1;
                p.texture = gfx::TextureSource{bmp.get(), -1};
                p.textureWidth = bmp->get_width();
                p.textureHeight = bmp->get_height();
                p.shader = nullptr;
                p.snapshot = nullptr;
                // Smoothing asked for by either the fill or the caller is enough.
                p.filter = (c.flags & 2) || smoothing ? gfx::TextureFilter::LINEAR : gfx::TextureFilter::NEAREST;
                p.wrap = (c.flags & 1) ? gfx::TextureWrap::REPEAT : gfx::TextureWrap::CLAMP;
                // The recorded matrix goes from bitmap pixels to local space, and drawing needs
                // the way back. At a scale of 2, local x 10 reads bitmap pixel 5.
                fillInverse = c.nc0 ? matrixAt(n) : gfx::Matrix();
                fillInverse.invert();
                break;
            }
            // Filter and wrap come from the snapshot, so the caller's `smoothing` has no say here.
            // Without a bitmap the size is given as 1 by 1, not 0.
            case Op::BeginShaderFill: {
                fill = FillKind::Shader;
                const gfx::ShaderSnapshot& s = *snapshots_[c.obj];
                fillAlpha = 1;
                p.shader = s.shader.get();
                p.snapshot = &s;
                p.texture = gfx::TextureSource{s.bitmap.get(), -1};
                p.textureWidth = s.bitmap ? s.bitmap->get_width() : 1;
                p.textureHeight = s.bitmap ? s.bitmap->get_height() : 1;
                p.filter = s.filter;
                p.wrap = s.wrap;
                fillInverse = c.nc0 ? matrixAt(n) : gfx::Matrix();
                fillInverse.invert();
                break;
            }
            case Op::EndFill:
                fill = FillKind::None;
                break;
            case Op::OverrideBlendMode:
                override = gfx::BlendMode(c.flags);
                break;
            case Op::DrawRect:
            case Op::DrawQuads:
            case Op::DrawTriangles: {
                // Shapes recorded before the first fill or after `endFill` paint nothing on this
                // path.
                if (fill == FillKind::None) break;
                p.alpha = float(alpha * fillAlpha);
                p.colorTransform = fill == FillKind::Solid ? &tint : ct;
                p.blend = override ? *override : blend;
                if (c.op == Op::DrawRect) {
                    // A solid fill has no bitmap to place, so it passes no matrix.
                    r.drawRect(p, n[0], n[1], n[2], n[3], fill == FillKind::Solid ? nullptr : &fillInverse);
                } else if (c.op == Op::DrawQuads) {
                    // Quads carry their place in the bitmap in their own rectangles, so the fill's
                    // matrix is not passed.
                    r.drawQuads(p, n, c.nc0, c.hasInts ? ints_.data() + c.i0 : nullptr, c.ic,
                                c.nc1 ? rangeOf(c, 1) : nullptr, c.nc1);
                } else {
                    r.drawTriangles(p, n, c.nc0, c.hasInts ? ints_.data() + c.i0 : nullptr, c.ic,
                                    c.nc1 ? rangeOf(c, 1) : nullptr, c.nc1, gfx::TriangleCulling(c.flags));
                }
                break;
            }
            // Moves, and line styles that turn the line off, can still arrive here, as they do not
            // ask for Cairo. They paint nothing by themselves.
            default:
                break;
        }
    }
}

// ---- CPU rendering

namespace {

// Bitmaps as Cairo surfaces (premultiplied copies that live as long as the drawing).
struct SurfaceCache {
    // Cairo reads these pixels in place and does not copy them. When the outer vector grows, the
    // inner ones are moved and keep their storage, so the surfaces' pointers stay valid.
    std::vector<std::vector<uint32_t>> buffers;
    std::vector<cairo_surface_t*> surfaces;
    // Runs before the buffers are destroyed, so no surface is released after its pixels.
    ~SurfaceCache() {
        for (auto* s : surfaces) cairo_surface_destroy(s);
    }
    // Converts the bitmap anew on each call and keeps the result until the drawing ends. Returns
    // null for a bitmap without pixels, which Cairo has nothing to paint from; callers must check.
    cairo_surface_t* of(const gfx::BitmapData& b) {
        int w = b.get_width(), h = b.get_height();
        if (w == 0 || h == 0) return nullptr;
        auto& buf = buffers.emplace_back(size_t(w) * size_t(h));
        const uint32_t* src = b.data();
        // An opaque bitmap may hold anything in its alpha bits, so these are forced to 255;
        // premultiplying with them could darken the pixels.
        bool opaque = !b.get_transparent();
        for (size_t i = 0; i < buf.size(); ++i)
            buf[i] = opaque ? (src[i] | 0xFF000000u) : gfx::raster::premultiply(src[i]);
        auto* s = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(buf.data()), CAIRO_FORMAT_ARGB32,
                                                      w, h, w * 4);
        surfaces.push_back(s);
        return s;
    }
};

void toCairo(cairo_matrix_t& out, const gfx::Matrix& m) {
    cairo_matrix_init(&out, m.a, m.b, m.c, m.d, m.tx, m.ty);
}

// Solves the affine map sending the three points p onto the three points q.
bool affineFrom(const double* p, const double* q, cairo_matrix_t& out) {
    // Twice the signed area of the triangle. Near zero its points lie on one line and no unique
    // map exists, so the function returns false and the caller paints the plain fill. For (0, 0),
    // (10, 0), (0, 10) it is 100.
    double det = p[0] * (p[3] - p[5]) - p[2] * (p[1] - p[5]) + p[4] * (p[1] - p[3]);
    if (std::abs(det) < 1e-12) return false;
    // Finds `a`, `c` and `t` so that a * x + c * y + t gives `r0`, `r1` and `r2` at the three
    // points.
    auto solve = [&](double r0, double r1, double r2, double& a, double& c, double& t) {
        // Cramer's rule over rows (x, y, 1).
        double m[3][3] = {{p[0], p[1], 1}, {p[2], p[3], 1}, {p[4], p[5], 1}};
        double rhs[3] = {r0, r1, r2};
        auto d3 = [](double A[3][3]) {
            return A[0][0] * (A[1][1] * A[2][2] - A[1][2] * A[2][1]) -
                   A[0][1] * (A[1][0] * A[2][2] - A[1][2] * A[2][0]) +
                   A[0][2] * (A[1][0] * A[2][1] - A[1][1] * A[2][0]);
        };
        double D = d3(m);
        double res[3];
        for (int col = 0; col < 3; ++col) {
            // The matrix with column `col` replaced by the right-hand side; its determinant over
            // `D` is that unknown.
            double A[3][3];
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j) A[i][j] = j == col ? rhs[i] : m[i][j];
            res[col] = d3(A) / D;
        }
        a = res[0];
        c = res[1];
        t = res[2];
    };
    double a, c, tx, b, d, ty;
    // The two output coordinates are independent, so each is solved by itself. Sending (0, 0),
    // (10, 0), (0, 10) to (0, 0), (64, 0), (0, 64) gives `a` and `d` 6.4 and zero for the rest.
    solve(q[0], q[2], q[4], a, c, tx);
    solve(q[1], q[3], q[5], b, d, ty);
    cairo_matrix_init(&out, a, b, c, d, tx, ty);
    return true;
}

}  // namespace

// Replays the commands with Cairo on a temporary surface and then blends that onto the target.
// Shapes gather in one path, which `flush` paints when a fill or line style changes, so code that
// changes either must call `flush` first. Where it returns early the target is left untouched.
void Graphics::drawCPU(gfx::BitmapData& target, const gfx::DrawContext& ctx) {
    if (commands_.empty() || target.get_width() == 0) return;
    gfx::Rectangle lb;
    if (!bounds(lb)) return;
    // Only the part of the target the drawing can touch gets a Cairo surface.
    const gfx::Matrix& m = ctx.matrix;
    // The four corners are transformed because a rotation can make a different corner the
    // outermost on each side.
    double xs[4] = {m.transformX(lb.x, lb.y), m.transformX(lb.right(), lb.y), m.transformX(lb.x, lb.bottom()),
                    m.transformX(lb.right(), lb.bottom())};
    double ys[4] = {m.transformY(lb.x, lb.y), m.transformY(lb.right(), lb.y), m.transformY(lb.x, lb.bottom()),
                    m.transformY(lb.right(), lb.bottom())};
    // NaN becomes 0 and the clamp keeps the value within what an int can hold, as converting a
    // larger one would be undefined.
    auto pix = [](double v) { return std::isnan(v) ? 0 : rt::floorToInt(std::clamp(v, -1e8, 1e8)); };
    int x0 = std::max(ctx.clip.x0, pix(*std::min_element(xs, xs + 4)) - 1);
    int y0 = std::max(ctx.clip.y0, pix(*std::min_element(ys, ys + 4)) - 1);
    // The end is exclusive and leaves a margin for soft edges: a right edge at 10.4 gives 10 + 2 =
    // 12, so pixel 10 is covered and pixel 11 is spare.
    int x1 = std::min(ctx.clip.x1, pix(*std::max_element(xs, xs + 4)) + 2);
    int y1 = std::min(ctx.clip.y1, pix(*std::max_element(ys, ys + 4)) + 2);
    if (x1 <= x0 || y1 <= y0) return;
    int w = x1 - x0, h = y1 - y0;

    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(surface);
    cairo_matrix_t base;
    // The caller's matrix, shifted so that target pixel (x0, y0) becomes pixel (0, 0) of the small
    // surface.
    cairo_matrix_init(&base, m.a, m.b, m.c, m.d, m.tx - x0, m.ty - y0);
    cairo_set_matrix(cr, &base);
    // Where two shapes of one path overlap, they cancel out. This is how a shape drawn inside
    // another under the same fill cuts a hole.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_set_antialias(cr, ctx.smoothing ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_GOOD);
    SurfaceCache cache;

    cairo_pattern_t* fill = nullptr;
    // Owns the current pattern: the previous one is released and null means no fill. Cairo keeps
    // its own reference to a pattern set as source, so releasing ours here does not pull it away.
    auto setFill = [&](cairo_pattern_t* p) {
        if (fill) cairo_pattern_destroy(fill);
        fill = p;
    };
    // Kept beside the pattern because quads and triangles place the bitmap themselves and need it
    // with its filter.
    const gfx::BitmapData* fillBitmap = nullptr;
    cairo_filter_t fillFilter = CAIRO_FILTER_NEAREST;
    bool line = false;
    double lineRGBA[4] = {0, 0, 0, 1};
    double lineWidth = 1;
    bool hinting = false;
    LineScaleMode lineScale = LineScaleMode::NORMAL;
    // The stroke's width in device pixels where it does not follow the drawing's scale; <= 0: it does.
    auto deviceWidth = [&]() -> double {
        cairo_matrix_t cm;
        cairo_get_matrix(cr, &cm);
        // The lengths of a horizontal and a vertical unit step in device pixels. With scales 3 and
        // 2, a width of 4 becomes 4 for NONE, 12 for VERTICAL, 8 for HORIZONTAL and -1 for NORMAL.
        const double sx = std::hypot(cm.xx, cm.yx), sy = std::hypot(cm.xy, cm.yy);
        double w = lineScale == LineScaleMode::NONE         ? lineWidth
                   : lineScale == LineScaleMode::VERTICAL   ? lineWidth * sx
                   : lineScale == LineScaleMode::HORIZONTAL ? lineWidth * sy
                                                            : -1;
        if (hinting) {
            // NORMAL has no width of its own yet, so the mean scale is used: scales 3 and 2 turn
            // width 4 into 4 * sqrt(6), about 9.8, and hinting rounds that to 10.
            if (w < 0) w = lineWidth * std::sqrt(std::abs(cm.xx * cm.yy - cm.xy * cm.yx));
            w = std::max(1.0, std::round(w));
        }
        return w;
    };
    // With hinting, a point goes to whole device pixels, or to pixel centres for an odd width.
    auto hint = [&](double& x, double& y) {
        if (!hinting || !line || lineWidth <= 0) return;
        const double w = deviceWidth();
        // Centring an odd width on a half pixel puts its edges on whole ones: width 3 moves 10.7
        // to 10.5 and covers 9 to 12, while width 2 moves it to 10 and covers 9 to 11.
        const double offset = std::fmod(w, 2.0) == 1.0 ? 0.5 : 0.0;
        cairo_user_to_device(cr, &x, &y);
        x = std::floor(x) + offset;
        y = std::floor(y) + offset;
        cairo_device_to_user(cr, &x, &y);
    };
    bool pathPending = false;
    // The pen as recorded, before hinting. It outlives `flush`, which drops Cairo's own current
    // point along with the path.
    double px = 0, py = 0;

    auto flush = [&] {
        // Returning before the path is dropped keeps a point set by `moveTo`, so a fill begun
        // between a move and its first line does not lose the start.
        if (!pathPending) return;
        if (fill) {
            cairo_set_source(cr, fill);
            // Fills before stroking, so the line lies on top, and preserves the path because the
            // stroke needs it too.
            cairo_fill_preserve(cr);
        }
        if (line) {
            cairo_set_source_rgba(cr, lineRGBA[0], lineRGBA[1], lineRGBA[2], lineRGBA[3]);
            // A zero thickness is a hairline: one device pixel.
            if (lineWidth <= 0) {
                // Turns one device pixel into a length in the drawing's units: at a scale of 4
                // that is 0.25.
                double ux = 1, uy = 0;
                cairo_device_to_user_distance(cr, &ux, &uy);
                cairo_set_line_width(cr, std::hypot(ux, uy));
                cairo_stroke_preserve(cr);
            } else if (const double w = deviceWidth(); w > 0) {
                // The path is kept in device space: stroking under the identity gives device pixels.
                cairo_save(cr);
                cairo_identity_matrix(cr);
                cairo_set_line_width(cr, w);
                cairo_stroke_preserve(cr);
                cairo_restore(cr);
            } else {
                cairo_set_line_width(cr, lineWidth);
                cairo_stroke_preserve(cr);
            }
        }
        cairo_new_path(cr);
        pathPending = false;
    };
    // After a flush the path is empty, and a line added then would act as a mere move. This starts
    // the path again at the pen, hinted like the points drawn before it so that the pieces meet.
    auto ensureStart = [&] {
        if (cairo_has_current_point(cr)) return;
        double x = px, y = py;
        hint(x, y);
        cairo_move_to(cr, x, y);
    };

    for (const Command& c : commands_) {
        const double* n = rangeOf(c, 0);
        switch (c.op) {
            case Op::BeginFill: {
                flush();
                auto rgb = uint32_t(n[0]);
                setFill(cairo_pattern_create_rgba(double((rgb >> 16) & 255) / 255, double((rgb >> 8) & 255) / 255,
                                                  double(rgb & 255) / 255, n[1]));
                fillBitmap = nullptr;
                break;
            }
            case Op::BeginBitmapFill:
            case Op::BeginShaderFill: {
                flush();
                // On the CPU a shader fill shows its bitmap input; the shader itself needs the GPU.
                const gfx::BitmapData* bmp =
                    c.op == Op::BeginBitmapFill ? bitmaps_[c.obj].get() : snapshots_[c.obj]->bitmap.get();
                fillBitmap = bmp;
                cairo_surface_t* s = bmp ? cache.of(*bmp) : nullptr;
                // A missing or empty bitmap means no fill. The shapes that follow can still be
                // stroked.
                if (!s) {
                    setFill(nullptr);
                    break;
                }
                cairo_pattern_t* pat = cairo_pattern_create_for_surface(s);
                bool repeat =
                    c.op == Op::BeginBitmapFill ? (c.flags & 1) : snapshots_[c.obj]->wrap == gfx::TextureWrap::REPEAT;
                bool smooth = c.op == Op::BeginBitmapFill ? (c.flags & 2)
                                                          : snapshots_[c.obj]->filter == gfx::TextureFilter::LINEAR;
                cairo_pattern_set_extend(pat, repeat ? CAIRO_EXTEND_REPEAT : CAIRO_EXTEND_NONE);
                fillFilter = smooth ? CAIRO_FILTER_BILINEAR : CAIRO_FILTER_NEAREST;
                cairo_pattern_set_filter(pat, fillFilter);
                if (c.nc0) {
                    cairo_matrix_t pm;
                    toCairo(pm, matrixAt(n));
                    // Cairo's pattern matrix leads from the drawing to the pattern, the opposite
                    // of the recorded one.
                    cairo_matrix_invert(&pm);
                    cairo_pattern_set_matrix(pat, &pm);
                }
                setFill(pat);
                break;
            }
            case Op::BeginGradientFill: {
                flush();
                auto type = GradientType(c.flags & 3);
                auto spread = SpreadMethod((c.flags >> 2) & 3);
                // In its own space the gradient runs from -819.2 to 819.2, and the recorded matrix
                // brings it to size: a scale of 0.1 makes it reach 81.92 to either side. The
                // radial one starts from a point shifted by the focal ratio and ends at the full
                // circle.
                cairo_pattern_t* pat = type == GradientType::LINEAR
                                           ? cairo_pattern_create_linear(-819.2, 0, 819.2, 0)
                                           : cairo_pattern_create_radial(n[6] * 819.2, 0, 0, 0, 0, 819.2);
                const double* stops = rangeOf(c, 1);
                // Stops are triples of colour, alpha and ratio. Ratios run to 255 and Cairo's
                // offsets to 1, so 51 becomes 0.2.
                for (uint32_t i = 0; i + 2 < c.nc1; i += 3) {
                    auto rgb = uint32_t(stops[i]);
                    cairo_pattern_add_color_stop_rgba(pat, stops[i + 2] / 255.0, double((rgb >> 16) & 255) / 255,
                                                      double((rgb >> 8) & 255) / 255, double(rgb & 255) / 255,
                                                      stops[i + 1]);
                }
                cairo_pattern_set_extend(pat, spread == SpreadMethod::REFLECT  ? CAIRO_EXTEND_REFLECT
                                              : spread == SpreadMethod::REPEAT ? CAIRO_EXTEND_REPEAT
                                                                               : CAIRO_EXTEND_PAD);
                cairo_matrix_t pm;
                toCairo(pm, matrixAt(n));
                // A matrix that cannot be inverted, such as one with a zero scale, is not set, and
                // the gradient keeps its own size.
                if (cairo_matrix_invert(&pm) == CAIRO_STATUS_SUCCESS) cairo_pattern_set_matrix(pat, &pm);
                setFill(pat);
                // Without this, quads and triangles would still take the bitmap of an earlier fill
                // instead of the gradient.
                fillBitmap = nullptr;
                break;
            }
            case Op::EndFill:
                flush();
                setFill(nullptr);
                fillBitmap = nullptr;
                break;
            case Op::LineStyle: {
                // What was drawn so far must be stroked in the old style before the new one
                // replaces it.
                flush();
                line = n[0] >= 0;
                lineWidth = n[0];
                auto rgb = uint32_t(n[1]);
                lineRGBA[0] = double((rgb >> 16) & 255) / 255;
                lineRGBA[1] = double((rgb >> 8) & 255) / 255;
                lineRGBA[2] = double(rgb & 255) / 255;
                lineRGBA[3] = n[2];
                auto caps = CapsStyle(c.flags & 3);
                auto joints = JointStyle((c.flags >> 2) & 3);
                hinting = (c.flags >> 4) & 1;
                lineScale = LineScaleMode((c.flags >> 5) & 3);
                cairo_set_line_cap(cr, caps == CapsStyle::NONE     ? CAIRO_LINE_CAP_BUTT
                                       : caps == CapsStyle::SQUARE ? CAIRO_LINE_CAP_SQUARE
                                                                   : CAIRO_LINE_CAP_ROUND);
                cairo_set_line_join(cr, joints == JointStyle::MITER   ? CAIRO_LINE_JOIN_MITER
                                        : joints == JointStyle::BEVEL ? CAIRO_LINE_JOIN_BEVEL
                                                                      : CAIRO_LINE_JOIN_ROUND);
                // Cairo limits below 1 make no sense for a mitre. With the arguments in this order
                // NaN also ends up as 1.
                cairo_set_miter_limit(cr, std::max(1.0, n[3]));
                // Begins a new piece at the pen, so a line that follows without a `moveTo`
                // continues from there.
                cairo_move_to(cr, px, py);
                break;
            }
            case Op::MoveTo: {
                double x = n[0], y = n[1];
                hint(x, y);
                cairo_move_to(cr, x, y);
                // Stores the recorded point, not the hinted one, so that snapping does not add up
                // from segment to segment.
                px = n[0], py = n[1];
                break;
            }
            case Op::LineTo: {
                ensureStart();
                double x = n[0], y = n[1];
                hint(x, y);
                cairo_line_to(cr, x, y);
                px = n[0], py = n[1];
                pathPending = true;
                break;
            }
            case Op::CurveTo: {
                ensureStart();
                double sx, sy;
                // Starts from Cairo's current point, which may be hinted, so the curve joins what
                // was drawn. The cubic's control points lie two thirds of the way from either end
                // to the quadratic's: from (0, 0) over (30, 60) to (60, 0) they are (20, 40) and
                // (40, 40).
                cairo_get_current_point(cr, &sx, &sy);
                double ax = n[2], ay = n[3];
                hint(ax, ay);
                // The quadratic curve as a cubic.
                cairo_curve_to(cr, sx + 2.0 / 3.0 * (n[0] - sx), sy + 2.0 / 3.0 * (n[1] - sy),
                               ax + 2.0 / 3.0 * (n[0] - ax), ay + 2.0 / 3.0 * (n[1] - ay), ax, ay);
                px = n[2], py = n[3];
                pathPending = true;
                break;
            }
            case Op::CubicCurveTo: {
                ensureStart();
                double ax = n[4], ay = n[5];
                // The end point alone is snapped; the control points stay as recorded.
                hint(ax, ay);
                cairo_curve_to(cr, n[0], n[1], n[2], n[3], ax, ay);
                px = n[4], py = n[5];
                pathPending = true;
                break;
            }
            case Op::DrawRect:
                cairo_rectangle(cr, n[0], n[1], n[2], n[3]);
                pathPending = true;
                break;
            case Op::DrawRoundRect: {
                double x = n[0], y = n[1], rw = n[2], rh = n[3];
                // The stored corner sizes are full widths and heights, so they are halved and then
                // limited to half the side. On a width of 100, a corner of 30 gives radius 15 and
                // one of 300 gives 50.
                double rx = std::min(std::abs(n[4]) / 2, std::abs(rw) / 2),
                       ry = std::min(std::abs(n[5]) / 2, std::abs(rh) / 2);
                // Keeps Cairo from joining the first arc to the previous shape with a line.
                cairo_new_sub_path(cr);
                cairo_save(cr);
                // Draws a quarter of a unit circle under a scale, which gives an elliptical
                // corner. The tiny minimum keeps the matrix invertible when one radius is zero.
                // The scale is undone before the path is stroked, so the line keeps an even width.
                auto corner = [&](double cx, double cy, double a0) {
                    cairo_save(cr);
                    cairo_translate(cr, cx, cy);
                    cairo_scale(cr, std::max(rx, 1e-9), std::max(ry, 1e-9));
                    cairo_arc(cr, 0, 0, 1, a0, a0 + std::numbers::pi / 2);
                    cairo_restore(cr);
                };
                // Goes round from the top right through bottom right and bottom left to the top
                // left. Cairo adds the straight sides itself, joining each arc to the end of the
                // last.
                corner(x + rw - rx, y + ry, -std::numbers::pi / 2);
                corner(x + rw - rx, y + rh - ry, 0);
                corner(x + rx, y + rh - ry, std::numbers::pi / 2);
                corner(x + rx, y + ry, std::numbers::pi);
                cairo_close_path(cr);
                cairo_restore(cr);
                pathPending = true;
                break;
            }
            case Op::DrawRoundRectComplex: {
                double x = n[0], y = n[1], rw = n[2], rh = n[3];
                // One limit serves the four corners, half the shorter side: at 100 by 40 no radius
                // exceeds 20. Negative and NaN radii become 0.
                double limit = std::min(std::abs(rw), std::abs(rh)) / 2;
                auto radius = [&](double r) { return std::isnan(r) ? 0.0 : std::clamp(r, 0.0, limit); };
                double tl = radius(n[4]), tr = radius(n[5]), bl = radius(n[6]), br = radius(n[7]);
                const double quarter = std::numbers::pi / 2;
                cairo_new_sub_path(cr);
                cairo_arc(cr, x + rw - tr, y + tr, tr, -quarter, 0);
                cairo_arc(cr, x + rw - br, y + rh - br, br, 0, quarter);
                cairo_arc(cr, x + bl, y + rh - bl, bl, quarter, 2 * quarter);
                cairo_arc(cr, x + tl, y + tl, tl, 2 * quarter, 3 * quarter);
                cairo_close_path(cr);
                pathPending = true;
                break;
            }
            case Op::DrawCircle:
                cairo_new_sub_path(cr);
                cairo_arc(cr, n[0], n[1], n[2], 0, 2 * std::numbers::pi);
                cairo_close_path(cr);
                pathPending = true;
                break;
            case Op::DrawEllipse:
                cairo_new_sub_path(cr);
                // The unit circle is stretched to the ellipse while the path is built. Restoring
                // the matrix before the stroke keeps the line from being stretched with it.
                cairo_save(cr);
                cairo_translate(cr, n[0] + n[2] / 2, n[1] + n[3] / 2);
                cairo_scale(cr, n[2] / 2, n[3] / 2);
                cairo_arc(cr, 0, 0, 1, 0, 2 * std::numbers::pi);
                cairo_restore(cr);
                cairo_close_path(cr);
                pathPending = true;
                break;
            case Op::DrawQuads: {
                // Paints the pending path first to keep the recorded order, and leaves an empty
                // path for the quads, which are filled one by one.
                flush();
                if (!fill) break;
                // Null for solid and gradient fills; their quads are painted with the current
                // pattern instead.
                cairo_surface_t* s = fillBitmap ? cache.of(*fillBitmap) : nullptr;
                size_t rectCount = c.nc0 / 4;
                size_t quadCount = c.hasInts ? c.ic : rectCount;
                const double* tr = rangeOf(c, 1);
                int tstep = c.nc1 >= quadCount * 6 ? 6 : (c.nc1 >= quadCount * 2 ? 2 : 0);
                for (size_t q = 0; q < quadCount; ++q) {
                    size_t ri = q;
                    if (c.hasInts) {
                        int32_t k = ints_[c.i0 + q];
                        if (k < 0 || size_t(k) >= rectCount) continue;
                        ri = size_t(k);
                    }
                    const double* rr = n + ri * 4;
                    cairo_save(cr);
                    cairo_matrix_t qm;
                    if (tstep == 6)
                        cairo_matrix_init(&qm, tr[q * 6], tr[q * 6 + 1], tr[q * 6 + 2], tr[q * 6 + 3], tr[q * 6 + 4],
                                          tr[q * 6 + 5]);
                    else if (tstep == 2)
                        cairo_matrix_init_translate(&qm, tr[q * 2], tr[q * 2 + 1]);
                    else
                        cairo_matrix_init_identity(&qm);
                    // Puts the quad's own transform in front of the drawing's matrix: the quad is
                    // placed first and the result then goes to the target.
                    cairo_transform(cr, &qm);
                    cairo_rectangle(cr, 0, 0, rr[2], rr[3]);
                    if (s) {
                        // Shifts the bitmap so that the quad's part of it starts at the origin:
                        // for a rectangle at (32, 0), bitmap pixel 32 is drawn at 0. It must
                        // follow the transform, because Cairo ties a source to the matrix in force
                        // when it is set.
                        cairo_set_source_surface(cr, s, -rr[0], -rr[1]);
                        cairo_pattern_set_filter(cairo_get_source(cr), fillFilter);
                    } else {
                        cairo_set_source(cr, fill);
                    }
                    cairo_fill(cr);
                    // Takes back the transform and the source, so the next quad starts from the
                    // drawing's own matrix.
                    cairo_restore(cr);
                }
                break;
            }
            case Op::DrawTriangles: {
                flush();
                if (!fill) break;
                cairo_surface_t* s = fillBitmap ? cache.of(*fillBitmap) : nullptr;
                size_t vcount = c.nc0 / 2;
                // Drops an incomplete last triangle: 8 indices give 6, which is two triangles.
                size_t count = c.hasInts ? c.ic - c.ic % 3 : vcount - vcount % 3;
                const double* uvt = c.nc1 ? rangeOf(c, 1) : nullptr;
                // Three numbers a vertex when there are enough of them, otherwise two. With 4
                // vertices, 12 numbers give step 3 and 8 give step 2. The third number is skipped
                // over, not used.
                int uvStep = uvt && c.nc1 >= vcount * 3 && c.nc1 != vcount * 2 ? 3 : 2;
                for (size_t t = 0; t < count; t += 3) {
                    size_t vi[3];
                    bool ok = true;
                    for (int k = 0; k < 3; ++k) {
                        if (c.hasInts) {
                            int32_t idx = ints_[c.i0 + t + size_t(k)];
                            // One bad index drops its whole triangle. The 0 stored in its place
                            // keeps the array defined until the check below.
                            ok = ok && idx >= 0 && size_t(idx) < vcount;
                            vi[k] = ok ? size_t(idx) : 0;
                        } else {
                            vi[k] = t + size_t(k);
                        }
                    }
                    if (!ok) continue;
                    double p[6], q[6];
                    for (int k = 0; k < 3; ++k) {
                        p[k * 2] = n[vi[k] * 2];
                        p[k * 2 + 1] = n[vi[k] * 2 + 1];
                        size_t ui = vi[k] * size_t(uvStep);
                        // Where the list is too short for a vertex, its texture position counts as
                        // (0, 0) and nothing is read past the end.
                        bool has = uvt && ui + 1 < c.nc1;
                        // Texture coordinates are fractions of the bitmap, scaled here to pixels:
                        // 0.5 on a width of 256 is 128.
                        q[k * 2] = has && fillBitmap ? uvt[ui] * fillBitmap->get_width() : 0;
                        q[k * 2 + 1] = has && fillBitmap ? uvt[ui + 1] * fillBitmap->get_height() : 0;
                    }
                    cairo_move_to(cr, p[0], p[1]);
                    cairo_line_to(cr, p[2], p[3]);
                    cairo_line_to(cr, p[4], p[5]);
                    cairo_close_path(cr);
                    cairo_matrix_t pm;
                    // The map is solved from drawing to bitmap pixels, the direction Cairo
                    // expects, so it needs no inversion. Without texture coordinates, or for a
                    // triangle with no area, the current fill is used.
                    if (s && uvt && affineFrom(p, q, pm)) {
                        cairo_pattern_t* pat = cairo_pattern_create_for_surface(s);
                        cairo_pattern_set_matrix(pat, &pm);
                        cairo_pattern_set_filter(pat, fillFilter);
                        // Repeats the border pixels outwards, so smoothing along the bitmap's edge
                        // does not mix in transparency.
                        cairo_pattern_set_extend(pat, CAIRO_EXTEND_PAD);
                        cairo_set_source(cr, pat);
                        cairo_fill(cr);
                        cairo_pattern_destroy(pat);
                    } else {
                        cairo_set_source(cr, fill);
                        cairo_fill(cr);
                    }
                }
                break;
            }
            case Op::OverrideBlendMode:
                break;
        }
    }
    // The last shape has no style change after it to trigger its painting.
    flush();
    setFill(nullptr);
    cairo_destroy(cr);
    // Cairo requires this before the pixels are read directly, as drawing may still be pending.
    // The surface began fully transparent, so unpainted places add nothing to the target.
    cairo_surface_flush(surface);
    gfx::raster::compositePremultiplied(target,
                                        reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(surface)),
                                        cairo_image_surface_get_stride(surface), x0, y0, w, h, ctx);
    cairo_surface_destroy(surface);
    target.markChanged();
}

// ---- registration

static std::vector<double> numbersOf(const rt::Value& v) {
    return rt::fromValue<std::vector<double>>(v);
}

// Makes the drawing calls available to scripts. Methods whose arguments map one to one are bound
// directly; the raw ones read their arguments by hand because some may be left out, be null or
// come in more than one form.
RT_REGISTER_CLASS(Graphics, "openfl.display.Graphics", rt::Object) {
    b.method("clear", &Graphics::clear);
    b.method("beginFill", &Graphics::beginFill, {0u, 1.0});
    b.method("endFill", &Graphics::endFill);
    b.rawMethod("beginBitmapFill", [](Graphics& g, rt::Args a) {
        // An argument past the end reads as an empty value, so leaving it out and passing null
        // come to the same.
        auto arg = [&](size_t i) { return i < a.size() ? a[i] : rt::Value(); };
        auto bmp = rt::fromValue<rt::Ref<gfx::BitmapData>>(arg(0));
        auto m = rt::fromValue<rt::Ref<gfx::Matrix>>(arg(1));
        g.beginBitmapFill(bmp, m.get(), arg(2).isNull() ? true : arg(2).asBool(), arg(3).asBool());
        return rt::Value();
    });
    b.rawMethod("beginShaderFill", [](Graphics& g, rt::Args a) {
        auto sh = rt::fromValue<rt::Ref<gfx::Shader>>(a.size() > 0 ? a[0] : rt::Value());
        auto m = rt::fromValue<rt::Ref<gfx::Matrix>>(a.size() > 1 ? a[1] : rt::Value());
        // A null shader ends the fill, as a null bitmap does in `beginBitmapFill`.
        if (sh)
            g.beginShaderFill(*sh, m.get());
        else
            g.endFill();
        return rt::Value();
    });
    b.rawMethod("beginGradientFill", [](Graphics& g, rt::Args a) {
        auto arg = [&](size_t i) { return i < a.size() ? a[i] : rt::Value(); };
        // Accepts a name or an enum value. A string other than "radial" means linear.
        GradientType type = arg(0).isString() && arg(0).asString() == "radial" ? GradientType::RADIAL
                            : arg(0).isString()                                ? GradientType::LINEAR
                                                                               : rt::fromValue<GradientType>(arg(0));
        auto colors = rt::fromValue<std::vector<double>>(arg(1));
        std::vector<uint32_t> cs;
        // Goes through a signed 64-bit integer because scripts may pass a colour with its top bit
        // set as a negative number, and converting a negative double straight to unsigned is
        // undefined. -1 becomes 0xFFFFFFFF.
        for (double c : colors) cs.push_back(uint32_t(int64_t(c)));
        auto m = rt::fromValue<rt::Ref<gfx::Matrix>>(arg(4));
        g.beginGradientFill(type, cs, numbersOf(arg(2)), numbersOf(arg(3)), m.get());
        return rt::Value();
    });
    b.rawMethod("lineStyle", [](Graphics& g, rt::Args a) {
        auto arg = [&](size_t i) { return i < a.size() ? a[i] : rt::Value(); };
        // Stays empty for a null or missing thickness, which `lineStyle` takes as no line; 0 would
        // ask for a hairline.
        std::optional<double> t;
        if (!arg(0).isNull()) t = arg(0).asFloat();
        g.lineStyle(t, uint32_t(arg(1).asInt()), arg(2).isNull() ? 1.0 : arg(2).asFloat(),
                    !arg(3).isNull() && arg(3).asBool(),
                    lineScaleModeFromString(arg(4).isString() ? arg(4).asString() : std::string()));
        return rt::Value();
    });
    b.method("moveTo", &Graphics::moveTo).method("lineTo", &Graphics::lineTo);
    b.method("curveTo", &Graphics::curveTo).method("cubicCurveTo", &Graphics::cubicCurveTo);
    b.method("drawRect", &Graphics::drawRect).method("drawCircle", &Graphics::drawCircle);
    b.method("drawEllipse", &Graphics::drawEllipse);
    b.method("drawRoundRectComplex", &Graphics::drawRoundRectComplex);
    b.rawMethod("drawRoundRect", [](Graphics& g, rt::Args a) {
        auto arg = [&](size_t i) { return i < a.size() ? a[i].asFloat() : 0.0; };
        std::optional<double> eh;
        // Left empty when absent or null, so `drawRoundRect` uses the corner width for both
        // directions.
        if (a.size() > 5 && !a[5].isNull()) eh = a[5].asFloat();
        g.drawRoundRect(arg(0), arg(1), arg(2), arg(3), arg(4), eh);
        return rt::Value();
    });
    b.rawMethod("drawQuads", [](Graphics& g, rt::Args a) {
        auto rects = numbersOf(a.size() > 0 ? a[0] : rt::Value());
        std::vector<int32_t> idx = rt::fromValue<std::vector<int32_t>>(a.size() > 1 ? a[1] : rt::Value());
        auto tr = numbersOf(a.size() > 2 ? a[2] : rt::Value());
        // Null must be told from an empty list: null draws the rectangles in order, an empty list
        // draws none. The transforms need no such flag, as an empty list already counts as none.
        bool hasIdx = a.size() > 1 && !a[1].isNull();
        g.drawQuads(rects, hasIdx ? &idx : nullptr, &tr);
        return rt::Value();
    });
    b.rawMethod("drawTriangles", [](Graphics& g, rt::Args a) {
        auto v = numbersOf(a.size() > 0 ? a[0] : rt::Value());
        std::vector<int32_t> idx = rt::fromValue<std::vector<int32_t>>(a.size() > 1 ? a[1] : rt::Value());
        auto uv = numbersOf(a.size() > 2 ? a[2] : rt::Value());
        // As for the quads, null indices mean that the vertices are taken in order.
        bool hasIdx = a.size() > 1 && !a[1].isNull();
        g.drawTriangles(v, hasIdx ? &idx : nullptr, &uv);
        return rt::Value();
    });
    b.rawMethod("overrideBlendMode", [](Graphics& g, rt::Args a) {
        // Stays in force for a missing or null argument and for a name that is not recognised.
        gfx::BlendMode m = gfx::BlendMode::NORMAL;
        if (!a.empty() && a[0].isString())
            m = gfx::blendModeFromString(a[0].asString()).value_or(m);
        else if (!a.empty() && !a[0].isNull())
            m = rt::fromValue<gfx::BlendMode>(a[0]);
        g.overrideBlendMode(m);
        return rt::Value();
    });
}

}  // namespace display

RT_REGISTER_ENUM(display::GradientType, "openfl.display.GradientType", {"LINEAR", "RADIAL"});
RT_REGISTER_ENUM(display::SpreadMethod, "openfl.display.SpreadMethod", {"PAD", "REFLECT", "REPEAT"});
