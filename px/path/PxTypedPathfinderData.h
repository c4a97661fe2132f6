// PxTypedPathfinderData: the record of one grid search: start and end cells, the map searched
// (held, not owned), the best known cost and the previous cell per cell, the cells the neighbour
// function no longer offers, and whether the end was reached. Made by a path finder's factory.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "runtime/ClassInfo.h"

namespace px {

class PxBaseTilemap;

class PxTypedPathfinderData : public rt::Object {
    RT_CLASS(PxTypedPathfinderData)
public:
    PxTypedPathfinderData(PxBaseTilemap* map = nullptr, int32_t startIndex = 0, int32_t endIndex = 0);

    int32_t startIndex = 0;
    int32_t endIndex = 0;
    rt::Ref<PxBaseTilemap> map;
    // Per cell: cost from the start (-1: none yet), and the cell it was last lowered from (-1: none).
    std::vector<int32_t> distances;
    std::vector<int32_t> moves;
    // The start, then every cell of every finished layer (a cell may appear twice).
    std::vector<int32_t> excluded;
    bool foundEnd = false;

    // The cells from the start to `index`, or none when it was never reached.
    std::optional<std::vector<int32_t>> getPathIndicesTo(int32_t index);
    std::optional<std::vector<int32_t>> getPathIndices() { return getPathIndicesTo(endIndex); }
    bool hasValidStartEnd() const;
    bool isExcluded(int32_t index) const {
        return index >= 0 && size_t(index) < excludedMark_.size() && excludedMark_[size_t(index)] != 0;
    }
    void exclude(int32_t index);
    int32_t getX(int32_t index) const;
    int32_t getY(int32_t index) const;
    int32_t getTileCollisionsByIndex(int32_t index) const;
    // Drops the map and the lists; the indices and `foundEnd` stay readable.
    void destroy();

private:
    // Membership of `excluded`, so the neighbour test is one read instead of a walk of the list.
    std::vector<uint8_t> excludedMark_;
};

}  // namespace px
