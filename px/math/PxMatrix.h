// The engine's affine matrix: the platform matrix plus cheap turns (exact quarter and half turns,
// or by a known cosine and sine) and single-coordinate transforms, for per-frame drawing code.
#pragma once

#include "platform/gfx/Matrix.h"

namespace px {

class PxMatrix : public gfx::Matrix {
    RT_CLASS(PxMatrix)
public:
    using gfx::Matrix::Matrix;

    // Applied after the existing transform (the translation turns too).
    PxMatrix* rotateWithTrig(double cos, double sin);
    // The fixed turns only move and negate fields, so they add no rounding.
    PxMatrix* rotateBy180();
    PxMatrix* rotateByPositive90();
    PxMatrix* rotateByNegative90();
};

}  // namespace px
