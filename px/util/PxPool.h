// A last-in, first-out pool of one object type; the pool owns (holds a Ref to) every object
// it stores, and an object handed out belongs to its taker until it is put back.
//
// PxPoolBase is the untyped face scripts see ("px.util.PxPool"); PxPool<T> is the typed pool
// the engine uses. Entries at `_count` and beyond are stale: they stay until overwritten and
// are returned by clear().
//
// A pool holds at most kMaxPooled objects: one put past that is destroyed as every put is, and not
// kept (a pool only saves making objects again), and preAllocate past it is refused. A pool a
// script makes by name charges what it holds to that script's memory budget, so a script's pools
// together are bounded by what its values may hold; the engine's own pools are charged to nobody.
#pragma once

#include <cstdint>
#include <functional>
#include <memory_resource>
#include <optional>
#include <type_traits>
#include <unordered_set>
#include <utility>
#include <vector>

#include "px/util/IPxDestroyable.h"
#include "px/util/IPxPool.h"
#include "runtime/ClassInfo.h"
#include "runtime/Containers.h"
#include "runtime/Exception.h"
#include "runtime/Function.h"
#include "runtime/ScriptMemory.h"

namespace px {

namespace detail {
// Releases an object whose C++ type has no destroy(): through IPxDestroyable, else its "destroy"
// method if its class has one.
void destroyObject(rt::Object& o);
// Raises the error of an object put into a pool that already holds it.
[[noreturn]] void poolDoublePut(const rt::Object& o);
}  // namespace detail

// Registers a pooled class's pool flags for scripts ("_weak" and "_inPool"); `b` is the class's
// builder in its RT_REGISTER_CLASS block.
template <class T, class Builder>
void registerPoolFlags(Builder& b) {
    b.rawField(
        "_weak", [](const T& o) { return rt::Value(o.isWeak()); },
        [](T& o, const rt::Value& on) { o.setWeak(on.asBool()); });
    b.rawField(
        "_inPool", [](const T& o) { return rt::Value(o.isInPool()); },
        [](T& o, const rt::Value& on) { o.setInPool(on.asBool()); });
}

template <class T>
void destroyPooled(T& o) {
    if constexpr (requires { o.destroy(); }) {
        o.destroy();
    } else {
        detail::destroyObject(o);
    }
}

// Factories that pools call when they are empty.
class PoolFactory : public rt::Object {
    RT_CLASS(PoolFactory)
public:
    template <class T>
    static std::function<rt::Ref<T>()> fromClass() {
        return [] { return rt::make<T>(); };
    }
    // Creates instances through reflection, with an empty argument list.
    static std::function<rt::Ref<rt::Object>()> fromClass(const rt::ClassInfo& cls);
    // A function value with no arguments that returns an object.
    static std::function<rt::Ref<rt::Object>()> fromFunction(rt::Ref<rt::Function> fn);
};

class PxPoolBase : public rt::Object, public IPxPool {
    RT_CLASS(PxPoolBase)
public:
    // The most objects one pool holds.
    static constexpr int32_t kMaxPooled = 1 << 18;
    // What one place in a pool is charged to the memory budget of the script that made the pool:
    // an engine object and its entry, estimated.
    static constexpr size_t kBytesPerEntry = 256;

    int32_t get_length() const { return _count; }
    // From now on what the pool holds is charged to the budget of the script running now (if any).
    void chargeToRunningScript() {
        _charge.emplace();
        charge(placesHeld());
    }

    // Untyped forms for scripts; a value of the wrong type raises an error.
    virtual rt::Value getValue() = 0;
    virtual void putValue(const rt::Value& v) = 0;
    virtual void putUnsafeValue(const rt::Value& v) = 0;

protected:
    // Raises unless `more` objects fit beside the `_count` held, in the pool's bound and in the
    // memory budget it is charged to.
    void checkRoom(int64_t more) const;
    // The pool now has `places` entries, stale ones included.
    void charge(size_t places) noexcept {
        if (_charge) _charge->set(places * kBytesPerEntry);
    }
    // Its entries, stale ones included.
    virtual size_t placesHeld() const = 0;

