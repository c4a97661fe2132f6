// PxDiagonalPathfinder: the grid path finder tile maps use. Neighbours are the four orthogonal
// cells and, unless the policy is NONE, the four diagonal ones; a diagonal is offered only when
// both orthogonal cells beside it were offered, so no move cuts a corner. Orthogonal steps cost
// 1, diagonal ones 1 (SAME_COST) or 2 (DOUBLE_COST).
#pragma once

#include <cstdint>

#include "px/path/PxDiagonalPolicy.h"
#include "px/path/PxTypedPathfinder.h"

namespace px {

class PxDiagonalPathfinder : public PxTypedPathfinder {
    RT_CLASS(PxDiagonalPathfinder)
public:
    explicit PxDiagonalPathfinder(int32_t diagonalPolicy = PxDiagonalPolicy::NONE);

    // A PxDiagonalPolicy; read afresh by every call.
    int32_t diagonalPolicy = PxDiagonalPolicy::NONE;

    using PxTypedPathfinder::getNeighbors;
    // Up, down, left, right, then up-left, up-right, down-left, down-right.
    void getNeighbors(PxTypedPathfinderData* data, int32_t index, std::vector<int32_t>& out) override;
    int32_t getDistance(PxTypedPathfinderData* data, int32_t from, int32_t to) override;
    // The PxDirectionFlags of the sides on which the map has another cell.
    int32_t getInBoundDirections(PxTypedPathfinderData* data, int32_t index);
    // Whether the target cell can be walked on (the direction is not used).
    bool canGo(PxTypedPathfinderData* data, int32_t target, int32_t direction = 0);
};

}  // namespace px
