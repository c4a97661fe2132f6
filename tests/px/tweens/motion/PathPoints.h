// Test helper: a list of points for the path motions from (x, y) pairs.
#pragma once

#include <initializer_list>
#include <utility>
#include <vector>

#include "px/math/PxPoint.h"

namespace pxtest {

inline std::vector<rt::Ref<px::PxPoint>> pts(std::initializer_list<std::pair<double, double>> xy) {
    std::vector<rt::Ref<px::PxPoint>> out;
    for (auto [x, y] : xy) out.push_back(rt::make<px::PxPoint>(x, y));
    return out;
}

}  // namespace pxtest
