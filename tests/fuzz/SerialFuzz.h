// Shared by the serialiser fuzz targets: an enum the text can name ("fuzz.Shape"), with
// constructors of 0, 1 and 2 arguments, so enum values are read and written too.
#pragma once

#include "runtime/EnumInfo.h"

namespace fuzz {

inline const rt::EnumInfo& shapeEnum() {
    static const rt::EnumInfo e("fuzz.Shape", {{"Square", 0}, {"Circle", 1}, {"Pair", 2}});
    return e;
}
[[maybe_unused]] inline const rt::EnumInfo& shapeRegistrar = shapeEnum();

}  // namespace fuzz
