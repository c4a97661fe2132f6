// The tile map's loads on any input: an 8-byte header chooses the tile size, the auto-tiling mode,
// the starting, draw and collide indices, the load (CSV text or an array of values with a given
// width and height) and the tiles of the sheet; the rest is the CSV text, or one value per byte
// (signed). What loads is then used as a level would: tiles read and changed, a point and a ray
// tested, a path found across it, and drawn through a scrolled camera.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/gfx/BitmapData.h"
#include "px/PxCamera.h"
#include "px/PxG.h"
#include "px/math/PxPoint.h"
#include "px/system/frontEnds/BitmapFrontEnd.h"
#include "px/system/frontEnds/CameraFrontEnd.h"
#include "px/tile/PxTilemap.h"
#include "runtime/Containers.h"
#include "runtime/Exception.h"

namespace {

// A sheet of `tiles` square tiles of `size` pixels in one row.
rt::Value sheet(int32_t tiles, int32_t size) {
    auto bitmap = rt::make<gfx::BitmapData>(tiles * size, size, true, 0);
    for (int32_t t = 0; t < tiles; ++t)
        bitmap->fillRect(gfx::Rectangle(t * size, 0, size, size), 0xFF000000u | uint32_t(t * 0x050301 + 0x102030));
    return rt::Value(bitmap);
}

void useMap(px::PxTilemap& map, uint8_t flags) {
    const int32_t w = map.widthInTiles, h = map.heightInTiles;
    for (int32_t i = 0; i < 4; ++i) {
        const int32_t x = (i * 7) % (w + 2) - 1, y = (i * 5) % (h + 2) - 1;
        const int32_t tile = map.getTile(x, y);
        map.setTile(x, y, tile + i - 1);
    }
    const double right = map.get_width(), bottom = map.get_height();
    map.overlapsPoint(px::PxPoint::get(right / 2, bottom / 2));
    auto hit = px::PxPoint::get();
    map.ray(px::PxPoint::get(0, 0), px::PxPoint::get(right, bottom), hit);
    map.rayStep(px::PxPoint::get(right, 0), px::PxPoint::get(0, bottom), hit, 1 + (flags >> 4));
    if (w > 0 && h > 0) {
        auto start = map.getTileCoordsByIndex(0);
        auto end = map.getTileCoordsByIndex(w * h - 1);
        if (start && end) map.findPath(start, end, nullptr, (flags >> 2) % 3);
    }
    auto camera = rt::make<px::PxCamera>(0, 0, 64, 48);
    map._cameras = rt::newArray({rt::Value(camera)});
    for (double scroll : {0.0, 24.0, -16.0}) {
        camera->clearDrawStack();
        camera->scroll->set(scroll * (flags & 1 ? 1 : -1), scroll);
        map.draw();
    }
    camera->clearDrawStack();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool engine = [] {
        px::PxG::width = 1280;
        px::PxG::height = 720;
        px::PxG::renderTile = true;
        px::PxG::cameras = rt::make<px::CameraFrontEnd>();
        return true;
    }();
    (void)engine;
    if (size < 8) return 0;
    const int32_t tileWidth = data[0] % 32, tileHeight = data[1] % 32;
    const uint8_t mode = data[2] % 5;
    const std::optional<px::PxTilemapAutoTiling> autoTile =
        mode == 0 ? std::nullopt : std::optional<px::PxTilemapAutoTiling>(px::PxTilemapAutoTiling(mode - 1));
    const int32_t startingIndex = int8_t(data[3]), drawIndex = int8_t(data[4]), collideIndex = int8_t(data[5]);
    const uint8_t flags = data[6];
    const int32_t tiles = 1 + data[7] % 64;
    const uint8_t* body = data + 8;
    const size_t length = size - 8;

    auto map = rt::make<px::PxTilemap>();
    const rt::Value graphic = sheet(tiles, tileWidth > 0 ? tileWidth : 8);
    try {
        if (flags & 2) {
            std::vector<int32_t> values;
            for (size_t i = 0; i < length; ++i) values.push_back(int8_t(body[i]));
            const int32_t width = data[7];
            const int32_t height = width > 0 ? int32_t(length / size_t(width)) + (flags >> 6) - 1 : (flags >> 6);
            map->loadMapFromArray(values, width, height, graphic, tileWidth, tileHeight, autoTile, startingIndex,
                                  drawIndex, collideIndex);
        } else {
            map->loadMapFromCSV(std::string(reinterpret_cast<const char*>(body), length), graphic, tileWidth,
                                tileHeight, autoTile, startingIndex, drawIndex, collideIndex);
        }
    } catch (const rt::Exception&) {
        // Refused maps keep what the map held before: nothing.
    }
    useMap(*map, flags);
    map->destroy();
    // The graphics the map cached go as a state switch takes them.
    px::BitmapFrontEnd::instance().clearCache();
    return 0;
}
