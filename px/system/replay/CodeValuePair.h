// CodeValuePair: one key of a keyboard replay record, its code and its InputState.
#pragma once

#include <cstdint>

#include "runtime/ClassInfo.h"
#include "runtime/Object.h"

namespace px {

class CodeValuePair : public rt::Object {
    RT_CLASS(CodeValuePair)
public:
    CodeValuePair(int32_t code = 0, int32_t value = 0) : code(code), value(value) {}
    int32_t code;
    int32_t value;
};

}  // namespace px
