/*
 * Describes the byte buffer for use by name, with get and set bounds-checked.
 */
#include "runtime/Bytes.h"

#include "runtime/Bind.h"

namespace rt {

RT_REGISTER_CLASS(Bytes, "Bytes", Object) {
    b.emptyConstructor([] { return Ref<Object>(new Bytes()); });
    b.property("length", &Bytes::get_length);
    b.method("get", &Bytes::get);
    b.method("set", &Bytes::set);
}

}  // namespace rt
