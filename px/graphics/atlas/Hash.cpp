/*
 * Makes Hash usable by name; constructed without an argument it wraps null, and its iteration then
 * yields nothing.
 */
#include "px/graphics/atlas/Hash.h"

#include "runtime/Bind.h"

namespace px {

RT_REGISTER_CLASS(Hash, "px.graphics.atlas.Hash", rt::Object) {
    b.rawConstructor([](rt::Args a) -> rt::Ref<rt::Object> { return rt::make<Hash>(a.empty() ? rt::Value() : a[0]); });
    b.field("object", &Hash::object);
    b.method("keyValueIterator", &Hash::keyValueIterator);
}

}  // namespace px
