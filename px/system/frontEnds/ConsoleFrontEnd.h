// ConsoleFrontEnd: the debugger console's registry behind PxG::console. This program shows no
// console, so registering and removing names accept their arguments and do nothing; the two
// flags are kept for code that reads them. Made by PxG's static initialisation.
#pragma once

#include <string>

#include "runtime/ClassInfo.h"
#include "runtime/Value.h"

namespace px {

class ConsoleFrontEnd : public rt::Object {
    RT_CLASS(ConsoleFrontEnd)
public:
    bool autoPause = true;
    bool stepAfterCommand = true;

    void registerObject(const std::string& /*alias*/, const rt::Value& /*object*/) {}
    void registerFunction(const std::string& /*alias*/, const rt::Value& /*function*/) {}
    void registerClass(const rt::Value& /*cls*/) {}
    void registerEnum(const rt::Value& /*enumType*/) {}
    void removeObject(const rt::Value& /*object*/) {}
    void removeFunction(const rt::Value& /*function*/) {}
    void removeClass(const rt::Value& /*cls*/) {}
    void removeEnum(const rt::Value& /*enumType*/) {}
    void removeByAlias(const std::string& /*alias*/) {}
};

}  // namespace px
