// XScript: expression scripts run from Lua.
#include "source/scripting/XScript.h"

#include "px/PxG.h"
#include "runtime/Bind.h"
#include "runtime/Exception.h"
#include "runtime/Path.h"
#include "source/scripting/ScriptSession.h"
#include "xscript/Error.h"
#include "xscript/Printer.h"

namespace game {

namespace {

// The classes texts find under their plain names, in this order; a class the game does not have
// binds null, like any unknown class name.
constexpr const char* kPresetClasses[][2] = {
    {"PxG", "px.PxG"},
    {"PxSprite", "px.PxSprite"},
    {"PxCamera", "px.PxCamera"},
    {"PxTimer", "px.util.PxTimer"},
    {"PxTween", "px.tweens.PxTween"},
    {"PxEase", "px.tweens.PxEase"},
    {"PlayState", "PlayState"},
    {"game", nullptr},
    {"Paths", "Paths"},
    {"Conductor", "Conductor"},
    {"ClientPrefs", "ClientPrefs"},
    {"Character", "Character"},
    {"Alphabet", "Alphabet"},
    {"CustomSubstate", "CustomSubstate"},
    {"PxRuntimeShader", "px.addons.display.PxRuntimeShader"},
    {"ShaderFilter", "openfl.filters.ShaderFilter"},
    {"StringTools", "StringTools"},
};

// Guards the index, so a function called with too few arguments reads the text "null" rather than
// past the end. `getVar()` therefore looks up a variable named "null".
std::string argText(rt::Args a, size_t i) {
    return i < a.size() ? a[i].toString() : std::string("null");
}

}  // namespace

xscript::Parser& XScript::parser() {
    // Held for the whole program: scripts reach it by name and may hold it too.
    static const rt::Ref<xscript::Parser> shared = rt::make<xscript::Parser>();
    return *shared;
}

XScript::XScript() : interp(rt::make<xscript::Interp>()) {
    for (auto& [name, className] : kPresetClasses) {
        if (!className) {
            // A null class name marks the entry that takes the session's state object instead of a
            // class. It is read once, when the host is built, and is null if there is no session
            // then.
            ScriptSession* session = ScriptSession::current();
            interp->setVar(name, session ? session->state() : rt::Value());
            continue;
        }
        interp->setVar(name, rt::resolveClass(className));
    }
    // These three functions ask for the current session's variables at each call and capture
    // nothing, so they hold no session alive and do not stay tied to the one they were made under.
    interp->setVar("setVar", rt::Value(rt::makeFunction(
                                 [](rt::Args a) {
                                     // Called with a name alone, this stores null under it.
                                     ScriptSession::currentVariables()->set(rt::Value(argText(a, 0)),
                                                             a.size() > 1 ? a[1] : rt::Value());
                                     return rt::Value();
                                 },
                                 "setVar")));
    interp->setVar("getVar",
                   rt::Value(rt::makeFunction(
                       [](rt::Args a) { return ScriptSession::currentVariables()->get(rt::Value(argText(a, 0))); }, "getVar")));
    interp->setVar(
        "removeVar",
        rt::Value(rt::makeFunction(
            [](rt::Args a) { return rt::Value(ScriptSession::currentVariables()->remove(rt::Value(argText(a, 0)))); }, "removeVar")));
}

rt::Value XScript::execute(const std::string& code) {
    xscript::Parser& p = parser();
    // The parser is shared, so its line count is set back for each text; otherwise an error could
    // be reported at a line counted on from an earlier one.
    p.line = 1;
    // Set on each run because scripts can reach the parser through the `parser` property and may
    // have changed it.
    p.allowTypes = true;
    // The whole text is parsed before any of it runs, so a syntax error throws without the script
    // having had partial effects.
    xscript::ExprRef tree = p.parseString(code);
    return interp->execute(tree);
}

std::string XScript::errorText(const std::exception& error) {
    // Goes from the most specific kind to the least: an interpreter error is formatted by the
    // printer, another runtime exception gives the text of its thrown value, and a plain C++
    // exception its `what()`.
    if (auto* ex = dynamic_cast<const rt::Exception*>(&error)) {
        if (auto* e = xscript::Error::of(*ex)) return xscript::Printer::errorToString(*e);
        return ex->value().toString();
    }
    return error.what();
}

bool XScript::ranTooLong(const std::exception& error) {
    auto* ex = dynamic_cast<const rt::Exception*>(&error);
    const xscript::Error* e = ex ? xscript::Error::of(*ex) : nullptr;
    // The kind alone is not enough, since custom errors may carry other texts; the text must also
    // equal `kTooLong`. Exceptions from outside the interpreter leave `e` null and answer false.
    return e && e->e.kind == xscript::ErrorKind::ECustom && e->e.text == xscript::Interp::kTooLong;
}

RT_REGISTER_CLASS(XScript, "XScript", rt::Object) {
    b.field("interp", &XScript::interp);
    b.method("execute", &XScript::execute);
    b.property("variables", &XScript::get_variables);
    b.staticProperty("parser", [] { return rt::Value(rt::Ref<xscript::Parser>(&XScript::parser())); });
}

}  // namespace game
