// XML documents over pugixml, with the few helpers the readers need: element children in
// document order, attributes as optional values, and the runtime's error text for a missing
// attribute ("SubTexture is missing attribute name").
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

class Xml {
public:
    // A document and its charge to rt::ModMemory, the account of what mod input makes the game
    // hold, given back when the document is deleted. Kept whole (moved, or made shared from the
    // pointer itself): a document let go of with release() keeps its charge for ever.
    struct ChargedDelete {
        int64_t bytes = 0;
        void operator()(pugi::xml_document* doc) const noexcept;
    };
    using Document = std::unique_ptr<pugi::xml_document, ChargedDelete>;

    // A document's tree is charged treeBytes(text) (its copy of the text, its nodes and their
    // attributes), from the start of the parse for as long as the document lives; past the
    // account the parse is refused (ModMemory::Refused) naming the document, before any of it is
    // built. Texts under kChargedFromBytes are not charged: the game's own small data must read
    // even while mods fill the account.
    static constexpr size_t kChargedFromBytes = size_t(64) << 10;
    // What treeBytes counts, as measured: a byte for each byte of text, and for each node (each
    // '<') and each attribute (each '=').
    static constexpr int64_t kNodeBytes = 80;
    static constexpr int64_t kAttributeBytes = 48;
    // The most a document parsed from `text` holds (the text is only scanned).
    static int64_t treeBytes(std::string_view text) noexcept;
    // Most bytes of text a file read by parseFile may hold.
    static constexpr uint64_t kMaxFileBytes = uint64_t(64) << 20;

    // Raises rt::Exception with pugixml's description, the byte offset, line and column. `name`
    // (a file's path) names the document in a refusal: "XML document <name> (N bytes)".
    static Document parse(std::string_view text, std::string_view name = {});
    // As parse, over a whole file of at most kMaxFileBytes; messages start with the path.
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
