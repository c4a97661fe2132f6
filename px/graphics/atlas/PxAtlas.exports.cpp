// PxAtlas: what other code reads of a packed atlas: its frame collection and libGDX atlas text.
#include "px/graphics/atlas/PxAtlas.h"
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

}  // namespace px
