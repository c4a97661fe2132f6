// PxPathSimplifier: how a path found on a grid is thinned before it is returned. An enum whose
// RAY_STEP, RAY_BOX and CUSTOM kinds carry arguments; NONE, LINE and RAY are shared values.
#pragma once

#include <functional>

#include "runtime/Containers.h"
#include "runtime/EnumInfo.h"

namespace px {

class PxTypedPathfinderData;

class PxPathSimplifier {
public:
    enum Index : int32_t { NONE_INDEX = 0, LINE_INDEX, RAY_INDEX, RAY_STEP_INDEX, RAY_BOX_INDEX, CUSTOM_INDEX };
    using Value = rt::Ref<rt::EnumValue>;
    // Gets the search record and the list of points; its result becomes the path.
    using Custom = std::function<rt::Ref<rt::Array>(PxTypedPathfinderData* data, rt::Ref<rt::Array> points)>;

    // "px.path.PxPathSimplifier"
    static const rt::EnumInfo& info();

    static const Value& NONE();
    static const Value& LINE();
    static const Value& RAY();
    static Value RAY_STEP(double resolution);
    static Value RAY_BOX(double width, double height);
    static Value CUSTOM(Custom fn);
};

}  // namespace px
