// PxGroup: an ordered container of engine objects that is itself an object; it passes update,
// draw, kill, revive and destroy on to its members. Every state is one. The group owns its member
// array (a runtime list, so scripts see and change the same slots) and destroys the members still
// in it when it is destroyed. A group never holds itself or what holds it (see refuseCycle).
// PxTypedGroup<T> adds typed access for C++ code over the same group.
//
// Sections: PxGroup (add/remove, cycles, recycle, walks, searches, sort), PxTypedGroupIterator,
// PxTypedGroup<T>.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "px/PxBasic.h"
#include "px/util/PxSignal.h"
#include "runtime/ClassInfo.h"
#include "runtime/Containers.h"

namespace px {

class PxTypedGroupIterator;
class PxTypedGroupKeyValueIterator;

class PxGroup : public PxBasic {
    RT_CLASS(PxGroup)
public:
    using Predicate = std::function<bool(PxBasic*)>;
    using Visitor = std::function<void(PxBasic*)>;
    using Factory = std::function<rt::Ref<PxBasic>()>;
    // (order, a, b): negative puts a before b. Empty slots arrive as null.
    using Compare = std::function<int32_t(int32_t, PxBasic*, PxBasic*)>;

    static constexpr int32_t ASCENDING = -1;
    static constexpr int32_t DESCENDING = 1;

    // A negative size counts as its magnitude; 0 means no limit.
    explicit PxGroup(int32_t maxSize = 0);

    // Slots in order; an empty slot holds null. Null once the group is destroyed.
    rt::Ref<rt::Array> members;
    int32_t maxSize = 0;
    // Slots in use; the group's own operations keep it equal to the array's size.
    int32_t length = 0;
    // The slot recycle hands out next once the group is full.
    int32_t _marker = 0;

    // The member in slot i, or null for an empty slot, a slot past the end or a value that is
    // not an engine object (a script may write anything into the array).
    PxBasic* memberAt(int32_t i) const;
    // The current size of the member array (0 once destroyed).
    int32_t slotCount() const { return members ? members->length() : 0; }
    // The first slot holding the object (the first empty slot for null), or -1 (also once
    // destroyed). Constant time for an object the group does not hold; see SlotIndex.
    int32_t indexOf(const rt::Object* object) const;
    // Whether a slot holds the object (constant time).
    bool holds(const rt::Object* object) const;
    // The member slots for reading (reads through this count as no change of the list).
    const rt::ValueList& slots() const { return members->items; }

    void destroy() override;
    void kill() override;
    void revive() override;
    void update(double elapsed) override;
    void draw() override;

    // Adds to the first empty slot, else appends; a member already in the group is returned as it
    // is; a full group gives the member back unadded. Refuses a cycle (refuseCycle).
    PxBasic* add(PxBasic* member);
    // Inserts at the position (past the end appends, a negative position counts as 0).
    PxBasic* insert(int32_t position, PxBasic* member);
    // Empties the member's slot, or takes it out with splice. Null when it is not a member.
    PxBasic* remove(PxBasic* member, bool splice = false);
    // Puts the new member in the old one's slot; null when the old one is not a member.
    PxBasic* replace(PxBasic* oldMember, PxBasic* newMember);
    // Hands out a member to reuse, or a new one from the factory or the class (see .cpp); a new
    // one joins through add.
    PxBasic* recycle(const rt::ClassInfo* cls = nullptr, const Factory& factory = {}, bool force = false,
                     bool revive = true);
    // Empties the group without killing or destroying anything.
    void clear();
    int32_t get_maxSize() const { return maxSize; }
    // Shrinking removes and destroys the members past the new size, in list order.
    int32_t set_maxSize(int32_t size);

    void killMembers();
    void reviveMembers();

    // Walks in list order; with recurse, a member that is a group is walked first, then visited.
    void forEach(const Visitor& fn, bool recurse = false);
    void forEachAlive(const Visitor& fn, bool recurse = false);
    void forEachDead(const Visitor& fn, bool recurse = false);
    void forEachExists(const Visitor& fn, bool recurse = false);
    void forEachOfType(const rt::ClassInfo* cls, const Visitor& fn, bool recurse = false);

