#include "runtime/Object.h"

#include <cassert>

#include "runtime/ClassInfo.h"

namespace rt {

Object::~Object() {
    if (weak_) {
        weak_->target = nullptr;
        if (weak_->weakCount == 0) delete weak_;
    }
}

void Object::dispose() const noexcept {
    // A reference taken and dropped while the destructors run must not delete a second time.
    refCount_ = 1 << 30;
    delete this;
}

void Object::embedIn(const Object& owner) noexcept {
    auto offset = reinterpret_cast<const char*>(this) - reinterpret_cast<const char*>(&owner);
    assert(offset > 0 && offset <= 0xFFFF && refCount_ == 0);
    embedOffset_ = uint16_t(offset);
}

WeakBlock* Object::weakBlock() const {
    if (!weak_) weak_ = new WeakBlock{const_cast<Object*>(this), 0};
    return weak_;
}

const ClassInfo* Object::classInfo() const {
    return &staticClassInfo();
}

const ClassInfo& Object::staticClassInfo() {
    static ClassInfo info("Object", nullptr, nullptr);
    return info;
}

}  // namespace rt
