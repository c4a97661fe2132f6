// The grid path finder: search, conversions, simplifiers.
#include "px/path/PxTypedPathfinder.h"

#include "px/path/PxPathSimplifier.h"
#include "px/tile/PxBaseTilemap.h"
#include "runtime/Bind.h"
#include "runtime/Exception.h"
#include "runtime/Function.h"

namespace px {

namespace {
// The point at a place of a point list; null for anything else.
PxPoint* pointAt(const rt::Array& points, int32_t i) {
    // The pointer is borrowed from the list, so it must not be used after the entry is removed
    // unless something else holds the point.
    return dynamic_cast<PxPoint*>(points.get(i).object());
}
}  // namespace

PxTypedPathfinder::PxTypedPathfinder(DataFactory createData) : createData(std::move(createData)) {}

// ---- searches ---------------------------------------------------------------------------------

rt::Ref<rt::Array> PxTypedPathfinder::findPath(PxBaseTilemap* map, const PxPoint::Ref& start, const PxPoint::Ref& end,
                                               const rt::Ref<rt::EnumValue>& simplifier) {
    if (!map || !start || !end || !createData) return nullptr;
    const int32_t startIndex = map->getTileIndexByCoords(start);
    const int32_t endIndex = map->getTileIndexByCoords(end);
    rt::Ref<PxTypedPathfinderData> data = createData(map, startIndex, endIndex);
    if (!data) return nullptr;
    std::optional<std::vector<int32_t>> indices = findPathIndicesHelper(data.get());
    if (!indices) return nullptr;
    // From here the work is on world points; the cell indices are not needed again.
    rt::Ref<rt::Array> path = getPathPointsFromIndices(data.get(), *indices);
    // The path starts and ends exactly at the given positions; the points between are the map's.
    if (PxPoint* first = pointAt(*path, 0)) first->set(start->x, start->y);
    // The start position is copied into the path before this call, as a weak point may go back to
    // the pool here.
    start->putWeak();
    if (PxPoint* last = pointAt(*path, path->length() - 1)) last->set(end->x, end->y);
    end->putWeak();
    // Thinning has to come before the record is destroyed: the ray kinds read the map from it and
    // would leave the list unthinned without one, and a custom function receives the record
    // itself.
    path = simplifyPath(data.get(), path, simplifier);
    data->destroy();
    return path;
}

std::optional<std::vector<int32_t>> PxTypedPathfinder::findPathIndices(PxBaseTilemap* map, int32_t startIndex,
                                                                       int32_t endIndex) {
    if (!createData) return std::nullopt;
    rt::Ref<PxTypedPathfinderData> data = createData(map, startIndex, endIndex);
    if (!data) return std::nullopt;
    std::optional<std::vector<int32_t>> indices = findPathIndicesHelper(data.get());
    // The indices are a list of their own, so emptying the record does not touch them.
    data->destroy();
    return indices;
}

rt::Ref<PxTypedPathfinderData> PxTypedPathfinder::computePathData(PxBaseTilemap* map, int32_t startIndex,
                                                                  int32_t endIndex, bool stopOnEnd) {
    if (!createData) return nullptr;
    rt::Ref<PxTypedPathfinderData> data = createData(map, startIndex, endIndex);
    // The record is handed back still filled, so the caller can read distances and moves from it
    // and decides when to destroy it. A null record from the factory passes through compute and
    // comes back as null.
    return compute(data.get(), stopOnEnd);
}

// Works layer by layer: every cell in `current` offers its neighbours a cost, and each cell whose
// cost drops goes into `next`. With a start at 0 and steps of 10, the first layer gets 10 and the
// second 20. The loop ends when a layer lowers nothing, or earlier when stopOnEnd is set and the
// end has a move. The record must be fresh, since costs already in it count as known.
rt::Ref<PxTypedPathfinderData> PxTypedPathfinder::compute(PxTypedPathfinderData* data, bool stopOnEnd) {
    if (!data || !hasValidInitialData(data)) return nullptr;
    std::vector<int32_t>& distances = data->distances;
    std::vector<int32_t>& moves = data->moves;
    std::vector<int32_t> current{data->startIndex}, next, neighbors;
    while (!current.empty()) {
        next.clear();
        for (int32_t tile : current) {
            getNeighbors(data, tile, neighbors);
            const int32_t cost = distances[size_t(tile)];
            for (int32_t n : neighbors) {
                // Indices outside the map are dropped here, so a neighbour function may return
                // them without causing a read past the lists.
                if (n < 0 || size_t(n) >= distances.size()) continue;
                const int32_t old = distances[size_t(n)];
                // A known cost not above this cell's cannot be lowered from here.
                if (old != -1 && cost >= old) continue;
                const int32_t lowered = cost + getDistance(data, tile, n);
                // A tie keeps the earlier move.
                if (old != -1 && lowered >= old) continue;
                distances[size_t(n)] = lowered;
                moves[size_t(n)] = tile;
                // A cell lowered twice in one layer is queued twice. Its cost is read from
                // distances when its turn comes, so both turns work with the lowered value.
                next.push_back(n);
            }
        }
        // Cells are excluded only after the whole layer has been handled, so that several cells of
        // a layer can compete for the same neighbour. If one offers 14 and a later one 12, the 12
        // wins; excluding at the first offer could shut the second out.
        for (int32_t n : next) {
            if (isTileSolved(data, n)) data->exclude(n);
        }
        data->foundEnd = isComplete(data);
        // The test waits for the end of the layer, so the end cell has the best offer of that
        // layer, though not necessarily of later ones.
        if (stopOnEnd && data->foundEnd) break;
        std::swap(current, next);
    }
    return data;
}

std::optional<std::vector<int32_t>> PxTypedPathfinder::findPathIndicesHelper(PxTypedPathfinderData* data) {
    if (!data) return std::nullopt;
    // The result can be ignored: a refused search leaves foundEnd untouched, which is false on a
    // new record, and the next test turns that into no path.
    compute(data, true);
    if (!data->foundEnd) return std::nullopt;
    return data->getPathIndicesTo(data->endIndex);
}

bool PxTypedPathfinder::hasValidInitialData(PxTypedPathfinderData* data) {
    // The order matters: the range check runs first, so collisions are looked up only for cells
    // inside the map. A non-zero collision value on either cell refuses the search.
    return data && data->hasValidStartEnd() && data->getTileCollisionsByIndex(data->startIndex) == 0 &&
           data->getTileCollisionsByIndex(data->endIndex) == 0;
}

bool PxTypedPathfinder::isComplete(PxTypedPathfinderData* data) const {
    // A null record gives -1 and so false. The size check does the same for a destroyed record,
    // whose moves list is empty.
    const int32_t end = data ? data->endIndex : -1;
    return end >= 0 && size_t(end) < data->moves.size() && data->moves[size_t(end)] != -1;
}

void PxTypedPathfinder::getNeighbors(PxTypedPathfinderData*, int32_t, std::vector<int32_t>&) {
    rt::throwError("PxTilemapPathPolicy.getNeighbors should not be called, It must be overriden in derived classes");
}

int32_t PxTypedPathfinder::getDistance(PxTypedPathfinderData*, int32_t, int32_t) {
    rt::throwError("PxTilemapPathPolicy.getDistance should not be called, It must be overriden in derived classes");
}

// ---- conversions ------------------------------------------------------------------------------

rt::Ref<rt::Array> PxTypedPathfinder::getPathPointsFromIndices(PxTypedPathfinderData* data,
                                                               const std::vector<int32_t>& indices) {
    auto points = rt::make<rt::Array>();
    rt::Ref<PxBaseTilemap> map = data ? data->map : nullptr;
    points->items.reserve(indices.size());
    // Without a map each index still gets an entry, a null one, so the list keeps its length. The
    // simplifiers pass over such entries.
    for (int32_t i : indices) points->items.emplace_back(map ? map->getTileCoordsByIndex(i, true) : nullptr);
    return points;
}

// ---- simplifiers ------------------------------------------------------------------------------

rt::Ref<rt::Array> PxTypedPathfinder::simplifyPath(PxTypedPathfinderData* data, rt::Ref<rt::Array> points,
                                                   const rt::Ref<rt::EnumValue>& simplifier) {
    if (!points) return points;
    const int32_t kind = simplifier ? simplifier->index : PxPathSimplifier::LINE_INDEX;
    // An argument the value does not carry reads as an empty value instead of running past the end
    // of args.
    auto arg = [&](size_t i) { return simplifier && i < simplifier->args.size() ? simplifier->args[i] : rt::Value(); };
    switch (kind) {
        case PxPathSimplifier::LINE_INDEX:
            simplifyLine(*points);
            break;
        case PxPathSimplifier::RAY_INDEX:
            simplifyRay(data, *points);
            break;
        case PxPathSimplifier::RAY_STEP_INDEX:
            simplifyRayStep(data, *points, arg(0).asFloat());
            break;
        case PxPathSimplifier::RAY_BOX_INDEX:
            simplifyRayBox(data, *points, arg(0).asFloat(), arg(1).asFloat());
            break;
        case PxPathSimplifier::CUSTOM_INDEX: {
            rt::Function* fn = arg(0).function();
            // A CUSTOM value without a callable raises here, before the points are touched.
            if (!fn) rt::throwError(rt::kNullObjectReference);
            rt::Value result = (*fn)(rt::Value(rt::Ref<rt::Object>(data)), rt::Value(points));
            // Whatever list the function returns replaces the points, and findPath returns it
            // without checking its ends again.
            points = rt::Ref<rt::Array>(result.array());
            break;
        }
        default:
            // NONE, and any index not listed above, leaves every point in place.
            break;
    }
    return points;
}

void PxTypedPathfinder::simplifyLine(rt::Array& points) {
    // Walking from the back means a removal shifts only points already visited. The bounds leave
    // out the first and last points, so the ends of the path stay.
    for (int32_t i = points.length() - 2; i >= 1; --i) {
        PxPoint* node = pointAt(points, i);
        PxPoint* next = pointAt(points, i + 1);
        PxPoint* prev = pointAt(points, i - 1);
        if (!node || !next || !prev) continue;
        // Slopes in x per y, so a vertical run divides by zero into infinities (and 0/0 into NaN,
        // which equals nothing).
        const double slopePrev = (node->x - prev->x) / (node->y - prev->y);
        const double slopeNext = (node->x - next->x) / (node->y - next->y);
        // The points (0,0), (8,8), (16,16) give slopes 1 and 1, so the middle one goes. For (0,0),
        // (8,0), (16,0) the slopes are plus and minus infinity, which differ; the equal y of the
        // outer points is what catches that run.
        if (prev->x == next->x || prev->y == next->y || slopePrev == slopeNext) {
            points.remove(rt::Value(rt::Ref<rt::Object>(node)));
        }
    }
}

void PxTypedPathfinder::simplifyBy(rt::Array& points, const std::function<bool(PxPoint&, PxPoint&)>& clear) {
    int32_t i = 1;
    while (i < points.length() - 1) {
        PxPoint* prev = pointAt(points, i - 1);
        PxPoint* next = pointAt(points, i + 1);
        if (prev && next && clear(*prev, *next)) {
            // The index stays put after a removal, so the same earlier point is next tested
            // against one further on. With A, B, C, D, if A sees C then B goes and A is tried
            // against D; if that is blocked, C stays and becomes the next point to look from.
            points.remove(points.get(i));
        } else {
            ++i;
        }
    }
}

void PxTypedPathfinder::simplifyRay(PxTypedPathfinderData* data, rt::Array& points) {
    // With no record or map nothing can be tested, and the list stays as it was.
    if (!data || !data->map) return;
    rt::Ref<PxBaseTilemap> map = data->map;
    // One pooled point serves all the ray calls and goes back once the list is done, so nothing
    // may keep hold of it.
    PxPoint::Ref probe = PxPoint::get();
    simplifyBy(points, [&](PxPoint& prev, PxPoint& next) { return map->ray(&prev, &next, probe); });
    probe->put();
}

void PxTypedPathfinder::simplifyRayStep(PxTypedPathfinderData* data, rt::Array& points, double resolution) {
    if (!data || !data->map) return;
    rt::Ref<PxBaseTilemap> map = data->map;
    PxPoint::Ref probe = PxPoint::get();
    // Works as simplifyRay does, with the resolution handed on unchanged to each ray test.
    simplifyBy(points, [&](PxPoint& prev, PxPoint& next) { return map->rayStep(&prev, &next, probe, resolution); });
    probe->put();
}

void PxTypedPathfinder::simplifyRayBox(PxTypedPathfinderData* data, rt::Array& points, double width, double height) {
    if (!data || !data->map) return;
    rt::Ref<PxBaseTilemap> map = data->map;
    // The corners lie one less than the size apart: a width of 16 gives w = 15, so around x = 100
    // they sit at 92.5 and 107.5.
    const double w = width - 1, h = height - 1;
    PxPoint::Ref a = PxPoint::get(), b = PxPoint::get();
    // The four corners of a w x h box carried from one point to the other, top-left first, then
    // clockwise; every ray must be clear.
    simplifyBy(points, [&](PxPoint& prev, PxPoint& next) {
        // Both points are set afresh for each pair, because an earlier test may have stopped at
        // any corner and left them moved.
        a->set(prev.x - w / 2, prev.y - h / 2);
        b->set(next.x - w / 2, next.y - h / 2);
        if (!map->ray(a, b)) return false;
        // Both ends move by the same offset, which keeps each ray parallel to the line between the
        // two path points.
        a->add(w, 0), b->add(w, 0);
        if (!map->ray(a, b)) return false;
        a->add(0, h), b->add(0, h);
        if (!map->ray(a, b)) return false;
        a->add(-w, 0), b->add(-w, 0);
        return map->ray(a, b);
    });
    a->put();
    b->put();
}

}  // namespace px
