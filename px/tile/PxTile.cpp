// Tile kinds of a tile map.
#include "px/tile/PxTile.h"

#include "px/tile/PxBaseTilemap.h"
#include "runtime/Bind.h"

namespace px {

// Builds a tile as an immovable, non-moving object at the origin, with visibility and collision
// sides taken from its arguments, and offers it to access by name. The constructor leaves mapIndex
// and frame at their defaults, for the map to fill in. Once destroy() has run, the tile no longer
// points at its map, frame, callback or filter.
PxTile::PxTile(PxBaseTilemap* tilemap, int32_t index, double width, double height, bool visible,
               int32_t allowCollisions)
    : PxObject(0, 0, width, height), tilemap(tilemap), index(index) {
    immovable = true;
    moves = false;
    this->visible = visible;
    this->allowCollisions = allowCollisions;
}

void PxTile::destroy() {
    callbackFunction = nullptr;
    filter = nullptr;
    frame = nullptr;
    tilemap = nullptr;
    PxObject::destroy();
}

RT_REGISTER_CLASS(PxTile, "px.tile.PxTile", PxObject) {
    b.constructor<PxBaseTilemap*, int32_t, double, double, bool, int32_t>(
        {rt::Value(), rt::Value(0), rt::Value(0.0), rt::Value(0.0), rt::Value(true), rt::Value(PxSide::ANY)});
    b.readOnly("index", &PxTile::index);
    b.field("mapIndex", &PxTile::mapIndex);
    b.field("frame", &PxTile::frame);
    b.rawField("tilemap", [](PxTile& t) { return rt::Value(static_cast<rt::Object*>(t.tilemap.get())); });
    b.rawField(
        "callbackFunction", [](PxTile& t) { return rt::Conv<PxTile::Callback>::to(t.callbackFunction); },
        [](PxTile& t, const rt::Value& v) { t.callbackFunction = rt::Conv<PxTile::Callback>::from(v); });
    // A filter of null reads back as a null value instead of a class.
    b.rawField(
        "filter", [](PxTile& t) { return t.filter ? rt::Value::ofClass(t.filter) : rt::Value(); },
        [](PxTile& t, const rt::Value& v) { t.filter = v.classValue(); });
}

}  // namespace px
