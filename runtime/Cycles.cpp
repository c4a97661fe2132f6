#include "runtime/Cycles.h"

#include <algorithm>
#include <climits>
#include <thread>
#include <vector>

#include "runtime/Object.h"

namespace rt {

namespace {

// The list and its counters are plain data, so objects that die during static destruction can
// still leave it.
TraceLink* gFirst = nullptr;
size_t gLinked = 0;
bool gCollecting = false;

// The thread that first makes a traced object (static set-up runs on the main thread). Objects
// of other threads stay out of the list: counts are not shared between threads anyway.
bool onMainThread() noexcept {
    static const std::thread::id main = std::this_thread::get_id();
    return std::this_thread::get_id() == main;
}

// Counts at or above this belong to objects being destroyed (see Object::dispose).
constexpr int32_t kDisposing = 1 << 29;

}  // namespace

TraceLink::TraceLink(const Object& owner) noexcept : owner_(owner) {
    if (!onMainThread()) return;
    next_ = gFirst;
    if (gFirst) gFirst->prev_ = this;
    gFirst = this;
    linked_ = true;
    ++gLinked;
    ++CycleCollector::made_;
}

TraceLink::~TraceLink() {
    if (!linked_) return;
    if (prev_)
        prev_->next_ = next_;
    else
        gFirst = next_;
    if (next_) next_->prev_ = prev_;
    linked_ = false;
    --gLinked;
}

size_t CycleCollector::collect() {
    if (gCollecting || !onMainThread()) return 0;
    gCollecting = true;
    struct Done {
        ~Done() { gCollecting = false; }
    } done;

    // Counts, less the references from other listed objects: what remains comes from outside.
    // An object being built or destroyed (count 0 or disposing) counts as held from outside.
    for (TraceLink* l = gFirst; l; l = l->next_) {
        int32_t count = l->owner_.refCount();
        l->count_ = count <= 0 || count >= kDisposing ? INT32_MAX : count;
        l->reached_ = false;
    }
    for (TraceLink* l = gFirst; l; l = l->next_) {
        l->owner_.traceRefs(
            [](const Object* child, void*) {
                const TraceLink* c = child->traceLink();
                if (c && c->linked_ && c->count_ != INT32_MAX) --const_cast<TraceLink*>(c)->count_;
            },
            nullptr);
    }
    // Everything reachable from an object held from outside stays (an explicit stack: chains
    // of values can be far deeper than the C++ stack).
    std::vector<const TraceLink*> pending;
    auto reach = [](const Object* child, void* context) {
        const TraceLink* c = child->traceLink();
        if (!c || !c->linked_ || c->reached_) return;
        const_cast<TraceLink*>(c)->reached_ = true;
        static_cast<std::vector<const TraceLink*>*>(context)->push_back(c);
    };
    for (TraceLink* l = gFirst; l; l = l->next_) {
        if (l->reached_ || l->count_ <= 0) continue;
        l->reached_ = true;
        pending.push_back(l);
        while (!pending.empty()) {
            const TraceLink* next = pending.back();
            pending.pop_back();
            next->owner_.traceRefs(reach, &pending);
        }
    }
    // The rest is garbage: hold it while it is emptied, so no part of it dies half emptied.
    std::vector<Ref<Object>> garbage;
    for (TraceLink* l = gFirst; l; l = l->next_)
        if (!l->reached_) garbage.emplace_back(const_cast<Object*>(&l->owner_));
    for (const Ref<Object>& g : garbage) g->dropRefs();
    size_t freed = garbage.size();
    garbage.clear();
    made_ = 0;
    threshold_ = std::max(kMinBatch, gLinked);
    return freed;
}

size_t CycleCollector::tracedCount() noexcept {
    return gLinked;
}

}  // namespace rt
