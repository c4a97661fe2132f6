// The expression tree of xscript: constants, node kinds, type hints and the small records they
// carry. The parser builds the tree, the interpreter walks it, the printer and the tree tools
// read it. Nodes are shared (rt::Ref) and not changed once the parser has returned them.
//
// Sections: constants; node kinds; type hints; records; the node; helpers.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/ClassInfo.h"
#include "runtime/Object.h"
#include "runtime/Value.h"

namespace xscript {

// ---- constants -------------------------------------------------------------------------------

// The order is fixed: code dispatches on the index.
enum class ConstKind : uint8_t { CInt, CFloat, CString };

struct Const {
    ConstKind kind = ConstKind::CInt;
    int32_t i = 0;
    double f = 0;
    std::string s;

    static Const ofInt(int32_t v) { return Const{ConstKind::CInt, v, 0, {}}; }
    static Const ofFloat(double v) { return Const{ConstKind::CFloat, 0, v, {}}; }
    static Const ofString(std::string v) { return Const{ConstKind::CString, 0, 0, std::move(v)}; }
    // Same constructor and equal value.
    bool operator==(const Const& o) const;
};

// ---- node kinds ------------------------------------------------------------------------------

// The order is fixed: the interpreter, the printer and the tools dispatch on the index.
enum class ExprDef : uint8_t {
    EConst,
    EIdent,
    EVar,
    EParent,
    EBlock,
    EField,
    EBinop,
    EUnop,
    ECall,
    EIf,
    EWhile,
    EFor,
    EBreak,
    EContinue,
    EFunction,
    EReturn,
    EArray,
    EArrayDecl,
    ENew,
    EThrow,
    ETry,
    EObject,
    ETernary,
    ESwitch,
    EDoWhile,
    EMeta,
    ECheckType,
};
inline constexpr int kExprDefCount = int(ExprDef::ECheckType) + 1;
const char* exprDefName(ExprDef d);

// Operator codes, so that a walker switches on a byte instead of comparing texts. None for a
// text that is no operator of the table (possible only when a caller changes the tables).
enum class Op : uint8_t {
    None,
    Mod,
    Mul,
    Div,
    Add,
    Sub,
    Shl,
    Shr,
    UShr,
    Or,
    And,
    Xor,
    Eq,
    NotEq,
    Gt,
    Lt,
    GtEq,
    LtEq,
    Interval,
    BoolAnd,
    BoolOr,
    Assign,
    AddAssign,
    SubAssign,
    MulAssign,
    DivAssign,
    ModAssign,
    ShlAssign,
    ShrAssign,
    UShrAssign,
    OrAssign,
    AndAssign,
    XorAssign,
    Arrow,     // "=>"
    Function,  // "->"
    Not,
    Increment,
    Decrement,
    Negate,  // prefix "~"
};
Op opCode(std::string_view text);

class Expr;
class CType;
using ExprRef = rt::Ref<Expr>;
using CTypeRef = rt::Ref<CType>;

// ---- records ---------------------------------------------------------------------------------

// One metadata tag: its name (a leading ':' kept) and its argument list, absent when the tag
// was written without parentheses.
struct MetaEntry {
    std::string name;
    std::optional<std::vector<ExprRef>> params;
};
using Metadata = std::vector<MetaEntry>;

// One argument of a function literal or method; a field that was not written is empty.
struct ArgSpec {
    std::string name;
    bool opt = false;
    CTypeRef t;
    ExprRef value;
};

struct ObjectField {
    std::string name;
    ExprRef e;
};

struct SwitchCase {
    std::vector<ExprRef> values;
    ExprRef expr;
};

// ---- type hints ------------------------------------------------------------------------------

enum class CTypeKind : uint8_t { CTPath, CTFun, CTAnon, CTParent, CTOpt, CTNamed };

// A field of an anonymous structure type. Fields written in the comma form share one metadata
// list, so a tag written later shows on the earlier fields too.
struct AnonField {
    std::string name;
    CTypeRef t;
    std::shared_ptr<Metadata> meta;
};

// One type hint. Which members are used depends on the kind:
//   CTPath   path, params (absent when written without "<...>")
//   CTFun    params (the argument types), t (the return type)
//   CTAnon   fields
//   CTParent t        CTOpt t        CTNamed name, t
class CType final : public rt::Object {
public:
    explicit CType(CTypeKind kind) : kind(kind) {}
    static CTypeRef path(std::vector<std::string> path, std::optional<std::vector<CTypeRef>> params);
    static CTypeRef fun(std::vector<CTypeRef> args, CTypeRef ret);
    static CTypeRef anon(std::vector<AnonField> fields);
    static CTypeRef wrap(CTypeKind kind, CTypeRef inner);  // CTParent or CTOpt
    static CTypeRef named(std::string name, CTypeRef t);

