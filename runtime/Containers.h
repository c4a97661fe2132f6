// The runtime's shared containers: Array (a list of values), Record (an anonymous object with
// ordered, addable fields) and Map (string, int, object or enum keys). Held by Ref and shared
// by reference, as scripts expect; each is traced, so cycles among them are collected
// (runtime/Cycles.h).
#pragma once

#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/Cycles.h"
#include "runtime/OrderedMap.h"
#include "runtime/Value.h"

namespace rt {

class Array final : public Object {
public:
    Array() { setValueKind(Type::Array); }
    explicit Array(std::vector<Value> v) : items(std::move(v)) { setValueKind(Type::Array); }
    Array(const Array& o) : Object(o), items(o.items) {}
    const ClassInfo* classInfo() const override;
    const TraceLink* traceLink() const noexcept override { return &link_; }
    void traceRefs(TraceVisit visit, void* context) const override;
    void dropRefs() override;

    // An index write may grow an array up to this length and no further (64 MiB of values):
    // past it the write raises instead of asking for gigabytes. Lists grown one push at a
    // time are not bounded here.
    static constexpr int64_t kMaxIndexedLength = int64_t(1) << 22;

    std::vector<Value> items;

    int32_t length() const noexcept { return static_cast<int32_t>(items.size()); }
    // Reads outside the array give null.
    Value get(int64_t i) const { return i >= 0 && size_t(i) < items.size() ? items[size_t(i)] : Value(); }
    // Writes past the end grow the array with nulls; negative indexes are ignored. A write
    // that would grow the array past kMaxIndexedLength raises "Array index out of range".
    void set(int64_t i, Value v);
    void push(Value v) { items.push_back(std::move(v)); }
    Value pop();
    Value shift();
    void unshift(Value v) { items.insert(items.begin(), std::move(v)); }
    void insert(int64_t pos, Value v);
    // Removes the first element equal to v; true when one was found.
    bool remove(const Value& v);
    int32_t indexOf(const Value& v, int32_t from = 0) const;
    bool contains(const Value& v) const { return indexOf(v) >= 0; }
    Ref<Array> copy() const { return make<Array>(items); }

private:
    TraceLink link_{*this};
};

class Record final : public Object {
public:
    Record() { setValueKind(Type::Record); }
    Record(const Record& o) : Object(o), fields_(o.fields_) {}
    const ClassInfo* classInfo() const override;
    const TraceLink* traceLink() const noexcept override { return &link_; }
    void traceRefs(TraceVisit visit, void* context) const override;
    void dropRefs() override;

    // Null when the field is absent (a null field is present and holds null).
    Value* find(std::string_view name) { return fields_.find(name); }
    const Value* find(std::string_view name) const { return fields_.find(name); }
    bool has(std::string_view name) const { return fields_.contains(name); }
    Value get(std::string_view name) const {
        auto v = fields_.find(name);
        return v ? *v : Value();
    }
    // Sets a field, adding it at the end when it is new.
    void set(std::string_view name, Value v) { fields_.set(std::string(name), std::move(v)); }
    bool remove(std::string_view name) { return fields_.erase(name); }
    size_t size() const noexcept { return fields_.size(); }
    std::vector<std::string> keys() const;
    const auto& fields() const noexcept { return fields_.entries(); }
    void reserve(size_t n) { fields_.reserve(n); }

private:
    OrderedMap<std::string, Value, StringHash, StringEq> fields_;
    TraceLink link_{*this};
};

struct ValueHash {
    size_t operator()(const Value& v) const noexcept { return v.hash(); }
};
// Key equality of maps: strings by content, numbers by value, enum values by constructor and
// arguments, anything else by identity.
struct ValueKeyEq {
    bool operator()(const Value& a, const Value& b) const noexcept;
};

class Map final : public Object {
public:
    enum class KeyKind : uint8_t { String, Int, Object, Enum };
    explicit Map(KeyKind k = KeyKind::String) : keyKind(k) { setValueKind(Type::Map); }
    Map(const Map& o) : Object(o), keyKind(o.keyKind), entries_(o.entries_) {}
    const ClassInfo* classInfo() const override;
    const TraceLink* traceLink() const noexcept override { return &link_; }
    void traceRefs(TraceVisit visit, void* context) const override;
    void dropRefs() override;

    const KeyKind keyKind;

    Value get(const Value& key) const {
        auto v = entries_.find(key);
        return v ? *v : Value();
    }
    Value* find(const Value& key) { return entries_.find(key); }
    bool exists(const Value& key) const { return entries_.contains(key); }
    void set(const Value& key, Value v) { entries_.set(key, std::move(v)); }
    bool remove(const Value& key) { return entries_.erase(key); }
    void clear() { entries_.clear(); }
    size_t size() const noexcept { return entries_.size(); }
    const auto& entries() const noexcept { return entries_.entries(); }

private:
    OrderedMap<Value, Value, ValueHash, ValueKeyEq> entries_;
    TraceLink link_{*this};
};

// Shorthands for building values.
Ref<Array> newArray(std::initializer_list<Value> items = {});
Ref<Record> newRecord(std::initializer_list<std::pair<std::string_view, Value>> fields = {});

}  // namespace rt
