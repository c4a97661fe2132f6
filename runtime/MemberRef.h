// A reference field that can point at a helper object embedded in the field's own owner.
//
// Hot objects (a sprite's points, rectangles and matrix) keep their helpers inline so one frame's
// work stays in a few cache lines. An embedded helper shares its owner's count, so a plain Ref from
// the owner to its own helper would hold the owner forever; this field holds such a target
// uncounted instead. Any other target is counted exactly as by Ref.
#pragma once

#include <cstdint>

#include "runtime/Object.h"

namespace rt {

template <class T>
class MemberRef {
public:
    MemberRef() noexcept = default;
    MemberRef(std::nullptr_t) noexcept {}
    MemberRef(T* p) noexcept { hold(p); }
    template <class U>
    MemberRef(const Ref<U>& r) noexcept {
        hold(r.get());
    }
    MemberRef(const MemberRef& o) noexcept { hold(o.get()); }
    ~MemberRef() { drop(); }

    MemberRef& operator=(const MemberRef& o) noexcept { return assign(o.get()); }
    MemberRef& operator=(T* p) noexcept { return assign(p); }
    template <class U>
    MemberRef& operator=(const Ref<U>& r) noexcept {
        return assign(r.get());
    }
    MemberRef& operator=(std::nullptr_t) noexcept { return assign(nullptr); }

    // Points at `helper`, an object embedded in the owner of this field: not counted.
    void bindEmbedded(T* helper) noexcept {
        drop();
        bits_ = reinterpret_cast<uintptr_t>(helper) | kUncounted;
    }

    T* get() const noexcept { return reinterpret_cast<T*>(bits_ & ~kUncounted); }
    T* operator->() const noexcept { return get(); }
    T& operator*() const noexcept { return *get(); }
    explicit operator bool() const noexcept { return bits_ != 0; }
    template <class U>
    operator Ref<U>() const noexcept {
        return Ref<U>(get());
    }
    Ref<T> ref() const noexcept { return Ref<T>(get()); }

    friend bool operator==(const MemberRef& a, std::nullptr_t) noexcept { return a.bits_ == 0; }
    friend bool operator==(const MemberRef& a, const MemberRef& b) noexcept { return a.get() == b.get(); }
    friend bool operator==(const MemberRef& a, const Ref<T>& b) noexcept { return a.get() == b.get(); }
    friend bool operator==(const MemberRef& a, const T* b) noexcept { return a.get() == b; }

private:
    static constexpr uintptr_t kUncounted = 1;

    void hold(T* p) noexcept {
        if (p) p->retain();
        bits_ = reinterpret_cast<uintptr_t>(p);
    }
    MemberRef& assign(T* p) noexcept {
        // Writing the field's own embedded helper back keeps it uncounted (no cycle through the owner).
        if (p == get()) return *this;
        if (p) p->retain();
        drop();
        bits_ = reinterpret_cast<uintptr_t>(p);
        return *this;
    }
    void drop() noexcept {
        if (bits_ != 0 && (bits_ & kUncounted) == 0) get()->release();
        bits_ = 0;
    }

    uintptr_t bits_ = 0;
};

}  // namespace rt
