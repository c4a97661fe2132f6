// WatchFrontEnd: the debugger's watch list behind PxG::watch. This program shows no watch
// window, so every operation accepts its arguments and does nothing. Made by PxG's static
// initialisation.
#pragma once

#include <string>

#include "runtime/ClassInfo.h"
#include "runtime/Value.h"

namespace px {

class WatchFrontEnd : public rt::Object {
    RT_CLASS(WatchFrontEnd)
public:
    void add(const rt::Value& /*object*/, const std::string& /*field*/, const std::string& /*displayName*/ = {}) {}
    void remove(const rt::Value& /*object*/, const std::string& /*field*/) {}
    void addQuick(const std::string& /*name*/, const rt::Value& /*value*/) {}
    void removeQuick(const std::string& /*name*/) {}
    void addExpression(const std::string& /*expression*/, const std::string& /*displayName*/ = {}) {}
    void removeExpression(const std::string& /*displayName*/) {}
    void addFunction(const std::string& /*displayName*/, const rt::Value& /*function*/) {}
    void removeFunction(const std::string& /*displayName*/) {}
    void addMouse() {}
    void removeMouse() {}
};

}  // namespace px
