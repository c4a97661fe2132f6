// Access by name to tile maps, the tile-map auto-tiling statics and the path finders.
#include "px/tile/PxBaseTilemap.h"
#include "px/PxCameraBase.h"
#include "px/path/PxDiagonalPathfinder.h"
#include "px/path/PxTypedPathfinder.h"
#include "runtime/Bind.h"

namespace px {

namespace {

// Binds tile maps and two path finders to script names, mostly by handing member pointers to the
// binder. Raw bindings unpack the arguments by hand where a call needs optional lists, checked
// object types or a choice between two C++ methods. Those bindings share this helper, which uses
// the fallback both for an argument left out and for an explicit null, so a script can pass null
// to skip a middle argument. The path finder classes follow the map, the diagonal one registered
// on top of the typed one.
int32_t tilemapIntArg(rt::Args a, size_t i, int32_t otherwise) {
    return i < a.size() && !a[i].isNull() ? a[i].asInt() : otherwise;
}

}  // namespace

// Binds no constructor, unlike both path finders below.
RT_REGISTER_CLASS(PxBaseTilemap, "px.tile.PxBaseTilemap", PxObject) {
    using T = PxBaseTilemap;
    using Mode = std::optional<PxTilemapAutoTiling>;
    const rt::Value none;
    b.field("auto", &T::auto_);
    b.field("widthInTiles", &T::widthInTiles);
    b.field("heightInTiles", &T::heightInTiles);
    b.field("totalTiles", &T::totalTiles);
    b.field("customTileRemap", &T::customTileRemap);
    b.field("_randomIndices", &T::_randomIndices);
    b.field("_randomChoices", &T::_randomChoices);
    b.field("_startingIndex", &T::_startingIndex);
    b.field("_drawIndex", &T::_drawIndex);
    b.field("_collideIndex", &T::_collideIndex);
    // The function is converted on each read and write, because scripts hold it as a script value
    // and the map as a C++ callable.
    b.rawField(
        "_randomLambda", [](T& t) { return rt::Conv<std::function<double()>>::to(t._randomLambda); },
        [](T& t, const rt::Value& v) { t._randomLambda = rt::Conv<std::function<double()>>::from(v); });
    // Given a getter only, so this binding offers no way to replace the map's tile data as a
    // whole.
    b.rawField("_data", [](T& t) { return rt::toValue(t._data); });
    // Each read builds a new array, so a script that adds or removes entries changes its own array
    // and not the map's list of tiles.
    b.rawField("_tileObjects", [](T& t) {
        auto a = rt::make<rt::Array>();
        for (const auto& tile : t._tileObjects) a->items.emplace_back(tile);
        return rt::Value(a);
    });
    b.staticProperty("offsetAutoTile", [] {
        // The table is copied into a vector for the conversion, so the static table itself is not
        // handed out.
        const auto& table = T::offsetAutoTile();
        return rt::toValue(std::vector<int32_t>(table.begin(), table.end()));
    });
    // Wraps the address of the existing finder, not a copy, so what a script changes on it is seen
    // by other users of the same object.
    b.staticProperty("diagonalPathfinder", [] { return rt::Value(rt::Ref<rt::Object>(&T::diagonalPathfinder())); });

    // The defaults stand for the last parameters, so the leading map data stays required. The
    // other loaders repeat the same six values, and loadMapFromGraphic spells them out by hand;
    // keep them in step.
    b.method("loadMapFromCSV", &T::loadMapFromCSV,
             {rt::Value(0), rt::Value(0), none, rt::Value(0), rt::Value(1), rt::Value(1)});
    b.method("loadMapFromArray", &T::loadMapFromArray,
             {rt::Value(0), rt::Value(0), none, rt::Value(0), rt::Value(1), rt::Value(1)});
    b.method("loadMapFrom2DArray", &T::loadMapFrom2DArray,
             {rt::Value(0), rt::Value(0), none, rt::Value(0), rt::Value(1), rt::Value(1)});
    b.rawMethod("loadMapFromGraphic", [](T& t, rt::Args a) {
        std::optional<std::vector<PxColor>> colors;
        // Only an array sets `colors`. An empty array still gives a list that is present but has
        // no entries, which differs from no list at all.
        if (rt::Array* list = rt::argAt(a, 3).array()) {
            colors.emplace();
            for (const rt::Value& c : list->items) colors->push_back(PxColor(c.asInt()));
        }
        // Positions 5 to 10 mirror the six defaults of the other loaders: 0, 0, no mode, 0, 1, 1.
        // A call that stops after position 4 therefore passes exactly those values.
        t.loadMapFromGraphic(rt::argAt(a, 0), rt::argAt(a, 1).asBool(), tilemapIntArg(a, 2, 1), colors, rt::argAt(a, 4), tilemapIntArg(a, 5, 0),
                             tilemapIntArg(a, 6, 0), rt::fromValue<Mode>(rt::argAt(a, 7)), tilemapIntArg(a, 8, 0), tilemapIntArg(a, 9, 1),
                             tilemapIntArg(a, 10, 1));
        // Returns the map itself, so script calls can be chained.
        return rt::Value(rt::Ref<rt::Object>(&t));
    });
    b.method("loadMapHelper", &T::loadMapHelper,
             {rt::Value(0), rt::Value(0), none, rt::Value(0), rt::Value(1), rt::Value(1)});
    b.method("postGraphicLoad", &T::postGraphicLoad);
    b.method("applyAutoTile", &T::applyAutoTile);
    b.method("autoTile", &T::autoTile);
    b.method("autoTileFull", &T::autoTileFull);
    b.method("applyCustomRemap", &T::applyCustomRemap);
    b.method("randomizeIndices", &T::randomizeIndices);
    b.method("setCustomTileMappings", &T::setCustomTileMappings, {none, none, none});

    b.method("getTile", &T::getTile);
    b.method("getTileByIndex", &T::getTileByIndex);
    b.method("getTileCollisions", &T::getTileCollisions);
    b.method("getTileInstances", &T::getTileInstances);
    // One script name covers two C++ methods: a true first argument selects getSimpleData,
    // otherwise getData runs.
    b.rawMethod("getData",
                [](T& t, rt::Args a) { return rt::toValue(rt::argAt(a, 0).asBool() ? t.getSimpleData() : t.getData()); });
    b.method("getBounds", &T::getBounds, {none});
    b.method("setTile", &T::setTile, {rt::Value(true)});
    b.method("setTileByIndex", &T::setTileByIndex, {rt::Value(true)});
    b.rawMethod("setTileProperties", [](T& t, rt::Args a) {
        // With only a tile index given, such as 5, the call passes 5, PxSide::ANY for the
        // collisions and 1 as the last argument. A null in either integer position gives the same
        // defaults.
        t.setTileProperties(tilemapIntArg(a, 0, 0), tilemapIntArg(a, 1, PxSide::ANY), rt::Conv<PxTile::Callback>::from(rt::argAt(a, 2)),
                            rt::argAt(a, 3).classValue(), tilemapIntArg(a, 4, 1));
        return rt::Value();
    });
    b.method("tilemapOverlapsCallback", &T::tilemapOverlapsCallback);
    b.method("tilemapOverlapsAtCallback", &T::tilemapOverlapsAtCallback);
    b.method("tileAtPointAllowsCollisions", &T::tileAtPointAllowsCollisions);
    b.method("calcRayEntry", &T::calcRayEntry, {none});
    b.method("calcRayExit", &T::calcRayExit, {none});

    b.method("findPath", &T::findPath, {none, rt::Value(2)});
    b.method("findPathCustom", &T::findPathCustom, {none});
    // Two trailing defaults here against one for the finder's method of the same name below: the
    // map's version takes an extra argument, 2 unless given, ahead of the flag.
    b.method("computePathData", &T::computePathData, {rt::Value(2), rt::Value(true)});
    b.method("computePathDistance", &T::computePathDistance, {rt::Value(2), rt::Value(true)});
    b.method("getDiagonalPathfinder", &T::getDiagonalPathfinder);

    b.method("updateTile", &T::updateTile);
    b.method("cacheGraphics", &T::cacheGraphics);
    b.method("initTileObjects", &T::initTileObjects);
    b.method("computeDimensions", &T::computeDimensions);
    b.method("updateMap", &T::updateMap);
    b.method("getTileIndexByCoords", &T::getTileIndexByCoords);
    b.method("getTileCoordsByIndex", &T::getTileCoordsByIndex, {rt::Value(true)});
    b.method("ray", &T::ray, {none});
    b.method("rayStep", &T::rayStep, {none, rt::Value(1.0)});
    b.rawMethod("overlapsWithCallback", [](T& t, rt::Args a) {
        // The cast yields null for an argument that is not a PxObject, and the position below does
        // the same for anything but a PxPoint, so wrong types reach the map as null pointers.
        auto* object = dynamic_cast<PxObject*>(rt::argAt(a, 0).object());
        auto callback = rt::Conv<std::function<bool(PxObject*, PxObject*)>>::from(rt::argAt(a, 1));
        auto* position = dynamic_cast<PxPoint*>(rt::argAt(a, 3).object());
        return rt::Value(t.overlapsWithCallback(object, callback, rt::argAt(a, 2).asBool(), position));
    });
    b.method("setDirty", &T::setDirty, {rt::Value(true)});
}

RT_REGISTER_CLASS(PxTypedPathfinder, "px.path.PxTypedPathfinder", rt::Object) {
    using P = PxTypedPathfinder;
    const rt::Value none;
    b.constructor<P::DataFactory>({none});
    // The factory can be replaced on an existing finder as well as given to the constructor; both
    // convert a script function to the same C++ type.
    b.rawField(
        "createData", [](P& p) { return rt::Conv<P::DataFactory>::to(p.createData); },
        [](P& p, const rt::Value& v) { p.createData = rt::Conv<P::DataFactory>::from(v); });
    b.method("findPath", &P::findPath, {none});
    b.method("findPathIndices", &P::findPathIndices);
    b.method("computePathData", &P::computePathData, {rt::Value(true)});
    b.method("compute", &P::compute, {rt::Value(true)});
    b.method("hasValidInitialData", &P::hasValidInitialData);
    b.method("isComplete", &P::isComplete);
    b.method("isTileSolved", &P::isTileSolved);
    b.rawMethod("getNeighbors", [](P& p, rt::Args a) {
        // Path data of another type becomes a null pointer, and a missing or null index becomes 0,
        // before the finder sees them.
        return rt::toValue(p.getNeighbors(dynamic_cast<PxTypedPathfinderData*>(rt::argAt(a, 0).object()), tilemapIntArg(a, 1, 0)));
    });
    b.method("getDistance", &P::getDistance);
    b.method("getPathPointsFromIndices", &P::getPathPointsFromIndices);
    b.method("simplifyPath", &P::simplifyPath);
}

// Names the typed finder as its base, so only what the diagonal finder adds is bound here. Its
// constructor takes an integer, 0 when omitted, in place of the data factory.
RT_REGISTER_CLASS(PxDiagonalPathfinder, "px.path.PxDiagonalPathfinder", PxTypedPathfinder) {
    using P = PxDiagonalPathfinder;
    b.constructor<int32_t>({rt::Value(0)});
    b.field("diagonalPolicy", &P::diagonalPolicy);
    b.method("getInBoundDirections", &P::getInBoundDirections);
    b.method("canGo", &P::canGo, {rt::Value(0)});
}

}  // namespace px
