#pragma once

#include "runtime/Exception.h"
#include "xscript/Error.h"

namespace xscript::test {

template <class F>
std::string errorText(F&& f, int* pmin, int* pmax) {
    try {
        f();
    } catch (const rt::Exception& ex) {
        Error* e = Error::of(ex);
        if (!e) return std::string("other: ") + ex.what();
        if (pmin) *pmin = e->pmin;
        if (pmax) *pmax = e->pmax;
        return e->toString();
    }
    return "no error";
}

}  // namespace xscript::test
