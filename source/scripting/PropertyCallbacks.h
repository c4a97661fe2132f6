// PropertyCallbacks: the callbacks that read and write the game's objects by object path
// (getProperty, setProperty, the group, class and draw-order ones), over TavrinLua's path steps.
// Classes and fields are reached only through the class registry: what is not registered reads
// as null and cannot be written.
#pragma once

#include <string>

#include "runtime/Value.h"

namespace game {

class TavrinLua;

class PropertyCallbacks {
public:
    static void add(TavrinLua& host);

    // The path read and write of getProperty and setProperty.
    static rt::Value getProperty(const std::string& path);
    static void setProperty(const std::string& path, const rt::Value& value);
    // The object a path names, when it is a basic game object (PxBasic); else null.
    static rt::Value objectFromPath(const std::string& path);
};

}  // namespace game
