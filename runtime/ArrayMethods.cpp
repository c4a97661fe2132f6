/*
 * Implements the array operations scripts call by name and registers them together with the
 * iterator. The registered lambdas pick their arguments from an untyped list, reading a missing
 * one as null, and pass them to the static functions, which work directly on the items vector.
 * Splice, sort and reverse change the array they are called on, while concat, slice, map and
 * filter build a new one. Positions are widened to 64 bits before any arithmetic, so extreme
 * script values cannot overflow.
 */
#include "runtime/ArrayMethods.h"

#include <algorithm>

#include "runtime/Bind.h"
#include "runtime/Function.h"

namespace rt {

namespace {

Value arg(Args a, size_t i) {
    return i < a.size() ? a[i] : Value();
}

std::optional<int32_t> optInt(Args a, size_t i) {
    // Null counts as absent and not as 0, so slice(1, null) runs to the end of the array.
    if (i >= a.size() || a[i].isNull()) return std::nullopt;
    return a[i].asInt();
}

const Array& arrayArg(Args a, size_t i) {
    const Value& v = i < a.size() ? a[i] : Value();
    if (v.isNull()) throwError(kNullObjectReference);
    if (!v.isArray()) throwError("Invalid argument: expected an array, got " + v.toString());
    // The reference outlives the local v; it relies on the argument list still holding the array.
    return *v.array();
}

// -1, 0 or 1 for numbers by value and texts by bytes; everything else keeps its order.
int defaultOrder(const Value& x, const Value& y) {
    if (x.isNumber() && y.isNumber()) {
        double a = x.asFloat(), b = y.asFloat();
        // NaN ties with every number, since neither comparison holds.
        return a < b ? -1 : a > b ? 1 : 0;
    }
    if (x.isString() && y.isString()) {
        int c = x.asString().compare(y.asString());
        return c < 0 ? -1 : c > 0 ? 1 : 0;
    }
    return 0;
}

}  // namespace

Ref<Array> ArrayMethods::concat(const Array& a, const Array& b) {
    MemoryBudget::reserve((a.items.size() + b.items.size()) * sizeof(Value));
    auto r = make<Array>();
    r->items.reserve(a.items.size() + b.items.size());
    r->items.insert(r->items.end(), a.items.begin(), a.items.end());
    // Passing the same array twice works, because the inserts go into a separate one.
    r->items.insert(r->items.end(), b.items.begin(), b.items.end());
    return r;
}

Ref<Array> ArrayMethods::slice(const Array& a, int32_t pos, std::optional<int32_t> end) {
    int64_t n = a.length();
    // With 5 items, -2 becomes 3, -9 becomes 0 and 9 becomes 5.
    int64_t from = pos < 0 ? std::max<int64_t>(0, n + pos) : std::min<int64_t>(pos, n);
    int64_t to = end ? (*end < 0 ? std::max<int64_t>(0, n + *end) : std::min<int64_t>(*end, n)) : n;
    auto r = make<Array>();
    // Crossed bounds such as slice(3, 1) give an empty array.
    if (from < to) r->items.assign(a.items.begin() + from, a.items.begin() + to);
    return r;
}

Ref<Array> ArrayMethods::splice(Array& a, int32_t pos, int32_t len) {
    int64_t n = a.length();
    // A position past the end is not clamped here; the test below returns before it can become an
    // iterator.
    int64_t from = pos < 0 ? std::max<int64_t>(0, n + pos) : int64_t(pos);
    auto r = make<Array>();
    if (len <= 0 || from >= n) return r;
    // With 5 items, splice(-2, 10) starts at 3 and stops at 5, removing two.
    int64_t to = std::min<int64_t>(n, from + len);
    r->items.assign(a.items.begin() + from, a.items.begin() + to);
    a.items.erase(a.items.begin() + from, a.items.begin() + to);
    return r;
}

int32_t ArrayMethods::lastIndexOf(const Array& a, const Value& v, std::optional<int32_t> from) {
    int64_t n = a.length();
    // A negative start beyond the front stays negative, as does n - 1 for an empty array; the loop
    // is then skipped and the answer is -1.
    int64_t i = from ? (*from < 0 ? n + *from : std::min<int64_t>(*from, n - 1)) : n - 1;
    for (; i >= 0; --i)
        if (a.items[size_t(i)] == v) return int32_t(i);
    return -1;
}

void ArrayMethods::sort(Array& a, const Value& compare) {
    // A merge sort on a copy: whatever the comparison answers (inconsistent, throwing, changing
    // the array) every read stays inside the copy, which replaces the items only at the end.
    std::vector<Value> items = a.items;
    std::vector<Value> spare(items.size());
    Ref<Function> fn(compare.function());
    // A value that is neither null nor a function raises before anything is compared.
    if (!fn && !compare.isNull()) throwError(kNullFunctionPointer);
    auto after = [&](const Value& x, const Value& y) {
        if (!fn) return defaultOrder(x, y) > 0;
        Value pair[] = {x, y};
        return fn->call(Args(pair, 2)).asFloat() > 0;
    };
    // Merges sorted runs of doubling width: 5 items take passes of width 1, 2 and 4.
    for (size_t width = 1; width < items.size(); width *= 2) {
        for (size_t lo = 0; lo < items.size(); lo += 2 * width) {
            size_t mid = std::min(lo + width, items.size());
            size_t hi = std::min(lo + 2 * width, items.size());
            // On a tie the left run's item goes first, which keeps the sort stable. A last run
            // without a partner is copied across unchanged.
            size_t i = lo, j = mid, k = lo;
            while (i < mid && j < hi) spare[k++] = after(items[i], items[j]) ? items[j++] : items[i++];
            while (i < mid) spare[k++] = items[i++];
            while (j < hi) spare[k++] = items[j++];
        }
        // The merged pass is in spare, so the swap makes it the input of the next one.
        items.swap(spare);
    }
    // Changes the comparison made to the array during the sort are overwritten here.
    a.items = std::move(items);
}

Ref<Array> ArrayMethods::map(const Array& a, const Value& fn) {
    size_t n = a.items.size();
    MemoryBudget::reserve(n * sizeof(Value));
    auto r = make<Array>();
    r->items.reserve(n);
    // Two limits: n leaves out items the callback appends, and the current size stops the walk if
    // it removes some.
    for (size_t i = 0; i < n && i < a.items.size(); ++i) {
        // A copy, because a callback that changes the array could invalidate a reference into it.
        Value item = a.items[i];
        r->items.push_back(callValue(fn, Args(&item, 1)));
    }
    return r;
}

Ref<Array> ArrayMethods::filter(const Array& a, const Value& fn) {
    auto r = make<Array>();
    size_t n = a.items.size();
    for (size_t i = 0; i < n && i < a.items.size(); ++i) {
        Value item = a.items[i];
        // Keeps the very value that was tested, even if the callback has since replaced that slot.
        if (callValue(fn, Args(&item, 1)).asBool()) r->items.push_back(std::move(item));
    }
    return r;
}

void ArrayMethods::describe(ClassBuilder<Array>& b) {
    b.rawMethod("concat", [](Array& a, Args args) { return Value(concat(a, arrayArg(args, 0))); });
    b.rawMethod("slice", [](Array& a, Args args) { return Value(slice(a, arg(args, 0).asInt(), optInt(args, 1))); });
    b.rawMethod("splice",
                [](Array& a, Args args) { return Value(splice(a, arg(args, 0).asInt(), arg(args, 1).asInt())); });
    b.rawMethod("lastIndexOf",
                [](Array& a, Args args) { return Value(lastIndexOf(a, arg(args, 0), optInt(args, 1))); });
    b.rawMethod("reverse", [](Array& a, Args) {
        std::reverse(a.items.begin(), a.items.end());
        return Value();
    });
    b.rawMethod("sort", [](Array& a, Args args) {
        sort(a, arg(args, 0));
        return Value();
    });
    b.rawMethod("map", [](Array& a, Args args) { return Value(map(a, arg(args, 0))); });
    b.rawMethod("filter", [](Array& a, Args args) { return Value(filter(a, arg(args, 0))); });
    // The iterator holds a reference to this array, not a copy, and so keeps it alive.
    b.rawMethod("iterator", [](Array& a, Args) { return Value(make<ArrayIterator>(Ref<Array>(&a))); });
    b.rawMethod("toString", [](Array& a, Args) { return Value(Value(Ref<Array>(&a)).toString()); });
}

RT_REGISTER_CLASS(ArrayIterator, "ArrayIterator", Object) {
    b.method("hasNext", &ArrayIterator::hasNext);
    b.method("next", &ArrayIterator::next);
    // Scripts can also write the position; a negative one turns into a huge size_t in hasNext,
    // which then answers false.
    b.field("current", &ArrayIterator::current);
}

}  // namespace rt
