// Signals: ordered lists of listeners (function values) that one dispatch calls in turn with the
// same 0 to 4 arguments. A signal owns its handlers; a handler holds its listener.
//
// Listeners are compared with rt::Function::equals: two bindings of the same method to the same
// object are one listener, a closure equals only itself. Removal during a dispatch waits until
// the dispatch ends, so a listener may remove itself or others.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "px/util/IPxDestroyable.h"
#include "runtime/ClassInfo.h"
#include "runtime/Function.h"
#include "runtime/HandedFunction.h"
#include "runtime/WorkOwner.h"

namespace px {

class PxBaseSignal;

// One entry of a signal's list. A listener a script handed over hangs in the name of the script
// whose call it is (rt::Hanging): when that script stops, the handler is destroyed and taken off
// its signal, and what the listener held goes with the script.
class PxSignalHandler : public rt::Object, public IPxDestroyable, private rt::Hanging {
    RT_CLASS(PxSignalHandler)
public:
    // Raises when the script's bound of what it hangs on the game refuses one more.
    explicit PxSignalHandler(rt::HandedFunction listener, bool dispatchOnce = false);

    rt::HandedFunction listener;  // null once destroyed
    bool dispatchOnce = false;    // removed after the first dispatch that calls it

    // A new listener, hung in its script's name in place of the old one.
    void setListener(rt::HandedFunction fn);
    void destroy() override;

private:
    friend class PxBaseSignal;
    void letGo() noexcept override;
    // The signal that listed it, which takes it off its list when its script stops.
    rt::WeakRef<PxBaseSignal> signal_;
};

// What every signal offers.
class IPxSignal : public IPxDestroyable {
public:
    virtual void add(const rt::Ref<rt::Function>& listener) = 0;
    virtual void addOnce(const rt::Ref<rt::Function>& listener) = 0;
    virtual void remove(const rt::Ref<rt::Function>& listener) = 0;
    virtual void removeAll() = 0;
    virtual bool has(const rt::Ref<rt::Function>& listener) const = 0;
};

class PxBaseSignal : public rt::Object, public IPxSignal {
    RT_CLASS(PxBaseSignal)
public:
    using HandlerList = std::vector<rt::Ref<PxSignalHandler>>;

    // Dispatch order is list order; at most one handler per listener.
    HandlerList handlers;
    // Handlers whose removal waits for the running dispatch to end (may repeat a handler).
    HandlerList pendingRemove;
    // True while a dispatch walks its listeners. A single flag: an inner dispatch clears it.
    bool processingListeners = false;

    // Null listeners are ignored by add, addOnce and remove.
    void add(const rt::Ref<rt::Function>& listener) override;
    void addOnce(const rt::Ref<rt::Function>& listener) override;
    void remove(const rt::Ref<rt::Function>& listener) override;
    // Destroys every handler and empties the list at once, also during a dispatch.
    void removeAll() override;
    // Entries awaiting a deferred removal still count.
    bool has(const rt::Ref<rt::Function>& listener) const override;
    // Destroys every handler and drops both lists; a destroyed signal holds no listener.
    void destroy() override;

    rt::Ref<PxSignalHandler> getHandler(const rt::Ref<rt::Function>& listener) const;
    // Adds a handler, or returns the existing one. Registering a listener again in the other
    // mode (add after addOnce or the reverse) throws.
    rt::Ref<PxSignalHandler> registerListener(const rt::Ref<rt::Function>& listener, bool once);

    bool isDestroyed() const noexcept { return destroyed_; }

