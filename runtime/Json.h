// JSON text to runtime values and back. Objects become Records that keep their key order,
// integers that fit 32 bits become Int (anything else, and any number written with a point or
// an exponent, Float), and a field holding null stays apart from a missing one.
#pragma once

#include <string>
#include <string_view>

#include "runtime/ModMemory.h"
#include "runtime/Value.h"

namespace rt {

class Json {
public:
    // Deeper nesting is refused: charts and mods are untrusted, and deep trees cost stack to free.
    static constexpr int kMaxDepth = 512;

    // A parse and the tree it builds are charged to rt::ModMemory, the account of what mod input
    // makes the game hold, from the start of the parse: treeBytes(text), which counts what the
    // text asks to build. Past the account the parse is refused (ModMemory::Refused) naming the
    // document, before any of it is built. Texts under kChargedFromBytes are not charged: their
    // trees are small, and the game's own small data must read even while mods fill the account.
    static constexpr size_t kChargedFromBytes = size_t(64) << 10;
    // What treeBytes counts (as measured, slack of growing lists included): a byte for each byte
    // of text, and for each value, each field of an object, each object and each list made.
    static constexpr int64_t kValueBytes = 24;
    static constexpr int64_t kFieldBytes = 112;
    static constexpr int64_t kObjectBytes = 176;
    static constexpr int64_t kListBytes = 120;
    // The most a tree parsed from `text` holds (the text is not read as JSON, only scanned).
    static int64_t treeBytes(std::string_view text) noexcept;
    // Most bytes of text a file read by parseFile may hold.
    static constexpr uint64_t kMaxFileBytes = uint64_t(64) << 20;

    // Raises rt::Exception on malformed text; the message carries the line and column. `name`
    // (a file's path) names the document in a refusal. The charge ends with the parse.
    static Value parse(std::string_view text, std::string_view name = {});
    // As parse; the charge goes on in `keep` for as long as the caller keeps it with the tree.
    static Value parse(std::string_view text, std::string_view name, ModMemory::Hold& keep);
    // As parse, over a whole file of at most kMaxFileBytes; messages start with the path.
    static Value parseFile(const std::string& path);
    // What a refused document is called: "JSON document <name> (N bytes)".
    static std::string documentName(std::string_view name, size_t bytes);

    // Writes a value as JSON text. `indent` is repeated per level ("\t" by default); an empty
    // indent gives the compact form. Keys keep their order, Int prints in decimal, Float as the
    // runtime prints numbers, non-finite numbers as null. Instances write their readable fields.
    // Raises on a value that contains itself.
    static std::string stringify(const Value& value, std::string_view indent = "\t");
};

}  // namespace rt
