// An expression script as a mod hands it to the game (the host parses with type hints allowed).
// A first byte below 8 is no text: it picks the parser's other options (bit 0 JSON object keys,
// bit 1 metadata, bit 2 no type hints) and is dropped. The text is parsed; a tree that comes back
// is printed, and the printed text must parse, with the same options, to the same tree. Then the
// tree runs in a fresh interpreter under the interpreter's own bounds, set for fuzzing: a run ends
// with "Script ran too long" after kSteps loop passes and function calls, and its values may hold
// kBytes before "Out of memory", so a script that loops forever or grows without end stops
// instead of hanging the fuzzer. A parse or a run may end with a script error; anything else is a
// finding (memory past the fuzzer's own limit too: the budget failed to bound it).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "runtime/Cycles.h"
#include "runtime/Exception.h"
#include "runtime/ScriptMemory.h"
#include "xscript/Expr.h"
#include "xscript/Interp.h"
#include "xscript/Parser.h"
#include "xscript/Printer.h"
#include "xscript/Tools.h"

namespace {

using xscript::ExprDef;
using xscript::ExprRef;

constexpr int64_t kSteps = 20000;
constexpr size_t kBytes = size_t(512) << 20;

// The language writes a function type without arguments as "Void -> R", which reads back as a
// function of one Void argument: the tree takes that spelling before it is compared.
void spellVoid(const xscript::CTypeRef& t) {
    if (!t) return;
    if (t->kind == xscript::CTypeKind::CTFun && t->params.empty())
        t->params.push_back(xscript::CType::path({"Void"}, std::nullopt));
    for (const auto& p : t->params) spellVoid(p);
    for (const auto& f : t->fields) spellVoid(f.t);
    spellVoid(t->t);
}

void spellVoid(const ExprRef& e) {
    if (!e) return;
    spellVoid(e->type);
    for (const auto& arg : e->args) {
        spellVoid(arg.t);
        spellVoid(arg.value);
    }
    xscript::Tools::iter(*e, [](const ExprRef& child) { spellVoid(child); });
}

[[noreturn]] void finding(const char* what, const std::string& text, const std::string& printed) {
    std::fprintf(stderr, "%s\nscript:\n%s\nprinted:\n%s\n", what, text.c_str(), printed.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    unsigned options = 0;
    if (!text.empty() && uint8_t(text[0]) < 8) {
        options = uint8_t(text[0]);
        text.erase(0, 1);
    }
    // One parser for every parse, as the game's host keeps one.
    static xscript::Parser parser;
    auto parse = [&](const std::string& source) {
        parser.line = 1;
        parser.allowJSON = options & 1;
        parser.allowMetadata = options & 2;
        parser.allowTypes = !(options & 4);
        return parser.parseString(source);
    };

    ExprRef tree;
    try {
        tree = parse(text);
    } catch (const rt::Exception&) {
        return 0;
    }
    // An empty program is the one empty block: the language writes no other (its printed "{}"
    // reads as an empty object).
    if (tree && tree->kind == ExprDef::EBlock && tree->items.empty()) return 0;
    const std::string printed = xscript::Printer::toString(tree.get());
    ExprRef again;
    try {
        again = parse(printed);
    } catch (const rt::Exception& error) {
        finding(("The printed script does not parse: " + error.value().toString()).c_str(), text, printed);
    }
    spellVoid(tree);
    if (!xscript::sameTree(tree.get(), again.get()))
        finding("The printed script parses to another tree", text, printed);

    auto interp = rt::make<xscript::Interp>();
    interp->traceHandler = [](const std::string&, const xscript::TracePos&) {};
    interp->stepLimit = kSteps;
    interp->memory->limit = kBytes;
    try {
        interp->execute(tree);
    } catch (const rt::Exception&) {
        // A script error ends the run, as it ends the script's call in the game; so do the bounds.
    }
    interp->resetVariables();
    interp = nullptr;
    // As a host does at its safe points: what the script linked into cycles is freed.
    rt::CycleCollector::collect();
    return 0;
}
