// Object pools: the untyped helpers and the script-facing pool and factory classes.
#include "px/util/PxPool.h"

#include <algorithm>
#include <string>

#include "runtime/Bind.h"

namespace px {

void detail::destroyObject(rt::Object& o) {
    if (auto* d = dynamic_cast<IPxDestroyable*>(&o)) {
        d->destroy();
        return;
    }
    if (auto* m = o.classInfo()->findMethod("destroy")) m->call(o, {});
}

void detail::poolDoublePut(const rt::Object& o) {
    const rt::ClassInfo* cls = o.classInfo();
    rt::throwError("Invalid argument: the pool already holds this object (" + (cls ? cls->name() : std::string("?")) +
                   ")");
}

void PxPoolBase::checkRoom(int64_t more) const {
    if (int64_t(_count) + more > kMaxPooled)
        rt::throwError("Refused: a pool holds at most " + std::to_string(kMaxPooled) + " objects (this one holds " +
                       std::to_string(_count) + " and was asked for " + std::to_string(more) + " more)");
    const rt::MemoryBudget* budget = _charge ? _charge->budget() : nullptr;
    const int64_t growth = std::max<int64_t>(0, int64_t(_count) + more - int64_t(placesHeld()));
    if (budget && (budget->exceeded() || size_t(growth) * kBytesPerEntry > budget->limit - budget->used))
        rt::MemoryBudget::outOfMemory();
}

std::function<rt::Ref<rt::Object>()> PoolFactory::fromClass(const rt::ClassInfo& cls) {
    return [&cls] { return cls.construct({}); };
}

std::function<rt::Ref<rt::Object>()> PoolFactory::fromFunction(rt::Ref<rt::Function> fn) {
    if (!fn) rt::throwError(rt::kNullFunctionPointer);
    return [factory = rt::HandedFunction(std::move(fn))] {
        rt::Value made;
        factory.tryCall({}, &made);  // a failing factory makes nothing
        return rt::Ref<rt::Object>(made.object());
    };
}

RT_REGISTER_CLASS(PoolFactory, "px.util.PoolFactory", rt::Object) {
    // A factory is the function itself; fromClass wraps reflective construction in one.
    b.rawStaticMethod("fromClass", [](rt::Args a) -> rt::Value {
        const rt::ClassInfo* cls = a.empty() ? nullptr : a[0].classValue();
        if (!cls) rt::throwError(rt::kNullObjectReference);
        return rt::Value(rt::makeFunction([cls](rt::Args) { return rt::Value(cls->construct({})); }, "PoolFactory"));
    });
    b.rawStaticMethod("fromFunction", [](rt::Args a) { return a.empty() ? rt::Value() : a[0]; });
    b.rawStaticMethod("getFunction", [](rt::Args a) { return a.empty() ? rt::Value() : a[0]; });
}

RT_REGISTER_CLASS(PxPoolBase, "px.util.PxPool", rt::Object) {
    // Pools made by scripts hold any object and release it through IPxDestroyable or its "destroy".
    b.rawConstructor([](rt::Args a) -> rt::Ref<rt::Object> {
        rt::Ref<rt::Function> fn(a.empty() ? nullptr : a[0].function());
        auto pool = rt::make<PxPool<rt::Object>>(PoolFactory::fromFunction(fn));
        pool->chargeToRunningScript();
        return pool;
    });
    b.property("length", &PxPoolBase::get_length);
    b.rawMethod("get", [](PxPoolBase& p, rt::Args) { return p.getValue(); });
    b.rawMethod("put", [](PxPoolBase& p, rt::Args a) {
        p.putValue(a.empty() ? rt::Value() : a[0]);
        return rt::Value();
    });
    b.rawMethod("putUnsafe", [](PxPoolBase& p, rt::Args a) {
        p.putUnsafeValue(a.empty() ? rt::Value() : a[0]);
        return rt::Value();
    });
    b.rawMethod("preAllocate", [](PxPoolBase& p, rt::Args a) {
        p.preAllocate(a.empty() ? 0 : a[0].asInt());
        return rt::Value();
    });
    b.rawMethod("clear", [](PxPoolBase& p, rt::Args) { return rt::Value(p.clear()); });
}

}  // namespace px