    const CTypeKind kind;
    std::vector<std::string> pathParts;
    bool hasParams = false;
    std::vector<CTypeRef> params;
    CTypeRef t;
    std::string name;
    std::vector<AnonField> fields;
};

// ---- the node --------------------------------------------------------------------------------

// One node with its place in the source. Children sit in fixed slots so that a walker reads them
// without looking anything up:
//
//   kind        name            a         b          c          other
//   EConst                                                      value
//   EIdent      name
//   EVar        name            init                            type
//   EParent                     inner
//   EBlock                                                      items
//   EField      field           target
//   EBinop      op text         left      right                 op
//   EUnop       op text         operand                         prefix, op
//   ECall                       callee                          items (arguments)
//   EIf                         cond      then       else
//   EWhile                      cond      body
//   EFor        variable        iter      body
//   EFunction   name (or "")    body                            args, type (return)
//   EReturn                     value
//   EArray                      target    index
//   EArrayDecl                                                  items
//   ENew        class path                                      items (arguments)
//   EThrow                      value
//   ETry        variable        body      handler               type
//   EObject                                                     fields
//   ETernary                    cond      then       else
//   ESwitch                     subject   default               cases
//   EDoWhile                    cond      body
//   EMeta       name            target                          items (arguments), hasArgs
//   ECheckType                  value                           type
//
// A slot that holds no node (no init, no else, no default...) is null.
class Expr final : public rt::Object {
    RT_CLASS(Expr)
public:
    Expr(ExprDef kind, int32_t pmin, int32_t pmax, const std::string* origin, int32_t line)
        : kind(kind), pmin(pmin), pmax(pmax), line(line), origin_(origin) {}

    const ExprDef kind;
    // EUnop: the operator stands before its operand. EMeta: an argument list was written.
    bool flag = false;
    // EBinop, EUnop: the operator of `name` as a code ("-" is Sub for both).
    Op op = Op::None;
    // First and last character (inclusive), counted from 0 in the parsed text.
    int32_t pmin;
    int32_t pmax;
    // The parser's line counter when the node was made.
    int32_t line;
    // The interpreter's number for `name`, found on first use (-1 until then), so variable
    // lookups compare integers instead of texts. Not part of the tree's shape.
    mutable int32_t sym = -1;
    // EFunction: the interpreter's numbers of the names its body can look up (sorted), found on
    // first use, so a closure captures only those.
    mutable std::shared_ptr<const std::vector<int32_t>> usedNames;
    // The longest chain of nodes evaluation can enter from here without calling a function (-1
    // until the interpreter measures it), so the interpreter bounds its stack per call.
    mutable int32_t evalDepth = -1;
    // The longest path from here to a leaf, counted in nodes (-1 until treeHeight measures it).
    mutable int32_t height = -1;
    // EConst: the constant as a runtime value, made on first use, so evaluating a string
    // constant shares one text instead of copying it each time.
    mutable rt::Value constant;
    std::string name;
    Const value;
    CTypeRef type;
    ExprRef a, b, c;
    std::vector<ExprRef> items;
    std::vector<ArgSpec> args;
    std::vector<ObjectField> fields;
    std::vector<SwitchCase> cases;

    const std::string& origin() const { return *origin_; }
    const std::string* originRef() const { return origin_; }
    // `origin` must come from internOrigin.
    void setOrigin(const std::string* origin) { origin_ = origin; }

    // Sets the operator text and its code together.
    void setOp(std::string text) {
        op = opCode(text);
        name = std::move(text);
    }
    bool prefix() const { return flag; }
    bool hasArgs() const { return flag; }

private:
    const std::string* origin_;
};

// ---- helpers ---------------------------------------------------------------------------------

// Origins live as long as the program (a script has few), so nodes keep a pointer to one copy.
const std::string* internOrigin(const std::string& origin);

// The longest path from e down to a leaf, in nodes (0 for null), function argument defaults
// included; measured once per node.
int32_t treeHeight(const Expr* e);

// Same shape: same kinds, names, constants, types and children, positions not compared.
bool sameTree(const Expr* x, const Expr* y);
bool sameType(const CType* x, const CType* y);

}  // namespace xscript
