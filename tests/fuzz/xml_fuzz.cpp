// The XML reader on any text, with the helpers the atlas and stage readers use walked over the
// whole tree.
#include <cstddef>
#include <cstdint>
#include <string>

#include "runtime/Exception.h"
#include "runtime/Xml.h"

namespace {

size_t walk(pugi::xml_node node, int depth) {
    size_t seen = rt::Xml::innerText(node).size();
    for (auto attr : node.attributes()) {
        if (auto value = rt::Xml::attribute(node, attr.name())) seen += value->size();
    }
    if (depth > 256) return seen;
    for (auto child : rt::Xml::children(node)) seen += walk(child, depth + 1);
    return seen;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        auto doc = rt::Xml::parse(std::string_view(reinterpret_cast<const char*>(data), size));
        pugi::xml_node root = rt::Xml::root(*doc);
        if (root) {
            walk(root, 0);
            rt::Xml::firstChild(root, "SubTexture");
            rt::Xml::requireAttribute(root, "imagePath");
        }
    } catch (const rt::Exception&) {
    }
    return 0;
}