    // The first member that does not exist (of the class, exactly the class with force).
    PxBasic* getFirstAvailable(const rt::ClassInfo* cls = nullptr, bool force = false);
    int32_t getFirstNull() const;
    PxBasic* getFirstExisting() const;
    PxBasic* getFirstAlive() const;
    PxBasic* getFirstDead() const;
    PxBasic* getFirst(const Predicate& fn);
    PxBasic* getFirstHelper(const Predicate& fn) { return getFirst(fn); }
    PxBasic* getLast(const Predicate& fn);
    int32_t getFirstIndex(const Predicate& fn);
    int32_t getLastIndex(const Predicate& fn);
    bool any(const Predicate& fn);
    bool every(const Predicate& fn);
    // Members with exists and alive set; 0 for a group without any (not -1, see .cpp).
    int32_t countLiving() const;
    // Members with alive clear.
    int32_t countDead() const;
    // A slot picked with equal chance between the positions (an empty slot gives null).
    PxBasic* getRandom(int32_t startIndex = 0, int32_t length = 0);

    // Stable sort of every slot in place.
    void sort(const Compare& fn, int32_t order = ASCENDING);

    rt::Ref<PxTypedGroupIterator> iterator(Predicate filter = {});
    rt::Ref<PxTypedGroupKeyValueIterator> keyValueIterator();

    // The group behind an object: a group itself, or the group a sprite group keeps; else null.
    // Asked of every member a walk with recursion meets, so the plain answers are kept inline.
    static PxGroup* resolveGroup(PxBasic* object) {
        if (!object) return nullptr;
        if (object->pxType == PxType::GROUP) return dynamic_cast<PxGroup*>(object);
        return object->pxType == PxType::SPRITEGROUP ? groupOfSpriteGroup(object) : nullptr;
    }

    // ---- cycles
    // A group never holds itself or what holds it. Every adding route (add, insert, replace,
    // recycle, `members` written by name, a sprite group's own) asks this first: it throws an
    // rt::Exception (kHoldsItself) for the group itself or for an object whose group holds this
    // one at any depth. A cycle a script writes straight into a list gets past it; the walks then
    // meet it instead: none enters a group it is already walking.
    static constexpr const char* kHoldsItself = "A group cannot hold itself or a group that holds it";
    void refuseCycle(PxBasic* member) const;
    // Whether this group's members, or theirs at any depth, include `target`. Each group is looked
    // at once per search, so shared groups and a cycle already in a list cost one look each.
    bool reaches(const PxGroup* target) const;

    // The recursive walks whose recursion is a member's own call (update, draw, kill, revive,
    // destroy) and the engine's walks over a tree of groups elsewhere (overlap tests, display
    // order), one bit each. A walk marks the group while it runs; a walk that finds its bit set
    // came back through a cycle and does not walk the group again inside itself.
    enum Walk : uint16_t {
        kUpdate = 1 << 0,
        kDraw = 1 << 1,
        kKill = 1 << 2,
        kRevive = 1 << 3,
        kDestroy = 1 << 4,
        kOverlap = 1 << 5,  // overlap tests of objects, pointers, tile maps and the quad tree
        kOrder = 1 << 6,    // display-order walks (mouse events, the debugger's selection)
    };
    // Sets one walk's bit for as long as it lives, when it was clear; `entered()` says whether it
    // was (false: the walk is already running on this object further out).
    class WalkMark {
    public:
        WalkMark(uint16_t& marks, uint16_t kind) noexcept : marks_(marks), kind_(kind), entered_((marks & kind) == 0) {
            marks_ |= kind;
        }
        ~WalkMark() {
            if (entered_) marks_ &= uint16_t(~kind_);
        }
        WalkMark(const WalkMark&) = delete;
        WalkMark& operator=(const WalkMark&) = delete;
        bool entered() const noexcept { return entered_; }

    private:
        uint16_t& marks_;
        uint16_t kind_;
        bool entered_;
    };
    WalkMark markWalk(Walk kind) { return WalkMark(walks_, kind); }

