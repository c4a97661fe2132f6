// PxDiagonalPolicy: whether a grid path finder offers diagonal moves and what they cost
// (orthogonal steps always cost 1). Integer constants, so a policy is a plain int.
#pragma once

#include <cstdint>

#include "runtime/ClassInfo.h"

namespace px {

class PxDiagonalPolicy : public rt::Object {
    RT_CLASS(PxDiagonalPolicy)
public:
    // No diagonal moves.
    static constexpr int32_t NONE = 0;
    // Diagonal moves cost 1, like orthogonal ones.
    static constexpr int32_t SAME_COST = 1;
    // Diagonal moves cost 2.
    static constexpr int32_t DOUBLE_COST = 2;
};

}  // namespace px
