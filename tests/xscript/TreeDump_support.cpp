/*
 * Turns expression trees and token streams into short strings that tests can compare with
 * literals. dump recurses by node kind, with small helpers for lists, types and optional parts,
 * and writes operators and keywords ahead of their operands in brackets. dumpTokens drives a
 * parser one token at a time and marks constants, names and operators with a prefix.
 */
#include "TreeDump.h"

#include "runtime/Number.h"
#include "xscript/Printer.h"

namespace xscript::test {

namespace {

// A missing type shows as "-", so the parts after it keep their place in the line.
std::string type(const CType* t) {
    return t ? Printer().typeToString(t) : "-";
}

// The separator goes between items only, so an empty list gives an empty string and callers add
// their own leading blank.
std::string list(const std::vector<ExprRef>& items, const char* sep = " ") {
    std::string s;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i > 0) s += sep;
        s += dump(items[i].get());
    }
    return s;
}

// For children that may rightly be absent: they show as "-", while a null passed straight to dump
// shows as "null" and stands out in a failed comparison.
std::string opt(const Expr* e) {
    return e ? dump(e) : "-";
}

}  // namespace

std::string dump(const Expr* e) {
    if (!e) return "null";
    switch (e->kind) {
        case ExprDef::EConst:
            switch (e->value.kind) {
                case ConstKind::CInt:
                    return rt::formatInt(e->value.i);
                case ConstKind::CFloat:
                    // The suffix keeps a float apart from an int that prints the same digits.
                    return rt::formatNumber(e->value.f) + "f";
                case ConstKind::CString:
                    return "'" + e->value.s + "'";
            }
            return "?";
        case ExprDef::EIdent:
            return e->name;
        case ExprDef::EVar:
            return "(var " + e->name + " " + type(e->type.get()) + " " + opt(e->a.get()) + ")";
        case ExprDef::EParent:
            return "(paren " + dump(e->a.get()) + ")";
        case ExprDef::EBlock:
            return "{" + list(e->items, "; ") + "}";
        case ExprDef::EField:
            return "(. " + dump(e->a.get()) + " " + e->name + ")";
        case ExprDef::EBinop:
            return "(" + e->name + " " + dump(e->a.get()) + " " + dump(e->b.get()) + ")";
        // With the flag set the operator stands before its operand, as in "(- x)"; otherwise after
        // it, as in "(i ++)".
        case ExprDef::EUnop:
            return e->flag ? "(" + e->name + " " + dump(e->a.get()) + ")"
                           : "(" + dump(e->a.get()) + " " + e->name + ")";
        case ExprDef::ECall:
            return "(call " + dump(e->a.get()) + (e->items.empty() ? "" : " " + list(e->items)) + ")";
        case ExprDef::EIf:
            return "(if " + dump(e->a.get()) + " " + dump(e->b.get()) + " " + opt(e->c.get()) + ")";
        case ExprDef::EWhile:
            return "(while " + dump(e->a.get()) + " " + dump(e->b.get()) + ")";
        case ExprDef::EFor:
            return "(for " + e->name + " " + dump(e->a.get()) + " " + dump(e->b.get()) + ")";
        case ExprDef::EBreak:
            return "break";
        case ExprDef::EContinue:
            return "continue";
        case ExprDef::EFunction: {
            std::string s = "(fn ";
            // An unnamed function leaves the name out, and a missing return type leaves no "-". So
            // `function f(?a = 1) return a` gives "(fn f [?a=1] (return a))".
            if (!e->name.empty()) s += e->name + " ";
            s += "[";
            for (size_t i = 0; i < e->args.size(); ++i) {
                const ArgSpec& a = e->args[i];
                if (i > 0) s += " ";
                if (a.opt) s += "?";
                s += a.name;
                if (a.t) s += ":" + type(a.t.get());
                if (a.value) s += "=" + dump(a.value.get());
            }
            s += "] ";
            if (e->type) s += type(e->type.get()) + " ";
            return s + dump(e->a.get()) + ")";
        }
        case ExprDef::EReturn:
            return e->a ? "(return " + dump(e->a.get()) + ")" : "(return)";
        case ExprDef::EArray:
            return "(index " + dump(e->a.get()) + " " + dump(e->b.get()) + ")";
        case ExprDef::EArrayDecl:
            return "[" + list(e->items, ", ") + "]";
        case ExprDef::ENew:
            return "(new " + e->name + (e->items.empty() ? "" : " " + list(e->items)) + ")";
        case ExprDef::EThrow:
            return "(throw " + dump(e->a.get()) + ")";
        case ExprDef::ETry:
            return "(try " + dump(e->a.get()) + " " + e->name + " " + type(e->type.get()) + " " + dump(e->b.get()) +
                   ")";
        case ExprDef::EObject: {
            std::string s = "(object";
            for (const ObjectField& f : e->fields) s += " " + f.name + ":" + dump(f.e.get());
            return s + ")";
        }
        case ExprDef::ETernary:
            return "(? " + dump(e->a.get()) + " " + dump(e->b.get()) + " " + dump(e->c.get()) + ")";
        case ExprDef::ESwitch: {
            // For example, `switch (s) { case 1, 2: a; default: d; }` gives "(switch (paren s)
            // (case 1 2 : a) (default : d))".
            std::string s = "(switch " + dump(e->a.get());
            for (const SwitchCase& c : e->cases) s += " (case " + list(c.values) + " : " + dump(c.expr.get()) + ")";
            if (e->b) s += " (default : " + dump(e->b.get()) + ")";
            return s + ")";
        }
        case ExprDef::EDoWhile:
            // The body is held in b and the condition in a, so they are printed in swapped order
            // to read like the source.
            return "(do " + dump(e->b.get()) + " while " + dump(e->a.get()) + ")";
        case ExprDef::EMeta:
            // The flag, not the number of items, decides on the brackets: with the flag set and no
            // items the result is "(@m() x)", without it "(@m x)".
            return "(@" + e->name + (e->flag ? "(" + list(e->items, ", ") + ")" : "") + " " + dump(e->a.get()) + ")";
        case ExprDef::ECheckType:
            return "(check " + dump(e->a.get()) + " " + type(e->type.get()) + ")";
    }
    // The switch has no default, so a compiler can warn when a new kind is left out; such a kind
    // would end up here.
    return "?";
}

std::string dumpTokens(Parser& p, const std::string& text) {
    p.initParser("t");
    p.input = text;
    std::string s;
    // The bound ends the loop even if the end token never comes. A text of more than 200 tokens is
    // cut there.
    for (int i = 0; i < 200; ++i) {
        Token t = p.token();
        if (t.kind == TokenKind::TEof) break;
        if (!s.empty()) s += ' ';
        switch (t.kind) {
            case TokenKind::TConst:
                // The prefix carries the constant's kind, since the text after it need not show
                // it.
                s += t.c.kind == ConstKind::CInt ? "int:" : t.c.kind == ConstKind::CFloat ? "float:" : "str:";
                s += Parser::constString(t.c);
                break;
            case TokenKind::TId:
                s += "id:" + t.text;
                break;
            case TokenKind::TOp:
                s += "op:" + t.text;
                break;
            default:
                s += Parser::tokenString(t);
        }
    }
    return s;
}

}  // namespace xscript::test
