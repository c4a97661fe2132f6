// Sort orders and the comparison functions the engine and the game pass to sorts, plus the
// stable sort they feed (equal keys keep their order).
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "runtime/ClassInfo.h"

namespace px {

class PxObject;

class PxSort : public rt::Object {
    RT_CLASS(PxSort)
public:
    static constexpr int32_t ASCENDING = -1;
    static constexpr int32_t DESCENDING = 1;

    // `order` when a < b, -order when a > b, else 0 (NaN included).
    static int32_t byValues(int32_t order, double a, double b) { return a < b ? order : a > b ? -order : 0; }
    static int32_t byY(int32_t order, const PxObject& a, const PxObject& b);

    // Stable: elements that compare 0 keep their relative order.
    template <class T, class Compare>
    static void sort(std::vector<T>& items, Compare compare) {
        std::stable_sort(items.begin(), items.end(), [&](const T& x, const T& y) { return compare(x, y) < 0; });
    }
};

}  // namespace px
