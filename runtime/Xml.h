// XML documents over pugixml, with the few helpers the readers need: element children in
// document order, attributes as optional values, and the runtime's error text for a missing
// attribute ("SubTexture is missing attribute name").
#pragma once

#include <memory>
#include <optional>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

class Xml {
public:
    using Document = std::unique_ptr<pugi::xml_document>;

    // Raises rt::Exception with pugixml's description, the byte offset, line and column.
    static Document parse(std::string_view text);
    // As parse, over a whole file; messages start with the path.
    static Document parseFile(const std::string& path);

    // The document's first element (null node when there is none).
    static pugi::xml_node root(const pugi::xml_document& doc);
    // Element children in document order; with a name, only the elements of that name.
    static std::vector<pugi::xml_node> children(pugi::xml_node node, std::string_view name = {});
    // The first element child with that name (null node when there is none).
    static pugi::xml_node firstChild(pugi::xml_node node, std::string_view name);

    static bool hasAttribute(pugi::xml_node node, std::string_view name);
    static std::optional<std::string> attribute(pugi::xml_node node, std::string_view name);
    // The attribute's value; raises "<element> is missing attribute <name>" when it is absent.
    static std::string requireAttribute(pugi::xml_node node, std::string_view name);

    // The text and CDATA directly inside the element, joined ("" when there is none).
    static std::string innerText(pugi::xml_node node);
};

}  // namespace rt
