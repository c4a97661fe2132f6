// Tables of script texts and the values they give, each run on a fresh interpreter that knows the
// names a test binds.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "runtime/Exception.h"
#include "xscript/Interp.h"
#include "xscript/Parser.h"

namespace xstest {

struct Case {
    const char* code;
    const char* result;
};

// The value of `code` as the runtime shows it, or "error: <text>"; `bind` sets the interpreter's
// names first.
inline std::string runScript(const std::string& code, const std::function<void(xscript::Interp&)>& bind) {
    auto interp = rt::make<xscript::Interp>();
    bind(*interp);
    try {
        xscript::Parser p;
        return interp->execute(p.parseString(code)).toString();
    } catch (const rt::Exception& ex) {
        return std::string("error: ") + ex.what();
    }
}

template <size_t N>
void checkCases(const Case (&cases)[N], const std::function<void(xscript::Interp&)>& bind) {
    for (const Case& c : cases) EXPECT_EQ(runScript(c.code, bind), c.result) << c.code;
}

}  // namespace xstest
