// Frees reference cycles among the runtime's containers and script closures. Counting frees
// everything else; a list that holds itself, a record whose field holds the record, or a closure
// whose captured variable holds the closure keeps its count above zero forever. The collector
// finds those by trial deletion and empties them.
//
// How: an object that can hold values in a cycle carries a TraceLink, which puts it in one list
// while it lives (objects made on the main thread only), and lists its references through
// Object::traceRefs. A collection takes each listed object's count, subtracts the references
// that come from other listed objects, and keeps whatever still has a reference from elsewhere
// (a C++ Ref, a script's stack or globals, a Lua value, an engine object) plus all it reaches.
// The rest is held only by itself: it is held briefly, emptied (Object::dropRefs) and let go,
// so ordinary counting frees it. References the collector cannot see (from instances, native
// closures) count as outside references, so a cycle through them is kept: never freed in
// error, at worst kept.
#pragma once

#include <cstddef>
#include <cstdint>

namespace rt {

class Object;

// The list entry of a traced object: a member of the object, declared last so that it leaves
// the list before the references it lists are torn down.
class TraceLink {
public:
    explicit TraceLink(const Object& owner) noexcept;
    ~TraceLink();
    TraceLink(const TraceLink&) = delete;
    TraceLink& operator=(const TraceLink&) = delete;

private:
    friend class CycleCollector;
    const Object& owner_;
    TraceLink* prev_ = nullptr;
    TraceLink* next_ = nullptr;
    int32_t count_ = 0;  // scratch of a collection
    bool linked_ = false;
    bool reached_ = false;  // scratch of a collection
};

class CycleCollector {
public:
    // Collects now; returns how many objects were found in unreachable cycles and freed. Does
    // nothing when a collection is already running or off the main thread.
    static size_t collect();
    // True when enough traced objects were made since the last collection that running one now
    // keeps memory proportional to what is alive. Hosts call collect() at their safe points
    // when it says so. Inline: interpreters ask at every call.
    static bool due() noexcept { return made_ >= threshold_; }
    // Traced objects alive on the main thread.
    static size_t tracedCount() noexcept;
    // Objects made between collections before one is due, at the least.
    static constexpr size_t kMinBatch = 8192;

private:
    friend class TraceLink;
    // Traced objects made since the last collection, and how many make one due. Plain data, so
    // objects that die during static destruction can still use them.
    static inline size_t made_ = 0;
    static inline size_t threshold_ = kMinBatch;
};

}  // namespace rt
