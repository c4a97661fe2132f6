// Test helpers: a compact one-line form of a tree ("(+ (* a b) c)") and of a token stream, so
// that table tests state the expected shape in a few characters.
#pragma once

#include <string>

#include "xscript/Expr.h"
#include "xscript/Parser.h"

namespace xscript::test {

std::string dump(const Expr* e);
inline std::string dump(const ExprRef& e) {
    return dump(e.get());
}
// Every token of `text` up to the end, blank-separated ("id:a op:+ int:1").
std::string dumpTokens(Parser& p, const std::string& text);
// The text of the xscript error that `f` throws, or "no error" / "other: <what>".
template <class F>
std::string errorText(F&& f, int* pmin = nullptr, int* pmax = nullptr);

}  // namespace xscript::test

#include "TreeDump.inl"
