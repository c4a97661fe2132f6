// Turns expression trees and type hints back into xscript text, and errors into their messages.
// One tab per block level, one statement or object field per line. The text parses back to the
// same tree (an empty program aside: its "{}" reads as an empty object). A printer holds only the
// text being built; each entry operation starts it afresh.
#pragma once

#include <string>

#include "runtime/ClassInfo.h"
#include "xscript/Error.h"
#include "xscript/Expr.h"

namespace xscript {

class Printer final : public rt::Object {
    RT_CLASS(Printer);

public:
    std::string buf;
    std::string tabs;

    std::string exprToString(const Expr* e);
    std::string typeToString(const CType* t);
    static std::string toString(const Expr* e);
    // "origin:line: message".
    static std::string errorToString(const Error& e);
    static std::string errorMessage(const ErrorDef& e);

    void expr(const Expr* e);
    void type(const CType* t);
    // " : type", or nothing without a type.
    void addType(const CType* t);

private:
    // Prints `e` where what follows may extend it ("." or "(" or an operator after it), or where
    // the text around it closes it (a list, brackets, a statement's ";").
    void leading(const Expr* e);
    void enclosed(const Expr* e);
    void endReturn();
    void list(const std::vector<ExprRef>& items);
    void condition(const Expr* cond, const char* open, const char* close, const char* bare);
    void string(const std::string& s);
    bool comprehension(const Expr* e);
    std::string compr_;     // the temporary of the comprehension being printed
    bool binding_ = false;  // what is printed now may be followed by text that extends it
};

}  // namespace xscript
