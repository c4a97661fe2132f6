// Records of grid searches.
#include "px/path/PxTypedPathfinderData.h"

#include <algorithm>

#include "px/PxG.h"
#include "px/system/debug/log/LogStyle.h"
#include "px/system/frontEnds/LogFrontEnd.h"
#include "px/tile/PxBaseTilemap.h"
#include "runtime/Bind.h"
#include "runtime/Exception.h"
#include "runtime/Number.h"

namespace px {

PxTypedPathfinderData::PxTypedPathfinderData(PxBaseTilemap* map, int32_t startIndex, int32_t endIndex)
    : startIndex(startIndex), endIndex(endIndex), map(map) {
    // A negative tile count is raised to 0 before the cast, which would otherwise turn it into a
    // huge size.
    const size_t cells = map ? size_t(std::max(map->totalTiles, 0)) : 0;
    distances.assign(cells, -1);
    // The start costs 0 rather than -1, since compute adds each step to the cost stored for the
    // cell it leaves.
    if (startIndex >= 0 && size_t(startIndex) < cells) distances[size_t(startIndex)] = 0;
    moves.assign(cells, -1);
    excludedMark_.assign(cells, 0);
    // This must follow the sizing of excludedMark_, or the start would be listed but not marked.
    exclude(startIndex);
}

void PxTypedPathfinderData::exclude(int32_t index) {
    excluded.push_back(index);
    // An index outside the map is still listed but gets no mark, so isExcluded answers false for
    // it.
    if (index >= 0 && size_t(index) < excludedMark_.size()) excludedMark_[size_t(index)] = 1;
}

std::optional<std::vector<int32_t>> PxTypedPathfinderData::getPathIndicesTo(int32_t index) {
    // Asking for the start itself gives it twice: cell 7 gives 7, 7, so the list has both a first
    // and a last entry.
    if (index == startIndex) return std::vector<int32_t>{startIndex, index};
    if (index < 0 || size_t(index) >= moves.size() || moves[size_t(index)] == -1) return std::nullopt;
    std::vector<int32_t> path;
    // Each move leads to a cell of lower cost, so the walk ends; the bound only guards a record
    // a caller filled by hand.
    for (int32_t i = index; i != -1 && path.size() <= moves.size(); i = moves[size_t(i)]) {
        path.push_back(i);
        if (i < 0 || size_t(i) >= moves.size()) break;
    }
    std::reverse(path.begin(), path.end());
    // A mismatch is only logged; the path is returned all the same.
    if (path.front() != startIndex) {
        PxG::get_log().advanced(rt::Value("getPathIndices ended up somewhere other than the start"), LogStyle::ERROR,
                                true);
    }
    return path;
}

bool PxTypedPathfinderData::hasValidStartEnd() const {
    // Without a map the total is 0, so no index passes and the answer is false.
    const int32_t total = map ? map->totalTiles : 0;
    return startIndex >= 0 && startIndex < total && endIndex >= 0 && endIndex < total;
}

int32_t PxTypedPathfinderData::getX(int32_t index) const {
    const int32_t w = map ? map->widthInTiles : 0;
    // An integer remainder by zero is undefined in C++, so it is raised as an error first. With a
    // width of 10, index 23 gives column 3.
    if (w == 0) rt::throwError("Mod by 0 Error.");
    return index % w;
}

int32_t PxTypedPathfinderData::getY(int32_t index) const {
    const int32_t w = map ? map->widthInTiles : 0;
    // The division is done in floating point, so a zero width does not trap here as it would with
    // integers. Index 23 with a width of 10 gives 2.3, hence row 2.
    return rt::toInt(double(index) / double(w));
}

int32_t PxTypedPathfinderData::getTileCollisionsByIndex(int32_t index) const {
    return map ? map->getTileCollisions(map->getTileByIndex(index)) : 0;
}

void PxTypedPathfinderData::destroy() {
    // After this hasValidStartEnd and isExcluded answer false, and getX raises for want of a
    // width.
    map = nullptr;
    distances = {};
    moves = {};
    excluded = {};
    excludedMark_ = {};
}

RT_REGISTER_CLASS(PxTypedPathfinderData, "px.path.PxTypedPathfinderData", rt::Object) {
    using D = PxTypedPathfinderData;
    b.constructor<PxBaseTilemap*, int32_t, int32_t>({rt::Value(), rt::Value(0), rt::Value(0)});
    b.field("startIndex", &D::startIndex);
    b.field("endIndex", &D::endIndex);
    b.field("foundEnd", &D::foundEnd);
    b.rawField("map", [](D& d) { return rt::Value(static_cast<rt::Object*>(d.map.get())); });
    // The three lists are bound as read-only, and exclude is not bound, so `excluded` and its
    // private marks are filled together from C++.
    b.readOnly("distances", &D::distances);
    b.readOnly("moves", &D::moves);
    b.readOnly("excluded", &D::excluded);
    b.method("getPathIndicesTo", &D::getPathIndicesTo);
    b.method("getPathIndices", &D::getPathIndices);
    b.method("hasValidStartEnd", &D::hasValidStartEnd);
    b.method("isExcluded", &D::isExcluded);
    b.method("getX", &D::getX);
    b.method("getY", &D::getY);
    b.method("getTileCollisionsByIndex", &D::getTileCollisionsByIndex);
    b.method("destroy", &D::destroy);
}

}  // namespace px
