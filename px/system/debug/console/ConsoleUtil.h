// ConsoleUtil: the debugger console's command back end. It owns one expression parser and one
// interpreter (statics, made by init), turns a typed command into a tree and evaluates it,
// keeps the names commands may use (aliases of objects and functions, as the interpreter's
// globals), lists the fields of a value for completion and writes console output to the log.
// The interpreter is never reset between commands, so a command's declarations stay for the
// next one. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "runtime/ClassInfo.h"
#include "runtime/Containers.h"
#include "runtime/Value.h"
#include "xscript/Interp.h"
#include "xscript/Parser.h"

namespace px {

class ConsoleUtil : public rt::Object {
    RT_CLASS(ConsoleUtil)
public:
    // The console's interpreter: lists every name in scope and reaches fields through their
    // property accessors.
    class Interp : public xscript::Interp {
        RT_CLASS(Interp)
    public:
        // The locals' names, then the globals' (aliases and presets); a name in both is listed twice.
        std::vector<std::string> getGlobals() const;
        // Calls the iterator's "hasNext" and "next" by name until it has no more values.
        static rt::Ref<rt::Array> toArray(const rt::Value& iterator);

        // A field of an absent object raises EInvalidAccess naming the field at the node being
        // evaluated; otherwise the field is read (through its getter) or written (through its setter).
        rt::Value get(const rt::Value& object, const std::string& field) override;
        rt::Value set(const rt::Value& object, const std::string& field, const rt::Value& value) override;
    };

    static rt::Ref<xscript::Parser> parser;
    static rt::Ref<Interp> interp;

    // Makes a fresh parser (JSON and type annotations allowed) and interpreter; earlier aliases
    // are lost. The other operations run it themselves when it has not run yet.
    static void init();

    // The tree of a command, without one final ";". Syntax errors come out as xscript errors.
    static xscript::ExprRef parseCommand(const std::string& command);
    // parseCommand, then runExpr.
    static rt::Value runCommand(const std::string& command);
    // The value of a tree, in the scope earlier commands left.
    static rt::Value runExpr(const xscript::ExprRef& expr);

    // Binds the alias to an object value (an instance, record, type, text or list) or to null;
    // numbers, booleans, functions and enum values are ignored.
    static void registerObject(const std::string& alias, const rt::Value& object);
    // Binds the alias to a function value; anything else is ignored.
    static void registerFunction(const std::string& alias, const rt::Value& function);
    static void removeByAlias(const std::string& alias);

    // The names completion offers after "value.": a type's statics or an object's fields and
    // methods, accessor pairs get_x/set_x shown once as x, sorted by sortFields.
    static std::vector<std::string> getFields(const rt::Value& value);
    // Case-insensitive alphabetical, names starting with "_" after all others; a new list.
    static std::vector<std::string> sortFields(const std::vector<std::string>& fields);

    // The value, as a one-element list, to the engine log in the console style.
    static void log(const rt::Value& value);

private:
    static Interp& ensureInterp();
    static bool isObjectValue(const rt::Value& value);
};

}  // namespace px
