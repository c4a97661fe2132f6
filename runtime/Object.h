// Base of every class that scripts and untyped values can hold: an intrusive reference count,
// weak references that outlive the object, and the class description used for access by name.
// The base is 16 bytes (the vtable pointer and one word of counts and flags), so small value
// objects such as points stay two to a cache line.
#pragma once

#include <cstdint>
#include <utility>

#include "runtime/Type.h"

namespace rt {

class ClassInfo;
class TraceLink;
template <class T>
class Ref;

// Shared by an object and its weak references; the object clears `target` when it dies.
struct WeakBlock {
    class Object* target;
    int32_t weakCount;
};

// Frees a block that neither its object nor any weak reference holds. Out of line on purpose: with
// the delete inlined into WeakRef, GCC took a later weak reference to the same block for a use after
// free, unable to see that a count of 0 means no such reference is left.
void freeWeakBlock(WeakBlock* block) noexcept;

class Object {
public:
    Object() noexcept = default;
    // Copies are new objects: they start with no references and no weak block.
    Object(const Object& o) noexcept : kindBits_(o.kindBits_ & kKindMask), familyTags_(o.familyTags_) {}
    Object& operator=(const Object&) noexcept { return *this; }
    virtual ~Object();

    // The description of the dynamic class; classes registered by name override it.
    virtual const ClassInfo* classInfo() const;
    static const ClassInfo& staticClassInfo();

    // An object embedded in another (a helper kept inline for locality) shares its owner's count:
    // holding it holds the owner, so it can never outlive the memory it sits in.
    void retain() const noexcept {
        if (embedOffset_ != 0) [[unlikely]]
            return embeddedOwner()->retain();
        ++refCount_;
    }
    void release() const noexcept {
        if (embedOffset_ != 0) [[unlikely]]
            return embeddedOwner()->release();
        if (--refCount_ == 0) dispose();
    }
    int32_t refCount() const noexcept { return embedOffset_ != 0 ? embeddedOwner()->refCount() : refCount_; }

    // Marks this object as a member stored inside `owner` (at most 64 KiB after its start). Called
    // once by the owner's constructor; the member is then destroyed with the owner, never alone.
    void embedIn(const Object& owner) noexcept;
    bool isEmbedded() const noexcept { return embedOffset_ != 0; }
    const Object* embeddedOwner() const noexcept {
        return reinterpret_cast<const Object*>(reinterpret_cast<const char*>(this) - embedOffset_);
    }

    WeakBlock* weakBlock() const;

    // What a Value holding this object reports: Instance for classes, the container kind for
    // the runtime's own strings, arrays, records, maps, enum values and functions.
    Type valueKind() const noexcept { return Type(kindBits_ & kKindMask); }

    // Bits a class family sets on its instances so hot loops can test membership without a
    // virtual call (each layer documents the bits it uses).
    uint8_t familyTags() const noexcept { return familyTags_; }

    // For the cycle collector (runtime/Cycles.h). An object that can hold values in a cycle
    // returns its TraceLink, lists every strong reference it holds to another object once per
    // reference (a value held twice is listed twice; listing one it does not hold would free a
    // live object), and drops them all when found unreachable.
    using TraceVisit = void (*)(const Object* child, void* context);
    virtual const TraceLink* traceLink() const noexcept { return nullptr; }
    virtual void traceRefs(TraceVisit visit, void* context) const;
    virtual void dropRefs();

protected:
    void setValueKind(Type t) noexcept { kindBits_ = uint8_t((kindBits_ & ~kKindMask) | uint8_t(t)); }
    void addFamilyTag(uint8_t tag) noexcept { familyTags_ |= tag; }

    // Two bits of per-object state a class may keep here instead of in fields of its own (points
    // and rectangles keep their pool flags in them). A copy starts with both clear.
    static constexpr uint8_t kSpareBit0 = 0x20;
    static constexpr uint8_t kSpareBit1 = 0x40;
    bool spareBit(uint8_t bit) const noexcept { return (kindBits_ & bit) != 0; }
    void setSpareBit(uint8_t bit, bool on) noexcept { kindBits_ = uint8_t(on ? kindBits_ | bit : kindBits_ & ~bit); }

