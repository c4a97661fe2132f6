// The key-value iteration of a Hash: the object's field names listed once when the iterator is
// made (none for an absent object), then one record { key, value } per name, the value read when
// `next` reaches it. Fields added later are not visited.
//
// Ownership: the iterator holds the object it walks.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "runtime/ClassInfo.h"
#include "runtime/Value.h"

namespace px {

class HashKeyValueIterator : public rt::Object {
    RT_CLASS(HashKeyValueIterator)
public:
    using Ref = rt::Ref<HashKeyValueIterator>;

    explicit HashKeyValueIterator(rt::Value object);

    bool hasNext() const { return position_ < names_.size(); }
    // A record with the members "key" and "value"; null past the end.
    rt::Value next();

private:
    rt::Value object_;
    std::vector<std::string> names_;
    size_t position_ = 0;
};

}  // namespace px
