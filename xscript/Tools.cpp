#include "xscript/Tools.h"

#include "runtime/Bind.h"
#include "xscript/Parser.h"
#include "xscript/TreeValues.h"

namespace xscript {

using D = ExprDef;

ExprRef Tools::mk(ExprDef kind, const Expr& pos) {
    return ExprRef(new Expr(kind, pos.pmin, pos.pmax, pos.originRef(), pos.line));
}

namespace {

// The one place that fixes which slots of a node are children and in which order they are
// visited; `f` gets each child slot. Optional children that are absent are skipped.
template <class E, class F>
void eachChild(E& e, F&& f) {
    switch (e.kind) {
        case D::EConst:
        case D::EIdent:
        case D::EBreak:
        case D::EContinue:
            return;
        case D::EBlock:
        case D::EArrayDecl:
        case D::ENew:
            for (auto& x : e.items) f(x);
            return;
        case D::EObject:
            for (auto& field : e.fields) f(field.e);
            return;
        case D::ESwitch:
            f(e.a);
            for (auto& c : e.cases) {
                for (auto& v : c.values) f(v);
                f(c.expr);
            }
            if (e.b) f(e.b);
            return;
        case D::EMeta:
            for (auto& x : e.items) f(x);
            f(e.a);
            return;
        case D::EVar:
        case D::EReturn:
            if (e.a) f(e.a);
            return;
        case D::ECall:
            f(e.a);
            for (auto& x : e.items) f(x);
            return;
        case D::EIf:
            f(e.a);
            f(e.b);
            if (e.c) f(e.c);
            return;
        case D::ETernary:
            f(e.a);
            f(e.b);
            f(e.c);
            return;
        case D::EBinop:
        case D::EWhile:
        case D::EFor:
        case D::EArray:
        case D::ETry:
        case D::EDoWhile:
            f(e.a);
            f(e.b);
            return;
        default:  // EParent, EField, EUnop, EFunction (the body only), EThrow, ECheckType
            f(e.a);
            return;
    }
}

}  // namespace

void Tools::iter(const Expr& e, const std::function<void(const ExprRef&)>& visit) {
    eachChild(e, [&](const ExprRef& c) { visit(c); });
}

ExprRef Tools::map(const Expr& e, const std::function<ExprRef(const ExprRef&)>& change) {
    ExprRef n = mk(e.kind, e);
    n->flag = e.flag;
    n->op = e.op;
    n->name = e.name;
    n->value = e.value;
    n->type = e.type;
    n->args = e.args;
    n->a = e.a;
    n->b = e.b;
    n->c = e.c;
    n->items = e.items;
    n->fields = e.fields;
    n->cases = e.cases;
    eachChild(*n, [&](ExprRef& c) { c = change(c); });
    return n;
}

// By name, the operations take and give the nodes as "xscript.Expr" objects and kinds as
// "xscript.ExprDef" values; what a script's `change` gives back must be a node.
RT_REGISTER_CLASS(Tools, "xscript.Tools", rt::Object) {
    b.emptyConstructor([] { return rt::Ref<rt::Object>(new Tools()); });
    b.rawConstructor([](rt::Args) { return rt::Ref<rt::Object>(new Tools()); });
    auto nodeArg = [](rt::Args a, size_t i) -> const Expr& {
        ExprRef e = TreeValues::toNode(i < a.size() ? a[i] : rt::Value());
        if (!e) rt::throwError(rt::kNullObjectReference);
        return *e;  // the caller's argument list holds the node
    };
    b.rawStaticMethod("expr", [nodeArg](rt::Args a) { return TreeValues::exprDef(nodeArg(a, 0)); });
    b.rawStaticMethod("mk", [nodeArg](rt::Args a) {
        return TreeValues::node(TreeValues::fromExprDef(a.empty() ? rt::Value() : a[0], &nodeArg(a, 1)));
    });
    b.rawStaticMethod("iter", [nodeArg](rt::Args a) {
        const Expr& e = nodeArg(a, 0);
        rt::Value visit = a.size() > 1 ? a[1] : rt::Value();
        Tools::iter(e, [&visit](const ExprRef& child) {
            rt::Value c = TreeValues::node(child);
            rt::callValue(visit, rt::Args(&c, 1));
        });
        return rt::Value();
    });
    b.rawStaticMethod("map", [nodeArg](rt::Args a) {
        const Expr& e = nodeArg(a, 0);
        rt::Value change = a.size() > 1 ? a[1] : rt::Value();
        ExprRef n = Tools::map(e, [&change](const ExprRef& child) {
            rt::Value c = TreeValues::node(child);
            rt::Value r = rt::callValue(change, rt::Args(&c, 1));
            ExprRef out = TreeValues::toNode(r);
            if (!out) rt::throwError("Invalid argument: expected an Expr, got null");
            return out;
        });
        if (treeHeight(n.get()) > Parser::kMaxHeight)
            rt::throwError(std::string("Invalid argument: ") + Parser::kTooDeep);
        return TreeValues::node(n);
    });
}

}  // namespace xscript
