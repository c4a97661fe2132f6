// The text of the error value a call raises, or "" when it raises none: tests compare the
// messages scripts would see.
#pragma once

#include <functional>
#include <string>

#include "runtime/Exception.h"

namespace testsupport {

inline std::string errorOf(const std::function<void()>& fn) {
    try {
        fn();
    } catch (const rt::Exception& e) {
        return e.value().toString();
    }
    return "";
}

}  // namespace testsupport
