// The runtime's shared containers: Array (a list of values), Record (an anonymous object with
// ordered, addable fields) and Map (string, int, object or enum keys). Held by Ref and shared
// by reference, as scripts expect; each is traced, so cycles among them are collected
// (runtime/Cycles.h). ValueList is the Array's storage: a vector of values that counts the
// chances it gave anyone to change it.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/Cycles.h"
#include "runtime/OrderedMap.h"
#include "runtime/Value.h"

namespace rt {

// The values of an Array: a std::vector of values whose every way to change it (a write through
// a mutable element, iterator or reference, an insertion, an erase, an assignment) first moves
// changes() on. Reads through a const list move nothing. An owner that keeps something derived
// from a list it shares with scripts (a group's index of its member slots, an animation's frame
// read from its frame list) compares changes() with what it saw then to learn that someone else
// may have changed the list, without every writer knowing about it. The count is conservative: a
// mutable read counts too.
//
// Each list starts counting at a value of its own (a fresh range of 2^32 per list), so one
// reading of changes() tells one state of one list from any other list's, even a later list
// made at the same address.
class ValueList {
public:
    using Vector = std::vector<Value>;
    using value_type = Value;
    using size_type = size_t;
    using difference_type = ptrdiff_t;
    using reference = Value&;
    using const_reference = const Value&;
    using iterator = Vector::iterator;
    using const_iterator = Vector::const_iterator;
    using reverse_iterator = Vector::reverse_iterator;
    using const_reverse_iterator = Vector::const_reverse_iterator;

    ValueList() = default;
    ValueList(Vector v) : v_(std::move(v)) {}
    ValueList(std::initializer_list<Value> v) : v_(v) {}
    explicit ValueList(size_t n, const Value& v = Value()) : v_(n, v) {}
    template <class It>
    ValueList(It first, It last) : v_(first, last) {}
    // A copy is a list of its own.
    ValueList(const ValueList& o) : v_(o.v_) {}
    ValueList(ValueList&& o) noexcept : v_(std::move(o.v_)) { ++o.changes_; }
    ValueList& operator=(const ValueList& o) { return assignVector(o.v_); }
    ValueList& operator=(ValueList&& o) noexcept {
        ++o.changes_;
        return assignVector(std::move(o.v_));
    }
    ValueList& operator=(const Vector& v) { return assignVector(v); }
    ValueList& operator=(Vector&& v) { return assignVector(std::move(v)); }
    ValueList& operator=(std::initializer_list<Value> v) { return assignVector(Vector(v)); }

    // How many times the list was offered for change.
    uint64_t changes() const noexcept { return changes_; }

    // ---- reads
    size_t size() const noexcept { return v_.size(); }
    bool empty() const noexcept { return v_.empty(); }
    size_t capacity() const noexcept { return v_.capacity(); }
    size_t max_size() const noexcept { return v_.max_size(); }
    const Value& operator[](size_t i) const { return v_[i]; }
    const Value& at(size_t i) const { return v_.at(i); }
    const Value& front() const { return v_.front(); }
    const Value& back() const { return v_.back(); }
    const Value* data() const noexcept { return v_.data(); }
    const_iterator begin() const noexcept { return v_.begin(); }
    const_iterator end() const noexcept { return v_.end(); }
    const_iterator cbegin() const noexcept { return v_.cbegin(); }
    const_iterator cend() const noexcept { return v_.cend(); }
    const_reverse_iterator rbegin() const noexcept { return v_.rbegin(); }
    const_reverse_iterator rend() const noexcept { return v_.rend(); }
    const Vector& vector() const noexcept { return v_; }
    operator const Vector&() const noexcept { return v_; }
    friend bool operator==(const ValueList& a, const ValueList& b) { return a.v_ == b.v_; }

    // ---- changes (each counts, then acts as std::vector's)
    Value& operator[](size_t i) { return touched()[i]; }
    Value& at(size_t i) { return touched().at(i); }
    Value& front() { return touched().front(); }
    Value& back() { return touched().back(); }
    Value* data() noexcept { return touched().data(); }
    iterator begin() noexcept { return touched().begin(); }
    iterator end() noexcept { return touched().end(); }
    reverse_iterator rbegin() noexcept { return touched().rbegin(); }
    reverse_iterator rend() noexcept { return touched().rend(); }
    Vector& vector() noexcept { return touched(); }
    operator Vector&() noexcept { return touched(); }
    void push_back(const Value& v) { touched().push_back(v); }
    void push_back(Value&& v) { touched().push_back(std::move(v)); }
    template <class... A>
    Value& emplace_back(A&&... a) {
        return touched().emplace_back(std::forward<A>(a)...);
    }
    void pop_back() { touched().pop_back(); }
    template <class... A>
    iterator insert(const_iterator pos, A&&... a) {
        ++changes_;
        return v_.insert(pos, std::forward<A>(a)...);
    }
    iterator insert(const_iterator pos, std::initializer_list<Value> list) {
        ++changes_;
        return v_.insert(pos, list);
    }
    template <class... A>
    iterator emplace(const_iterator pos, A&&... a) {
        ++changes_;
        return v_.emplace(pos, std::forward<A>(a)...);
    }
    iterator erase(const_iterator pos) {
        ++changes_;
        return v_.erase(pos);
    }
    iterator erase(const_iterator first, const_iterator last) {
        ++changes_;
        return v_.erase(first, last);
    }
    void clear() noexcept { touched().clear(); }
    void resize(size_t n) { touched().resize(n); }
    void resize(size_t n, const Value& v) { touched().resize(n, v); }
    template <class... A>
    void assign(A&&... a) {
        touched().assign(std::forward<A>(a)...);
    }
    void swap(Vector& o) noexcept { touched().swap(o); }
    void swap(ValueList& o) noexcept {
        ++o.changes_;
        touched().swap(o.v_);
    }
    // Room only: the values stay as they are.
    void reserve(size_t n) { v_.reserve(n); }
    void shrink_to_fit() { v_.shrink_to_fit(); }

private:
    Vector& touched() noexcept {
        ++changes_;
        return v_;
    }
    template <class V>
    ValueList& assignVector(V&& v) {
        ++changes_;
        v_ = std::forward<V>(v);
        return *this;
    }

