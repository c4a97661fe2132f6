/*
 * Walks an object's fields through a list of names and a position that moves forward by one per
 * record.
 */
#include "px/graphics/atlas/HashKeyValueIterator.h"

#include "runtime/Bind.h"
#include "runtime/Containers.h"
#include "runtime/Path.h"

namespace px {

HashKeyValueIterator::HashKeyValueIterator(rt::Value object) : object_(std::move(object)) {
    // A null object leaves the list empty, so hasNext() is false from the start.
    if (!object_.isNull()) names_ = rt::fieldNames(object_);
}

rt::Value HashKeyValueIterator::next() {
    if (!hasNext()) return rt::Value();
    // The position moves first, so if getField() throws, the next call goes on with the following
    // name.
    const std::string& name = names_[position_++];
    rt::Value value = rt::getField(object_, name, rt::NullMode::Lenient);
    return rt::Value(rt::newRecord({{"key", rt::Value(name)}, {"value", value}}));
}

RT_REGISTER_CLASS(HashKeyValueIterator, "px.graphics.atlas.HashKeyValueIterator", rt::Object) {
    b.rawConstructor([](rt::Args a) -> rt::Ref<rt::Object> {
        return rt::make<HashKeyValueIterator>(a.empty() ? rt::Value() : a[0]);
    });
    b.method("hasNext", &HashKeyValueIterator::hasNext);
    b.method("next", &HashKeyValueIterator::next);
}

}  // namespace px