    // A constructor whose calls take and drop references to the object (an embedded helper's
    // method holding itself, say) holds it meanwhile, or the count would reach 0 and delete it
    // half built; the hold ends before the creator takes its first reference.
    void beginConstructionHold() const noexcept { ++refCount_; }
    void endConstructionHold() const noexcept { --refCount_; }

private:
    static constexpr uint8_t kKindMask = 0x0F;
    // Set once a weak block exists: it then sits in a table beside the objects (see Object.cpp),
    // as few objects ever get one.
    static constexpr uint8_t kHasWeakBlock = 0x10;

    void dispose() const noexcept;
    // Clears the weak block, if any: weak references read null from then on.
    void detachWeakBlock() const noexcept;

    mutable int32_t refCount_ = 0;
    // The value kind (low four bits), kHasWeakBlock and the spare bits.
    mutable uint8_t kindBits_ = uint8_t(Type::Instance);
    uint8_t familyTags_ = 0;
    uint16_t embedOffset_ = 0;  // bytes back to the owner when embedded, else 0
};

// Strong, intrusive pointer. Everything runs on the main thread, so counts are plain integers.
template <class T>
class Ref {
public:
    Ref() noexcept = default;
    Ref(std::nullptr_t) noexcept {}
    Ref(T* p) noexcept : p_(p) {
        if (p_) p_->retain();
    }
    Ref(const Ref& o) noexcept : p_(o.p_) {
        if (p_) p_->retain();
    }
    Ref(Ref&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    template <class U>
    Ref(const Ref<U>& o) noexcept : p_(o.get()) {
        if (p_) p_->retain();
    }
    template <class U>
    Ref(Ref<U>&& o) noexcept : p_(o.detach()) {}
    ~Ref() {
        if (p_) p_->release();
    }

    Ref& operator=(const Ref& o) noexcept {
        Ref(o).swap(*this);
        return *this;
    }
    Ref& operator=(Ref&& o) noexcept {
        Ref(std::move(o)).swap(*this);
        return *this;
    }
    Ref& operator=(std::nullptr_t) noexcept {
        Ref().swap(*this);
        return *this;
    }

    T* get() const noexcept { return p_; }
    T* operator->() const noexcept { return p_; }
    T& operator*() const noexcept { return *p_; }
    explicit operator bool() const noexcept { return p_ != nullptr; }
    void swap(Ref& o) noexcept { std::swap(p_, o.p_); }
    // Gives up ownership without releasing; the caller now owns one reference.
    T* detach() noexcept { return std::exchange(p_, nullptr); }

    friend bool operator==(const Ref& a, const Ref& b) noexcept { return a.p_ == b.p_; }
    friend bool operator==(const Ref& a, std::nullptr_t) noexcept { return a.p_ == nullptr; }

private:
    T* p_ = nullptr;
};

template <class T, class... Args>
Ref<T> make(Args&&... args) {
    return Ref<T>(new T(std::forward<Args>(args)...));
}

// Non-owning pointer that reads null once its object is gone (parents, follow targets).
template <class T>
class WeakRef {
public:
    WeakRef() noexcept = default;
    WeakRef(std::nullptr_t) noexcept {}
    WeakRef(T* p) { reset(p); }
    WeakRef(const Ref<T>& p) { reset(p.get()); }
    WeakRef(const WeakRef& o) noexcept : block_(o.block_) {
        if (block_) ++block_->weakCount;
    }
    WeakRef& operator=(const WeakRef& o) noexcept {
        if (this != &o) {
            drop();
            block_ = o.block_;
            if (block_) ++block_->weakCount;
        }
        return *this;
    }
    WeakRef& operator=(T* p) {
        reset(p);
        return *this;
    }
    WeakRef& operator=(const Ref<T>& p) {
        reset(p.get());
        return *this;
    }
    ~WeakRef() { drop(); }

    // The object while it lives, else null.
    T* get() const noexcept { return block_ ? static_cast<T*>(block_->target) : nullptr; }
    Ref<T> lock() const { return Ref<T>(get()); }
    T* operator->() const noexcept { return get(); }
    explicit operator bool() const noexcept { return get() != nullptr; }

    void reset(T* p = nullptr) {
        drop();
        if (p) {
            block_ = p->weakBlock();
            ++block_->weakCount;
        }
    }

private:
    void drop() noexcept {
        if (block_ && --block_->weakCount == 0 && block_->target == nullptr) freeWeakBlock(block_);
        block_ = nullptr;
    }
    WeakBlock* block_ = nullptr;
};

}  // namespace rt
