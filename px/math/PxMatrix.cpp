// Matrix turns and registration.
#include "px/math/PxMatrix.h"

#include "runtime/Bind.h"

namespace px {

// Turns the matrix in place and returns it for chaining. Each new a, c and tx waits in a
// temporary, because the line after it still needs the old value. The fixed turns are this formula
// with the cosine and sine filled in.
PxMatrix* PxMatrix::rotateWithTrig(double cos, double sin) {
    double a1 = a * cos - b * sin;
    b = b * cos + a * sin;
    a = a1;
    double c1 = c * cos - d * sin;
    d = d * cos + c * sin;
    c = c1;
    double tx1 = tx * cos - ty * sin;
    ty = ty * cos + tx * sin;
    tx = tx1;
    return this;
}

PxMatrix* PxMatrix::rotateBy180() {
    setTo(-a, -b, -c, -d, -tx, -ty);
    return this;
}

PxMatrix* PxMatrix::rotateByPositive90() {
    // Equals rotateWithTrig(0, 1). setTo receives six values computed from the old fields, so no
    // temporaries are needed.
    setTo(-b, a, -d, c, -ty, tx);
    return this;
}

PxMatrix* PxMatrix::rotateByNegative90() {
    setTo(b, -a, d, -c, ty, -tx);
    return this;
}

RT_REGISTER_CLASS(PxMatrix, "px.math.PxMatrix", gfx::Matrix) {
    b.constructor<double, double, double, double, double, double>({1.0, 0.0, 0.0, 1.0, 0.0, 0.0});
    b.method("rotateWithTrig", &PxMatrix::rotateWithTrig);
    b.method("rotateBy180", &PxMatrix::rotateBy180);
    b.method("rotateByPositive90", &PxMatrix::rotateByPositive90);
    b.method("rotateByNegative90", &PxMatrix::rotateByNegative90);
    b.method("transformX", &PxMatrix::transformX).method("transformY", &PxMatrix::transformY);
}

}  // namespace px
