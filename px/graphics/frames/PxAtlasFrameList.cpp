/*
 * Turns atlas descriptions in several formats (two kinds of XML, JSON and two plain-text layouts)
 * into one common list of frame records. Each reader works on its own and keeps no state: it walks
 * its input in order and fills in name, region and untrimmed source size, plus offset and angle
 * where the format has them. The formats differ in how they store turned and trimmed images, and
 * the readers even this out so that their callers need not. Unreadable whole numbers become 0,
 * while missing structure raises in the Sparrow and JSON readers.
 */
#include "px/graphics/frames/PxAtlasFrameList.h"

#include <algorithm>

#include "runtime/Containers.h"
#include "runtime/Exception.h"
#include "runtime/Number.h"
#include "runtime/Text.h"
#include "runtime/Xml.h"

namespace px {

// ---- helpers

int32_t PxAtlasFrameList::intOrZero(std::string_view text) {
    return rt::parseInt(text).value_or(0);
}

// Text is not parsed: a JSON "12" in quotes counts as 0, as do null and false, while true counts
// as 1.
double PxAtlasFrameList::jsonNumber(const rt::Value& v) {
    if (v.isNumber()) return v.asFloat();
    if (v.isBool() && v.boolValue()) return 1;
    return 0;
}

namespace {

// Only the exact text "true" counts; "1" or "True" reads as false, like a missing attribute.
bool attributeIsTrue(pugi::xml_node node, std::string_view name) {
    auto value = rt::Xml::attribute(node, name);
    return value && *value == "true";
}

int32_t intAttribute(pugi::xml_node node, std::string_view name) {
    auto value = rt::Xml::attribute(node, name);
    return value ? PxAtlasFrameList::intOrZero(*value) : 0;
}

// The reference returned points into frameData, so it must not outlive that record. The frame name
// serves the error message alone.
const rt::Record& requireObject(const rt::Record& frameData, const char* member,
                                const std::optional<std::string>& frameName) {
    const rt::Value* v = frameData.find(member);
    if (!v || !v->isRecord()) {
        rt::throwError(std::string("Atlas frame ") + (frameName ? "\"" + *frameName + "\"" : "without a name") +
                       " has no \"" + member + "\" object");
    }
    return *v->record();
}

// The text split into lines at LF after trimming the whole text (a CR stays on its line).
std::vector<std::string> textLines(std::string_view text) {
    return rt::split(rt::trim(text), "\n");
}

// The substring between two positions, taken the way the text helpers of scripts take it:
// negative positions count as 0 and reversed ones are swapped.
std::string_view between(std::string_view s, long start, long end) {
    start = std::clamp<long>(start, 0, long(s.size()));
    end = std::clamp<long>(end, 0, long(s.size()));
    if (start > end) std::swap(start, end);
    return s.substr(size_t(start), size_t(end - start));
}

}  // namespace

// For "  xy: 2, 4" the colon is at 4 and the comma at 7, so x is read from positions 5 to 7 and y
// from 8 on. Without a comma the end position is -1, which between() clamps to 0 and swaps, so x
// is then read from the text up to the colon and y from the whole line.
PxAtlasLineDimensions PxAtlasFrameList::getDimensions(std::string_view line) {
    long colon = line.find(':') == std::string_view::npos ? -1 : long(line.find(':'));
    long comma = line.find(',') == std::string_view::npos ? -1 : long(line.find(','));
    PxAtlasLineDimensions d;
    d.x = rt::parseInt(between(line, colon + 1, comma));
    d.y = rt::parseInt(line.substr(size_t(comma + 1)));
    return d;
}

// ---- Sparrow XML

PxAtlasFrameList::Records PxAtlasFrameList::readSparrow(const pugi::xml_document& doc) {
    pugi::xml_node root = rt::Xml::root(doc);
    if (!root) rt::throwError("Sparrow atlas: the document has no root element");
    Records out;
    for (pugi::xml_node texture : rt::Xml::children(root, "SubTexture")) {
        PxAtlasFrameRecord r;
        // Attributes are read in this order so that the first missing one is the one named.
        r.name = rt::Xml::requireAttribute(texture, "name");
        // frameX alone decides whether the frame is trimmed; once it is there, the other three
        // frame attributes are required too.
        bool trimmed = rt::Xml::hasAttribute(texture, "frameX");
        bool rotated = attributeIsTrue(texture, "rotated");
        r.flipX = attributeIsTrue(texture, "flipX");
        r.flipY = attributeIsTrue(texture, "flipY");
        r.x = rt::parseFloat(rt::Xml::requireAttribute(texture, "x"));
        r.y = rt::parseFloat(rt::Xml::requireAttribute(texture, "y"));
        r.width = rt::parseFloat(rt::Xml::requireAttribute(texture, "width"));
        r.height = rt::parseFloat(rt::Xml::requireAttribute(texture, "height"));

        // Without trimming the source size is the region itself and nothing is offset.
        double left = 0, top = 0, sizeWidth = r.width, sizeHeight = r.height;
        if (trimmed) {
            // The format gives the trim position as a negative number: frameX="-3" ends up as an
            // offset of 3.
            left = intOrZero(rt::Xml::requireAttribute(texture, "frameX"));
            top = intOrZero(rt::Xml::requireAttribute(texture, "frameY"));
            sizeWidth = intOrZero(rt::Xml::requireAttribute(texture, "frameWidth"));
            sizeHeight = intOrZero(rt::Xml::requireAttribute(texture, "frameHeight"));
        }
        // 0.0 - v rather than -v: an untrimmed frame gets +0, not -0.
        r.offsetX = 0.0 - left;
        r.offsetY = 0.0 - top;
        // The region of an untrimmed turned frame is the image on its side.
        bool swap = rotated && !trimmed;
        // An untrimmed turned region of 20 by 50 comes from an image of 50 by 20. A trimmed frame
        // keeps frameWidth and frameHeight as written, turned or not.
        r.sourceWidth = swap ? sizeHeight : sizeWidth;
        r.sourceHeight = swap ? sizeWidth : sizeHeight;
        r.angle = rotated ? -90 : 0;
        out.push_back(std::move(r));
    }
    return out;
}

// ---- TexturePacker XML

PxAtlasFrameList::Records PxAtlasFrameList::readTexturePackerXml(const pugi::xml_document& doc) {
    pugi::xml_node root = rt::Xml::root(doc);
    if (!root) rt::throwError("TexturePacker atlas: the document has no root element");
    Records out;
    // Every child element is read as a sprite, whatever its tag.
    for (pugi::xml_node sprite : rt::Xml::children(root)) {
        PxAtlasFrameRecord r;
        // Either offset attribute marks the sprite as trimmed, and then all four are read, a
        // missing one as 0.
        bool trimmed = rt::Xml::hasAttribute(sprite, "oX") || rt::Xml::hasAttribute(sprite, "oY");
        auto rotation = rt::Xml::attribute(sprite, "r");
        bool rotated = rotation && *rotation == "y";
        r.name = rt::Xml::attribute(sprite, "n");
        r.x = intAttribute(sprite, "x");
        r.y = intAttribute(sprite, "y");
        r.width = intAttribute(sprite, "w");
        r.height = intAttribute(sprite, "h");
        r.sourceWidth = r.width;
        r.sourceHeight = r.height;
        if (trimmed) {
            r.offsetX = intAttribute(sprite, "oX");
            r.offsetY = intAttribute(sprite, "oY");
            r.sourceWidth = intAttribute(sprite, "oW");
            r.sourceHeight = intAttribute(sprite, "oH");
        }
        r.angle = rotated ? -90 : 0;
        out.push_back(std::move(r));
    }
    return out;
}

// ---- TexturePacker / Aseprite JSON

PxAtlasFrameRecord PxAtlasFrameList::readTexturePackerFrame(const std::optional<std::string>& frameName,
                                                            const rt::Value& frameData, bool useFrameDuration) {
    const rt::Record* data = frameData.record();
    if (!data) {
        rt::throwError(std::string("Atlas frame ") + (frameName ? "\"" + *frameName + "\"" : "without a name") +
                       " is not an object");
    }
    PxAtlasFrameRecord r;
    r.name = frameName;
    // The flag may be a boolean or a number, where anything but 0 means turned; other kinds of
    // value mean not turned.
    rt::Value rotatedValue = data->get("rotated");
    bool rotated =
        rotatedValue.isBool() ? rotatedValue.boolValue() : (rotatedValue.isNumber() && rotatedValue.asFloat() != 0);

    const rt::Record& frame = requireObject(*data, "frame", frameName);
    r.x = jsonNumber(frame.get("x"));
    r.y = jsonNumber(frame.get("y"));
    // A turned region is stored with width and height exchanged.
    r.width = jsonNumber(frame.get(rotated ? "h" : "w"));
    // With w 50 and h 20 in a turned entry, the record gets width 20 and height 50. The source
    // size below is taken without any exchange.
    r.height = jsonNumber(frame.get(rotated ? "w" : "h"));
    r.angle = rotated ? -90 : 0;

    const rt::Record& sourceSize = requireObject(*data, "sourceSize", frameName);
    r.sourceWidth = jsonNumber(sourceSize.get("w"));
    r.sourceHeight = jsonNumber(sourceSize.get("h"));

    const rt::Record& spriteSourceSize = requireObject(*data, "spriteSourceSize", frameName);
    r.offsetX = jsonNumber(spriteSourceSize.get("x"));
    r.offsetY = jsonNumber(spriteSourceSize.get("y"));

    if (useFrameDuration) {
        rt::Value duration = data->get("duration");
        // A duration of 100 becomes 0.1. Without one the record keeps its default.
        if (!duration.isNull()) r.duration = jsonNumber(duration) / 1000;
    }
    return r;
}

// "frames" may be a list, whose elements carry their name in "filename", or an object, whose keys
// are the names. Any other input gives an empty list rather than an error.
PxAtlasFrameList::Records PxAtlasFrameList::readTexturePackerJson(const rt::Value& data, bool useFrameDuration) {
    Records out;
    const rt::Record* top = data.record();
    if (!top) return out;
    rt::Value frames = top->get("frames");
    if (const rt::Array* list = frames.array()) {
        out.reserve(list->items.size());
        for (const rt::Value& element : list->items) {
            std::optional<std::string> name;
            // An element that is no object gets no name here, and readTexturePackerFrame then
            // raises for it.
            if (const rt::Record* r = element.record()) {
                rt::Value filename = r->get("filename");
                if (filename.isString()) {
                    name = filename.asString();
                } else if (!filename.isNull()) {
                    name = filename.toString();
                }
            }
            out.push_back(readTexturePackerFrame(name, element, useFrameDuration));
        }
    } else if (const rt::Record* map = frames.record()) {
        out.reserve(map->size());
        for (const auto& [key, value] : map->fields())
            out.push_back(readTexturePackerFrame(key, value, useFrameDuration));
    }
    return out;
}

// ---- Packer text

PxAtlasFrameList::Records PxAtlasFrameList::readSpriteSheetPacker(std::string_view text) {
    Records out;
    for (const std::string& line : textLines(text)) {
        PxAtlasFrameRecord r;
        // "run = 10 20 30 40" gives the name "run", position 10, 20 and size 30 by 40. Anything
        // after a second "=" is ignored.
        std::vector<std::string> parts = rt::split(line, "=");
        r.name = rt::trim(parts[0]);
        if (parts.size() > 1) {
            // Single spaces separate the values; a double space gives an empty one (0).
            std::vector<std::string> values = rt::split(rt::trim(parts[1]), " ");
            // Values missing at the end of the line count as 0.
            auto value = [&](size_t i) { return i < values.size() ? intOrZero(values[i]) : 0; };
            r.x = value(0);
            r.y = value(1);
            r.width = value(2);
            r.height = value(3);
        }
        // The format has no trim data, so the source size is the region size.
        r.sourceWidth = r.width;
        r.sourceHeight = r.height;
        out.push_back(std::move(r));
    }
    return out;
}

// ---- libGDX text

PxAtlasFrameList::Records PxAtlasFrameList::readLibGdx(std::string_view text) {
    // Text written by PxAtlas starts with an empty line, which the trim removes; for a named page
    // "repeat:" is then the fourth line, so its frames start at index 4.
    Records out;
    std::vector<std::string> lines = textLines(text);
    // The page header has a "repeat:" line in fourth place, or one more line before the frames.
    size_t header = lines.size() > 3 && lines[3].find("repeat:") != std::string::npos ? 4 : 5;
    // Also keeps the unsigned subtraction below from wrapping when the text is shorter than its
    // header.
    if (lines.size() <= header) return out;
    // A frame takes seven lines: name, rotate, xy, size, orig, offset, index. An incomplete last
    // group is dropped: 20 lines with a header of 4 leave 16, which makes two frames.
    size_t count = (lines.size() - header) / 7;
    out.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        const std::string* group = &lines[header + i * 7];
        PxAtlasFrameRecord r;
        std::string name = group[0];
        // Turned frames get +90 here, against -90 in the XML and JSON readers.
        r.angle = group[1].find("true") != std::string::npos ? 90 : 0;
        PxAtlasLineDimensions xy = getDimensions(group[2]);
        PxAtlasLineDimensions size = getDimensions(group[3]);
        PxAtlasLineDimensions orig = getDimensions(group[4]);
        PxAtlasLineDimensions offset = getDimensions(group[5]);
        r.x = xy.x.value_or(0);
        r.y = xy.y.value_or(0);
        r.width = size.x.value_or(0);
        r.height = size.y.value_or(0);
        r.sourceWidth = orig.x.value_or(0);
        r.sourceHeight = orig.y.value_or(0);
        // The offset line counts from the bottom of the untrimmed image.
        r.offsetX = offset.x.value_or(0);
        // With an original height of 40, a bottom offset of 4 and a region height of 30, the
        // offset from the top is 40 - 4 - 30 = 6.
        r.offsetY = r.sourceHeight - offset.y.value_or(0) - r.height;

        const std::string& indexLine = group[6];
        size_t colon = indexLine.find(':');
        std::string_view rest =
            colon == std::string::npos ? std::string_view(indexLine) : std::string_view(indexLine).substr(colon + 1);
        // Keeps just the part between the first colon and a possible second one. A line without a
        // colon is emptied next, so that digits in it cannot pass for an index.
        rest = rest.substr(0, rest.find(':'));
        if (colon == std::string::npos) rest = {};
        // Only a real index other than -1 names the frame apart.
        std::optional<int32_t> index = rt::parseInt(rest);
        // "run" with index 3 becomes "run_3". PxAtlas writes -1 for its images, so their keys come
        // back without a suffix.
        if (index && *index != -1) {
            name += '_';
            name += std::to_string(*index);
        }
        r.name = std::move(name);
        out.push_back(std::move(r));
    }
    return out;
}

}  // namespace px
