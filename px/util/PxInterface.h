// Registers an engine interface by its dotted name so scripts and the registry can test a value
// for it. An object implements a C++ interface when it derives from it.
#pragma once

#include "runtime/ClassInfo.h"

// In the interface's .cpp, inside namespace px: defines `Interface::interfaceInfo()` (declared in
// the interface) and registers it at start-up. `superInfo` is the interface it extends, or nullptr.
#define PX_REGISTER_INTERFACE(Iface, dottedName, superInfo)                                    \
    const ::rt::ClassInfo& Iface::interfaceInfo() {                                            \
        static ::rt::ClassInfo info(                                                           \
            ::rt::ClassInfo::Interface{}, dottedName, superInfo,                               \
            +[](const ::rt::Object& o) { return dynamic_cast<const Iface*>(&o) != nullptr; }); \
        return info;                                                                           \
    }                                                                                          \
    [[maybe_unused]] static const ::rt::ClassInfo& RT_CONCAT(px_interface_, __COUNTER__) = Iface::interfaceInfo()
