// Neighbours and step costs of the diagonal path finder.
#include "px/path/PxDiagonalPathfinder.h"

#include "px/tile/PxBaseTilemap.h"
#include "runtime/Bind.h"
#include "runtime/Exception.h"
#include "runtime/Number.h"

namespace px {

namespace {
// Gives a grid search the walkable neighbours of a cell and the cost of a step. Cells are flat
// indices, row times map width plus column, which the helpers split again. getNeighbors asks
// getInBoundDirections for the sides inside the map, then tests each candidate for exclusion and
// collision. Each direction has its own bit, so a diagonal is two of them combined.
constexpr int32_t LEFT = 0x0001, RIGHT = 0x0010, UP = 0x0100, DOWN = 0x1000;

int32_t widthOf(PxTypedPathfinderData* data) {
    return data && data->map ? data->map->widthInTiles : 0;
}
int32_t columnOf(int32_t index, int32_t width) {
    // widthOf gives 0 for missing data or a missing map, so both end in this error.
    if (width == 0) rt::throwError("Mod by 0 Error.");
    return index % width;
}
int32_t rowOf(int32_t index, int32_t width) {
    // With a width of 10, index 23 gives 2.3 and so row 2; columnOf gives 3.
    return rt::toInt(double(index) / double(width));
}
}  // namespace

PxDiagonalPathfinder::PxDiagonalPathfinder(int32_t diagonalPolicy)
    : PxTypedPathfinder([](PxBaseTilemap* map, int32_t start, int32_t end) {
          return rt::make<PxTypedPathfinderData>(map, start, end);
      }),
      diagonalPolicy(diagonalPolicy) {}

int32_t PxDiagonalPathfinder::getInBoundDirections(PxTypedPathfinderData* data, int32_t index) {
    const int32_t w = widthOf(data);
    const int32_t x = columnOf(index, w), y = rowOf(index, w);
    // data->map is not null here: a missing map has already thrown in columnOf.
    const int32_t h = data->map->heightInTiles;
    int32_t sides = 0;
    if (x > 0) sides |= LEFT;
    if (x < w - 1) sides |= RIGHT;
    if (y > 0) sides |= UP;
    if (y < h - 1) sides |= DOWN;
    return sides;
}

bool PxDiagonalPathfinder::canGo(PxTypedPathfinderData* data, int32_t target, int32_t) {
    return data->getTileCollisionsByIndex(target) == 0;
}

void PxDiagonalPathfinder::getNeighbors(PxTypedPathfinderData* data, int32_t i, std::vector<int32_t>& out) {
    out.clear();
    const int32_t w = widthOf(data);
    const int32_t sides = getInBoundDirections(data, i);
    auto attempt = [&](bool condition, int32_t target, int32_t direction) {
        // The order matters: a target beyond the map edge stops at the condition and is never
        // looked up.
        if (!condition || data->isExcluded(target) || !canGo(data, target, direction)) return false;
        out.push_back(target);
        return true;
    };
    const bool up = attempt(sides & UP, i - w, UP);
    const bool down = attempt(sides & DOWN, i + w, DOWN);
    // In column 0 the index i - 1 would be the last cell of the row above, such as 19 for 20 at
    // width 10; the side bit prevents that wrap.
    const bool left = attempt(sides & LEFT, i - 1, LEFT);
    const bool right = attempt(sides & RIGHT, i + 1, RIGHT);
    if (diagonalPolicy == PxDiagonalPolicy::NONE) return;
    // Only between two offered orthogonal neighbours: a diagonal never cuts a corner.
    attempt(up && left, i - w - 1, UP | LEFT);
    // No new bounds test is needed, as up and right together prove that the diagonal cell exists.
    attempt(up && right, i - w + 1, UP | RIGHT);
    attempt(down && left, i + w - 1, DOWN | LEFT);
    attempt(down && right, i + w + 1, DOWN | RIGHT);
}

int32_t PxDiagonalPathfinder::getDistance(PxTypedPathfinderData* data, int32_t from, int32_t to) {
    if (diagonalPolicy != PxDiagonalPolicy::NONE) {
        const int32_t w = widthOf(data);
        // A step is diagonal when both column and row change: at width 10, 11 to 22 is, 11 to 12
        // is not.
        if (columnOf(from, w) != columnOf(to, w) && rowOf(from, w) != rowOf(to, w)) {
            return diagonalPolicy == PxDiagonalPolicy::DOUBLE_COST ? 2 : 1;
        }
    }
    return 1;
}

}  // namespace px
