// The list operations scripts call on arrays beyond the basic ones of Array itself: slicing,
// splicing, reversing, concatenating, sorting with a comparison function, map, filter, search
// from the end and an iterator. Callbacks may change the array they walk: each operation works
// on what the array held when it started, so a callback can neither break it nor make it run
// for ever.
#pragma once

#include <optional>

#include "runtime/ClassInfo.h"
#include "runtime/Containers.h"

namespace rt {

template <class C>
class ClassBuilder;

class ArrayMethods {
public:
    // Adds the members to the description of Array.
    static void describe(ClassBuilder<Array>& b);

    static Ref<Array> concat(const Array& a, const Array& b);
    // Items from `pos` up to `end` (excluded); negatives count from the end, absent end is the length.
    static Ref<Array> slice(const Array& a, int32_t pos, std::optional<int32_t> end = {});
    // Removes `len` items from `pos` (a negative pos counts from the end) and returns them.
    static Ref<Array> splice(Array& a, int32_t pos, int32_t len);
    // The last index at or before `from` (default: the last item) of an equal item, or -1.
    static int32_t lastIndexOf(const Array& a, const Value& v, std::optional<int32_t> from = {});
    // Stable sort: `compare(x, y)` above 0 puts y before x. A null `compare` orders numbers by
    // value and texts by their bytes. The array gets the result only when every call succeeded.
    static void sort(Array& a, const Value& compare);
    static Ref<Array> map(const Array& a, const Value& fn);
    static Ref<Array> filter(const Array& a, const Value& fn);
};

// Walks an array by index; it sees items added while it walks.
class ArrayIterator final : public Object {
    RT_CLASS(ArrayIterator)
public:
    explicit ArrayIterator(Ref<Array> a) : array(std::move(a)) {}
    bool hasNext() const { return array && size_t(current) < array->items.size(); }
    Value next() { return array ? array->get(current++) : Value(); }
    Ref<Array> array;
    int32_t current = 0;
};

}  // namespace rt
