#include "runtime/Object.h"

#include "runtime/ClassInfo.h"

namespace rt {

Object::~Object() {
    if (weak_) {
        weak_->target = nullptr;
        if (weak_->weakCount == 0) delete weak_;
    }
}

WeakBlock* Object::weakBlock() const {
    if (!weak_) weak_ = new WeakBlock{const_cast<Object*>(this), 0};
    return weak_;
}

const ClassInfo* Object::classInfo() const { return &staticClassInfo(); }

const ClassInfo& Object::staticClassInfo() {
    static ClassInfo info("Object", nullptr, nullptr);
    return info;
}

}  // namespace rt
