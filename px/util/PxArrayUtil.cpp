// Array helpers: the untyped forms and their registration.
#include "px/util/PxArrayUtil.h"

#include "runtime/Bind.h"

namespace px {

rt::Array* PxArrayUtil::clearArray(rt::Array* a, bool recursive) {
    if (!a) return nullptr;
    // Popped elements are released as the loop runs, and one of them may hold the last other
    // reference to this array.
    rt::Ref<rt::Array> keep(a);
    while (!a->items.empty()) {
        // Popping before descending is what ends cycles. With a = [b] and b = [a], b leaves a
        // first; clearing b then pops a, and clearing a again finds it empty and returns.
        rt::Value v = a->pop();
        if (recursive) {
            // A nested array that holds itself (or an ancestor) is already being emptied.
            if (rt::Array* inner = v.array(); inner && inner != a) clearArray(inner, true);
        }
    }
    return a;
}

std::vector<int32_t> PxArrayUtil::flatten2DArray(const std::vector<std::vector<int32_t>>& rows) {
    std::vector<int32_t> out;
    for (const auto& row : rows) out.insert(out.end(), row.begin(), row.end());
    return out;
}

// Callers must go on with the returned reference: a null argument is replaced only in this
// function's own copy.
rt::Ref<rt::Array> PxArrayUtil::safePush(rt::Ref<rt::Array> a, const rt::Value& element) {
    if (!a) a = rt::make<rt::Array>();
    a->push(element);
    return a;
}

namespace {

// Argument i as an array. A missing argument and one that is no array raise the same null error,
// so code after a call to arr(a) may index a[0] freely.
rt::Array& arr(rt::Args a, size_t i = 0) {
    rt::Array* p = i < a.size() ? a[i].array() : nullptr;
    if (!p) rt::throwError(rt::kNullObjectReference);
    return *p;
}
// A missing argument reads as a default Value, so the functions below need not check the argument
// count.
rt::Value at(rt::Args a, size_t i) {
    return i < a.size() ? a[i] : rt::Value();
}
// The values to read (counted as no change of the array) or to change.
const std::vector<rt::Value>& readValues(const rt::Array& a) {
    return a.items.vector();
}
std::vector<rt::Value>& values(rt::Array& a) {
    return a.items.vector();
}

}  // namespace

// The templates cannot be bound as they stand, so each name gets a function that works on the
// array's own vector of Values. Those that change an array return a[0], the very array the script
// passed.
RT_REGISTER_CLASS(PxArrayUtil, "px.util.PxArrayUtil", rt::Object) {
    auto setLength = [](rt::Args a) {
        PxArrayUtil::setLength(values(arr(a)), at(a, 1).asInt());
        return a[0];
    };
    // Suffixed names share one function, as the elements are Values whatever the suffix says.
    for (const char* n : {"setLength", "setLength_Int", "setLength_cacheValue_T"}) b.rawStaticMethod(n, setLength);
    b.rawStaticMethod("clearArray", [](rt::Args a) {
        rt::Array* p = at(a, 0).array();
        // Null is let through here, unlike the forms that go through arr and raise.
        if (!p) return rt::Value();
        PxArrayUtil::clearArray(p, at(a, 1).asBool());
        return a[0];
    });
    auto fastSplice = [](rt::Args a) {
        // Order is not kept: removing 2 from [1, 2, 3, 4] gives [1, 4, 3]. An element that is not
        // found leaves the array as it was.
        PxArrayUtil::fastSplice(values(arr(a)), at(a, 1));
        return a[0];
    };
    for (const char* n : {"fastSplice", "fastSplice_px_tweens_PxTween", "fastSplice_px_util_PxTimer"}) {
        b.rawStaticMethod(n, fastSplice);
    }
    auto swapAndPop = [](rt::Args a) {
        rt::Array& x = arr(a);
        int32_t i = at(a, 1).asInt();
        // The template indexes without a check. An empty array has length 0, so this refuses every
        // index and back() is never reached on it.
        if (i < 0 || i >= x.length()) rt::throwError("Index out of bounds");
        PxArrayUtil::swapAndPop(values(x), i);
        return a[0];
    };
    for (const char* n : {"swapAndPop", "swapAndPop_fastSplice_T"}) b.rawStaticMethod(n, swapAndPop);
    // By name the unchecked swaps still refuse positions outside the array rather than corrupt memory.
    b.rawStaticMethod("swapByIndex", [](rt::Args a) {
        rt::Array& x = arr(a);
        int32_t i = at(a, 1).asInt(), j = at(a, 2).asInt();
        if (i < 0 || j < 0 || i >= x.length() || j >= x.length()) rt::throwError("Index out of bounds");
        PxArrayUtil::swapByIndex(values(x), i, j);
        return a[0];
    });
    b.rawStaticMethod("safeSwapByIndex", [](rt::Args a) {
        PxArrayUtil::safeSwapByIndex(values(arr(a)), at(a, 1).asInt(), at(a, 2).asInt());
        return a[0];
    });
    b.rawStaticMethod("swap", [](rt::Args a) {
        rt::Array& x = arr(a);
        // Positions are looked up here rather than by the template's swap, which would pass a -1
        // for a missing element straight on as an index. With duplicates the first match is the
        // one moved.
        int32_t i = x.indexOf(at(a, 1)), j = x.indexOf(at(a, 2));
        if (i < 0 || j < 0) rt::throwError("Index out of bounds");
        PxArrayUtil::swapByIndex(values(x), i, j);
        return a[0];
    });
    b.rawStaticMethod("safeSwap", [](rt::Args a) {
        PxArrayUtil::safeSwap(values(arr(a)), at(a, 1), at(a, 2));
        return a[0];
    });
    b.rawStaticMethod("equals", [](rt::Args a) {
        rt::Array *x = at(a, 0).array(), *y = at(a, 1).array();
        // Anything that is not an array counts as null here, so two such arguments compare equal.
        return rt::Value(PxArrayUtil::equals(x ? &readValues(*x) : nullptr, y ? &readValues(*y) : nullptr));
    });
    auto flatten = [](rt::Args a) {
        auto rows = rt::fromValue<std::vector<std::vector<int32_t>>>(at(a, 0));
        return rt::toValue(PxArrayUtil::flatten2DArray(rows));
    };
    for (const char* n : {"flatten2DArray", "flatten2DArray_Int"}) b.rawStaticMethod(n, flatten);
    b.rawStaticMethod("last", [](rt::Args a) {
        rt::Array* x = at(a, 0).array();
        return x ? PxArrayUtil::last(readValues(*x)) : rt::Value();
    });
    // Raises when the first argument is no array; safeContains answers false instead.
    b.rawStaticMethod("contains",
                      [](rt::Args a) { return rt::Value(PxArrayUtil::contains(readValues(arr(a)), at(a, 1))); });
    b.rawStaticMethod("safeContains", [](rt::Args a) {
        rt::Array* x = at(a, 0).array();
        return rt::Value(PxArrayUtil::safeContains(x ? &readValues(*x) : nullptr, at(a, 1)));
    });
    b.rawStaticMethod("safePush", [](rt::Args a) {
        return rt::Value(PxArrayUtil::safePush(rt::Ref<rt::Array>(at(a, 0).array()), at(a, 1)));
    });
}

}  // namespace px
