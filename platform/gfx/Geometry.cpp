// The platform geometry values: Point, Rectangle, Matrix, ColorTransform.
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>

#include "platform/gfx/ColorTransform.h"
#include "platform/gfx/Matrix.h"
#include "platform/gfx/Point.h"
#include "platform/gfx/Rectangle.h"
#include "runtime/Bind.h"
#include "runtime/Exception.h"

namespace gfx {

double Point::get_length() const {
    return std::sqrt(x * x + y * y);
}

// Rectangles that just touch do not intersect: a shared edge gives an overlap of zero width or
// height, which intersection turns into an empty result.
bool Rectangle::intersects(const Rectangle& o) const {
    return !intersection(o).isEmpty();
}

// Takes the larger of the near edges and the smaller of the far ones. (0, 0, 10, 10) with (5, 5,
// 10, 10) runs from 5 to 10 on both axes and gives (5, 5, 5, 5). Without an overlap the result is
// a default rectangle, not one with negative sizes.
Rectangle Rectangle::intersection(const Rectangle& o) const {
    double l = std::max(x, o.x), t = std::max(y, o.y);
    double r = std::min(right(), o.right()), btm = std::min(bottom(), o.bottom());
    if (r <= l || btm <= t) return Rectangle();
    return Rectangle(l, t, r - l, btm - t);
}

// An empty rectangle adds nothing, so its position does not stretch the result. (0, 0, 10, 10)
// with (20, 5, 10, 10) gives (0, 0, 30, 15).
Rectangle Rectangle::unionWith(const Rectangle& o) const {
    if (isEmpty()) return o;
    if (o.isEmpty()) return *this;
    double l = std::min(x, o.x), t = std::min(y, o.y);
    return Rectangle(l, t, std::max(right(), o.right()) - l, std::max(bottom(), o.bottom()) - t);
}

// Applied after what the matrix already does, so the translation turns as well: a quarter turn
// takes a translation of (10, 0) to (0, 10), up to rounding.
void Matrix::rotate(double t) {
    double cs = std::cos(t), sn = std::sin(t);
    concat(Matrix(cs, sn, -sn, cs, 0, 0));
}

// The result applies this matrix first and m second: a translation of 3 followed by a scale of 2
// ends with tx = 6. The products go into locals before anything is stored, because each field
// feeds several of them, and m may be this same matrix.
void Matrix::concat(const Matrix& m) {
    double na = a * m.a + b * m.c;
    double nb = a * m.b + b * m.d;
    double nc = c * m.a + d * m.c;
    double nd = c * m.b + d * m.d;
    double ntx = tx * m.a + ty * m.c + m.tx;
    double nty = tx * m.b + ty * m.d + m.ty;
    setTo(na, nb, nc, nd, ntx, nty);
}

void Matrix::invert() {
    double det = a * d - b * c;
    // A matrix that flattens the plane has no inverse. It becomes all zeros with the translation
    // negated, which avoids dividing by 0.
    if (det == 0) {
        setTo(0, 0, 0, 0, -tx, -ty);
        return;
    }
    double na = d / det, nb = -b / det, nc = -c / det, nd = a / det;
    // Uses the inverted coefficients, so it must follow them. With a = 2, d = 4, tx = 10, ty = 8
    // and no skew, the determinant is 8, na = 0.5, nd = 0.25, and the translation becomes (-5,
    // -2).
    double ntx = -(na * tx + nc * ty), nty = -(nb * tx + nd * ty);
    setTo(na, nb, nc, nd, ntx, nty);
}

// Replaces the whole matrix instead of adding to it. With a rotation of 0 the sine terms vanish,
// which leaves a plain scale by sx and sy followed by the translation.
void Matrix::createBox(double sx, double sy, double rotation, double dx, double dy) {
    double cs = std::cos(rotation), sn = std::sin(rotation);
    setTo(cs * sx, sn * sy, -sn * sx, cs * sy, dx, dy);
}

void Matrix::createGradientBox(double width, double height, double rotation, double dx, double dy) {
    double sx = width / 1638.4, sy = height / 1638.4;
    double cs = std::cos(rotation), sn = std::sin(rotation);
    // The translation goes to the centre of the box, not to its corner. A width of 819.2 with dx =
    // 10 gives a scale of 0.5 and tx = 10 + 409.6 = 419.6.
    setTo(cs * sx, sn * sy, -sn * sx, cs * sy, dx + width / 2, dy + height / 2);
}

// The result applies s first and this transform second, the opposite of Matrix::concat. The
// offsets come first because they need the old multipliers. With red 0.5 and offset 10, joined
// with 2 and 20, the offset becomes 10 + 20 * 0.5 = 20 and the multiplier 1.
void ColorTransform::concat(const ColorTransform& s) {
    redOffset += s.redOffset * redMultiplier;
    greenOffset += s.greenOffset * greenMultiplier;
    blueOffset += s.blueOffset * blueMultiplier;
    alphaOffset += s.alphaOffset * alphaMultiplier;
    redMultiplier *= s.redMultiplier;
    greenMultiplier *= s.greenMultiplier;
    blueMultiplier *= s.blueMultiplier;
    alphaMultiplier *= s.alphaMultiplier;
}

static uint32_t channel(uint32_t v, double mul, double off) {
    // Rounds down, then limits to a byte: 101 * 0.5 gives 50, and 200 * 1.5 + 10 = 310 gives 255.
    // The clamp comes before the conversion, since turning a negative double into an unsigned
    // integer is undefined.
    double r = std::floor(double(v) * mul + off);
    return uint32_t(std::clamp(r, 0.0, 255.0));
}

// Transforms the four channels independently. The colours are not scaled by alpha, neither before
// nor after. As each result fits in 8 bits, the shifted parts cannot run into one another.
uint32_t ColorTransform::apply(uint32_t argb) const {
    uint32_t a8 = channel(argb >> 24, alphaMultiplier, alphaOffset);
    uint32_t r8 = channel((argb >> 16) & 255, redMultiplier, redOffset);
    uint32_t g8 = channel((argb >> 8) & 255, greenMultiplier, greenOffset);
    uint32_t b8 = channel(argb & 255, blueMultiplier, blueOffset);
    return (a8 << 24) | (r8 << 16) | (g8 << 8) | b8;
}

// ---- Access by name

namespace {

// A geometry argument of a call by name: never null.
template <class T>
const T& geometryArg(rt::Args a, size_t i) {
    // A missing argument is treated like a null one, so a call with too few arguments raises the
    // same error and does not read past the list.
    const T* o = i < a.size() ? a[i].as<T>() : nullptr;
    if (!o) rt::throwError(rt::kNullObjectReference);
    return *o;
}

rt::Value rectangleValue(const Rectangle& r) {
    // Makes a new object, so changing the result of a call by name leaves the rectangles it was
    // computed from alone.
    return rt::Value(rt::make<Rectangle>(r.x, r.y, r.width, r.height));
}

// A product by name keeps the fields' rule (no NaN, no infinity): one that overflows is refused and
// the value is left as it was.
void keepFinite(std::initializer_list<std::pair<const char*, double>> fields) {
    // Throws at the first bad field in the order given, naming it. Callers must check before they
    // store, since nothing is rolled back here.
    for (const auto& [field, v] : fields)
        if (!std::isfinite(v)) throw rt::NotFinite(field, v);
}

}  // namespace

RT_REGISTER_CLASS(Point, "openfl.geom.Point", rt::Object) {
    b.constructor<double, double>({0.0, 0.0});
    b.field("x", &Point::x).field("y", &Point::y);
    b.property("length", &Point::get_length);
    b.method("setTo", &Point::setTo);
    b.rawMethod("equals", [](Point& p, rt::Args a) { return rt::Value(p.equals(geometryArg<Point>(a, 0))); });
}

RT_REGISTER_CLASS(Rectangle, "openfl.geom.Rectangle", rt::Object) {
    b.constructor<double, double, double, double>({0.0, 0.0, 0.0, 0.0});
    b.field("x", &Rectangle::x).field("y", &Rectangle::y).field("width", &Rectangle::width);
    b.field("height", &Rectangle::height);
    b.property("left", &Rectangle::left).property("top", &Rectangle::top);
    b.property("right", &Rectangle::right).property("bottom", &Rectangle::bottom);
    b.method("setTo", &Rectangle::setTo);
    b.method("contains", &Rectangle::contains);
    b.method("isEmpty", &Rectangle::isEmpty);
    b.rawMethod("intersects",
                [](Rectangle& r, rt::Args a) { return rt::Value(r.intersects(geometryArg<Rectangle>(a, 0))); });
    b.rawMethod("intersection",
                [](Rectangle& r, rt::Args a) { return rectangleValue(r.intersection(geometryArg<Rectangle>(a, 0))); });
    b.rawMethod("union",
                [](Rectangle& r, rt::Args a) { return rectangleValue(r.unionWith(geometryArg<Rectangle>(a, 0))); });
    b.rawMethod("equals", [](Rectangle& r, rt::Args a) { return rt::Value(r.equals(geometryArg<Rectangle>(a, 0))); });
}

RT_REGISTER_CLASS(Matrix, "openfl.geom.Matrix", rt::Object) {
    // The defaults form the identity matrix, so one built without arguments leaves points where
    // they are.
    b.constructor<double, double, double, double, double, double>({1.0, 0.0, 0.0, 1.0, 0.0, 0.0});
    b.field("a", &Matrix::a).field("b", &Matrix::b).field("c", &Matrix::c).field("d", &Matrix::d);
    b.field("tx", &Matrix::tx).field("ty", &Matrix::ty);
    b.method("identity", &Matrix::identity).method("translate", &Matrix::translate);
    b.method("scale", &Matrix::scale).method("rotate", &Matrix::rotate).method("invert", &Matrix::invert);
    b.method("setTo", &Matrix::setTo);
    b.method("createGradientBox", &Matrix::createGradientBox, {0.0, 0.0, 0.0});
    b.method("createBox", &Matrix::createBox, {0.0, 0.0, 0.0});
    b.rawMethod("copyFrom", [](Matrix& m, rt::Args a) {
        m.copyFrom(geometryArg<Matrix>(a, 0));
        return rt::Value();
    });
    b.rawMethod("concat", [](Matrix& m, rt::Args a) {
        // The product is built in a copy. If a field overflows, the throw leaves m as it was, and
        // passing m itself as the argument works because m does not change during the computation.
        Matrix product(m.a, m.b, m.c, m.d, m.tx, m.ty);
        product.concat(geometryArg<Matrix>(a, 0));
        keepFinite({{"a", product.a},
                    {"b", product.b},
                    {"c", product.c},
                    {"d", product.d},
                    {"tx", product.tx},
                    {"ty", product.ty}});
        m.copyFrom(product);
        return rt::Value();
    });
    b.rawMethod("equals", [](Matrix& m, rt::Args a) { return rt::Value(m.equals(geometryArg<Matrix>(a, 0))); });
}

RT_REGISTER_CLASS(ColorTransform, "openfl.geom.ColorTransform", rt::Object) {
    // The multipliers come before the offsets, in the order red, green, blue, alpha. The defaults
    // of 1 and 0 leave colours unchanged.
    b.constructor<double, double, double, double, double, double, double, double>(
        {1.0, 1.0, 1.0, 1.0, 0.0, 0.0, 0.0, 0.0});
    b.field("redMultiplier", &ColorTransform::redMultiplier).field("greenMultiplier", &ColorTransform::greenMultiplier);
    b.field("blueMultiplier", &ColorTransform::blueMultiplier)
        .field("alphaMultiplier", &ColorTransform::alphaMultiplier);
    b.field("redOffset", &ColorTransform::redOffset).field("greenOffset", &ColorTransform::greenOffset);
    b.field("blueOffset", &ColorTransform::blueOffset).field("alphaOffset", &ColorTransform::alphaOffset);
    b.rawMethod("concat", [](ColorTransform& t, rt::Args a) {
        ColorTransform product(t.redMultiplier, t.greenMultiplier, t.blueMultiplier, t.alphaMultiplier, t.redOffset,
                               t.greenOffset, t.blueOffset, t.alphaOffset);
        product.concat(geometryArg<ColorTransform>(a, 0));
        keepFinite({{"redMultiplier", product.redMultiplier},
                    {"greenMultiplier", product.greenMultiplier},
                    {"blueMultiplier", product.blueMultiplier},
                    {"alphaMultiplier", product.alphaMultiplier},
                    {"redOffset", product.redOffset},
                    {"greenOffset", product.greenOffset},
                    {"blueOffset", product.blueOffset},
                    {"alphaOffset", product.alphaOffset}});
        // Runs the same computation again on the real object, now that the trial product has
        // proved finite. The inputs have not changed in between, so it ends with the values that
        // were checked.
        t.concat(geometryArg<ColorTransform>(a, 0));
        return rt::Value();
    });
}

}  // namespace gfx
