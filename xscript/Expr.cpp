/*
 * Makes type hints, turns operator texts into codes, and measures and compares expression trees.
 * Expr::setOp stores the result of opCode in the node, so walkers need no text comparison later.
 * The comparisons call each other: sameTree goes into types through sameType, which reaches
 * metadata and from there expression lists again. Interned origins and measured heights are kept
 * after first use, so a node's children must not change once its height is known.
 */
#include "xscript/Expr.h"

#include <algorithm>
#include <set>

#include "xscript/Tools.h"

namespace xscript {

// Kinds are compared first, so the Int 1 and the Float 1.0 differ. Floats follow ==: NaN equals
// nothing, itself included, and 0.0 equals -0.0.
bool Const::operator==(const Const& o) const {
    if (kind != o.kind) return false;
    switch (kind) {
        case ConstKind::CInt:
            return i == o.i;
        case ConstKind::CFloat:
            return f == o.f;
        case ConstKind::CString:
            return s == o.s;
    }
    return false;
}

const char* exprDefName(ExprDef d) {
    // Names stand in ExprDef order. The array size comes from kExprDefCount, so a kind added
    // without a name here would leave a null pointer at the end, not a compile error.
    static const char* const names[kExprDefCount] = {
        "EConst", "EIdent", "EVar", "EParent", "EBlock",    "EField",    "EBinop",   "EUnop",  "ECall",
        "EIf",    "EWhile", "EFor", "EBreak",  "EContinue", "EFunction", "EReturn",  "EArray", "EArrayDecl",
        "ENew",   "EThrow", "ETry", "EObject", "ETernary",  "ESwitch",   "EDoWhile", "EMeta",  "ECheckType"};
    return names[int(d)];
}

// An absent list and an empty one stay distinct: only a list that is present sets hasParams, and
// sameType compares that flag.
CTypeRef CType::path(std::vector<std::string> path, std::optional<std::vector<CTypeRef>> params) {
    CTypeRef t = rt::make<CType>(CTypeKind::CTPath);
    t->pathParts = std::move(path);
    if (params) {
        t->hasParams = true;
        t->params = std::move(*params);
    }
    return t;
}

CTypeRef CType::fun(std::vector<CTypeRef> args, CTypeRef ret) {
    CTypeRef t = rt::make<CType>(CTypeKind::CTFun);
    // Set even when the function type takes no arguments, so two function types built here differ
    // only by their argument and return types.
    t->hasParams = true;
    t->params = std::move(args);
    t->t = std::move(ret);
    return t;
}

CTypeRef CType::anon(std::vector<AnonField> fields) {
    CTypeRef t = rt::make<CType>(CTypeKind::CTAnon);
    t->fields = std::move(fields);
    return t;
}

CTypeRef CType::wrap(CTypeKind kind, CTypeRef inner) {
    CTypeRef t = rt::make<CType>(kind);
    t->t = std::move(inner);
    return t;
}

CTypeRef CType::named(std::string name, CTypeRef inner) {
    CTypeRef t = rt::make<CType>(CTypeKind::CTNamed);
    t->name = std::move(name);
    t->t = std::move(inner);
    return t;
}

// Matches the whole text, so ">>" never stops at the ">" entry and the order of the table does not
// matter. "-" gives Sub for the unary operator as well; the node kind tells the two apart.
Op opCode(std::string_view text) {
    static const std::pair<const char*, Op> table[] = {
        {"%", Op::Mod},
        {"*", Op::Mul},
        {"/", Op::Div},
        {"+", Op::Add},
        {"-", Op::Sub},
        {"<<", Op::Shl},
        {">>", Op::Shr},
        {">>>", Op::UShr},
        {"|", Op::Or},
        {"&", Op::And},
        {"^", Op::Xor},
        {"==", Op::Eq},
        {"!=", Op::NotEq},
        {">", Op::Gt},
        {"<", Op::Lt},
        {">=", Op::GtEq},
        {"<=", Op::LtEq},
        {"...", Op::Interval},
        {"&&", Op::BoolAnd},
        {"||", Op::BoolOr},
        {"=", Op::Assign},
        {"+=", Op::AddAssign},
        {"-=", Op::SubAssign},
        {"*=", Op::MulAssign},
        {"/=", Op::DivAssign},
        {"%=", Op::ModAssign},
        {"<<=", Op::ShlAssign},
        {">>=", Op::ShrAssign},
        {">>>=", Op::UShrAssign},
        {"|=", Op::OrAssign},
        {"&=", Op::AndAssign},
        {"^=", Op::XorAssign},
        {"=>", Op::Arrow},
        {"->", Op::Function},
        {"!", Op::Not},
        {"++", Op::Increment},
        {"--", Op::Decrement},
        {"~", Op::Negate},
    };
    for (const auto& [t, op] : table)
        if (text == t) return op;
    // The interpreter's evalBinop and evalUnop raise EInvalidOp for this code.
    return Op::None;
}

const std::string* internOrigin(const std::string& origin) {
    static std::set<std::string> origins;
    // A std::set never moves its elements, so the address stays valid as more origins are added.
    // Inserting a text already there returns the existing copy, so equal origins share one
    // pointer.
    return &*origins.insert(origin).first;
}

// A constant has height 1, so "1 + 2" has height 2: the deepest child gives 1, plus one for the
// operator node. The recursion goes as deep as the tree itself.
int32_t treeHeight(const Expr* e) {
    if (!e) return 0;
    if (e->height < 0) {
        int32_t deepest = 0;
        Tools::iter(*e, [&deepest](const ExprRef& child) { deepest = std::max(deepest, treeHeight(child.get())); });
        for (const ArgSpec& a : e->args) deepest = std::max(deepest, treeHeight(a.value.get()));
        e->height = deepest + 1;
    }
    return e->height;
}

namespace {

// Order counts, and two null entries at the same place are equal.
bool sameList(const std::vector<ExprRef>& x, const std::vector<ExprRef>& y) {
    if (x.size() != y.size()) return false;
    for (size_t i = 0; i < x.size(); ++i)
        if (!sameTree(x[i].get(), y[i].get())) return false;
    return true;
}

bool sameMeta(const Metadata* x, const Metadata* y) {
    // Two missing lists are equal, but a missing list differs from an empty one.
    if (!x || !y) return x == y;
    if (x->size() != y->size()) return false;
    for (size_t i = 0; i < x->size(); ++i) {
        const MetaEntry& a = (*x)[i];
        const MetaEntry& b = (*y)[i];
        // A tag written without parentheses differs from one with empty parentheses. This check
        // also makes it certain that b.params exists when a.params does below.
        if (a.name != b.name || a.params.has_value() != b.params.has_value()) return false;
        if (a.params && !sameList(*a.params, *b.params)) return false;
    }
    return true;
}

}  // namespace

// Compares the members of every kind without a switch, since those a kind does not use keep their
// defaults on both sides. Fields of an anonymous type must come in the same order to match.
bool sameType(const CType* x, const CType* y) {
    if (!x || !y) return x == y;
    if (x->kind != y->kind || x->name != y->name || x->pathParts != y->pathParts || x->hasParams != y->hasParams)
        return false;
    if (x->params.size() != y->params.size() || x->fields.size() != y->fields.size()) return false;
    for (size_t i = 0; i < x->params.size(); ++i)
        if (!sameType(x->params[i].get(), y->params[i].get())) return false;
    for (size_t i = 0; i < x->fields.size(); ++i) {
        const AnonField& a = x->fields[i];
        const AnonField& b = y->fields[i];
        if (a.name != b.name || !sameType(a.t.get(), b.t.get()) || !sameMeta(a.meta.get(), b.meta.get())) return false;
    }
    return sameType(x->t.get(), y->t.get());
}

// Walks all slots whatever the kind, as unused ones are null or empty on both sides. Besides
// positions and origin, the values cached on first use (sym, height, evalDepth and the like) are
// left out, so an evaluated tree still equals a freshly parsed one.
bool sameTree(const Expr* x, const Expr* y) {
    if (!x || !y) return x == y;
    if (x->kind != y->kind || x->flag != y->flag || x->op != y->op || x->name != y->name) return false;
    // A NaN constant makes even a tree compared with itself come out different, as there is no
    // shortcut for equal pointers.
    if (x->kind == ExprDef::EConst && !(x->value == y->value)) return false;
    if (!sameType(x->type.get(), y->type.get())) return false;
    if (!sameTree(x->a.get(), y->a.get()) || !sameTree(x->b.get(), y->b.get()) || !sameTree(x->c.get(), y->c.get()))
        return false;
    if (!sameList(x->items, y->items)) return false;
    // Sizes are settled before the loops below, which index y's lists by x's lengths.
    if (x->args.size() != y->args.size() || x->fields.size() != y->fields.size() || x->cases.size() != y->cases.size())
        return false;
    for (size_t i = 0; i < x->args.size(); ++i) {
        const ArgSpec& a = x->args[i];
        const ArgSpec& b = y->args[i];
        if (a.name != b.name || a.opt != b.opt || !sameType(a.t.get(), b.t.get()) ||
            !sameTree(a.value.get(), b.value.get()))
            return false;
    }
    for (size_t i = 0; i < x->fields.size(); ++i)
        if (x->fields[i].name != y->fields[i].name || !sameTree(x->fields[i].e.get(), y->fields[i].e.get()))
            return false;
    for (size_t i = 0; i < x->cases.size(); ++i)
        if (!sameList(x->cases[i].values, y->cases[i].values) ||
            !sameTree(x->cases[i].expr.get(), y->cases[i].expr.get()))
            return false;
    return true;
}

}  // namespace xscript