    // The first count of a new list.
    static uint64_t firstChange() noexcept;

    Vector v_;
    uint64_t changes_ = firstChange();
};

class Array final : public Object {
public:
    Array() {
        setValueKind(Type::Array);
        memory.set(heldBytes());
    }
    explicit Array(std::vector<Value> v) : items(std::move(v)) {
        setValueKind(Type::Array);
        memory.set(heldBytes());
    }
    Array(const Array& o) : Object(o), items(o.items) { memory.set(heldBytes()); }
    const ClassInfo* classInfo() const override;
    const TraceLink* traceLink() const noexcept override { return &link_; }
    void traceRefs(TraceVisit visit, void* context) const override;
    void dropRefs() override;

    // An index write may grow an array up to this length and no further (64 MiB of values):
    // past it the write raises instead of asking for gigabytes. Lists grown one push at a
    // time are not bounded here.
    static constexpr int64_t kMaxIndexedLength = int64_t(1) << 22;

    ValueList items;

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
    // Sets the length: new places hold null. Growing past kMaxIndexedLength raises "Array index
    // out of range", a negative length "Invalid argument".
    void resize(int64_t length);

    // The object and its list of values (what the values hold is charged to them).
    size_t heldBytes() const noexcept { return sizeof(Array) + items.capacity() * sizeof(Value); }
    // What the array is charged to the script that made it (runtime/ScriptMemory.h).
    mutable MemoryCharge memory;
    // Writes by name into this container are shown to its owner's check first (runtime/Path.h).
    bool writesGuarded() const noexcept { return spareBit(kSpareBit1); }
    void guardWrites(bool on) noexcept { setSpareBit(kSpareBit1, on); }

private:
    TraceLink link_{*this};
};

class Record final : public Object {
public:
    Record() {
        setValueKind(Type::Record);
        memory.set(heldBytes());
    }
    Record(const Record& o) : Object(o), fields_(o.fields_), keyBytes_(o.keyBytes_) { memory.set(heldBytes()); }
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
    void set(std::string_view name, Value v) {
        size_t before = fields_.size();
        fields_.set(std::string(name), std::move(v));
        if (fields_.size() != before) keyBytes_ += keyBytes(name);
    }
    bool remove(std::string_view name) {
        if (!fields_.erase(name)) return false;
        keyBytes_ -= keyBytes(name);
        return true;
    }
    size_t size() const noexcept { return fields_.size(); }
    std::vector<std::string> keys() const;
    const auto& fields() const noexcept { return fields_.entries(); }
    void reserve(size_t n) { fields_.reserve(n); }

    // The object, its fields and their names (what the values hold is charged to them).
    size_t heldBytes() const noexcept { return sizeof(Record) + fields_.memoryBytes() + keyBytes_; }
    // What the record is charged to the script that made it (runtime/ScriptMemory.h).
    mutable MemoryCharge memory;
    // Writes by name into this container are shown to its owner's check first (runtime/Path.h).
    bool writesGuarded() const noexcept { return spareBit(kSpareBit1); }
    void guardWrites(bool on) noexcept { setSpareBit(kSpareBit1, on); }

private:
    // A field's name is kept twice (in the list and the index); past the inline size it is
    // held outside.
    static size_t keyBytes(std::string_view name) noexcept { return name.size() > 15 ? 2 * (name.size() + 1) : 0; }
    OrderedMap<std::string, Value, StringHash, StringEq> fields_;
    size_t keyBytes_ = 0;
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
    explicit Map(KeyKind k = KeyKind::String) : keyKind(k) {
        setValueKind(Type::Map);
        memory.set(heldBytes());
    }
    Map(const Map& o) : Object(o), keyKind(o.keyKind), entries_(o.entries_) { memory.set(heldBytes()); }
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

    // The object and its entries (what keys and values hold is charged to them).
    size_t heldBytes() const noexcept { return sizeof(Map) + entries_.memoryBytes(); }
    // What the map is charged to the script that made it (runtime/ScriptMemory.h).
    mutable MemoryCharge memory;

private:
    OrderedMap<Value, Value, ValueHash, ValueKeyEq> entries_;
    TraceLink link_{*this};
};

// Shorthands for building values.
Ref<Array> newArray(std::initializer_list<Value> items = {});
Ref<Record> newRecord(std::initializer_list<std::pair<std::string_view, Value>> fields = {});

}  // namespace rt
