#include "xscript/Printer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "runtime/Bind.h"
#include "runtime/Number.h"
#include "runtime/Text.h"
#include "xscript/Parser.h"
#include "xscript/TreeValues.h"

namespace xscript {

using D = ExprDef;

std::string Printer::exprToString(const Expr* e) {
    buf.clear();
    tabs.clear();
    binding_ = false;
    expr(e);
    endReturn();
    return buf;
}

// A return without a value reads back only when a ";" follows it: the parser takes anything
// else as its value.
void Printer::endReturn() {
    static constexpr std::string_view kReturn = "return";
    if (!buf.ends_with(kReturn)) return;
    const size_t before = buf.size() - kReturn.size();
    const char c = before > 0 ? buf[before - 1] : ' ';
    const bool word = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    if (!word) buf += ';';
}

std::string Printer::typeToString(const CType* t) {
    buf.clear();
    tabs.clear();
    type(t);
    return buf;
}

std::string Printer::toString(const Expr* e) {
    return Printer().exprToString(e);
}

void Printer::addType(const CType* t) {
    if (!t) return;
    buf += " : ";
    type(t);
}

void Printer::leading(const Expr* e) {
    const bool outer = binding_;
    binding_ = true;
    expr(e);
    binding_ = outer;
}

void Printer::enclosed(const Expr* e) {
    const bool outer = binding_;
    binding_ = false;
    expr(e);
    binding_ = outer;
}

void Printer::list(const std::vector<ExprRef>& items) {
    for (size_t i = 0; i < items.size(); ++i) {
        if (i > 0) buf += ", ";
        enclosed(items[i].get());
    }
}

// The subject of while, do-while and switch is any expression, so the parentheses the source
// wrote are already part of it: print them once, and none where the source wrote none.
void Printer::condition(const Expr* cond, const char* open, const char* close, const char* bare) {
    if (cond && cond->kind == D::EParent) {
        buf += open;
        enclosed(cond->a.get());
        buf += close;
    } else {
        buf += bare;
        enclosed(cond);
        buf += ' ';
    }
}

// Backslashes are doubled too, so that the text reads back as the same string.
void Printer::string(const std::string& s) {
    buf += '"';
    for (char c : s) {
        switch (c) {
            case '"':
                buf += "\\\"";
                break;
            case '\\':
                buf += "\\\\";
                break;
            case '\n':
                buf += "\\n";
                break;
            case '\r':
                buf += "\\r";
                break;
            case '\t':
                buf += "\\t";
                break;
            default:
                buf += c;
        }
    }
    buf += '"';
}

namespace {

bool isNumber(const Expr* e) {
    return e && e->kind == D::EConst && e->value.kind != ConstKind::CString;
}

bool isNegativeNumber(const Expr* e) {
    return isNumber(e) && (e->value.kind == ConstKind::CInt ? e->value.i < 0 : std::signbit(e->value.f));
}

// A floating constant as text the parser reads back as the same floating constant: the fewest of
// 15 to 17 significant digits that give the value again, a point where the digits alone would
// read as an integer, and an exponent past the largest double for the infinities.
std::string floatText(double f) {
    if (std::isinf(f)) return f > 0 ? "1e999" : "-1e999";
    if (std::isnan(f)) return rt::formatNumber(f);
    std::string text;
    for (int digits = 15; digits <= 17; ++digits) {
        char out[40];
        std::snprintf(out, sizeof out, "%.*g", digits, f);
        text = out;
        if (rt::parseFloat(text) == f) break;
    }
    // The tokenizer takes no sign after the "e".
    text = rt::replaceAll(text, "e+", "e");
    if (text.find_first_of(".e") == std::string::npos && std::fabs(f) < 2147483648.0) text += ".0";
    return text;
}

bool isFunction(const CType* t) {
    return t && t->kind == CTypeKind::CTFun;
}

bool isIdentifier(const std::string& s) {
    if (s.empty() || (s[0] >= '0' && s[0] <= '9')) return false;
    for (char c : s)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
    return true;
}

// The loop of a block the parser made from "[for (x in a) f(x)]": a temporary array declared,
// filled by the loop, then given; null for any other block.
const Expr* comprehensionLoop(const Expr* e) {
    if (e->kind != D::EBlock || e->items.size() != 3) return nullptr;
    const Expr* decl = e->items[0].get();
    const Expr* loop = e->items[1].get();
    const Expr* result = e->items[2].get();
    if (!decl || !loop || !result || decl->kind != D::EVar || !rt::startsWith(decl->name, "__a_") || decl->type ||
        !decl->a || decl->a->kind != D::EArrayDecl || !decl->a->items.empty())
        return nullptr;
    if (result->kind != D::EIdent || result->name != decl->name) return nullptr;
    if (loop->kind != D::EFor && loop->kind != D::EWhile && loop->kind != D::EDoWhile) return nullptr;
    return loop;
}

// A callee printed without parentheses reads back as the same callee.
bool bareCallee(const Expr* e) {
    if (!e) return true;
    switch (e->kind) {
        case D::EConst:
        case D::EIdent:
        case D::EField:
        case D::ECall:
        case D::EArray:
        case D::EParent:
        case D::EArrayDecl:
        case D::ENew:
        case D::EObject:
        case D::ECheckType:
            return true;
        // A comprehension prints in brackets.
        case D::EBlock:
            return comprehensionLoop(e) != nullptr;
        // "var f()", "x--()" and "break()" call what stands before the parenthesis.
        case D::EBreak:
        case D::EContinue:
            return true;
        case D::EVar:
            return !e->a;
        case D::EUnop:
            return !e->flag;
        default:
            return Parser::isBlock(e);
    }
}

}  // namespace

void Printer::expr(const Expr* e) {
    if (!e) {
        buf += "??NULL??";
        return;
    }
    switch (e->kind) {
        case D::EConst:
            switch (e->value.kind) {
                case ConstKind::CInt:
                    // "-1" reads back as one constant only where nothing follows that extends it
                    // ("-1 + 2" is the negation of 1, then the sum); hexadecimal always does.
                    if (e->value.i < 0 && (binding_ || e->value.i == INT32_MIN))
                        buf += "0x" + rt::hex(uint32_t(e->value.i), 8);
                    else
                        buf += rt::formatInt(e->value.i);
                    break;
                case ConstKind::CFloat:
                    buf += floatText(e->value.f);
                    break;
                case ConstKind::CString:
                    string(e->value.s);
                    break;
            }
            break;
        case D::EIdent:
            buf += e->name;
            break;
        case D::EVar:
            buf += "var ";
            buf += e->name;
            addType(e->type.get());
            if (e->a) {
                buf += " = ";
                expr(e->a.get());
            }
            break;
        case D::EParent:
            buf += '(';
            enclosed(e->a.get());
            buf += ')';
            break;
        case D::EBlock:
            if (comprehension(e)) break;
            if (e->items.empty()) {
                buf += "{}";
                break;
            }
            tabs += '\t';
            buf += "{\n";
            for (const ExprRef& s : e->items) {
                buf += tabs;
                enclosed(s.get());
                buf += ";\n";
            }
            tabs.erase(0, 1);
            buf += '}';
            break;
        case D::EField:
            leading(e->a.get());
            // "1.x" would read as the number "1." followed by x.
            if (isNumber(e->a.get())) buf += ' ';
            buf += '.';
            buf += e->name;
            break;
        case D::EBinop:
            leading(e->a.get());
            buf += ' ';
            buf += e->name;
            buf += ' ';
            expr(e->b.get());
            break;
        case D::EUnop:
            if (e->flag) {
                buf += e->name;
                // "- -x" and "- -1" must not print as the decrement "--x".
                if (e->a && ((e->a->kind == D::EUnop && e->a->flag) || isNegativeNumber(e->a.get()))) buf += ' ';
                expr(e->a.get());
            } else {
                leading(e->a.get());
                buf += e->name;
            }
            break;
        case D::ECall:
            // Inside a comprehension the appending call is written as the value alone.
            if (!compr_.empty() && e->items.size() == 1 && e->a && e->a->kind == D::EField && e->a->name == "push" &&
                e->a->a && e->a->a->kind == D::EIdent && e->a->a->name == compr_) {
                enclosed(e->items[0].get());
                break;
            }
            if (bareCallee(e->a.get())) {
                leading(e->a.get());
            } else {
                buf += '(';
                enclosed(e->a.get());
                buf += ')';
            }
            buf += '(';
            list(e->items);
            buf += ')';
            break;
        case D::EIf:
            buf += "if( ";
            enclosed(e->a.get());
            buf += " ) ";
            if (e->c) {
                enclosed(e->b.get());
                endReturn();
            } else {
                expr(e->b.get());
            }
            if (e->c) {
                buf += " else ";
                expr(e->c.get());
            }
            break;
        case D::EWhile:
            condition(e->a.get(), "while( ", " ) ", "while ");
            expr(e->b.get());
            break;
        case D::EFor:
            buf += "for( ";
            buf += e->name;
            buf += " in ";
            enclosed(e->a.get());
            buf += " ) ";
            expr(e->b.get());
            break;
        case D::EBreak:
            buf += "break";
            break;
        case D::EContinue:
            buf += "continue";
            break;
        case D::EFunction:
            buf += "function";
            if (!e->name.empty()) {
                buf += ' ';
                buf += e->name;
            }
            buf += '(';
            for (size_t i = 0; i < e->args.size(); ++i) {
                const ArgSpec& a = e->args[i];
                if (i > 0) buf += ", ";
                if (a.opt) buf += '?';
                buf += a.name;
                addType(a.t.get());
                // Printed so that a function with defaults keeps them when read back.
                if (a.value) {
                    buf += " = ";
                    enclosed(a.value.get());
                }
            }
            buf += ')';
            addType(e->type.get());
            buf += ' ';
            expr(e->a.get());
            break;
        case D::EReturn:
            buf += "return";
            if (e->a) {
                buf += ' ';
                expr(e->a.get());
            }
            break;
        case D::EArray:
            leading(e->a.get());
            buf += '[';
            enclosed(e->b.get());
            buf += ']';
            break;
        case D::EArrayDecl:
            buf += '[';
            list(e->items);
            buf += ']';
            break;
        case D::ENew:
            buf += "new ";
            buf += e->name;
            buf += '(';
            list(e->items);
            buf += ')';
            break;
        case D::EThrow:
            buf += "throw ";
            expr(e->a.get());
            break;
        case D::ETry:
            buf += "try ";
            enclosed(e->a.get());
            buf += " catch( ";
            buf += e->name;
            // Without type hints the parser wants the catch-all type written out.
            if (e->type)
                addType(e->type.get());
            else
                buf += " : Dynamic";
            buf += ") ";
            expr(e->b.get());
            break;
        case D::EObject:
            if (e->fields.empty()) {
                buf += "{}";
                break;
            }
            tabs += '\t';
            buf += "{\n";
            for (const ObjectField& f : e->fields) {
                buf += tabs;
                if (isIdentifier(f.name))
                    buf += f.name;
                else
                    string(f.name);
                buf += " : ";
                enclosed(f.e.get());
                buf += ",\n";
            }
            tabs.erase(0, 1);
            buf += '}';
            break;
        case D::ETernary:
            leading(e->a.get());
            buf += " ? ";
            enclosed(e->b.get());
            buf += " : ";
            expr(e->c.get());
            break;
        case D::ESwitch: {
            condition(e->a.get(), "switch( ", ") ", "switch ");
            buf += '{';
            // A case without statements prints none: "{}" would read back as an object.
            auto body = [this](const Expr* x) {
                if (x && x->kind == D::EBlock && x->items.empty()) {
                    buf += '\n';
                    return;
                }
                enclosed(x);
                buf += ";\n";
            };
            for (const SwitchCase& c : e->cases) {
                buf += "case ";
                list(c.values);
                buf += ": ";
                body(c.expr.get());
            }
            if (e->b) {
                buf += "default: ";
                body(e->b.get());
            }
            buf += '}';
            break;
        }
        case D::EDoWhile:
            buf += "do ";
            enclosed(e->b.get());
            if (e->a && e->a->kind == D::EParent) {
                buf += " while ( ";
                enclosed(e->a->a.get());
                buf += " )";
            } else {
                buf += " while ";
                expr(e->a.get());
            }
            break;
        case D::EMeta:
            buf += '@';
            buf += e->name;
            // An empty list is printed too: it reads back as an empty list, not as none.
            if (e->flag) {
                buf += '(';
                list(e->items);
                buf += ')';
            }
            buf += ' ';
            expr(e->a.get());
            break;
        case D::ECheckType:
            buf += '(';
            enclosed(e->a.get());
            buf += " : ";
            type(e->type.get());
            buf += ')';
            break;
    }
}

// The parser writes "[for (x in a) f(x)]" as a block that fills a temporary array; printing it
// back in the bracket form keeps it readable and lets it carry a field access or a call.
bool Printer::comprehension(const Expr* e) {
    const Expr* loop = comprehensionLoop(e);
    if (!loop) return false;
    std::string outer = std::move(compr_);
    compr_ = e->items[0]->name;
    buf += '[';
    enclosed(loop);
    buf += ']';
    compr_ = std::move(outer);
    return true;
}

void Printer::type(const CType* t) {
    if (!t) {
        buf += "??NULL??";
        return;
    }
    switch (t->kind) {
        case CTypeKind::CTPath:
            buf += rt::join(t->pathParts, ".");
            if (t->hasParams) {
                buf += '<';
                for (size_t i = 0; i < t->params.size(); ++i) {
                    if (i > 0) buf += ", ";
                    type(t->params[i].get());
                }
                buf += '>';
            }
            break;
        case CTypeKind::CTFun: {
            bool named = false;
            for (const CTypeRef& a : t->params) named = named || (a && a->kind == CTypeKind::CTNamed);
            if (named) {
                buf += '(';
                for (size_t i = 0; i < t->params.size(); ++i) {
                    if (i > 0) buf += ", ";
                    const CType* a = t->params[i].get();
                    if (a && a->kind == CTypeKind::CTNamed) {
                        // An optional argument is written "?name:Type", as the parser reads it;
                        // an argument written without a type prints none.
                        const CType* at = a->t.get();
                        if (at && at->kind == CTypeKind::CTOpt) {
                            buf += '?';
                            at = at->t.get();
                        }
                        buf += a->name;
                        if (at) {
                            buf += ':';
                            type(at);
                        }
                    } else {
                        buf += "_:";
                        type(a);
                    }
                }
                buf += ")->";
            } else if (t->params.empty()) {
                buf += "Void -> ";
            } else if (t->params.size() > 1 &&
                       (isFunction(t->t.get()) || std::any_of(t->params.begin(), t->params.end(),
                                                              [](const CTypeRef& a) { return isFunction(a.get()); }))) {
                // "A -> B -> C" reads as one function of two arguments: arguments or a result
                // that are functions themselves keep the list form "(A, B -> C) -> D".
                buf += '(';
                for (size_t i = 0; i < t->params.size(); ++i) {
                    if (i > 0) buf += ", ";
                    type(t->params[i].get());
                }
                buf += ") -> ";
            } else {
                for (const CTypeRef& a : t->params) {
                    type(a.get());
                    buf += " -> ";
                }
            }
            type(t->t.get());
            break;
        }
        case CTypeKind::CTAnon:
            buf += '{';
            for (size_t i = 0; i < t->fields.size(); ++i) {
                buf += i == 0 ? " " : ", ";
                buf += t->fields[i].name;
                buf += " : ";
                type(t->fields[i].t.get());
            }
            buf += t->fields.empty() ? "}" : " }";
            break;
        case CTypeKind::CTParent:
            buf += '(';
            type(t->t.get());
            buf += ')';
            break;
        case CTypeKind::CTOpt:
            buf += '?';
            type(t->t.get());
            break;
        case CTypeKind::CTNamed:
            buf += t->name;
            buf += ':';
            type(t->t.get());
            break;
    }
}

std::string Printer::errorMessage(const ErrorDef& e) {
    switch (e.kind) {
        case ErrorKind::EInvalidChar: {
            std::string s = "Invalid character: '";
            if (e.code == 0)
                s += "EOF";
            else
                rt::utf8Append(s, uint32_t(e.code));
            return s + "' (" + rt::formatInt(e.code) + ")";
        }
        case ErrorKind::EUnexpected:
            return "Unexpected token: \"" + e.text + "\"";
        case ErrorKind::EUnterminatedString:
            return "Unterminated string";
        case ErrorKind::EUnterminatedComment:
            return "Unterminated comment";
        case ErrorKind::EInvalidPreprocessor:
            return "Invalid preprocessor (" + e.text + ")";
        case ErrorKind::EUnknownVariable:
            return "Unknown variable: " + e.text;
        case ErrorKind::EInvalidIterator:
            return "Invalid iterator: " + e.text;
        case ErrorKind::EInvalidOp:
            return "Invalid operator: " + e.text;
        case ErrorKind::EInvalidAccess:
            return "Invalid access to field " + e.text;
        case ErrorKind::ECustom:
            return e.text;
    }
    return {};
}

std::string Printer::errorToString(const Error& e) {
    return e.origin + ":" + rt::formatInt(e.line) + ": " + errorMessage(e.e);
}

RT_REGISTER_CLASS(Printer, "xscript.Printer", rt::Object) {
    b.emptyConstructor([] { return rt::Ref<rt::Object>(new Printer()); });
    b.rawConstructor([](rt::Args) { return rt::Ref<rt::Object>(new Printer()); });
    b.field("buf", &Printer::buf);
    b.field("tabs", &Printer::tabs);
    auto node = [](rt::Args a) { return TreeValues::toNode(a.empty() ? rt::Value() : a[0]); };
    auto ctype = [](rt::Args a) { return TreeValues::toCType(a.empty() ? rt::Value() : a[0]); };
    b.rawMethod("exprToString", [node](Printer& p, rt::Args a) { return rt::Value(p.exprToString(node(a).get())); });
    b.rawMethod("typeToString", [ctype](Printer& p, rt::Args a) { return rt::Value(p.typeToString(ctype(a).get())); });
    b.rawMethod("expr", [node](Printer& p, rt::Args a) {
        p.expr(node(a).get());
        return rt::Value();
    });
    b.rawMethod("type", [ctype](Printer& p, rt::Args a) {
        p.type(ctype(a).get());
        return rt::Value();
    });
    b.rawMethod("addType", [ctype](Printer& p, rt::Args a) {
        p.addType(ctype(a).get());
        return rt::Value();
    });
    b.rawMethod("add", [](Printer& p, rt::Args a) {
        (a.empty() ? rt::Value() : a[0]).appendTo(p.buf);
        return rt::Value();
    });
    b.rawStaticMethod("toString", [node](rt::Args a) { return rt::Value(Printer::toString(node(a).get())); });
    b.rawStaticMethod("errorToString", [](rt::Args a) {
        Error* e = a.empty() ? nullptr : a[0].as<Error>();
        if (!e) rt::throwError(rt::kNullObjectReference);
        return rt::Value(Printer::errorToString(*e));
    });
}

}  // namespace xscript