    int32_t _count = 0;

private:
    std::optional<rt::MemoryCharge> _charge;
};

template <class T>
class PxPool final : public PxPoolBase {
public:
    using Factory = std::function<rt::Ref<T>()>;

    explicit PxPool(Factory factory) : _constructor(std::move(factory)) {}

    // The object put back last, or a new one from the factory (not recorded by the pool).
    rt::Ref<T> get() {
        if (_count == 0) return _constructor();
        --_count;
        forgetPooled(_pool[size_t(_count)].get());
        return _pool[size_t(_count)];
    }

    // Pools the object unless it is null or already pooled; destroys it first.
    void put(T* o) {
        if (!o || _pooled.count(o)) return;
        destroyPooled(*o);
        store(rt::Ref<T>(o));
    }
    void put(const rt::Ref<T>& o) { put(o.get()); }

    // Pools the object, which the caller says is not pooled already: one that is raises (an
    // rt::Exception, a script's red line) and the pool is left as it was, so no object is ever
    // handed out twice.
    void putUnsafe(T* o) {
        if (!o) return;
        if (_pooled.count(o)) detail::poolDoublePut(*o);
        destroyPooled(*o);
        store(rt::Ref<T>(o));
    }
    void putUnsafe(const rt::Ref<T>& o) { putUnsafe(o.get()); }

    // Raises before making anything when `count` more would pass the pool's bound or budget.
    void preAllocate(int32_t count) override {
        if (count <= 0) return;
        checkRoom(count);
        for (int32_t i = 0; i < count; ++i) {
            rt::Ref<T> made = _constructor();
            // A factory that gives an object the pool holds makes nothing new to pool.
            if (made && _pooled.count(made.get())) continue;
            store(std::move(made));
        }
    }

    // Empties the pool; the old storage (stale entries included) goes to the caller.
    std::vector<rt::Ref<T>> clearStorage() {
        _count = 0;
        _pooled.clear();
        charge(0);
        return std::exchange(_pool, {});
    }
    rt::Ref<rt::Array> clear() override {
        auto out = rt::make<rt::Array>();
        for (auto& o : clearStorage()) out->push(rt::Value(o));
        return out;
    }

    // The storage as it is, for inspection.
    const std::vector<rt::Ref<T>>& storage() const { return _pool; }
    size_t placesHeld() const override { return _pool.size(); }

    rt::Value getValue() override { return rt::Value(get()); }
    void putValue(const rt::Value& v) override { put(cast(v)); }
    void putUnsafeValue(const rt::Value& v) override { putUnsafe(cast(v)); }

private:
    // A full pool keeps nothing more.
    void store(rt::Ref<T> o) {
        if (_count >= kMaxPooled) return;
        _pooled.insert(o.get());
        if (size_t(_count) == _pool.size()) {
            _pool.push_back(std::move(o));
            charge(_pool.size());
        } else {
            _pool[size_t(_count)] = std::move(o);
        }
        ++_count;
    }
    static T* cast(const rt::Value& v) {
        if (v.isNull()) return nullptr;
        T* p = dynamic_cast<T*>(v.object());
        if (!p) rt::throwError("Invalid argument: the pool cannot hold " + v.toString());
        return p;
    }

    void forgetPooled(const T* o) { _pooled.erase(o); }

    std::vector<rt::Ref<T>> _pool;
    Factory _constructor;
    // The objects at indices below _count, so that the check of a put costs one look-up rather
    // than a walk over the pool (destroying a big frame collection puts thousands of points and
    // rectangles, and a script may put as many). Its nodes come back to `_nodes` when an object
    // is taken out and are reused by the next put, so a steady get and put allocate nothing.
    std::pmr::unsynchronized_pool_resource _nodes;
    std::pmr::unordered_set<const T*> _pooled{&_nodes};
};

}  // namespace px
