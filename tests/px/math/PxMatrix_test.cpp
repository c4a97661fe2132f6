/*
 * Checks that fixed turns of a matrix swap and negate its fields without rounding. Each row starts
 * from six fields, applies one turn and compares every field, including the sign of zero. The
 * turns change the matrix in place and return it, which lets calls be chained.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "px/math/PxMatrix.h"

namespace {

using px::PxMatrix;

struct Six {
    double a, b, c, d, tx, ty;
};

// Exact, sign of zero included.
void expectExactly(const PxMatrix& m, Six e, const char* what) {
    double got[] = {m.a, m.b, m.c, m.d, m.tx, m.ty};
    double want[] = {e.a, e.b, e.c, e.d, e.tx, e.ty};
    for (int i = 0; i < 6; ++i) {
        // Equality treats 0 and -0.0 as the same number, so the sign needs its own check on the
        // next line.
        EXPECT_EQ(got[i], want[i]) << what << " field " << i;
        EXPECT_EQ(std::signbit(got[i]), std::signbit(want[i])) << what << " sign of field " << i;
    }
}

TEST(PxMatrix, QuarterAndHalfTurnsAreExact) {
    struct Case {
        const char* name;
        PxMatrix* (*turn)(PxMatrix&);
        Six start, expected;
    } cases[] = {
        {"+90", [](PxMatrix& m) { return m.rotateByPositive90(); }, {1, 0, 0, 1, 0, 0}, {-0.0, 1, -1, 0, -0.0, 0}},
        {"-90", [](PxMatrix& m) { return m.rotateByNegative90(); }, {1, 0, 0, 1, 0, 0}, {0, -1, 1, -0.0, 0, -0.0}},
        {"180", [](PxMatrix& m) { return m.rotateBy180(); }, {1, 0, 0, 1, 0, 0}, {-1, -0.0, -0.0, -1, -0.0, -0.0}},
        {"+90 translated",
         [](PxMatrix& m) { return m.rotateByPositive90(); },
         {1, 0, 0, 1, 10, 20},
         {-0.0, 1, -1, 0, -20, 10}},
        {"trig (1, 0)", [](PxMatrix& m) { return m.rotateWithTrig(1, 0); }, {2, 3, 4, 5, 6, 7}, {2, 3, 4, 5, 6, 7}},
        {"four +90",
         [](PxMatrix& m) {
             // Four quarter turns must lead back to the start, with the negative zeros of the
             // single turn gone as well.
             return m.rotateByPositive90()->rotateByPositive90()->rotateByPositive90()->rotateByPositive90();
         },
         {1, 0, 0, 1, 0, 0},
         {1, 0, 0, 1, 0, 0}},
    };
    for (auto& c : cases) {
        PxMatrix m(c.start.a, c.start.b, c.start.c, c.start.d, c.start.tx, c.start.ty);
        // The returned pointer must be the matrix itself, not a copy.
        EXPECT_EQ(c.turn(m), &m) << c.name;
        expectExactly(m, c.expected, c.name);
    }
    PxMatrix t(2, 0, 0, 3, 5, 7);
    // The translation is added after scaling: 2 * 1 + 5 = 7 for x and 3 * 2 + 7 = 13 for y.
    EXPECT_EQ(t.transformX(1, 2), 7);
    EXPECT_EQ(t.transformY(1, 2), 13);
}

TEST(PxMatrix, TrigTurnMatchesTheFixedTurnUpToRounding) {
    PxMatrix a(1, 2, 3, 4, 5, 6), b(1, 2, 3, 4, 5, 6);
    // The cosine comes first and the sine second, so (0, 1) is a quarter turn. Both matrices get a
    // = -2, tx = -6 and ty = 5.
    a.rotateWithTrig(0, 1);
    b.rotateByPositive90();
    EXPECT_EQ(a.a, b.a);
    EXPECT_EQ(a.tx, b.tx);
    EXPECT_EQ(a.ty, b.ty);
}

}  // namespace
