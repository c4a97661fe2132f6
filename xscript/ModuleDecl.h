// The declarations of an xscript module (package, import, class, type alias) and the records
// they carry. The parser builds them; nothing in the language runs them.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "xscript/Expr.h"

namespace xscript {

// Type parameters are refused, so this record is always empty.
struct TypeParams {};

enum class FieldAccess : uint8_t { APublic, APrivate, AInline, AOverride, AStatic, AMacro };
enum class FieldKind : uint8_t { KFunction, KVar };

struct FunctionSpec {
    std::vector<ArgSpec> args;
    ExprRef expr;
    CTypeRef ret;
};

struct VarSpec {
    std::optional<std::string> get;
    std::optional<std::string> set;
    ExprRef expr;
    CTypeRef type;
};

// One class field: KFunction uses `function`, KVar uses `var`.
struct FieldSpec {
    std::string name;
    Metadata meta;
    FieldKind kind = FieldKind::KVar;
    FunctionSpec function;
    VarSpec var;
    std::vector<FieldAccess> access;
};

struct ClassSpec {
    std::string name;
    Metadata meta;
    bool isExtern = false;
    TypeParams params;
    CTypeRef extend;
    std::vector<CTypeRef> implement;
    bool isPrivate = false;
    // Null where a field could not be read and errors were resumed.
    std::vector<std::shared_ptr<FieldSpec>> fields;
};

struct TypedefSpec {
    std::string name;
    Metadata meta;
    CTypeRef t;
    TypeParams params;
    bool isPrivate = false;
};

enum class ModuleDeclKind : uint8_t { DPackage, DImport, DClass, DTypedef };

// DPackage and DImport use `path` (and `everything` for "import a.*"); DClass `classDecl`;
// DTypedef `typedefDecl`.
struct ModuleDecl {
    ModuleDeclKind kind = ModuleDeclKind::DPackage;
    std::vector<std::string> path;
    bool everything = false;
    std::shared_ptr<ClassSpec> classDecl;
    std::shared_ptr<TypedefSpec> typedefDecl;
};

}  // namespace xscript
