// The state of a save slot: EMPTY (unbound), BOUND(name, path) or ERROR(message). An enum with
// arguments, registered as "px.util.PxSaveStatus"; values are rt::EnumValue.
#pragma once

#include <string>

#include "runtime/EnumInfo.h"
#include "runtime/Value.h"

namespace px {

class PxSaveStatus {
public:
    enum Index : int32_t { EMPTY_INDEX = 0, BOUND_INDEX = 1, ERROR_INDEX = 2 };

    static const rt::EnumInfo& info();
    // One shared value.
    static rt::Value EMPTY();
    // `path` is null when the slot was bound without one.
    static rt::Value BOUND(const std::string& name, const rt::Value& path);
    static rt::Value ERROR(const std::string& message);

    // The constructor index of a status value (-1 for anything else).
    static int32_t indexOf(const rt::Value& status);
};

}  // namespace px
