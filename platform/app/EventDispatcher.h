// Base of everything that sends string-typed events (the application, the window, the stage and
// every display object): listeners by type with a priority, removed by the token that adding gave
// (std::function values cannot be compared) or, for script functions, by function equality.
//
// Order: higher priority first, equal priorities in the order they were added. A listener added
// while an event is being dispatched is not called for that event; one removed before its turn is
// not called. Capture-phase listeners are kept apart and only the display list's propagation
// (capture phase) calls them.
//
// A script function hangs in the name of the script whose call it is (rt::Hanging): when that
// script stops, the listener is removed, so what it holds goes with the script. A script's stop of
// an event (its stopPropagation by name) ends it for scripts' listeners only; the engine's own
// hear it on, so no script takes the game's frame, keys or focus from it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/app/Event.h"
#include "runtime/Function.h"
#include "runtime/HandedFunction.h"
#include "runtime/WorkOwner.h"

namespace app {

// Names one added listener; 0 is never given out.
using ListenerId = uint64_t;

class EventDispatcher : public rt::Object {
    RT_CLASS(EventDispatcher)
public:
    using Listener = std::function<void(Event&)>;

    EventDispatcher() = default;
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;
    ~EventDispatcher() override;

    ListenerId addEventListener(std::string_view type, Listener listener, int32_t priority = 0,
                                bool useCapture = false);
    // A script function: adding one equal to a listener already there (same type and phase) keeps
    // the first and returns its token. A stopped script's function is not added (token 0); one
    // past its script's bound of what it hangs on the game raises.
    ListenerId addEventListener(std::string_view type, rt::Ref<rt::Function> listener, bool useCapture = false,
                                int32_t priority = 0);

    // True when the listener was there. Safe inside a dispatch, also for the running listener.
    bool removeEventListener(ListenerId id);
    bool removeEventListener(std::string_view type, const rt::Function& listener, bool useCapture = false);
    // Removes every listener of the type (both phases), or of every type when `type` is empty.
    void removeAllListeners(std::string_view type = {});

    bool hasEventListener(std::string_view type) const;
    // Counts live listeners of the type in one phase.
    size_t listenerCount(std::string_view type, bool useCapture = false) const;
    // The types with a live listener, in the order they were first listened to.
    std::vector<std::string> listenedTypes() const;

    // Sends the event to this object's own listeners (target phase). Returns false when a
    // cancelable event had its default prevented. The display list overrides it to add capture
    // and bubbling through the parents.
    virtual bool dispatchEvent(Event& event);

    // Calls this object's listeners of the event's type for one phase, with currentTarget set to
    // this object. Returns false when a listener stopped immediate propagation. The display
    // list's propagation uses it node by node.
    bool invokeListeners(Event& event, bool capturePhase);

private:
    // A script function listening here, hung in its script's name.
    class ScriptListener final : private rt::Hanging {
    public:
        ScriptListener(EventDispatcher& on, rt::HandedFunction listener) : fn(std::move(listener)), on_(on) {}
        // False when its script has stopped; raises when its bound refuses one more.
        bool hang() { return hangOn(fn.owner()); }
        void hear(Event& event) const;

        ListenerId id = 0;
        const rt::HandedFunction fn;

    private:
        void letGo() noexcept override;
        EventDispatcher& on_;  // lists it, and outlives it
    };
    struct Entry {
        ListenerId id;
        int32_t priority;
        bool capture;
        bool removed;
        Listener fn;                             // a C++ listener, or
        std::unique_ptr<ScriptListener> script;  // a script's function
    };
    struct TypeList {
        std::string type;
        std::vector<Entry> entries;  // sorted: priority descending, then insertion order
    };
    struct Pending {
        std::string type;
        Entry entry;
    };

    TypeList* find(std::string_view type);
    const TypeList* find(std::string_view type) const;
    ListenerId add(std::string_view type, Entry entry);
    void insert(std::string_view type, Entry entry);
    void settle();  // merges additions and drops removals once no dispatch runs

    std::vector<TypeList> lists_;
    std::vector<Pending> pending_;  // additions made during a dispatch
    int32_t dispatching_ = 0;
    bool dirty_ = false;  // removals waiting for the dispatch to end
};

}  // namespace app
