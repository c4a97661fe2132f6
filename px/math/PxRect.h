// The engine's rectangle: a position and a size in doubles, recycled through its own pool.
// Sizes are never normalised (zero, negative and NaN sizes are carried as they are).
// A weak rectangle or point passed to an operation is put back by that operation after its
// last read.
#pragma once

#include <string>

#include "platform/gfx/Rectangle.h"
#include "px/math/PxPoint.h"
#include "px/util/IPxPooled.h"
#include "px/util/PxPool.h"
#include "runtime/ClassInfo.h"

namespace px {

// The object header, the pooled-value interface and four numbers (the pool flags sit in the
// header's spare bits).
class PxRect : public rt::Object, public IPxPooled {
    RT_CLASS(PxRect)
public:
    using Ref = rt::Ref<PxRect>;

    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    // Weak: the next operation it is passed to puts it back. In the pool: put back and not yet
    // taken again.
    bool isWeak() const noexcept { return spareBit(kSpareBit0); }
    void setWeak(bool on) noexcept { setSpareBit(kSpareBit0, on); }
    bool isInPool() const noexcept { return spareBit(kSpareBit1); }
    void setInPool(bool on) noexcept { setSpareBit(kSpareBit1, on); }

    explicit PxRect(double x = 0, double y = 0, double width = 0, double height = 0)
        : x(x), y(y), width(width), height(height) {}

    static PxPool<PxRect>& get_pool();
    static Ref get(double x = 0, double y = 0, double width = 0, double height = 0);
    static Ref weak(double x = 0, double y = 0, double width = 0, double height = 0);

    void put() override;
    void putWeak() {
        if (isWeak()) put();
    }
    void destroy() override {}

    // ---- Derived edges; left and top keep the opposite edge where it was.
    double get_left() const { return x; }
    double set_left(double v);
    double get_right() const { return x + width; }
    double set_right(double v);
    double get_top() const { return y; }
    double set_top(double v);
    double get_bottom() const { return y + height; }
    double set_bottom(double v);
    // Exactly zero width or height.
    bool get_isEmpty() const { return width == 0 || height == 0; }

    // ---- Setting and copying (return this unless stated)
    PxRect* setSize(double w, double h);
    PxRect* setPosition(double px, double py);
    PxRect* set(double x = 0, double y = 0, double width = 0, double height = 0);
    PxRect* copyFrom(const Ref& rect);
    // Returns rect (already back in the pool when it was weak).
    Ref copyTo(const Ref& rect);
    PxRect* copyFromFlash(const gfx::Rectangle& rect);
    rt::Ref<gfx::Rectangle> copyToFlash(rt::Ref<gfx::Rectangle> rect = nullptr) const;
    PxRect* offset(double dx, double dy);

    // ---- Geometry
    // The interiors overlap; touching edges do not count.
    bool overlaps(const Ref& rect);
    // All edges included.
    bool containsPoint(const PxPoint::Ref& point);
    PxRect* union_(const Ref& rect);
    PxRect* unionWithPoint(const PxPoint::Ref& point);
    PxRect* fromTwoPoints(const PxPoint::Ref& point1, const PxPoint::Ref& point2);
    // The overlap written into result (a pooled (0, 0, 0, 0) when null); no overlap leaves result
    // as it was.
    Ref intersection(const Ref& rect, const Ref& result = nullptr);
    // The box covering the w by h box at (x, y) turned about (x + ox, y + oy) by `degrees`, which is
    // already in [0, 360), given that turn's cosine and sine: written back into x, y, w and h.
    static void turnBox(double degrees, double c, double s, double ox, double oy, double& x, double& y, double& w,
                        double& h);
    // Axis-aligned bounds of this rectangle turned by degrees (clockwise on screen) about
    // (x + origin.x, y + origin.y).
    Ref getRotatedBounds(double degrees, const PxPoint::Ref& origin = nullptr, const Ref& newRect = nullptr);
    // Each value through a 32-bit integer.
    PxRect* floor();
    PxRect* ceil();
    PxRect* round();
    // Every field within 1e-07.
    bool equals(const Ref& rect);
    // "(x: 1 | y: 2 | w: 3 | h: 4)"
    std::string toString();
};

}  // namespace px