    // The signal's dispatch as a function value (its dispatch0..4 bound to this signal); made on
    // each read, equal to every other read.
    rt::Ref<rt::Function> get_dispatch();

protected:
    PxBaseSignal() = default;
    // Calls every listener with `args`, then applies the removals deferred meanwhile. A failing
    // listener does not keep the later ones from hearing it: its error is its script's red line,
    // or, when the running script must handle it, goes on to that script once all have run.
    void dispatchArgs(rt::Args args);
    // The name of this class's dispatch operation ("dispatch0" .. "dispatch4").
    virtual const char* dispatchName() const = 0;

private:
    friend class PxSignalHandler;
    void finishDispatch();
    // Takes the handler off the list (after the running dispatch, during one).
    void drop(PxSignalHandler& handler);
    bool destroyed_ = false;
    // Dispatches running on this signal (processingListeners is what scripts see, and one flag).
    int32_t dispatching_ = 0;
    // A handler was let go of during a dispatch: swept out when the last one ends.
    bool sweep_ = false;
};

class PxSignal0 : public PxBaseSignal {
    RT_CLASS(PxSignal0)
public:
    PxSignal0() = default;
    void dispatch() { dispatchArgs({}); }
    void dispatch0() { dispatch(); }

protected:
    const char* dispatchName() const override { return "dispatch0"; }
};

class PxSignal1 : public PxBaseSignal {
    RT_CLASS(PxSignal1)
public:
    PxSignal1() = default;
    void dispatch(const rt::Value& a) {
        rt::Value args[] = {a};
        dispatchArgs(args);
    }
    void dispatch1(rt::Value a) { dispatch(a); }

protected:
    const char* dispatchName() const override { return "dispatch1"; }
};

class PxSignal2 : public PxBaseSignal {
    RT_CLASS(PxSignal2)
public:
    PxSignal2() = default;
    void dispatch(const rt::Value& a, const rt::Value& b) {
        rt::Value args[] = {a, b};
        dispatchArgs(args);
    }
    void dispatch2(rt::Value a, rt::Value b) { dispatch(a, b); }

protected:
    const char* dispatchName() const override { return "dispatch2"; }
};

class PxSignal3 : public PxBaseSignal {
    RT_CLASS(PxSignal3)
public:
    PxSignal3() = default;
    void dispatch(const rt::Value& a, const rt::Value& b, const rt::Value& c) {
        rt::Value args[] = {a, b, c};
        dispatchArgs(args);
    }
    void dispatch3(rt::Value a, rt::Value b, rt::Value c) { dispatch(a, b, c); }

protected:
    const char* dispatchName() const override { return "dispatch3"; }
};

class PxSignal4 : public PxBaseSignal {
    RT_CLASS(PxSignal4)
public:
    PxSignal4() = default;
    void dispatch(const rt::Value& a, const rt::Value& b, const rt::Value& c, const rt::Value& d) {
        rt::Value args[] = {a, b, c, d};
        dispatchArgs(args);
    }
    void dispatch4(rt::Value a, rt::Value b, rt::Value c, rt::Value d) { dispatch(a, b, c, d); }

protected:
    const char* dispatchName() const override { return "dispatch4"; }
};

// The signal class for listeners of N arguments: PxTypedSignal<2> is PxSignal2.
namespace detail {
template <size_t N>
struct SignalOfArity;
template <>
struct SignalOfArity<0> {
    using type = PxSignal0;
};
template <>
struct SignalOfArity<1> {
    using type = PxSignal1;
};
template <>
struct SignalOfArity<2> {
    using type = PxSignal2;
};
template <>
struct SignalOfArity<3> {
    using type = PxSignal3;
};
template <>
struct SignalOfArity<4> {
    using type = PxSignal4;
};
}  // namespace detail
template <size_t N>
using PxTypedSignal = typename detail::SignalOfArity<N>::type;

// A new signal for listeners of 0 to 4 arguments (the unit has no class named PxSignal: the
// arity picks one of the five).
inline rt::Ref<PxSignal0> toSignal0() {
    return rt::make<PxSignal0>();
}
inline rt::Ref<PxSignal1> toSignal1() {
    return rt::make<PxSignal1>();
}
inline rt::Ref<PxSignal2> toSignal2() {
    return rt::make<PxSignal2>();
}
inline rt::Ref<PxSignal3> toSignal3() {
    return rt::make<PxSignal3>();
}
inline rt::Ref<PxSignal4> toSignal4() {
    return rt::make<PxSignal4>();
}

// A method of a registered class bound to `self` as a listener: two bindings of the same method
// to the same object compare equal, so the one made for remove() finds the one given to add().
// Throws when the class has no such method.
rt::Ref<rt::Function> bindMethod(rt::Object& self, std::string_view method);

}  // namespace px
