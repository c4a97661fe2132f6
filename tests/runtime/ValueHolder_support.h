// A registered instance holding one value, for tests of what holds what: the runtime sees it as
// any engine object (it cannot list what the instance holds).
#pragma once

#include "runtime/ClassInfo.h"
#include "runtime/Value.h"

namespace runtimetest {

class ValueHolder : public rt::Object {
    RT_CLASS(ValueHolder)
public:
    rt::Value held;
};

}  // namespace runtimetest
