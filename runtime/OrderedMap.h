// A hash map that iterates in insertion order (JSON objects, records, maps that scripts list).
#pragma once

#include <functional>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace rt {

template <class K, class V, class Hash = std::hash<K>, class Eq = std::equal_to<K>>
class OrderedMap {
public:
    using Entry = std::pair<K, V>;

    size_t size() const noexcept { return entries_.size(); }
    bool empty() const noexcept { return entries_.empty(); }
    auto begin() noexcept { return entries_.begin(); }
    auto end() noexcept { return entries_.end(); }
    auto begin() const noexcept { return entries_.begin(); }
    auto end() const noexcept { return entries_.end(); }
    const std::vector<Entry>& entries() const noexcept { return entries_; }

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
        return entries_.back().second;
    }

    template <class Q>
    bool erase(const Q& key) {
        auto it = index_.find(key);
        if (it == index_.end()) return false;
        size_t pos = it->second;
        index_.erase(it);
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(pos));
        for (size_t i = pos; i < entries_.size(); ++i) index_[entries_[i].first] = i;
        return true;
    }

    void clear() {
        entries_.clear();
        index_.clear();
    }

    void reserve(size_t n) {
        entries_.reserve(n);
        index_.reserve(n);
    }

    // About what the map holds outside itself: the entry list, one index node and one bucket
    // per key (not what the keys and values hold themselves).
    size_t memoryBytes() const noexcept {
        using Node = typename std::unordered_map<K, size_t, Hash, Eq>::value_type;
        return entries_.capacity() * sizeof(Entry) + index_.size() * (sizeof(Node) + 2 * sizeof(void*)) +
               index_.bucket_count() * sizeof(void*);
    }

private:
    std::vector<Entry> entries_;
    std::unordered_map<K, size_t, Hash, Eq> index_;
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
