#include "xscript/TreeValues.h"

#include "runtime/Bind.h"
#include "runtime/Containers.h"
#include "xscript/Parser.h"
#include "xscript/Tools.h"

namespace xscript {

using rt::Value;
using D = ExprDef;

namespace {

[[noreturn]] void bad(const std::string& what, const Value& got) {
    rt::throwError("Invalid argument: expected " + what + ", got " + got.toString());
}

const rt::EnumValue& enumOf(const Value& v, const rt::EnumInfo& info) {
    const rt::EnumValue* e = v.enumValue();
    if (!e || e->type != &info) bad(info.name(), v);
    return *e;
}

const Value& argAt(const rt::EnumValue& e, size_t i) {
    static const Value none;
    return i < e.args.size() ? e.args[i] : none;
}

Value make(const rt::EnumInfo& info, int32_t index, std::initializer_list<Value> args) {
    if (args.size() == 0) return Value(info.simple(index));
    std::vector<Value> list(args);
    return info.createByIndex(index, list);
}

// Texts as the runtime shows them; null stays empty (an absent name).
std::string text(const Value& v) {
    return v.isNull() ? std::string() : v.toString();
}

Value texts(const std::vector<std::string>& list) {
    auto a = rt::make<rt::Array>();
    for (const auto& s : list) a->push(Value(s));
    return Value(a);
}

std::vector<std::string> toTexts(const Value& v) {
    std::vector<std::string> out;
    if (v.isNull()) return out;
    if (!v.isArray()) bad("a list of texts", v);
    for (const Value& x : v.array()->items) out.push_back(x.toString());
    return out;
}

Value nodes(const std::vector<ExprRef>& list) {
    auto a = rt::make<rt::Array>();
    a->items.reserve(list.size());
    for (const ExprRef& e : list) a->push(TreeValues::node(e));
    return Value(a);
}

// A list of nodes every one of which must be there.
std::vector<ExprRef> toNodes(const Value& v) {
    if (!v.isArray()) bad("a list of Expr", v);
    std::vector<ExprRef> out;
    for (const Value& x : v.array()->items) {
        ExprRef e = TreeValues::toNode(x);
        if (!e) bad("an Expr", x);
        out.push_back(std::move(e));
    }
    return out;
}

ExprRef required(const Value& v) {
    ExprRef e = TreeValues::toNode(v);
    if (!e) bad("an Expr", v);
    return e;
}

Value types(const std::vector<CTypeRef>& list) {
    auto a = rt::make<rt::Array>();
    for (const CTypeRef& t : list) a->push(TreeValues::ctype(t.get()));
    return Value(a);
}

std::vector<CTypeRef> toTypes(const Value& v) {
    if (!v.isArray()) bad("a list of CType", v);
    std::vector<CTypeRef> out;
    for (const Value& x : v.array()->items) out.push_back(TreeValues::toCType(x));
    return out;
}

const rt::Record& recordOf(const Value& v, const char* what) {
    if (!v.isRecord()) bad(what, v);
    return *v.record();
}

Value fieldSpec(const FieldSpec& f);

}  // namespace

// ---- enumerations ------------------------------------------------------------------------------

const rt::EnumInfo& TreeValues::exprDefEnum() {
    static const rt::EnumInfo info(
        "xscript.ExprDef",
        {{"EConst", 1},   {"EIdent", 1},    {"EVar", 3},      {"EParent", 1}, {"EBlock", 1},   {"EField", 2},
         {"EBinop", 3},   {"EUnop", 3},     {"ECall", 2},     {"EIf", 3},     {"EWhile", 2},   {"EFor", 3},
         {"EBreak", 0},   {"EContinue", 0}, {"EFunction", 4}, {"EReturn", 1}, {"EArray", 2},   {"EArrayDecl", 1},
         {"ENew", 2},     {"EThrow", 1},    {"ETry", 4},      {"EObject", 1}, {"ETernary", 3}, {"ESwitch", 3},
         {"EDoWhile", 2}, {"EMeta", 3},     {"ECheckType", 2}});
    return info;
}

const rt::EnumInfo& TreeValues::constEnum() {
    static const rt::EnumInfo info("xscript.Const", {{"CInt", 1}, {"CFloat", 1}, {"CString", 1}});
    return info;
}

const rt::EnumInfo& TreeValues::tokenEnum() {
    static const rt::EnumInfo info("xscript.Token", {{"TEof", 0},
                                                     {"TConst", 1},
                                                     {"TId", 1},
                                                     {"TOp", 1},
                                                     {"TPOpen", 0},
                                                     {"TPClose", 0},
                                                     {"TBrOpen", 0},
                                                     {"TBrClose", 0},
                                                     {"TDot", 0},
                                                     {"TComma", 0},
                                                     {"TSemicolon", 0},
                                                     {"TBkOpen", 0},
                                                     {"TBkClose", 0},
                                                     {"TQuestion", 0},
                                                     {"TDoubleDot", 0},
                                                     {"TMeta", 1},
                                                     {"TPrepro", 1}});
    return info;
}

const rt::EnumInfo& TreeValues::stopEnum() {
    static const rt::EnumInfo info("xscript._Interp.Stop", {{"SBreak", 0}, {"SContinue", 0}, {"SReturn", 0}});
    return info;
}

const rt::EnumInfo& TreeValues::moduleDeclEnum() {
    static const rt::EnumInfo info("xscript.ModuleDecl",
                                   {{"DPackage", 1}, {"DImport", 2}, {"DClass", 1}, {"DTypedef", 1}});
    return info;
}

const rt::EnumInfo& TreeValues::ctypeEnum() {
    static const rt::EnumInfo info(
        "xscript.CType", {{"CTPath", 2}, {"CTFun", 2}, {"CTAnon", 1}, {"CTParent", 1}, {"CTOpt", 1}, {"CTNamed", 2}});
    return info;
}

const rt::EnumInfo& TreeValues::fieldKindEnum() {
    static const rt::EnumInfo info("xscript.FieldKind", {{"KFunction", 1}, {"KVar", 1}});
    return info;
}

const rt::EnumInfo& TreeValues::fieldAccessEnum() {
    static const rt::EnumInfo info(
        "xscript.FieldAccess",
        {{"APublic", 0}, {"APrivate", 0}, {"AInline", 0}, {"AOverride", 0}, {"AStatic", 0}, {"AMacro", 0}});
    return info;
}

namespace {
// Registered at start-up, so they are found by name before anything has used them.
[[maybe_unused]] const bool enumsRegistered = [] {
    TreeValues::exprDefEnum();
    TreeValues::constEnum();
    TreeValues::tokenEnum();
    TreeValues::stopEnum();
    TreeValues::moduleDeclEnum();
    TreeValues::ctypeEnum();
    TreeValues::fieldKindEnum();
    TreeValues::fieldAccessEnum();
    return true;
}();
}  // namespace

// ---- C++ to values -----------------------------------------------------------------------------

Value TreeValues::node(const ExprRef& e) {
    return e ? Value(rt::Ref<rt::Object>(e.get())) : Value();
}

Value TreeValues::constant(const Const& c) {
    switch (c.kind) {
        case ConstKind::CInt:
            return make(constEnum(), 0, {Value(c.i)});
        case ConstKind::CFloat:
            return make(constEnum(), 1, {Value(c.f)});
        case ConstKind::CString:
            return make(constEnum(), 2, {Value(c.s)});
    }
    return Value();
}

Value TreeValues::token(const Token& t) {
    int32_t index = int32_t(t.kind);
    switch (t.kind) {
        case TokenKind::TConst:
            return make(tokenEnum(), index, {constant(t.c)});
        case TokenKind::TId:
        case TokenKind::TOp:
        case TokenKind::TMeta:
        case TokenKind::TPrepro:
            return make(tokenEnum(), index, {Value(t.text)});
        default:
            return Value(tokenEnum().simple(index));
    }
}

Value TreeValues::ctype(const CType* t) {
    if (!t) return Value();
    switch (t->kind) {
        case CTypeKind::CTPath:
            return make(ctypeEnum(), 0, {texts(t->pathParts), t->hasParams ? types(t->params) : Value()});
        case CTypeKind::CTFun:
            return make(ctypeEnum(), 1, {types(t->params), ctype(t->t.get())});
        case CTypeKind::CTAnon: {
            auto fields = rt::make<rt::Array>();
            for (const AnonField& f : t->fields)
                fields->push(Value(rt::newRecord({{"name", Value(f.name)},
                                                  {"t", ctype(f.t.get())},
                                                  {"meta", f.meta ? metadata(*f.meta) : Value()}})));
            return make(ctypeEnum(), 2, {Value(fields)});
        }
        case CTypeKind::CTParent:
            return make(ctypeEnum(), 3, {ctype(t->t.get())});
        case CTypeKind::CTOpt:
            return make(ctypeEnum(), 4, {ctype(t->t.get())});
        case CTypeKind::CTNamed:
            return make(ctypeEnum(), 5, {Value(t->name), ctype(t->t.get())});
    }
    return Value();
}

// Fields that were not written are absent, so they read as null.
Value TreeValues::arg(const ArgSpec& a) {
    auto r = rt::newRecord({{"name", Value(a.name)}});
    if (a.opt) r->set("opt", Value(true));
    if (a.t) r->set("t", ctype(a.t.get()));
    if (a.value) r->set("value", node(a.value));
    return Value(r);
}

Value TreeValues::metadata(const Metadata& m) {
    auto a = rt::make<rt::Array>();
    for (const MetaEntry& e : m)
        a->push(Value(rt::newRecord({{"name", Value(e.name)}, {"params", e.params ? nodes(*e.params) : Value()}})));
    return Value(a);
}

Value TreeValues::errorDef(const ErrorDef& e) {
    return errorDefValue(e);
}

Value TreeValues::exprDef(const Expr& e) {
    const rt::EnumInfo& info = exprDefEnum();
    int32_t i = int32_t(e.kind);
    switch (e.kind) {
        case D::EConst:
            return make(info, i, {constant(e.value)});
        case D::EIdent:
            return make(info, i, {Value(e.name)});
        case D::EVar:
            return make(info, i, {Value(e.name), ctype(e.type.get()), node(e.a)});
        case D::EParent:
        case D::EThrow:
        case D::EReturn:
            return make(info, i, {node(e.a)});
        case D::EBlock:
        case D::EArrayDecl:
            return make(info, i, {nodes(e.items)});
        case D::EField:
            return make(info, i, {node(e.a), Value(e.name)});
        case D::EBinop:
            return make(info, i, {Value(e.name), node(e.a), node(e.b)});
        case D::EUnop:
            return make(info, i, {Value(e.name), Value(e.flag), node(e.a)});
        case D::ECall:
            return make(info, i, {node(e.a), nodes(e.items)});
        case D::EIf:
        case D::ETernary:
            return make(info, i, {node(e.a), node(e.b), node(e.c)});
        case D::EWhile:
        case D::EDoWhile:
        case D::EArray:
            return make(info, i, {node(e.a), node(e.b)});
        case D::EFor:
            return make(info, i, {Value(e.name), node(e.a), node(e.b)});
        case D::EBreak:
        case D::EContinue:
            return make(info, i, {});
        case D::EFunction: {
            auto args = rt::make<rt::Array>();
            for (const ArgSpec& a : e.args) args->push(arg(a));
            return make(info, i,
                        {Value(args), node(e.a), e.name.empty() ? Value() : Value(e.name), ctype(e.type.get())});
        }
        case D::ENew:
            return make(info, i, {Value(e.name), nodes(e.items)});
        case D::ETry:
            return make(info, i, {node(e.a), Value(e.name), ctype(e.type.get()), node(e.b)});
        case D::EObject: {
            auto fields = rt::make<rt::Array>();
            for (const ObjectField& f : e.fields)
                fields->push(Value(rt::newRecord({{"name", Value(f.name)}, {"e", node(f.e)}})));
            return make(info, i, {Value(fields)});
        }
        case D::ESwitch: {
            auto cases = rt::make<rt::Array>();
            for (const SwitchCase& c : e.cases)
                cases->push(Value(rt::newRecord({{"values", nodes(c.values)}, {"expr", node(c.expr)}})));
            return make(info, i, {node(e.a), Value(cases), node(e.b)});
        }
        case D::EMeta:
            return make(info, i, {Value(e.name), e.flag ? nodes(e.items) : Value(), node(e.a)});
        case D::ECheckType:
            return make(info, i, {node(e.a), ctype(e.type.get())});
    }
    return Value();
}

namespace {

Value functionSpec(const FunctionSpec& f) {
    auto args = rt::make<rt::Array>();
    for (const ArgSpec& a : f.args) args->push(TreeValues::arg(a));
    return Value(rt::newRecord(
        {{"args", Value(args)}, {"expr", TreeValues::node(f.expr)}, {"ret", TreeValues::ctype(f.ret.get())}}));
}

Value fieldSpec(const FieldSpec& f) {
    Value kind;
    if (f.kind == FieldKind::KFunction) {
        kind = make(TreeValues::fieldKindEnum(), 0, {functionSpec(f.function)});
    } else {
        auto v = rt::newRecord({{"get", f.var.get ? Value(*f.var.get) : Value()},
                                {"set", f.var.set ? Value(*f.var.set) : Value()},
                                {"expr", TreeValues::node(f.var.expr)},
                                {"type", TreeValues::ctype(f.var.type.get())}});
        kind = make(TreeValues::fieldKindEnum(), 1, {Value(v)});
    }
    auto access = rt::make<rt::Array>();
    for (FieldAccess a : f.access) access->push(Value(TreeValues::fieldAccessEnum().simple(int32_t(a))));
    return Value(rt::newRecord(
        {{"name", Value(f.name)}, {"meta", TreeValues::metadata(f.meta)}, {"kind", kind}, {"access", Value(access)}}));
}

}  // namespace

Value TreeValues::moduleDecl(const ModuleDecl& d) {
    const rt::EnumInfo& info = moduleDeclEnum();
    switch (d.kind) {
        case ModuleDeclKind::DPackage:
            return make(info, 0, {texts(d.path)});
        case ModuleDeclKind::DImport:
            return make(info, 1, {texts(d.path), Value(d.everything)});
        case ModuleDeclKind::DClass: {
            const ClassSpec& c = *d.classDecl;
            auto fields = rt::make<rt::Array>();
            for (const auto& f : c.fields) fields->push(f ? fieldSpec(*f) : Value());
            return make(info, 2,
                        {Value(rt::newRecord({{"name", Value(c.name)},
                                              {"meta", metadata(c.meta)},
                                              {"isExtern", Value(c.isExtern)},
                                              {"params", Value(rt::newRecord())},
                                              {"extend", ctype(c.extend.get())},
                                              {"implement", types(c.implement)},
                                              {"isPrivate", Value(c.isPrivate)},
                                              {"fields", Value(fields)}}))});
        }
        case ModuleDeclKind::DTypedef: {
            const TypedefSpec& t = *d.typedefDecl;
            return make(info, 3,
                        {Value(rt::newRecord({{"name", Value(t.name)},
                                              {"meta", metadata(t.meta)},
                                              {"t", ctype(t.t.get())},
                                              {"params", Value(rt::newRecord())},
                                              {"isPrivate", Value(t.isPrivate)}}))});
        }
    }
    return Value();
}

// ---- values to C++ -----------------------------------------------------------------------------

ExprRef TreeValues::toNode(const Value& v) {
    if (v.isNull()) return nullptr;
    Expr* e = v.as<Expr>();
    if (!e) bad("an Expr", v);
    return ExprRef(e);
}

Const TreeValues::toConst(const Value& v) {
    const rt::EnumValue& e = enumOf(v, constEnum());
    const Value& x = argAt(e, 0);
    switch (e.index) {
        case 0:
            return Const::ofInt(x.asInt());
        case 1:
            return Const::ofFloat(x.asFloat());
        default:
            return Const::ofString(text(x));
    }
}

Token TreeValues::toToken(const Value& v) {
    const rt::EnumValue& e = enumOf(v, tokenEnum());
    auto kind = TokenKind(e.index);
    switch (kind) {
        case TokenKind::TConst:
            return Token(toConst(argAt(e, 0)));
        case TokenKind::TId:
        case TokenKind::TOp:
        case TokenKind::TMeta:
        case TokenKind::TPrepro:
            return Token(kind, text(argAt(e, 0)));
        default:
            return Token(kind);
    }
}

CTypeRef TreeValues::toCType(const Value& v) {
    if (v.isNull()) return nullptr;
    const rt::EnumValue& e = enumOf(v, ctypeEnum());
    switch (e.index) {
        case 0: {
            const Value& params = argAt(e, 1);
            return CType::path(toTexts(argAt(e, 0)),
                               params.isNull() ? std::nullopt : std::optional<std::vector<CTypeRef>>(toTypes(params)));
        }
        case 1:
            return CType::fun(toTypes(argAt(e, 0)), toCType(argAt(e, 1)));
        case 2: {
            std::vector<AnonField> fields;
            const Value& list = argAt(e, 0);
            if (!list.isArray()) bad("a list of fields", list);
            for (const Value& f : list.array()->items) {
                const rt::Record& r = recordOf(f, "a field record");
                fields.push_back(AnonField{text(r.get("name")), toCType(r.get("t")), nullptr});
            }
            return CType::anon(std::move(fields));
        }
        case 3:
            return CType::wrap(CTypeKind::CTParent, toCType(argAt(e, 0)));
        case 4:
            return CType::wrap(CTypeKind::CTOpt, toCType(argAt(e, 0)));
        default:
            return CType::named(text(argAt(e, 0)), toCType(argAt(e, 1)));
    }
}

ArgSpec TreeValues::toArg(const Value& v) {
    const rt::Record& r = recordOf(v, "an argument record");
    return ArgSpec{text(r.get("name")), r.get("opt").asBool(), toCType(r.get("t")), toNode(r.get("value"))};
}

ErrorDef TreeValues::toErrorDef(const Value& v) {
    const rt::EnumValue& e = enumOf(v, errorDefEnum());
    auto kind = ErrorKind(e.index);
    if (kind == ErrorKind::EInvalidChar) return ErrorDef::invalidChar(argAt(e, 0).asInt());
    return ErrorDef::of(kind, text(argAt(e, 0)));
}

ExprRef TreeValues::fromExprDef(const Value& def, const Expr* pos, int32_t pmin, int32_t pmax,
                                const std::string* origin, int32_t line) {
    const rt::EnumValue& d = enumOf(def, exprDefEnum());
    auto kind = D(d.index);
    ExprRef n =
        pos ? Tools::mk(kind, *pos) : rt::make<Expr>(kind, pmin, pmax, origin ? origin : internOrigin("xscript"), line);
    auto at = [&d](size_t i) -> const Value& { return argAt(d, i); };
    switch (kind) {
        case D::EConst:
            n->value = toConst(at(0));
            break;
        case D::EIdent:
            n->name = text(at(0));
            break;
        case D::EVar:
            n->name = text(at(0));
            n->type = toCType(at(1));
            n->a = toNode(at(2));
            break;
        case D::EParent:
        case D::EThrow:
            n->a = required(at(0));
            break;
        case D::EReturn:
            n->a = toNode(at(0));
            break;
        case D::EBlock:
        case D::EArrayDecl:
            n->items = toNodes(at(0));
            break;
        case D::EField:
            n->a = required(at(0));
            n->name = text(at(1));
            break;
        case D::EBinop:
            n->setOp(text(at(0)));
            n->a = required(at(1));
            n->b = required(at(2));
            break;
        case D::EUnop:
            n->setOp(text(at(0)));
            n->flag = at(1).asBool();
            n->a = required(at(2));
            break;
        case D::ECall:
            n->a = required(at(0));
            n->items = toNodes(at(1));
            break;
        case D::EIf:
            n->a = required(at(0));
            n->b = required(at(1));
            n->c = toNode(at(2));
            break;
        case D::ETernary:
            n->a = required(at(0));
            n->b = required(at(1));
            n->c = required(at(2));
            break;
        case D::EWhile:
        case D::EDoWhile:
        case D::EArray:
            n->a = required(at(0));
            n->b = required(at(1));
            break;
        case D::EFor:
            n->name = text(at(0));
            n->a = required(at(1));
            n->b = required(at(2));
            break;
        case D::EBreak:
        case D::EContinue:
            break;
        case D::EFunction: {
            const Value& args = at(0);
            if (!args.isArray()) bad("a list of arguments", args);
            for (const Value& a : args.array()->items) n->args.push_back(toArg(a));
            n->a = required(at(1));
            n->name = text(at(2));
            n->type = toCType(at(3));
            break;
        }
        case D::ENew:
            n->name = text(at(0));
            n->items = toNodes(at(1));
            break;
        case D::ETry:
            n->a = required(at(0));
            n->name = text(at(1));
            n->type = toCType(at(2));
            n->b = required(at(3));
            break;
        case D::EObject: {
            const Value& fields = at(0);
            if (!fields.isArray()) bad("a list of fields", fields);
            for (const Value& f : fields.array()->items) {
                const rt::Record& r = recordOf(f, "a field record");
                n->fields.push_back(ObjectField{text(r.get("name")), required(r.get("e"))});
            }
            break;
        }
        case D::ESwitch: {
            n->a = required(at(0));
            const Value& cases = at(1);
            if (!cases.isArray()) bad("a list of cases", cases);
            for (const Value& c : cases.array()->items) {
                const rt::Record& r = recordOf(c, "a case record");
                n->cases.push_back(SwitchCase{toNodes(r.get("values")), required(r.get("expr"))});
            }
            n->b = toNode(at(2));
            break;
        }
        case D::EMeta:
            n->name = text(at(0));
            n->flag = !at(1).isNull();
            if (n->flag) n->items = toNodes(at(1));
            n->a = required(at(2));
            break;
        case D::ECheckType:
            n->a = required(at(0));
            n->type = toCType(at(1));
            if (!n->type) bad("a CType", at(1));
            break;
    }
    if (treeHeight(n.get()) > Parser::kMaxHeight) rt::throwError(std::string("Invalid argument: ") + Parser::kTooDeep);
    return n;
}

const Expr* TreeValues::firstGap(const Expr* e) {
    if (!e) return nullptr;
    bool gap = false;
    switch (e->kind) {
        case D::EVar:
        case D::EReturn:
        case D::EConst:
        case D::EIdent:
        case D::EBreak:
        case D::EContinue:
        case D::EBlock:
        case D::EArrayDecl:
        case D::ENew:
        case D::EObject:
            break;
        case D::EIf:
        case D::ESwitch:
            gap = !e->a || (e->kind == D::EIf && !e->b);
            break;
        case D::ETernary:
            gap = !e->a || !e->b || !e->c;
            break;
        case D::EBinop:
        case D::EWhile:
        case D::EDoWhile:
        case D::EFor:
        case D::EArray:
        case D::ETry:
            gap = !e->a || !e->b;
            break;
        default:  // EParent, EField, EUnop, ECall, EFunction, EThrow, EMeta, ECheckType
            gap = !e->a;
            break;
    }
    for (const ExprRef& x : e->items) gap = gap || !x;
    for (const ObjectField& f : e->fields) gap = gap || !f.e;
    for (const SwitchCase& c : e->cases) {
        gap = gap || !c.expr;
        for (const ExprRef& x : c.values) gap = gap || !x;
    }
    if (gap) return e;
    const Expr* found = nullptr;
    Tools::iter(*e, [&found](const ExprRef& child) {
        if (!found) found = firstGap(child.get());
    });
    return found;
}

// ---- the node as scripts see it ----------------------------------------------------------------

RT_REGISTER_CLASS(Expr, "xscript.Expr", rt::Object) {
    b.rawField("e", [](Expr& e) { return TreeValues::exprDef(e); });
    b.field("pmin", &Expr::pmin);
    b.field("pmax", &Expr::pmax);
    b.rawField(
        "origin", [](Expr& e) { return Value(e.origin()); },
        [](Expr& e, const Value& v) { e.setOrigin(internOrigin(v.toString())); });
    b.field("line", &Expr::line);
    b.rawMethod("toString", [](Expr& e, rt::Args) { return Value(TreeValues::exprDef(e).toString()); });
}

}  // namespace xscript
