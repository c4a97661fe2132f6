// PxAtlas: what other code reads of a packed atlas: its frame collection, libGDX atlas text, and
// the image and text written as files inside a caller's path guard.
#include <filesystem>

#include "px/graphics/atlas/PxAtlas.h"
#include "runtime/Exception.h"
#include "runtime/Files.h"
#include "runtime/Number.h"

namespace px {

PxAtlasFrames::Ref PxAtlas::getAtlasFrames() {
    PxGraphic::Ref g = get_graphic();
    if (!g) return nullptr;
    PxAtlasFrames::Ref frames = PxAtlasFrames::findFrame(g.get());
    // A new collection files itself with the graphic, which gives it back from then on.
    if (!frames) frames = rt::make<PxAtlasFrames>(g.get());
    for (const auto& [key, node] : nodes) addNodeToAtlasFrames(node);
    return frames;
}

std::string PxAtlas::getLibGdxData() const {
    return libGdxText(name);
}

std::string PxAtlas::libGdxText(const std::string& page) const {
    std::string out;
    auto line = [&out](std::string_view text) {
        out += text;
        out += '\n';
    };
    auto pair = [&out](std::string_view label, int32_t a, int32_t b) {
        out += label;
        out += rt::formatInt(a);
        out += ", ";
        out += rt::formatInt(b);
        out += '\n';
    };
    line("");
    line(page);
    line("format: RGBA8888");
    line("filter: Linear,Linear");
    line("repeat: none");
    for (const auto& [key, node] : nodes) {
        line(key);
        line(node->rotated ? "  rotate: true" : "  rotate: false");
        pair("  xy: ", node->get_x(), node->get_y());
        // With rotation allowed every record gives the height first.
        int32_t first = allowRotation ? node->get_height() : node->get_width();
        int32_t second = allowRotation ? node->get_width() : node->get_height();
        pair("size: ", first, second);
        pair("orig: ", first, second);
        line("  offset: 0, 0");
        line("  index: -1");
    }
    return out;
}

void PxAtlas::saveFiles(const rt::PathGuard& guard, const std::string& baseName) {
    std::string imageName = baseName + ".png";
    std::string textName = baseName + ".atlas";
    // Both names are checked before either file is written.
    std::filesystem::path imagePath = guard.require(imageName);
    std::filesystem::path textPath = guard.require(textName);
    if (!bitmapData || bitmapData->isDisposed()) rt::throwError("Atlas " + name + " has no image to save");
    std::vector<uint8_t> png = bitmapData->encodePNG();
    std::string text = libGdxText(imagePath.filename().string());
    rt::Files::createDirectory(imagePath.parent_path().string());
    rt::Files::writeBytes(imagePath.string(), png);
    rt::Files::writeText(textPath.string(), text);
}

}  // namespace px