    // The member signals (one argument: the member), made on their first read; a signal nobody
    // has read is never made, and adding or removing then dispatches nothing.
    PxSignal1* get_memberAdded();
    PxSignal1* get_memberRemoved();

protected:
    // Walks every slot, re-reading the list and its size each step; keeps each member alive while
    // it runs.
    template <class F>
    void walk(F&& fn) {
        for (int32_t i = 0; members && i < members->length(); ++i) {
            rt::Object* o = slots()[size_t(i)].object();
            if (!PxBasic::isBasic(o)) continue;
            auto* m = static_cast<PxBasic*>(o);
            rt::Ref<PxBasic> keep(m);
            fn(m);
        }
    }
    PxBasic* recycleWith(const std::function<PxBasic*()>& find, const std::function<rt::Ref<PxBasic>()>& create,
                         bool revive);
    void dispatchAdded(PxBasic* m) {
        if (_memberAdded) _memberAdded->dispatch(rt::Value(static_cast<rt::Object*>(m)));
    }
    void dispatchRemoved(PxBasic* m) {
        if (_memberRemoved) _memberRemoved->dispatch(rt::Value(static_cast<rt::Object*>(m)));
    }
    rt::Ref<PxSignal1> _memberAdded;
    rt::Ref<PxSignal1> _memberRemoved;

private:
    // Which objects the member array holds (and how many times) and how many of its slots are
    // empty, so that adding and inserting never walk the list, and removing walks only as far as a
    // member moved. Positions are not kept exactly: an insert or a splice in the middle moves
    // every later slot, so each object keeps the slot it was last seen in, and a search starts
    // there and widens. The index describes the list as it was when the list's change count read
    // `changes` (a count no other list state shares, see rt::ValueList): the group's own writes
    // bring it up to date as they go. Any other change (a script's write, a splice, another list
    // put in `members`) shows in the count; the group then searches the list as it stands, and
    // rebuilds the index only once the list has stayed out of other hands for kQuietRebuild of
    // its own operations, so a caller that keeps changing the list by hand pays a search per
    // operation, never a rebuild.
    struct SlotIndex {
        struct Held {
            int32_t count;  // how many slots hold it (a script may store one object twice)
            int32_t near;   // a slot it was seen in: where a search for it starts
        };
        const rt::Array* list = nullptr;
        uint64_t changes = 0;  // the list's count the index describes
        uint64_t seen = 0;     // the list's count after the group's last operation on a stale index
        int32_t quiet = 0;     // operations on a stale index since the list last changed by other hands
        using Objects = std::unordered_map<const rt::Object*, Held>;
        Objects objects;
        int32_t empty = 0;      // empty slots
        int32_t emptyFrom = 0;  // no slot below this is empty
    };
    static constexpr int32_t kQuietRebuild = 32;
    // Whether the index describes the current list (rebuilding it when it has been quiet long
    // enough). Every operation asks once before its look-ups.
    bool indexReady() const;
    // After the group's own write: kept in the index when it was ready, else counted towards a
    // rebuild.
    void indexSynced(bool ready) const;
    // A slot holding the object: the first one, searched from the slot it was last seen in. With
    // a ready index, `entry` (when given) receives the object's entry.
    int32_t slotOf(const rt::Object* object, bool ready, SlotIndex::Objects::iterator* entry = nullptr) const;
    // With a ready index, the object's entry, made (with no slot counted) when the index has
    // none; false when it had one, that is when the list holds the object. Without, a search.
    bool newEntry(const rt::Object* object, bool ready, SlotIndex::Objects::iterator& entry) const;
    // The index's bookkeeping of one slot's value coming (+1) or going (-1).
    void indexCount(const rt::Value& v, int32_t slot, int32_t delta) const;
    void rebuildIndex() const;
    mutable SlotIndex index_;

