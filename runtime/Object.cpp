#include "runtime/Object.h"

#include <cassert>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "runtime/ClassInfo.h"

namespace rt {

static_assert(sizeof(Type) == 1 && uint8_t(Type::Function) < 16, "value kinds fit the low four bits");
static_assert(sizeof(Object) == 16, "the base stays a vtable pointer and one word");

namespace {
// Weak blocks by object. Most objects never have one, so it is kept here rather than in a field
// of every object. Never destroyed: objects may die during static destruction. Objects live on the
// main thread, but a loader thread may make and drop its own, hence the lock.
struct WeakTable {
    std::mutex lock;
    std::unordered_map<const Object*, WeakBlock*> blocks;
};
WeakTable& weakTable() {
    static WeakTable* table = new WeakTable;
    return *table;
}
}  // namespace

Object::~Object() {
    detachWeakBlock();
}

void Object::detachWeakBlock() const noexcept {
    if (!(kindBits_ & kHasWeakBlock)) return;
    kindBits_ &= uint8_t(~kHasWeakBlock);
    WeakTable& t = weakTable();
    std::lock_guard<std::mutex> hold(t.lock);
    auto it = t.blocks.find(this);
    if (it != t.blocks.end()) {
        WeakBlock* block = it->second;
        t.blocks.erase(it);
        block->target = nullptr;
        if (block->weakCount == 0) delete block;
    }
}

namespace {
// Releasing a value releases what it holds from inside its destructor, so a long chain (a list
// nested 200,000 deep) would recurse once per link. Past kMaxDisposeNesting nested deletions,
// objects wait in a list instead, and the outermost deletion frees them one by one: the stack
// stays bounded whatever the shape. Ordinary objects, far shallower, die in the usual order.
constexpr int32_t kMaxDisposeNesting = 64;
thread_local int32_t disposeNesting = 0;
// Plain pointer to a vector that is never freed: objects may die during thread-local destruction.
thread_local std::vector<const Object*>* waitingDisposal = nullptr;
}  // namespace

void Object::dispose() const noexcept {
    // A reference taken and dropped while the destructors run must not delete a second time.
    refCount_ = 1 << 30;
    if (disposeNesting >= kMaxDisposeNesting) {
        // Dead already for weak references: they read null from now on, not when the turn comes.
        detachWeakBlock();
        if (!waitingDisposal) waitingDisposal = new std::vector<const Object*>();
        waitingDisposal->push_back(this);
        return;
    }
    ++disposeNesting;
    delete this;
    if (disposeNesting == 1 && waitingDisposal) {
        while (!waitingDisposal->empty()) {
            const Object* next = waitingDisposal->back();
            waitingDisposal->pop_back();
            delete next;
        }
    }
    --disposeNesting;
}

void Object::embedIn(const Object& owner) noexcept {
    auto offset = reinterpret_cast<const char*>(this) - reinterpret_cast<const char*>(&owner);
    assert(offset > 0 && offset <= 0xFFFF && refCount_ == 0);
    embedOffset_ = uint16_t(offset);
}

WeakBlock* Object::weakBlock() const {
    WeakTable& t = weakTable();
    std::lock_guard<std::mutex> hold(t.lock);
    WeakBlock*& block = t.blocks[this];
    if (!block) {
        block = new WeakBlock{const_cast<Object*>(this), 0};
        kindBits_ |= kHasWeakBlock;
    }
    return block;
}

[[gnu::noinline]] void freeWeakBlock(WeakBlock* block) noexcept {
    delete block;
}

void Object::traceRefs(TraceVisit, void*) const {}

void Object::dropRefs() {}

const ClassInfo* Object::classInfo() const {
    return &staticClassInfo();
}

const ClassInfo& Object::staticClassInfo() {
    static ClassInfo info("Object", nullptr, nullptr);
    return info;
}

}  // namespace rt
