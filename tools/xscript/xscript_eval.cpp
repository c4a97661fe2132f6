// Evaluates an expression script and prints its value, or the error text.
//   xscript_eval -e "1 + 2"      evaluates the text
//   xscript_eval script.xs       evaluates the file
// Exit code 0 on success, 1 on a script error, 2 on bad usage or an unreadable file.
#include <cstdio>
#include <string>

#include "runtime/ClassInfo.h"
#include "runtime/Exception.h"
#include "runtime/Files.h"
#include "xscript/Interp.h"
#include "xscript/Parser.h"

int main(int argc, char** argv) {
    std::string source, origin;
    if (argc == 3 && std::string(argv[1]) == "-e") {
        source = argv[2];
        origin = "xscript";
    } else if (argc == 2 && argv[1][0] != '-') {
        origin = argv[1];
        try {
            source = rt::Files::readText(origin);
        } catch (const std::exception& ex) {
            std::fprintf(stderr, "%s\n", ex.what());
            return 2;
        }
    } else {
        std::fprintf(stderr, "usage: %s -e <expression> | %s <file>\n", argv[0], argv[0]);
        return 2;
    }
    try {
        xscript::Parser parser;
        auto interp = rt::make<xscript::Interp>();
        // The standard library under its plain names, as a host would bind it.
        for (const char* name : {"Math", "Std", "StringTools", "String"})
            interp->setVar(name, rt::Value::ofClass(rt::ClassInfo::find(name)));
        rt::Value result = interp->execute(parser.parseString(source, origin));
        std::printf("%s\n", result.toString().c_str());
        return 0;
    } catch (const rt::Exception& ex) {
        if (auto* err = xscript::Error::of(ex))
            std::fprintf(stderr, "%s\n", err->toString().c_str());
        else
            std::fprintf(stderr, "Uncaught: %s\n", ex.value().toString().c_str());
        return 1;
    } catch (const std::exception& ex) {
        std::fprintf(stderr, "Uncaught: %s\n", ex.what());
        return 1;
    }
}
