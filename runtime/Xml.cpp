/*
 * Turns XML text into a pugixml document and answers simple questions about its nodes. A large
 * text is first charged to the mod memory account by an estimate from its characters, and the
 * document's deleter carries that amount, so it is given back even when the parse fails. The query
 * helpers work on node handles that point into the document, so the document must outlive them.
 * What is absent comes back as a null node or an empty result, except in requireAttribute, which
 * raises.
 */
#include "runtime/Xml.h"

#include "runtime/Exception.h"
#include "runtime/Files.h"
#include "runtime/ModMemory.h"

namespace rt {

void Xml::ChargedDelete::operator()(pugi::xml_document* doc) const noexcept {
    delete doc;
    ModMemory::release(bytes);
}

// Counts '<' and '=' wherever they stand, so closing tags and signs in plain text raise the
// estimate too. Ten bytes with one '<' and one '=' give 10 + 2 * 80 + 48 = 218.
int64_t Xml::treeBytes(std::string_view text) noexcept {
    int64_t nodes = 1, attributes = 0;
    for (char c : text) {
        nodes += c == '<';
        attributes += c == '=';
    }
    return int64_t(text.size()) + nodes * kNodeBytes + attributes * kAttributeBytes;
}

Xml::Document Xml::parse(std::string_view text, std::string_view name) {
    Document doc(new pugi::xml_document());
    if (text.size() >= kChargedFromBytes) {
        // Charged before the parse; the document gives it back when deleted, refused or not.
        doc.get_deleter().bytes = ModMemory::charge(
            treeBytes(text), "XML document " + (name.empty() ? std::string() : std::string(name) + " ") + "(" +
                                 std::to_string(text.size()) + " bytes)");
    }
    // pugixml never expands external entities or DTD-defined ones, so hostile documents cannot grow.
    pugi::xml_parse_result r = doc->load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
    if (!r) {
        size_t offset = size_t(r.offset) < text.size() ? size_t(r.offset) : text.size();
        size_t line = 1, column = 1;
        for (size_t i = 0; i < offset; ++i) {
            if (text[i] == '\n') {
                ++line;
                column = 1;
            } else {
                ++column;
            }
        }
        throwError("XML parse error at offset " + std::to_string(r.offset) + " (line " + std::to_string(line) +
                   ", column " + std::to_string(column) + "): " + r.description());
    }
    return doc;
}

// The read stands outside the try, so its errors pass on unchanged; only parse errors get the path
// put in front here.
Xml::Document Xml::parseFile(const std::string& path) {
    std::string text = Files::readText(path, kMaxFileBytes);
    try {
        return parse(text, path);
    } catch (const ModMemory::Refused&) {
        throw;  // it names the file already
    } catch (const Exception& e) {
        throwError(path + ": " + e.what());
    }
}

pugi::xml_node Xml::root(const pugi::xml_document& doc) {
    return doc.document_element();
}

std::vector<pugi::xml_node> Xml::children(pugi::xml_node node, std::string_view name) {
    std::vector<pugi::xml_node> out;
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element) continue;
        if (!name.empty() && name != c.name()) continue;
        out.push_back(c);
    }
    return out;
}

pugi::xml_node Xml::firstChild(pugi::xml_node node, std::string_view name) {
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element && name == c.name()) return c;
    return {};
}

// The first match wins when a name is repeated; a null node has no attributes and so finds
// nothing.
static pugi::xml_attribute findAttribute(pugi::xml_node node, std::string_view name) {
    for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute())
        if (name == a.name()) return a;
    return {};
}

bool Xml::hasAttribute(pugi::xml_node node, std::string_view name) {
    return bool(findAttribute(node, name));
}

std::optional<std::string> Xml::attribute(pugi::xml_node node, std::string_view name) {
    if (auto a = findAttribute(node, name)) return std::string(a.value());
    return std::nullopt;
}

std::string Xml::requireAttribute(pugi::xml_node node, std::string_view name) {
    if (auto a = findAttribute(node, name)) return a.value();
    throwError(std::string(node.name()) + " is missing attribute " + std::string(name));
}

std::string Xml::innerText(pugi::xml_node node) {
    std::string s;
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) s += c.value();
    return s;
}

}  // namespace rt
