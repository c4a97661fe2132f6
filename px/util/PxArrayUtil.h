// Static helpers over arrays: shrinking and clearing in place, unordered O(1) removal, swaps,
// comparison, flattening, and null-tolerant push and search. Element equality is the value's
// own (identity for Refs); the forms over rt::Array use the run time's value equality.
// Arrays are changed in place so other holders of them see the change.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "runtime/ClassInfo.h"
#include "runtime/Containers.h"

namespace px {

class PxArrayUtil : public rt::Object {
    RT_CLASS(PxArrayUtil)
public:
    // Pops down to the length; never grows; a negative length changes nothing.
    template <class T, class A = std::allocator<T>>
    static std::vector<T, A>& setLength(std::vector<T, A>& a, int32_t newLength) {
        if (newLength < 0 || size_t(newLength) >= a.size()) return a;
        while (a.size() > size_t(newLength)) a.pop_back();
        return a;
    }
    template <class T, class A = std::allocator<T>>
    static std::vector<T, A>& clearArray(std::vector<T, A>& a) {
        while (!a.empty()) a.pop_back();
        return a;
    }
    // Empties the array (null gives null); recursive also empties nested arrays.
    static rt::Array* clearArray(rt::Array* a, bool recursive = false);

    // Removes the first equal element by moving the last one into its place.
    template <class T, class U, class A = std::allocator<T>>
    static std::vector<T, A>& fastSplice(std::vector<T, A>& a, const U& element) {
        auto it = std::find(a.begin(), a.end(), element);
        if (it != a.end()) swapAndPop(a, int32_t(it - a.begin()));
        return a;
    }
    template <class T, class A = std::allocator<T>>
    static std::vector<T, A>& swapAndPop(std::vector<T, A>& a, int32_t index) {
        a[size_t(index)] = std::move(a.back());
        a.pop_back();
        return a;
    }
    template <class T, class A = std::allocator<T>>
    static std::vector<T, A>& swapByIndex(std::vector<T, A>& a, int32_t i, int32_t j) {
        std::swap(a[size_t(i)], a[size_t(j)]);
        return a;
    }
    template <class T, class A = std::allocator<T>>
    static std::vector<T, A>& safeSwapByIndex(std::vector<T, A>& a, int32_t i, int32_t j) {
        if (inRange(a, i) && inRange(a, j)) swapByIndex(a, i, j);
        return a;
    }
    template <class T, class U, class A = std::allocator<T>>
    static std::vector<T, A>& swap(std::vector<T, A>& a, const U& x, const U& y) {
        return swapByIndex(a, indexOf(a, x), indexOf(a, y));
    }
    template <class T, class U, class A = std::allocator<T>>
    static std::vector<T, A>& safeSwap(std::vector<T, A>& a, const U& x, const U& y) {
        return safeSwapByIndex(a, indexOf(a, x), indexOf(a, y));
    }
    // Both null is equal; one null is not.
    template <class T, class A = std::allocator<T>>
    static bool equals(const std::vector<T, A>* a, const std::vector<T, A>* b) {
        if (!a || !b) return a == b;
        return *a == *b;
    }
    static std::vector<int32_t> flatten2DArray(const std::vector<std::vector<int32_t>>& rows);
    template <class T, class A = std::allocator<T>>
    static T last(const std::vector<T, A>& a) {
        return a.empty() ? T{} : a.back();
    }
    template <class T, class U, class A = std::allocator<T>>
    static bool contains(const std::vector<T, A>& a, const U& element) {
        return std::find(a.begin(), a.end(), element) != a.end();
    }
    template <class T, class U, class A = std::allocator<T>>
    static bool safeContains(const std::vector<T, A>* a, const U& element) {
        return a && contains(*a, element);
    }
    // A null array becomes a new one, which is returned.
    static rt::Ref<rt::Array> safePush(rt::Ref<rt::Array> a, const rt::Value& element);

private:
    template <class T, class A = std::allocator<T>>
    static bool inRange(const std::vector<T, A>& a, int32_t i) {
        return i >= 0 && size_t(i) < a.size();
    }
    template <class T, class U, class A = std::allocator<T>>
    static int32_t indexOf(const std::vector<T, A>& a, const U& element) {
        auto it = std::find(a.begin(), a.end(), element);
        return it == a.end() ? -1 : int32_t(it - a.begin());
    }
};

}  // namespace px
