// What scripts hold of the parser's data: the enumerations of the tree, tokens, types, module
// declarations and control signals (registered by their dotted names, built and matched by
// name) and the conversions between them and the C++ tree. Tree nodes themselves are shared as
// "xscript.Expr" objects; an ExprDef value's child arguments are those very nodes.
//
// Trees built from values are checked as they are built: a child the node needs is an Expr, a
// list is a list, and the tree is no deeper than Parser::kMaxHeight, so whatever a script builds
// the printer, the tools and the interpreter can walk.
#pragma once

#include "runtime/EnumInfo.h"
#include "runtime/Value.h"
#include "xscript/Error.h"
#include "xscript/Expr.h"
#include "xscript/ModuleDecl.h"
#include "xscript/Token.h"

namespace xscript {

class TreeValues {
public:
    static const rt::EnumInfo& exprDefEnum();
    static const rt::EnumInfo& constEnum();
    static const rt::EnumInfo& tokenEnum();
    static const rt::EnumInfo& stopEnum();
    static const rt::EnumInfo& moduleDeclEnum();
    static const rt::EnumInfo& ctypeEnum();
    static const rt::EnumInfo& fieldKindEnum();
    static const rt::EnumInfo& fieldAccessEnum();

    // ---- C++ to values ----
    static rt::Value node(const ExprRef& e);  // the Expr object, or null
    static rt::Value exprDef(const Expr& e);
    static rt::Value constant(const Const& c);
    static rt::Value token(const Token& t);
    static rt::Value ctype(const CType* t);
    static rt::Value arg(const ArgSpec& a);
    static rt::Value metadata(const Metadata& m);
    static rt::Value moduleDecl(const ModuleDecl& d);
    static rt::Value errorDef(const ErrorDef& e);

    // ---- values to C++ (raise "Invalid argument: ..." for a value of the wrong shape) ----
    static ExprRef toNode(const rt::Value& v);  // an Expr object; null for null
    // A new node of the kind and arguments of `def` with the position of `pos` (or the given
    // position fields when pos is null).
    static ExprRef fromExprDef(const rt::Value& def, const Expr* pos, int32_t pmin = 0, int32_t pmax = 0,
                               const std::string* origin = nullptr, int32_t line = 0);
    static Const toConst(const rt::Value& v);
    static Token toToken(const rt::Value& v);
    static CTypeRef toCType(const rt::Value& v);
    static ArgSpec toArg(const rt::Value& v);
    static ErrorDef toErrorDef(const rt::Value& v);

    // The first node of the tree missing a child it needs (a parse with resumed errors leaves
    // such gaps), or null when there is none.
    static const Expr* firstGap(const Expr* e);
};

}  // namespace xscript
