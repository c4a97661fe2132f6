// PxVersion: the engine's version number and its text ("Px 5.4.1", with "@" and a short revision
// when one is set). PxG::VERSION holds the engine's own.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/ClassInfo.h"
#include "runtime/Object.h"

namespace px {

class PxVersion : public rt::Object {
    RT_CLASS(PxVersion)
public:
    static constexpr const char* ENGINE_NAME = "Px";
    // Revision appended to the text (its first 7 characters); empty: none.
    static std::string sha;

    PxVersion(int32_t major, int32_t minor, int32_t patch) : major(major), minor(minor), patch(patch) {}

    int32_t major;
    int32_t minor;
    int32_t patch;

    virtual std::string toString() const;
};

}  // namespace px
