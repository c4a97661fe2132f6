/*
 * Implements the larger operations of the list, record and map that scripts share, and describes
 * the three classes for lookup by name. Growing an array by index or length asks the memory budget
 * for any extra room first and then refreshes the array's charge. For cycle collection, traceRefs
 * reports the objects a container holds and dropRefs empties it. The lambdas at the end fill in
 * missing arguments and pass the work on to the C++ methods, so the same limits hold for scripts.
 */
#include "runtime/Containers.h"

#include <algorithm>
#include <atomic>

#include "runtime/ArrayMethods.h"
#include "runtime/Bind.h"

namespace rt {

// The counter hands out multiples of 2^32: the first list starts at 4294967296, the next at
// 8589934592, so the counts of two lists cannot meet until one has moved on 2^32 times. Relaxed
// order is enough, since only the uniqueness of the number matters.
uint64_t ValueList::firstChange() noexcept {
    // Lists may be made off the main thread (a background reader's JSON).
    // 0 is no list's count, so a reader can start from it.
    static std::atomic<uint64_t> next{uint64_t(1) << 32};
    return next.fetch_add(uint64_t(1) << 32, std::memory_order_relaxed);
}

void Array::set(int64_t i, Value v) {
    if (i < 0) return;
    if (size_t(i) >= items.size()) {
        // The limit applies to growth only: a list pushed past it can still be written at the
        // indexes it has. The highest index that may grow an array is 4194303, giving 4194304
        // elements.
        if (i >= kMaxIndexedLength)
            throwError("Array index out of range: " + std::to_string(i) + " (an index write grows an array to " +
                       std::to_string(kMaxIndexedLength) + " elements at most)");
        // Growing in place asks for room the way the list's own growth would take it.
        size_t want = std::max(size_t(i) + 1, 2 * items.capacity());
        // With capacity 8, index 8 asks for 8 more values (want is 16) and index 20 for 13 (want
        // is 21). Asking comes before the resize, while the list is still unchanged.
        if (size_t(i) >= items.capacity()) MemoryBudget::reserve((want - items.capacity()) * sizeof(Value));
        items.resize(size_t(i) + 1);
        memory.set(heldBytes());
    }
    items[size_t(i)] = std::move(v);
}

void Array::resize(int64_t length) {
    if (length < 0) throwError("Invalid argument: negative length " + std::to_string(length));
    size_t n = size_t(length);
    if (n > items.size()) {
        // This is a count, not an index, so the test with > allows the same 4194304 elements as
        // set does.
        if (length > kMaxIndexedLength)
            throwError("Array index out of range: " + std::to_string(length) + " (an array grows to " +
                       std::to_string(kMaxIndexedLength) + " elements at most this way)");
        if (n > items.capacity()) MemoryBudget::reserve((n - items.capacity()) * sizeof(Value));
    }
    items.resize(n);
    // The charge follows capacity, which a shrinking resize leaves alone, so shortening an array
    // does not lower it.
    memory.set(heldBytes());
}

namespace {
void visitValue(const Value& v, Object::TraceVisit visit, void* context) {
    if (const Object* o = v.object()) visit(o, context);
}
}  // namespace

void Array::traceRefs(TraceVisit visit, void* context) const {
    // One visit per slot: an object stored twice is visited twice, so visits match the references
    // held.
    for (const Value& v : items) visitValue(v, visit, context);
}

void Array::dropRefs() {
    std::vector<Value> held;
    held.swap(items);  // empty before the values go, in case their destructors look here
}

void Record::traceRefs(TraceVisit visit, void* context) const {
    for (const auto& [k, v] : fields_) visitValue(v, visit, context);
}

void Record::dropRefs() {
    OrderedMap<std::string, Value, StringHash, StringEq> held;
    std::swap(held, fields_);
}

void Map::traceRefs(TraceVisit visit, void* context) const {
    // The ordered map keeps each key twice, in its entry list and in its index.
    for (const auto& [k, v] : entries_) {
        visitValue(k, visit, context);
        visitValue(k, visit, context);
        visitValue(v, visit, context);
    }
}

void Map::dropRefs() {
    OrderedMap<Value, Value, ValueHash, ValueKeyEq> held;
    std::swap(held, entries_);
}

Value Array::pop() {
    if (items.empty()) return Value();
    Value v = std::move(items.back());
    items.pop_back();
    return v;
}

Value Array::shift() {
    if (items.empty()) return Value();
    Value v = std::move(items.front());
    items.erase(items.begin());
    return v;
}

void Array::insert(int64_t pos, Value v) {
    int64_t n = int64_t(items.size());
    // With 5 elements, -2 inserts at 3, -9 at 0, and 9 at 5, the end.
    if (pos < 0) pos = std::max<int64_t>(0, n + pos);
    if (pos > n) pos = n;
    items.insert(items.begin() + pos, std::move(v));
}

bool Array::remove(const Value& v) {
    int32_t i = indexOf(v);
    if (i < 0) return false;
    items.erase(items.begin() + i);
    return true;
}

int32_t Array::indexOf(const Value& v, int32_t from) const {
    // With 5 elements, -2 starts at 3 and -9 at 0; a start past the end finds nothing. The method
    // is const, so searching does not move the list's change count.
    if (from < 0) from = std::max<int32_t>(0, length() + from);
    for (size_t i = size_t(from); i < items.size(); ++i)
        if (items[i] == v) return int32_t(i);
    return -1;
}

std::vector<std::string> Record::keys() const {
    std::vector<std::string> k;
    k.reserve(fields_.size());
    for (auto& e : fields_) k.push_back(e.first);
    return k;
}

bool ValueKeyEq::operator()(const Value& a, const Value& b) const noexcept {
    // Enum values built apart but alike are one key. Keys that are equal here must also hash alike
    // through ValueHash, or lookups miss them.
    if (a.isEnumValue() && b.isEnumValue()) return a.enumValue()->sameAs(*b.enumValue());
    return a == b;
}

Ref<Array> newArray(std::initializer_list<Value> items) {
    return make<Array>(std::vector<Value>(items));
}

Ref<Record> newRecord(std::initializer_list<std::pair<std::string_view, Value>> fields) {
    auto r = make<Record>();
    for (auto& [k, v] : fields) r->set(k, v);
    return r;
}

// Scripts reach the containers' members by name like any class's.
static Value arrayGet(Array& a, Args args) {
    return a.get(args.empty() ? 0 : args[0].asInt());
}

const ClassInfo* Array::classInfo() const {
    static ClassInfo info("Array", &Object::staticClassInfo(), [](ClassInfo& ci) {
        ClassBuilder<Array> b(ci);
        b.rawField("length", [](Array& a) { return Value(a.length()); });
        b.rawMethod("push", [](Array& a, Args args) {
            for (auto& v : args) a.push(v);
            return Value(a.length());
        });
        b.rawMethod("pop", [](Array& a, Args) { return a.pop(); });
        b.rawMethod("shift", [](Array& a, Args) { return a.shift(); });
        b.rawMethod("unshift", [](Array& a, Args args) {
            a.unshift(args.empty() ? Value() : args[0]);
            return Value();
        });
        b.rawMethod("insert", [](Array& a, Args args) {
            a.insert(args.empty() ? 0 : args[0].asInt(), args.size() > 1 ? args[1] : Value());
            return Value();
        });
        // With no argument null is searched for, so the first null element is removed.
        b.rawMethod("remove", [](Array& a, Args args) { return Value(a.remove(args.empty() ? Value() : args[0])); });
        b.rawMethod("indexOf", [](Array& a, Args args) {
            return Value(a.indexOf(args.empty() ? Value() : args[0], args.size() > 1 ? args[1].asInt() : 0));
        });
        b.rawMethod("contains",
                    [](Array& a, Args args) { return Value(a.contains(args.empty() ? Value() : args[0])); });
        b.rawMethod("copy", [](Array& a, Args) {
            MemoryBudget::reserve(a.items.size() * sizeof(Value));
            return Value(a.copy());
        });
        b.rawMethod("join", [](Array& a, Args args) {
            return Value(joinValues(a.items, args.empty() ? std::string() : args[0].toString()));
        });
        b.rawMethod("get", arrayGet);
        b.rawMethod("resize", [](Array& a, Args args) {
            a.resize(args.empty() ? 0 : args[0].asInt());
            return Value();
        });
        ArrayMethods::describe(b);
    });
    return &info;
}

const ClassInfo* Record::classInfo() const {
    // With no description of its own the class offers only what Object describes; a record's
    // fields live in the instance, not in this table.
    static ClassInfo info("Record", &Object::staticClassInfo(), nullptr);
    return &info;
}

const ClassInfo* Map::classInfo() const {
    static ClassInfo info("Map", &Object::staticClassInfo(), [](ClassInfo& ci) {
        ClassBuilder<Map> b(ci);
        b.rawMethod("get", [](Map& m, Args a) { return m.get(a.empty() ? Value() : a[0]); });
        b.rawMethod("set", [](Map& m, Args a) {
            // A missing value is stored as null. get then answers null just as for an absent key,
            // and exists tells the two apart.
            m.set(a.empty() ? Value() : a[0], a.size() > 1 ? a[1] : Value());
            return Value();
        });
        b.rawMethod("exists", [](Map& m, Args a) { return Value(m.exists(a.empty() ? Value() : a[0])); });
        b.rawMethod("remove", [](Map& m, Args a) { return Value(m.remove(a.empty() ? Value() : a[0])); });
        b.rawMethod("clear", [](Map& m, Args) {
            m.clear();
            return Value();
        });
        b.rawMethod("keys", [](Map& m, Args) {
            // A new array with the keys as they are now, so a script can change the map while
            // walking it.
            auto arr = make<Array>();
            for (auto& e : m.entries()) arr->push(e.first);
            return Value(arr);
        });
    });
    return &info;
}

}  // namespace rt