    uint16_t walks_ = 0;  // the bits of the walks running on this group (Walk)
    // The walks with recursion that call a script's function on the way (the forEach family): the
    // number of the one passing through the group (0: none). A fresh walk takes a new number, so
    // a visitor may start another walk of the same group; only a walk's own return is a cycle.
    uint64_t treeWalk_ = 0;
    // The number of the last search (reaches) that looked at the group.
    mutable uint64_t searched_ = 0;
    // The group a sprite group keeps (its "group" field).
    static PxGroup* groupOfSpriteGroup(PxBasic* spriteGroup);
    // A number no walk or search had before (never 0; 64 bits do not run out).
    static uint64_t nextWalkNumber();
    bool reachesFrom(const PxGroup* target, uint64_t search) const;
    template <class Admit>
    void forEachIf(const Visitor& fn, bool recurse, const Admit& admit, uint64_t number);
    void forEachOfTypeIn(const rt::ClassInfo* cls, const Visitor& fn, bool recurse, uint64_t number);
    std::vector<rt::Value> sortScratch_;
};

// Walks a member array, skipping empty slots and members the filter refuses. It stops at the size
// the array had when the iterator was made.
class PxTypedGroupIterator : public rt::Object {
    RT_CLASS(PxTypedGroupIterator)
public:
    PxTypedGroupIterator(rt::Ref<rt::Array> groupMembers, PxGroup::Predicate filter = {});
    rt::Ref<rt::Array> _groupMembers;
    PxGroup::Predicate _filter;
    int32_t _cursor = 0;
    int32_t _length = 0;

    bool hasNext();
    PxBasic* next();
};

// (position, member) pairs over every slot, empty ones included.
class PxTypedGroupKeyValueIterator : public rt::Object {
    RT_CLASS(PxTypedGroupKeyValueIterator)
public:
    explicit PxTypedGroupKeyValueIterator(rt::Ref<rt::Array> groupMembers) : members(std::move(groupMembers)) {}
    rt::Ref<rt::Array> members;
    int32_t cursor = 0;
    bool hasNext() const { return members && cursor < members->length(); }
    // A record { key, value }; null past the end.
    rt::Value next();
};

// Typed access for C++ code: members read as T (null for a slot holding another class).
template <class T>
class PxTypedGroup : public PxGroup {
public:
    explicit PxTypedGroup(int32_t maxSize = 0) : PxGroup(maxSize) {}

    T* member(int32_t i) const { return dynamic_cast<T*>(memberAt(i)); }
    T* add(T* m) { return static_cast<T*>(PxGroup::add(m)); }
    T* insert(int32_t position, T* m) { return static_cast<T*>(PxGroup::insert(position, m)); }
    T* remove(T* m, bool splice = false) { return static_cast<T*>(PxGroup::remove(m, splice)); }

    // Reuses a member of class U that does not exist (exactly U with force), else makes one with
    // the factory or, without one, U's default constructor.
    template <class U = T>
    U* recycle(const std::function<rt::Ref<U>()>& factory = {}, bool force = false, bool revive = true) {
        auto find = [this, force]() -> PxBasic* { return getFirstAvailableOf<U>(force); };
        auto create = [&factory]() -> rt::Ref<PxBasic> {
            if (factory) return factory();
            if constexpr (std::is_default_constructible_v<U>) return rt::make<U>();
            return nullptr;
        };
        return dynamic_cast<U*>(recycleWith(find, create, revive));
    }
    template <class U = T>
    U* getFirstAvailableOf(bool force = false) {
        for (int32_t i = 0; members && i < members->length(); ++i) {
            PxBasic* m = memberAt(i);
            if (!m || m->exists) continue;
            U* u = dynamic_cast<U*>(m);
            if (u && (!force || typeid(*m) == typeid(U))) return u;
        }
        return nullptr;
    }
    void forEachTyped(const std::function<void(T*)>& fn, bool recurse = false) {
        forEach(
            [&fn](PxBasic* m) {
                if (T* t = dynamic_cast<T*>(m)) fn(t);
            },
            recurse);
    }
    void forEachAliveTyped(const std::function<void(T*)>& fn) {
        forEachAlive([&fn](PxBasic* m) {
            if (T* t = dynamic_cast<T*>(m)) fn(t);
        });
    }
};

}  // namespace px
