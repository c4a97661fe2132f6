// A 2D affine matrix (a, b, c, d, tx, ty): x' = a*x + c*y + tx, y' = b*x + d*y + ty.
#pragma once

#include "runtime/ClassInfo.h"
#include "runtime/Object.h"

namespace gfx {

class Point;

class Matrix : public rt::Object {
    RT_CLASS(Matrix)
public:
    Matrix(double a = 1, double b = 0, double c = 0, double d = 1, double tx = 0, double ty = 0)
        : a(a), b(b), c(c), d(d), tx(tx), ty(ty) {}
    double a, b, c, d, tx, ty;

    void setTo(double na, double nb, double nc, double nd, double ntx, double nty) {
        a = na;
        b = nb;
        c = nc;
        d = nd;
        tx = ntx;
        ty = nty;
    }
    void copyFrom(const Matrix& m) { setTo(m.a, m.b, m.c, m.d, m.tx, m.ty); }
    void identity() { setTo(1, 0, 0, 1, 0, 0); }
    void translate(double dx, double dy) {
        tx += dx;
        ty += dy;
    }
    // Appends a scale / rotation (radians) after the current transform.
    void scale(double sx, double sy) {
        a *= sx;
        b *= sy;
        c *= sx;
        d *= sy;
        tx *= sx;
        ty *= sy;
    }
    void rotate(double radians);
    // this = this followed by m.
    void concat(const Matrix& m);
    void invert();
    void createBox(double sx, double sy, double rotation = 0, double dx = 0, double dy = 0);
    // The matrix a gradient fill maps its unit box through (a 1638.4-wide gradient square).
    void createGradientBox(double width, double height, double rotation = 0, double dx = 0, double dy = 0);
    double transformX(double px, double py) const { return a * px + c * py + tx; }
    double transformY(double px, double py) const { return b * px + d * py + ty; }
    bool isIdentity() const { return a == 1 && b == 0 && c == 0 && d == 1 && tx == 0 && ty == 0; }
    bool equals(const Matrix& m) const {
        return a == m.a && b == m.b && c == m.c && d == m.d && tx == m.tx && ty == m.ty;
    }
};

}  // namespace gfx
