// Sprite-atlas frame lists read into plain records: which rectangle of the texture is which named
// frame, how much border was trimmed, how the region is stored (turned, mirrored) and how long it
// shows. PxAtlasFrames turns the records into frames of a graphic; keeping the parse apart means
// a broken file is refused whole, before any collection is made or cached.
//
// Sections: the record; the five formats; helpers shared by them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "runtime/Value.h"

namespace px {

// One frame of a frame list, with the values the collection's addAtlasFrame takes, in its order.
struct PxAtlasFrameRecord {
    double x = 0, y = 0, width = 0, height = 0;  // region in the texture
    double sourceWidth = 0, sourceHeight = 0;    // the untrimmed image
    double offsetX = 0, offsetY = 0;             // where the region sits in the untrimmed image
    std::optional<std::string> name;
    int32_t angle = 0;  // 0, -90 (stored turned with the clock) or 90
    bool flipX = false;
    bool flipY = false;
    double duration = 0;  // seconds; 0 = none of its own
};

// What getDimensions reads from one "key: x, y" line; either part may be missing.
struct PxAtlasLineDimensions {
    std::optional<int32_t> x;
    std::optional<int32_t> y;
};

class PxAtlasFrameList {
public:
    using Records = std::vector<PxAtlasFrameRecord>;

    // Sparrow XML: every "SubTexture" child of the root element, in document order. A missing
    // required attribute raises "SubTexture is missing attribute <name>".
    static Records readSparrow(const pugi::xml_document& doc);
    // TexturePacker XML: every element child of the root, whatever its name; absent values are 0.
    static Records readTexturePackerXml(const pugi::xml_document& doc);
    // TexturePacker / Aseprite JSON: "frames" as an array (names from "filename") or an object
    // (names from the keys, in key order). Durations (ms) are read only when asked for.
    static Records readTexturePackerJson(const rt::Value& data, bool useFrameDuration = false);
    // One frame's data of the JSON formats; raises when "frame", "sourceSize" or
    // "spriteSourceSize" is not an object.
    static PxAtlasFrameRecord readTexturePackerFrame(const std::optional<std::string>& frameName,
                                                     const rt::Value& frameData, bool useFrameDuration = false);
    // Packer text: one "name = x y width height" line per frame.
    static Records readSpriteSheetPacker(std::string_view text);
    // libGDX text of one page: a 4- or 5-line header, then 7 lines per frame.
    static Records readLibGdx(std::string_view text);

    // "key: x, y" read as two integers (either may be missing).
    static PxAtlasLineDimensions getDimensions(std::string_view line);

    // The readers' number rules: the integer parse with no number as 0; the JSON number read
    // (numbers, true as 1, anything else 0).
    static int32_t intOrZero(std::string_view text);
    static double jsonNumber(const rt::Value& v);
};

}  // namespace px
