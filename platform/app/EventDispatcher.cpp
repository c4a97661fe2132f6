// Listener lists of the event dispatcher: additions during a dispatch wait in `pending_`, removals
// mark their entry and are swept when the last dispatch on this object returns, so a running
// dispatch walks a list that never moves under it.
#include "platform/app/EventDispatcher.h"

#include <algorithm>
#include <exception>

#include "runtime/Bind.h"

namespace app {

namespace {
ListenerId nextListenerId = 1;

// Keeps the dispatch depth right when a listener throws.
struct DepthGuard {
    int32_t& depth;
    explicit DepthGuard(int32_t& d) : depth(d) { ++depth; }
    ~DepthGuard() { --depth; }
};
}  // namespace

EventDispatcher::~EventDispatcher() = default;

EventDispatcher::TypeList* EventDispatcher::find(std::string_view type) {
    for (auto& l : lists_)
        if (l.type == type) return &l;
    return nullptr;
}

const EventDispatcher::TypeList* EventDispatcher::find(std::string_view type) const {
    for (auto& l : lists_)
        if (l.type == type) return &l;
    return nullptr;
}

void EventDispatcher::insert(std::string_view type, Entry entry) {
    TypeList* list = find(type);
    if (!list) list = &lists_.emplace_back(TypeList{std::string(type), {}});
    // After every entry of the same or higher priority: equal priorities keep insertion order.
    auto at = std::upper_bound(list->entries.begin(), list->entries.end(), entry.priority,
                               [](int32_t p, const Entry& e) { return p > e.priority; });
    list->entries.insert(at, std::move(entry));
}

void EventDispatcher::ScriptListener::hear(Event& event) const {
    // A stack-made event cannot be shared with a script; the script then sees null.
    rt::Value arg = event.refCount() > 0 ? rt::Value(static_cast<rt::Object*>(&event)) : rt::Value();
    fn.tryCall(rt::Args(&arg, 1));
}

void EventDispatcher::ScriptListener::letGo() noexcept {
    // The removal may end this listener and drop the last reference to the dispatcher (the
    // function held it): nothing of this object is read after it.
    rt::Ref<EventDispatcher> keep(on_.refCount() > 0 ? &on_ : nullptr);
    on_.removeEventListener(id);
}

ListenerId EventDispatcher::add(std::string_view type, Entry entry) {
    entry.id = nextListenerId++;
    ListenerId id = entry.id;
    if (entry.script) entry.script->id = id;
    if (dispatching_ > 0)
        pending_.push_back({std::string(type), std::move(entry)});
    else
        insert(type, std::move(entry));
    return id;
}

ListenerId EventDispatcher::addEventListener(std::string_view type, Listener listener, int32_t priority,
                                             bool useCapture) {
    if (!listener) return 0;
    return add(type, Entry{0, priority, useCapture, false, std::move(listener), {}});
}

ListenerId EventDispatcher::addEventListener(std::string_view type, rt::Ref<rt::Function> listener, bool useCapture,
                                             int32_t priority) {
    if (!listener) return 0;
    auto same = [&](const Entry& e) {
        return !e.removed && e.capture == useCapture && e.script && e.script->fn->equals(*listener);
    };
    if (TypeList* list = find(type))
        for (auto& e : list->entries)
            if (same(e)) return e.id;
    for (auto& p : pending_)
        if (p.type == type && same(p.entry)) return p.entry.id;
    // The script adding it answers for a listener that names no script of its own.
    auto script = std::make_unique<ScriptListener>(*this, std::move(listener));
    if (!script->hang()) return 0;
    return add(type, Entry{0, priority, useCapture, false, nullptr, std::move(script)});
}

bool EventDispatcher::removeEventListener(ListenerId id) {
    if (id == 0) return false;
    // What a listener holds is let go of once the lists are whole again: its end may end other
    // listeners of this very dispatcher (an object it held taking its own listeners off).
    for (auto it = pending_.begin(); it != pending_.end(); ++it) {
        if (it->entry.id == id) {
            Entry gone = std::move(it->entry);
            pending_.erase(it);
            return true;
        }
    }
    for (auto& list : lists_) {
        for (auto it = list.entries.begin(); it != list.entries.end(); ++it) {
            if (it->id != id || it->removed) continue;
            if (dispatching_ > 0) {
                it->removed = true;
                dirty_ = true;
            } else {
                Entry gone = std::move(*it);
                list.entries.erase(it);
            }
            return true;
        }
    }
    return false;
}

bool EventDispatcher::removeEventListener(std::string_view type, const rt::Function& listener, bool useCapture) {
    auto same = [&](const Entry& e) {
        return !e.removed && e.capture == useCapture && e.script && e.script->fn->equals(listener);
    };
    if (TypeList* list = find(type))
        for (auto& e : list->entries)
            if (same(e)) return removeEventListener(e.id);
    for (auto& p : pending_)
        if (p.type == type && same(p.entry)) return removeEventListener(p.entry.id);
    return false;
}

void EventDispatcher::removeAllListeners(std::string_view type) {
    std::erase_if(pending_, [&](const Pending& p) { return type.empty() || p.type == type; });
    for (auto& list : lists_) {
        if (!type.empty() && list.type != type) continue;
        if (dispatching_ > 0) {
            for (auto& e : list.entries) e.removed = true;
            dirty_ = true;
        } else {
            list.entries.clear();
        }
    }
}

bool EventDispatcher::hasEventListener(std::string_view type) const {
    if (const TypeList* list = find(type))
        for (auto& e : list->entries)
            if (!e.removed) return true;
    for (auto& p : pending_)
        if (p.type == type) return true;
    return false;
}

size_t EventDispatcher::listenerCount(std::string_view type, bool useCapture) const {
    size_t n = 0;
    if (const TypeList* list = find(type))
        for (auto& e : list->entries)
            if (!e.removed && e.capture == useCapture) ++n;
    for (auto& p : pending_)
        if (p.type == type && p.entry.capture == useCapture) ++n;
    return n;
}

std::vector<std::string> EventDispatcher::listenedTypes() const {
    std::vector<std::string> out;
    for (const auto& list : lists_)
        if (hasEventListener(list.type)) out.push_back(list.type);
    for (const auto& p : pending_)
        if (std::find(out.begin(), out.end(), p.type) == out.end()) out.push_back(p.type);
    return out;
}

void EventDispatcher::settle() {
    if (dispatching_ > 0) return;
    if (dirty_) {
        // Let go of once every list is whole again, as removeEventListener does.
        std::vector<Entry> gone;
        for (auto& list : lists_) {
            for (auto& e : list.entries)
                if (e.removed) gone.push_back(std::move(e));
            std::erase_if(list.entries, [](const Entry& e) { return e.removed; });
        }
        dirty_ = false;
    }
    if (!pending_.empty()) {
        auto adds = std::move(pending_);
        pending_.clear();
        for (auto& p : adds) insert(p.type, std::move(p.entry));
    }
}

bool EventDispatcher::invokeListeners(Event& event, bool capturePhase) {
    // A listener may drop the last reference to this object; keep it alive for the walk. An
    // object that nobody counts (made on the stack) is left alone.
    rt::Ref<EventDispatcher> keep(refCount() > 0 ? this : nullptr);
    event.setCurrentTarget(this);
    event.beginHop();
    bool goOn = true;
    // A failing listener does not keep the later ones from hearing the event: the door reports the
    // error of a call from the game as its script's; one the running script must handle (its own
    // listener's) goes on to it once every listener has heard.
    std::exception_ptr failed;
    {
        DepthGuard guard(dispatching_);
        TypeList* list = find(event.type);
        if (list) {
            // Index walk: no addition or removal reshapes the list while dispatching_ > 0, and the
            // outer list of types does not grow either (additions wait in pending_).
            size_t count = list->entries.size();
            for (size_t i = 0; i < count; ++i) {
                Entry& e = list->entries[i];
                if (e.removed || e.capture != capturePhase) continue;
                // A script's stop ends it for the scripts alone.
                if (e.script && !event.scriptsHear()) continue;
                try {
                    if (e.script)
                        e.script->hear(event);
                    else
                        e.fn(event);
                } catch (const std::exception&) {
                    if (!failed) failed = std::current_exception();
                }
                if (event.isImmediatePropagationStopped()) {
                    goOn = false;
                    break;
                }
            }
        }
    }
    settle();
    if (failed) std::rethrow_exception(failed);
    return goOn;
}

bool EventDispatcher::dispatchEvent(Event& event) {
    rt::Ref<EventDispatcher> keep(refCount() > 0 ? this : nullptr);
    event.resetFlags();
    event.setTarget(this);
    event.eventPhase = EventPhase::AtTarget;
    invokeListeners(event, false);
    event.eventPhase = EventPhase::None;
    event.setCurrentTarget(nullptr);
    return !event.isDefaultPrevented();
}

RT_REGISTER_CLASS(EventDispatcher, "openfl.events.EventDispatcher", rt::Object) {
    b.emptyConstructor([] { return rt::Ref<rt::Object>(new EventDispatcher()); });
    b.rawMethod("addEventListener", [](EventDispatcher& self, rt::Args a) -> rt::Value {
        if (a.size() < 2 || !a[1].isFunction()) rt::throwError(rt::kNullFunctionPointer);
        bool capture = a.size() > 2 && a[2].asBool();
        int32_t priority = a.size() > 3 ? a[3].asInt() : 0;
        self.addEventListener(rt::Conv<std::string>::from(a[0]), rt::Ref<rt::Function>(a[1].function()), capture,
                              priority);
        return rt::Value();
    });
    b.rawMethod("removeEventListener", [](EventDispatcher& self, rt::Args a) -> rt::Value {
        if (a.size() < 2 || !a[1].isFunction()) return rt::Value();
        bool capture = a.size() > 2 && a[2].asBool();
        self.removeEventListener(rt::Conv<std::string>::from(a[0]), *a[1].function(), capture);
        return rt::Value();
    });
    b.rawMethod("hasEventListener", [](EventDispatcher& self, rt::Args a) -> rt::Value {
        return rt::Value(a.size() > 0 && self.hasEventListener(rt::Conv<std::string>::from(a[0])));
    });
    b.rawMethod("dispatchEvent", [](EventDispatcher& self, rt::Args a) -> rt::Value {
        Event* e = a.size() > 0 ? dynamic_cast<Event*>(a[0].object()) : nullptr;
        if (!e) rt::throwError(rt::kNullObjectReference);
        rt::Ref<Event> hold(e);
        return rt::Value(self.dispatchEvent(*e));
    });
}

}  // namespace app
