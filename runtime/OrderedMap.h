// A hash map that iterates in insertion order (JSON objects, records, maps that scripts list).
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace rt {

// An erased entry stays in the list as a hole (its key and value let go at once) so no later key
// moves or is indexed again; the holes are closed in one pass when they outnumber the entries, or
// before the list is read in order (iteration, entries()). So erasing n keys costs O(n) however
// many there are, and reading in order sees the entries packed, as if each erase had shifted them.
// A pointer from find() stays valid until the next erase, new key or read in order.
template <class K, class V, class Hash = std::hash<K>, class Eq = std::equal_to<K>>
class OrderedMap {
public:
    using Entry = std::pair<K, V>;

    OrderedMap() = default;
    OrderedMap(const OrderedMap&) = default;
    OrderedMap& operator=(const OrderedMap&) = default;
    // A map moved from is empty: its count of holes goes with the entries.
    OrderedMap(OrderedMap&& o) noexcept
        : entries_(std::move(o.entries_)),
          index_(std::move(o.index_)),
          hole_(std::move(o.hole_)),
          holes_(std::exchange(o.holes_, 0)) {
        o.entries_.clear();
        o.index_.clear();
        o.hole_.clear();
    }
    OrderedMap& operator=(OrderedMap&& o) noexcept {
        if (this == &o) return *this;
        entries_ = std::move(o.entries_);
        index_ = std::move(o.index_);
        hole_ = std::move(o.hole_);
        holes_ = std::exchange(o.holes_, 0);
        o.entries_.clear();
        o.index_.clear();
        o.hole_.clear();
        return *this;
    }

    size_t size() const noexcept { return entries_.size() - holes_; }
    bool empty() const noexcept { return size() == 0; }
    auto begin() noexcept { return packed().begin(); }
    auto end() noexcept { return packed().end(); }
    auto begin() const noexcept { return packed().begin(); }
    auto end() const noexcept { return packed().end(); }
    const std::vector<Entry>& entries() const noexcept { return packed(); }

    template <class Q>
    V* find(const Q& key) {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &entries_[it->second].second;
    }
    template <class Q>
    const V* find(const Q& key) const {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &entries_[it->second].second;
    }
    template <class Q>
    bool contains(const Q& key) const {
        return index_.find(key) != index_.end();
    }

    // Sets the value, keeping the key's place when it exists, else appending it.
    V& set(const K& key, V value) {
        auto it = index_.find(key);
        if (it != index_.end()) return entries_[it->second].second = std::move(value);
        index_.emplace(key, entries_.size());
        entries_.emplace_back(key, std::move(value));
        if (!hole_.empty()) hole_.push_back(false);
        return entries_.back().second;
    }

    template <class Q>
    bool erase(const Q& key) {
        auto it = index_.find(key);
        if (it == index_.end()) return false;
        size_t pos = it->second;
        index_.erase(it);
        // Let go of the entry once the map is consistent again: its destructors may look here.
        Entry gone = std::move(entries_[pos]);
        if (pos + 1 == entries_.size() && hole_.empty()) {
            entries_.pop_back();
        } else {
            if (hole_.empty()) hole_.assign(entries_.size(), false);
            hole_[pos] = true;
            ++holes_;
            if (holes_ * 2 > entries_.size()) pack();
        }
        return true;
    }

    void clear() {
        entries_.clear();
        index_.clear();
        hole_.clear();
        holes_ = 0;
    }

    void reserve(size_t n) {
        entries_.reserve(n);
        index_.reserve(n);
    }

    // About what the map holds outside itself: the entry list, one index node and one bucket
    // per key (not what the keys and values hold themselves).
    size_t memoryBytes() const noexcept {
        using Node = typename std::unordered_map<K, size_t, Hash, Eq>::value_type;
        return entries_.capacity() * sizeof(Entry) + hole_.capacity() / 8 +
               index_.size() * (sizeof(Node) + 2 * sizeof(void*)) + index_.bucket_count() * sizeof(void*);
    }

private:
    std::vector<Entry>& packed() const noexcept {
        if (holes_ != 0) pack();
        return entries_;
    }
    // Moves the entries over the holes, in order, and tells the index their new places.
    void pack() const noexcept {
        size_t to = 0;
        for (size_t from = 0; from < entries_.size(); ++from) {
            if (hole_[from]) continue;
            if (to != from) {
                entries_[to] = std::move(entries_[from]);
                index_.find(entries_[to].first)->second = to;
            }
            ++to;
        }
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(to), entries_.end());
        hole_.clear();
        holes_ = 0;
    }

    // Packing is no change a reader can see, so a const read may do it.
    mutable std::vector<Entry> entries_;
    mutable std::unordered_map<K, size_t, Hash, Eq> index_;
    // Empty while there are no holes, else one flag per entry.
    mutable std::vector<bool> hole_;
    mutable size_t holes_ = 0;
};

// Heterogeneous string hashing so lookups by string_view need no temporary string.
struct StringHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};
struct StringEq {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const noexcept { return a == b; }
};

}  // namespace rt
