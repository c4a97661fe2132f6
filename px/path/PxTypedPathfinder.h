// PxTypedPathfinder: the grid path finder. It searches a tile map outward from the start cell in
// layers, lowering each cell's cost (a label-correcting breadth-first search), and turns the route
// to the end cell into cell indices or world points, then thins the points (PxPathSimplifier).
// Which cells neighbour a cell and what a step costs are left to a derived class
// (PxDiagonalPathfinder); the base versions raise. It keeps no state between searches; each
// search has its own record, made by `createData`.
//
// Sections: searches; conversions; simplifiers.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "px/math/PxPoint.h"
#include "px/path/PxTypedPathfinderData.h"
#include "runtime/Containers.h"
#include "runtime/EnumInfo.h"

namespace px {

class PxBaseTilemap;

class PxTypedPathfinder : public rt::Object {
    RT_CLASS(PxTypedPathfinder)
public:
    using DataFactory = std::function<rt::Ref<PxTypedPathfinderData>(PxBaseTilemap* map, int32_t start, int32_t end)>;

    explicit PxTypedPathfinder(DataFactory createData = nullptr);

    DataFactory createData;

    // ---- searches
    // A list of points from start to end (exactly those two positions at its ends), simplified
    // (null simplifier: LINE); null when there is no path.
    rt::Ref<rt::Array> findPath(PxBaseTilemap* map, const PxPoint::Ref& start, const PxPoint::Ref& end,
                                const rt::Ref<rt::EnumValue>& simplifier = nullptr);
    std::optional<std::vector<int32_t>> findPathIndices(PxBaseTilemap* map, int32_t startIndex, int32_t endIndex);
    rt::Ref<PxTypedPathfinderData> computePathData(PxBaseTilemap* map, int32_t startIndex, int32_t endIndex,
                                                   bool stopOnEnd = true);
    // Fills the record; null (the record untouched) when the start or end is invalid or solid.
    rt::Ref<PxTypedPathfinderData> compute(PxTypedPathfinderData* data, bool stopOnEnd = true);
    std::optional<std::vector<int32_t>> findPathIndicesHelper(PxTypedPathfinderData* data);
    bool hasValidInitialData(PxTypedPathfinderData* data);
    bool isComplete(PxTypedPathfinderData* data) const;
    bool isTileSolved(PxTypedPathfinderData*, int32_t) const { return true; }

    // The cells a search may step to from `index`, appended to `out` (which is cleared first).
    virtual void getNeighbors(PxTypedPathfinderData* data, int32_t index, std::vector<int32_t>& out);
    virtual int32_t getDistance(PxTypedPathfinderData* data, int32_t from, int32_t to);
    std::vector<int32_t> getNeighbors(PxTypedPathfinderData* data, int32_t index) {
        std::vector<int32_t> out;
        getNeighbors(data, index, out);
        return out;
    }

    // ---- conversions
    rt::Ref<rt::Array> getPathPointsFromIndices(PxTypedPathfinderData* data, const std::vector<int32_t>& indices);

    // ---- simplifiers (in place, except CUSTOM, whose result is returned)
    rt::Ref<rt::Array> simplifyPath(PxTypedPathfinderData* data, rt::Ref<rt::Array> points,
                                    const rt::Ref<rt::EnumValue>& simplifier);
    void simplifyLine(rt::Array& points);
    void simplifyRay(PxTypedPathfinderData* data, rt::Array& points);
    void simplifyRayStep(PxTypedPathfinderData* data, rt::Array& points, double resolution);
    void simplifyRayBox(PxTypedPathfinderData* data, rt::Array& points, double width, double height);

private:
    // Drops the middle point while `clear(prev, next)` says the two outer ones see each other.
    void simplifyBy(rt::Array& points, const std::function<bool(PxPoint& prev, PxPoint& next)>& clear);
};

}  // namespace px
