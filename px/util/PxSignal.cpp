#include "px/util/PxSignal.h"

#include <algorithm>
#include <exception>
#include <string>

#include "runtime/Bind.h"

namespace px {

namespace {

bool sameListener(const rt::Ref<rt::Function>& a, const rt::Ref<rt::Function>& b) {
    return a == b || (a && b && a->equals(*b));
}

}  // namespace

rt::Ref<rt::Function> bindMethod(rt::Object& self, std::string_view method) {
    const rt::ClassInfo* cls = self.classInfo();
    const rt::MethodInfo* m = cls ? cls->findMethod(method) : nullptr;
    if (!m) rt::throwError(std::string(rt::kInvalidField) + std::string(method));
    return rt::make<rt::BoundMethod>(rt::Ref<rt::Object>(&self), m);
}

// ---- handlers ----------------------------------------------------------------------------------

PxSignalHandler::PxSignalHandler(rt::HandedFunction fn, bool dispatchOnce) : dispatchOnce(dispatchOnce) {
    setListener(std::move(fn));
}

void PxSignalHandler::setListener(rt::HandedFunction fn) {
    // Hung first: a refusal leaves the handler as it was. A stopped script's listener is not kept.
    if (!hangOn(fn.owner())) fn = nullptr;
    listener = std::move(fn);
}

void PxSignalHandler::destroy() {
    listener = nullptr;
    unhang();
}

void PxSignalHandler::letGo() noexcept {
    // Letting go of the listener may drop the last reference to the signal or to this handler.
    rt::Ref<PxSignalHandler> keep(this);
    rt::Ref<PxBaseSignal> signal = signal_.lock();
    listener = nullptr;
    if (signal) signal->drop(*this);
}

// ---- signals -----------------------------------------------------------------------------------

void PxBaseSignal::add(const rt::Ref<rt::Function>& listener) {
    if (listener) registerListener(listener, false);
}

void PxBaseSignal::addOnce(const rt::Ref<rt::Function>& listener) {
    if (listener) registerListener(listener, true);
}

bool PxBaseSignal::has(const rt::Ref<rt::Function>& listener) const {
    return listener && getHandler(listener);
}

rt::Ref<PxSignalHandler> PxBaseSignal::getHandler(const rt::Ref<rt::Function>& listener) const {
    for (auto& h : handlers)
        if (h && sameListener(h->listener, listener)) return h;
    return nullptr;
}

rt::Ref<PxSignalHandler> PxBaseSignal::registerListener(const rt::Ref<rt::Function>& listener, bool once) {
    if (destroyed_) return nullptr;  // a destroyed signal keeps no listener
    rt::Ref<PxSignalHandler> h = getHandler(listener);
    if (!h) {
        h = rt::make<PxSignalHandler>(listener, once);
        if (!h->listener) return nullptr;  // a stopped script's: nothing is kept
        h->signal_ = this;
        handlers.push_back(h);
        return h;
    }
    if (h->dispatchOnce != once)
        throw rt::Exception(
            rt::Value("You cannot addOnce() then add() the same listener without removing the relationship first."));
    return h;
}

void PxBaseSignal::remove(const rt::Ref<rt::Function>& listener) {
    if (!listener) return;
    rt::Ref<PxSignalHandler> h = getHandler(listener);
    if (!h) return;
    if (processingListeners) {
        pendingRemove.push_back(h);
        return;
    }
    auto it = std::find(handlers.begin(), handlers.end(), h);
    if (it != handlers.end()) handlers.erase(it);
    h->destroy();
}

void PxBaseSignal::removeAll() {
    // Index walk with a fresh length each step: a handler's destroy cannot run code, but the
    // list is emptied the same way the engine empties every owned list.
    for (size_t i = 0; i < handlers.size(); ++i) {
        rt::Ref<PxSignalHandler> h = handlers[i];
        if (h) h->destroy();
    }
    handlers.clear();
}

void PxBaseSignal::destroy() {
    removeAll();
    for (auto& h : pendingRemove)
        if (h) h->destroy();
    pendingRemove.clear();
    destroyed_ = true;
}

void PxBaseSignal::drop(PxSignalHandler& handler) {
    // A running dispatch walks the list by index: the destroyed handler is passed over, and
    // swept out once the last dispatch ends.
    if (dispatching_ > 0) {
        sweep_ = true;
        return;
    }
    std::erase_if(handlers, [&](const rt::Ref<PxSignalHandler>& h) { return h.get() == &handler; });
}

void PxBaseSignal::dispatchArgs(rt::Args args) {
    if (destroyed_) return;
    rt::Ref<PxBaseSignal> keep(this);  // a listener may drop the last reference to the signal
    ++dispatching_;
    processingListeners = true;
    // A failing listener does not keep the others from hearing the dispatch: the door reports
    // the error of a call from the game as its script's red line; an error a running script must
    // handle (its own listener's) goes on to it once every listener has run.
    std::exception_ptr failed;
    try {
        // Length read anew each step, so listeners added during the dispatch are reached too.
        for (size_t i = 0; i < handlers.size(); ++i) {
            rt::Ref<PxSignalHandler> h = handlers[i];
            if (!h) continue;  // a list written by name may hold nulls
            rt::HandedFunction fn = h->listener;
            if (!fn) continue;  // destroyed by an earlier listener
            try {
                fn.tryCall(args);
            } catch (const std::exception&) {
                if (!failed) failed = std::current_exception();
            }
            if (h->dispatchOnce) remove(fn);
        }
    } catch (...) {
        // Without this the signal would stay "dispatching" and defer every later removal.
        finishDispatch();
        throw;
    }
    finishDispatch();
    if (failed) std::rethrow_exception(failed);
}

void PxBaseSignal::finishDispatch() {
    processingListeners = false;
    if (--dispatching_ == 0 && sweep_) {
        sweep_ = false;
        std::erase_if(handlers, [](const rt::Ref<PxSignalHandler>& h) { return h && !h->listener; });
    }
    if (pendingRemove.empty()) return;
    HandlerList pending;
    pending.swap(pendingRemove);
    for (auto& h : pending)
        if (h && h->listener) remove(h->listener);
}

rt::Ref<rt::Function> PxBaseSignal::get_dispatch() {
    return bindMethod(*this, dispatchName());
}

// ---- access by name ---------------------------------------------------------------------------

namespace {

rt::Ref<rt::Function> listenerArg(rt::Args a) {
    if (a.empty() || a[0].isNull()) return nullptr;
    if (!a[0].isFunction()) rt::throwError(rt::kNullFunctionPointer);
    return rt::Ref<rt::Function>(a[0].function());
}

rt::Value handlersValue(const PxBaseSignal::HandlerList& list, bool destroyed) {
    if (destroyed) return rt::Value();
    return rt::toValue(list);
}

}  // namespace

RT_REGISTER_CLASS(PxSignalHandler, "px.util.PxSignalHandler", rt::Object) {
    b.rawConstructor([](rt::Args a) -> rt::Ref<rt::Object> {
        return rt::make<PxSignalHandler>(listenerArg(a), a.size() > 1 && a[1].asBool());
    });
    b.rawField(
        "listener", [](PxSignalHandler& h) { return rt::toValue(h.listener); },
        [](PxSignalHandler& h, const rt::Value& v) { h.setListener(rt::fieldValue<rt::HandedFunction>(v)); });
    b.field("dispatchOnce", &PxSignalHandler::dispatchOnce);
    b.method("destroy", &PxSignalHandler::destroy);
}

RT_REGISTER_CLASS(PxBaseSignal, "px.util.PxBaseSignal", rt::Object) {
    b.rawField("dispatch", [](PxBaseSignal& s) { return rt::Value(s.get_dispatch()); });
    // The lists read as arrays of handlers (null once destroyed); a write replaces the list.
    b.rawField(
        "handlers", [](PxBaseSignal& s) { return handlersValue(s.handlers, s.isDestroyed()); },
        [](PxBaseSignal& s, const rt::Value& v) { s.handlers = rt::fromValue<PxBaseSignal::HandlerList>(v); });
    b.rawField(
        "pendingRemove", [](PxBaseSignal& s) { return handlersValue(s.pendingRemove, s.isDestroyed()); },
        [](PxBaseSignal& s, const rt::Value& v) { s.pendingRemove = rt::fromValue<PxBaseSignal::HandlerList>(v); });
    b.field("processingListeners", &PxBaseSignal::processingListeners);
    b.rawMethod("add", [](PxBaseSignal& s, rt::Args a) {
        s.add(listenerArg(a));
        return rt::Value();
    });
    b.rawMethod("addOnce", [](PxBaseSignal& s, rt::Args a) {
        s.addOnce(listenerArg(a));
        return rt::Value();
    });
    b.rawMethod("remove", [](PxBaseSignal& s, rt::Args a) {
        s.remove(listenerArg(a));
        return rt::Value();
    });
    b.rawMethod("has", [](PxBaseSignal& s, rt::Args a) { return rt::Value(s.has(listenerArg(a))); });
    b.rawMethod("getHandler", [](PxBaseSignal& s, rt::Args a) {
        auto fn = listenerArg(a);
        return fn ? rt::Value(s.getHandler(fn)) : rt::Value();
    });
    b.rawMethod("registerListener", [](PxBaseSignal& s, rt::Args a) {
        return rt::Value(s.registerListener(listenerArg(a), a.size() > 1 && a[1].asBool()));
    });
    b.method("removeAll", &PxBaseSignal::removeAll);
    b.method("destroy", &PxBaseSignal::destroy);
    b.method("get_dispatch", &PxBaseSignal::get_dispatch);
}

RT_REGISTER_CLASS(PxSignal0, "px.util.PxSignal0", PxBaseSignal) {
    b.constructor<>();
    b.method("dispatch0", &PxSignal0::dispatch0);
}

RT_REGISTER_CLASS(PxSignal1, "px.util.PxSignal1", PxBaseSignal) {
    b.constructor<>();
    b.method("dispatch1", &PxSignal1::dispatch1);
}

RT_REGISTER_CLASS(PxSignal2, "px.util.PxSignal2", PxBaseSignal) {
    b.constructor<>();
    b.method("dispatch2", &PxSignal2::dispatch2);
}

RT_REGISTER_CLASS(PxSignal3, "px.util.PxSignal3", PxBaseSignal) {
    b.constructor<>();
    b.method("dispatch3", &PxSignal3::dispatch3);
}

RT_REGISTER_CLASS(PxSignal4, "px.util.PxSignal4", PxBaseSignal) {
    b.constructor<>();
    b.method("dispatch4", &PxSignal4::dispatch4);
}

}  // namespace px
