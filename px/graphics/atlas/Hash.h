// A read-only view of an untyped object (a parsed JSON object, a record, an instance) as a map
// from field names to values, walked with a key-value iteration.
//
// Ownership: the view holds the object it reads.
#pragma once

#include "px/graphics/atlas/HashKeyValueIterator.h"
#include "runtime/ClassInfo.h"
#include "runtime/Value.h"

namespace px {

class Hash : public rt::Object {
    RT_CLASS(Hash)
public:
    using Ref = rt::Ref<Hash>;

    rt::Value object;

    explicit Hash(rt::Value object = rt::Value()) : object(std::move(object)) {}

    // The names are listed now; each value is read when `next` reaches it.
    HashKeyValueIterator::Ref keyValueIterator() const { return rt::make<HashKeyValueIterator>(object); }
};

}  // namespace px
