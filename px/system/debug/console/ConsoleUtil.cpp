/*
 * A typed command passes through parseCommand to the shared parser, and its tree through runExpr
 * to the shared interpreter. The register functions put names into that same interpreter, so a
 * later command can use them. ensureInterp stands in front of these paths and makes both objects
 * on first use. Nothing here catches errors, so those of parsing and evaluation reach the caller.
 * getFields and sortFields serve completion and touch neither object.
 */
#include "px/system/debug/console/ConsoleUtil.h"

#include <algorithm>

#include "px/PxG.h"
#include "px/system/debug/log/LogStyle.h"
#include "px/system/frontEnds/LogFrontEnd.h"
#include "px/util/PxStringUtil.h"
#include "runtime/Bind.h"
#include "runtime/EnumInfo.h"
#include "runtime/Path.h"

namespace px {

// Both are null until init and replaced by each further init; code that kept the earlier
// interpreter goes on with its old names.
rt::Ref<xscript::Parser> ConsoleUtil::parser;
rt::Ref<ConsoleUtil::Interp> ConsoleUtil::interp;

// ---- the console's interpreter

std::vector<std::string> ConsoleUtil::Interp::getGlobals() const {
    // The locals come first and the globals are appended without a check for duplicates.
    std::vector<std::string> names = localNames();
    const rt::Ref<rt::Map> globals = variables();
    for (const auto& entry : globals->entries()) names.push_back(entry.first.asString());
    return names;
}

rt::Ref<rt::Array> ConsoleUtil::Interp::toArray(const rt::Value& iterator) {
    auto out = rt::make<rt::Array>();
    while (rt::callMethod(iterator, "hasNext", {}).asBool()) out->items.push_back(rt::callMethod(iterator, "next", {}));
    return out;
}

rt::Value ConsoleUtil::Interp::get(const rt::Value& object, const std::string& field) {
    // Checked here so that the error names the field being reached.
    if (object.isNull()) error(xscript::ErrorDef::of(xscript::ErrorKind::EInvalidAccess, field));
    return rt::getField(object, field, rt::NullMode::Strict);
}

rt::Value ConsoleUtil::Interp::set(const rt::Value& object, const std::string& field, const rt::Value& value) {
    if (object.isNull()) error(xscript::ErrorDef::of(xscript::ErrorKind::EInvalidAccess, field));
    rt::setField(object, field, value, rt::NullMode::Strict);
    // The result is the value that was given, not one read back, so a setter that alters it does
    // not show in the assignment's result.
    return value;
}

// ---- commands

void ConsoleUtil::init() {
    parser = rt::make<xscript::Parser>();
    parser->allowJSON = true;
    parser->allowTypes = true;
    interp = rt::make<Interp>();
}

ConsoleUtil::Interp& ConsoleUtil::ensureInterp() {
    // If either one is missing both are made anew, which also drops the names registered so far.
    if (!parser || !interp) init();
    return *interp;
}

xscript::ExprRef ConsoleUtil::parseCommand(const std::string& command) {
    ensureInterp();
    // Only one: "a;;" keeps an empty statement, as typed.
    if (!command.empty() && command.back() == ';') return parser->parseString(command.substr(0, command.size() - 1));
    return parser->parseString(command);
}

rt::Value ConsoleUtil::runCommand(const std::string& command) {
    return runExpr(parseCommand(command));
}

rt::Value ConsoleUtil::runExpr(const xscript::ExprRef& expr) {
    return ensureInterp().evaluate(expr);
}

// ---- names

bool ConsoleUtil::isObjectValue(const rt::Value& value) {
    switch (value.type()) {
        case rt::Type::Instance:
        case rt::Type::Record:
        case rt::Type::Class:
        case rt::Type::Enum:
        case rt::Type::String:
        case rt::Type::Array:
        case rt::Type::Map:
            return true;
        default:
            return false;
    }
}

void ConsoleUtil::registerObject(const std::string& alias, const rt::Value& object) {
    // A value that is refused leaves the interpreter unmade and an earlier alias of that name in
    // place.
    if (object.isNull() || isObjectValue(object)) ensureInterp().setVar(alias, object);
}

void ConsoleUtil::registerFunction(const std::string& alias, const rt::Value& function) {
    // Functions need their own entry point, since isObjectValue turns them down.
    if (function.isFunction()) ensureInterp().setVar(alias, function);
}

void ConsoleUtil::removeByAlias(const std::string& alias) {
    ensureInterp().removeVar(alias);
}

// Works in three steps: collect the raw names by the kind of value, fold accessors into their
// properties, then sort. A number, a boolean or null gives an empty list.
std::vector<std::string> ConsoleUtil::getFields(const rt::Value& value) {
    std::vector<std::string> listed;
    // Enums and strings are handled before the general case, because isObjectValue accepts them
    // too and would send them to fieldNames.
    if (const rt::EnumInfo* e = value.enumType()) {
        for (const auto& c : e->constructors()) listed.push_back(c.name);
    } else if (value.isString()) {
        listed.push_back("length");
    } else if (isObjectValue(value)) {
        // Classes give their statics, records their own fields, other objects their class's
        // fields and methods.
        listed = rt::fieldNames(value);
        if (value.type() == rt::Type::Array || value.type() == rt::Type::Map) {
            // Lists and maps take their names from the class description, fields and then methods;
            // without one, the names from fieldNames stay.
            if (const rt::ClassInfo* ci = value.object()->classInfo()) {
                listed = ci->fieldNames();
                for (auto& m : ci->methodNames()) listed.push_back(m);
            }
        }
    }
    // Taken out before the loop, so this name is not offered for completion.
    if (auto it = std::find(listed.begin(), listed.end(), "__constructs__"); it != listed.end()) listed.erase(it);

    auto has = [](const std::vector<std::string>& list, const std::string& name) {
        return std::find(list.begin(), list.end(), name) != list.end();
    };
    std::vector<std::string> fields;
    for (const std::string& name : listed) {
        if (name.rfind("get_", 0) == 0 || name.rfind("set_", 0) == 0) {
            // An accessor stands for its property, which is offered once.
            std::string property = name.substr(4);
            // The names get_x, set_x, y give x, y: get_x adds x, and set_x finds it in `fields`.
            // If x is listed itself, both accessors are skipped and x comes from its own entry.
            // The prefix alone decides, so a plain method get_log is also offered as log.
            if (!has(listed, property) && !has(fields, property)) fields.push_back(std::move(property));
        } else {
            fields.push_back(name);
        }
    }
    return sortFields(fields);
}

// Splits the names into two groups, sorts each and joins them: _b, Zed, alpha, _a become alpha,
// Zed, _a, _b. Only an underscore in first place counts.
std::vector<std::string> ConsoleUtil::sortFields(const std::vector<std::string>& fields) {
    std::vector<std::string> plain;
    std::vector<std::string> underscored;
    for (const std::string& name : fields) (name.rfind('_', 0) == 0 ? underscored : plain).push_back(name);
    PxStringUtil::sortAlphabetically(plain);
    PxStringUtil::sortAlphabetically(underscored);
    plain.insert(plain.end(), underscored.begin(), underscored.end());
    return plain;
}

void ConsoleUtil::log(const rt::Value& value) {
    // Wrapping keeps a value that is itself a list as a single entry.
    PxG::get_log().advanced(rt::Value(rt::newArray({value})), LogStyle::CONSOLE);
}

// ---- registration

RT_REGISTER_CLASS(ConsoleUtil::Interp, "px.system.debug.console._ConsoleUtil.Interp", xscript::Interp) {
    b.emptyConstructor([] { return rt::Ref<rt::Object>(new ConsoleUtil::Interp()); });
    // Arguments given to the constructor are ignored.
    b.rawConstructor([](rt::Args) { return rt::Ref<rt::Object>(new ConsoleUtil::Interp()); });
    b.method("getGlobals", &ConsoleUtil::Interp::getGlobals);
    // A static function in C++, but bound as an instance method, so by name it is called on an
    // interpreter; that instance is not used.
    b.rawMethod("toArray", [](ConsoleUtil::Interp&, rt::Args a) {
        return rt::Value(ConsoleUtil::Interp::toArray(a.empty() ? rt::Value() : a[0]));
    });
}

RT_REGISTER_CLASS(ConsoleUtil, "px.system.debug.console.ConsoleUtil", rt::Object) {
    // Read through a function at each access, so after another init the new parser and interpreter
    // are seen.
    b.staticProperty("parser", [] { return rt::Value(ConsoleUtil::parser); });
    b.staticProperty("interp", [] { return rt::Value(ConsoleUtil::interp); });
    b.staticMethod("init", &ConsoleUtil::init);
    // A call without arguments parses the empty command; runCommand below does the same.
    b.rawStaticMethod("parseCommand", [](rt::Args a) {
        return rt::Value(ConsoleUtil::parseCommand(a.empty() ? std::string() : a[0].asString()));
    });
    b.rawStaticMethod("runCommand",
                      [](rt::Args a) { return ConsoleUtil::runCommand(a.empty() ? std::string() : a[0].asString()); });
    b.rawStaticMethod("runExpr", [](rt::Args a) {
        auto* e = a.empty() ? nullptr : dynamic_cast<xscript::Expr*>(a[0].object());
        return ConsoleUtil::runExpr(xscript::ExprRef(e));
    });
    b.staticMethod("registerObject", &ConsoleUtil::registerObject);
    b.staticMethod("registerFunction", &ConsoleUtil::registerFunction);
    b.staticMethod("removeByAlias", &ConsoleUtil::removeByAlias);
    b.staticMethod("getFields", &ConsoleUtil::getFields);
    b.staticMethod("sortFields", &ConsoleUtil::sortFields);
    b.staticMethod("log", &ConsoleUtil::log);
}

}  // namespace px
