#include "xscript/Tools.h"

#include "runtime/Bind.h"

namespace xscript {

using D = ExprDef;

ExprRef Tools::mk(ExprDef kind, const Expr& pos) {
    return ExprRef(new Expr(kind, pos.pmin, pos.pmax, pos.originRef(), pos.line));
}

void Tools::iter(const Expr& e, const std::function<void(const ExprRef&)>& visit) {
    switch (e.kind) {
        case D::EConst:
        case D::EIdent:
        case D::EBreak:
        case D::EContinue:
            return;
        case D::EObject:
            for (const ObjectField& f : e.fields) visit(f.e);
            return;
        case D::ESwitch:
            visit(e.a);
            for (const SwitchCase& c : e.cases) {
                for (const ExprRef& v : c.values) visit(v);
                visit(c.expr);
            }
            if (e.b) visit(e.b);
            return;
        default:
            break;
    }
    // The slot kinds share one order: the head (a), the items, then b and c. Only the slots
    // that hold a node count; an absent init, else or return value is skipped.
    bool optionalA = e.kind == D::EVar || e.kind == D::EReturn;
    bool itemsFirst = e.kind == D::EMeta;
    if (itemsFirst)
        for (const ExprRef& x : e.items) visit(x);
    if (e.a || !optionalA) {
        if (e.kind != D::EBlock && e.kind != D::EArrayDecl && e.kind != D::ENew) visit(e.a);
    }
    if (!itemsFirst)
        for (const ExprRef& x : e.items) visit(x);
    switch (e.kind) {
        case D::EBinop:
        case D::EWhile:
        case D::EFor:
        case D::EArray:
        case D::ETry:
        case D::EDoWhile:
            visit(e.b);
            break;
        case D::EIf:
            visit(e.b);
            if (e.c) visit(e.c);
            break;
        case D::ETernary:
            visit(e.b);
            visit(e.c);
            break;
        default:
            break;
    }
}

ExprRef Tools::map(const Expr& e, const std::function<ExprRef(const ExprRef&)>& change) {
    ExprRef n = mk(e.kind, e);
    n->flag = e.flag;
    n->name = e.name;
    n->value = e.value;
    n->type = e.type;
    n->args = e.args;
    n->a = e.a;
    n->b = e.b;
    n->c = e.c;
    switch (e.kind) {
        case D::EConst:
        case D::EIdent:
        case D::EBreak:
        case D::EContinue:
            return n;
        case D::EObject:
            for (const ObjectField& f : e.fields) n->fields.push_back({f.name, change(f.e)});
            return n;
        case D::ESwitch:
            n->a = change(e.a);
            for (const SwitchCase& c : e.cases) {
                SwitchCase nc;
                for (const ExprRef& v : c.values) nc.values.push_back(change(v));
                nc.expr = change(c.expr);
                n->cases.push_back(std::move(nc));
            }
            if (e.b) n->b = change(e.b);
            return n;
        default:
            break;
    }
    // Same order as iter.
    bool optionalA = e.kind == D::EVar || e.kind == D::EReturn;
    bool hasA = e.kind != D::EBlock && e.kind != D::EArrayDecl && e.kind != D::ENew;
    if (e.kind == D::EMeta)
        for (const ExprRef& x : e.items) n->items.push_back(change(x));
    if (hasA && (e.a || !optionalA)) n->a = change(e.a);
    if (e.kind != D::EMeta)
        for (const ExprRef& x : e.items) n->items.push_back(change(x));
    switch (e.kind) {
        case D::EBinop:
        case D::EWhile:
        case D::EFor:
        case D::EArray:
        case D::ETry:
        case D::EDoWhile:
        case D::ETernary:
            n->b = change(e.b);
            if (e.kind == D::ETernary) n->c = change(e.c);
            break;
        case D::EIf:
            n->b = change(e.b);
            if (e.c) n->c = change(e.c);
            break;
        default:
            break;
    }
    return n;
}

// Reachable by name; its operations take tree nodes, which scripts do not hold.
RT_REGISTER_CLASS(Tools, "xscript.Tools", rt::Object) {}

}  // namespace xscript
