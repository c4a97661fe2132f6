// XScript: the expression-script host the Lua scripts of a session share: one interpreter whose
// variables are preset with game classes, the game instance and setVar/getVar/removeVar over the
// session's `variables`. One parser serves the whole program.
#pragma once

#include <string>

#include "runtime/Containers.h"
#include "xscript/Interp.h"
#include "xscript/Parser.h"

namespace game {

class XScript : public rt::Object {
    RT_CLASS(XScript)
public:
    XScript();

    static xscript::Parser& parser();
    rt::Ref<xscript::Interp> interp;

    // Parses and runs the text; errors are thrown to the caller.
    rt::Value execute(const std::string& code);
    rt::Ref<rt::Map> get_variables() const { return interp->variables(); }
    // The text of an error thrown by `execute` ("xscript:2: Unknown variable: x", "Invalid break").
    static std::string errorText(const std::exception& error);
    // Whether the error is the interpreter's run out of steps or time.
    static bool ranTooLong(const std::exception& error);
};

}  // namespace game
