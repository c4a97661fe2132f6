// PxGroup: members, recycling, walks, searches and the stable sort.
#include "px/group/PxGroup.h"

#include <algorithm>
#include <cstdlib>
#include <tuple>

#include "px/PxG.h"
#include "runtime/Bind.h"

namespace px {

namespace {
// Whether a slot holds an engine object (a script may store anything in the array).
bool isBasic(rt::Object* o) {
    // Slots are cast with static_cast right after this check, so an object wrongly accepted here
    // would lead to undefined behaviour.
    return PxBasic::isBasic(o);
}

}  // namespace

// The list is made in the initialiser because rebuildIndex records its address and change count;
// the first operation then finds the index ready.
PxGroup::PxGroup(int32_t size) : members(rt::make<rt::Array>()) {
    set_maxSize(size);
    pxType = PxType::GROUP;
    rebuildIndex();
}

// Out-of-range positions, empty slots and foreign values all give null, so callers need a single
// test. The pointer is borrowed: a caller that runs member or script code with it takes its own
// reference first.
PxBasic* PxGroup::memberAt(int32_t i) const {
    if (!members || i < 0 || i >= members->length()) return nullptr;
    rt::Object* o = slots()[size_t(i)].object();
    return isBasic(o) ? static_cast<PxBasic*>(o) : nullptr;
}

// ---- life cycle -------------------------------------------------------------------------------
// Each walk that reaches its members' walk of the same kind marks the group: met again inside
// itself (a cycle written into the list), it does nothing there.

void PxGroup::destroy() {
    WalkMark mark = markWalk(kDestroy);
    if (!mark.entered()) return;
    PxBasic::destroy();
    if (_memberAdded) _memberAdded->destroy();
    if (_memberRemoved) _memberRemoved->destroy();
    if (rt::Ref<rt::Array> list = members) {
        // Walks the list it started with, so a member's destroy cannot pull it away.
        const rt::ValueList& slots = list->items;
        // Bounded by both counts, because length is kept apart from the array's own length and the
        // two can differ when a script edits the array.
        for (int32_t i = 0; i < length && i < list->length(); ++i) {
            rt::Object* o = slots[size_t(i)].object();
            if (isBasic(o)) {
                rt::Ref<PxBasic> keep(static_cast<PxBasic*>(o));
                keep->destroy();
            }
        }
        // A null list is the sign of a destroyed group that add, remove, the searches and the
        // walks test for.
        members = nullptr;
    }
    // The index describes the list just let go, so it goes too.
    index_ = SlotIndex();
}

void PxGroup::kill() {
    WalkMark mark = markWalk(kKill);
    if (!mark.entered()) return;
    // Members go first, while the group itself has not been killed yet; revive keeps the same
    // order.
    killMembers();
    PxBasic::kill();
}

void PxGroup::revive() {
    WalkMark mark = markWalk(kRevive);
    if (!mark.entered()) return;
    reviveMembers();
    PxBasic::revive();
}

void PxGroup::update(double elapsed) {
    WalkMark mark = markWalk(kUpdate);
    if (!mark.entered()) return;
    rt::Ref<rt::Array> list = members;  // a member may destroy the group while it runs
    if (!list) return;
    // A const view, because access through a non-const list may count as a change and make the
    // index look out of date.
    const rt::ValueList& slots = list->items;
    for (int32_t i = 0; i < length && i < list->length(); ++i) {
        rt::Object* o = slots[size_t(i)].object();
        if (!isBasic(o)) continue;
        auto* m = static_cast<PxBasic*>(o);
        if (m->exists && m->active) {
            // update may remove the member from the list, and this reference keeps it alive until
            // the call returns.
            rt::Ref<PxBasic> keep(m);
            m->update(elapsed);
        }
    }
}

void PxGroup::draw() {
    WalkMark mark = markWalk(kDraw);
    if (!mark.entered()) return;
    // The default cameras are shared by everything that draws. The group puts its own in place for
    // its members and restores the old ones afterwards, so nested groups each hand back what they
    // found.
    rt::Ref<PxCameraList> saved = defaultCameras();
    rt::Ref<PxCameraList> own = get_cameras();
    // When get_cameras gives none, the outer default stays in force for the members.
    if (own) defaultCameras() = own;
    // The list is read again on every step: a member's draw may replace or destroy it.
    for (int32_t i = 0; members && i < members->length(); ++i) {
        rt::Object* o = slots()[size_t(i)].object();
        if (!isBasic(o)) continue;
        auto* m = static_cast<PxBasic*>(o);
        if (!m->exists || !m->visible) continue;
        rt::Ref<PxBasic> keep(m);
        m->draw();
    }
    defaultCameras() = saved;
}

// ---- adding and removing ----------------------------------------------------------------------

PxBasic* PxGroup::add(PxBasic* member) {
    if (!member) {
        PxG::warn("Cannot add a `null` object to a PxGroup.");
        return nullptr;
    }
    if (!members) return nullptr;  // destroyed: nothing can be held any more
    // Checked before anything is altered, so a refusal leaves both list and index as they were.
    refuseCycle(member);
    const bool ready = indexReady();
    // Set by newEntry in the ready case alone, so each use below is guarded by ready.
    SlotIndex::Objects::iterator entry;
    if (!newEntry(member, ready, entry)) return member;
    const rt::Value v(static_cast<rt::Object*>(member));
    if (const int32_t slot = slotOf(nullptr, ready); slot >= 0) {
        members->items[size_t(slot)] = v;
        if (ready) {
            // One copy, last seen at this slot; this replaces the placeholder from newEntry.
            entry->second = {1, slot};
            --index_.empty;
            index_.emptyFrom = slot + 1;  // it was the first empty slot
        }
        // Comes before the dispatch: a listener may edit the list, and its edits must not be
        // recorded as known to the index.
        indexSynced(ready);
        // The empty slot can lie at or beyond length when the array was changed directly; length
        // then grows to cover it.
        if (slot >= length) length = slot + 1;
        dispatchAdded(member);
        return member;
    }
    if (maxSize > 0 && length >= maxSize) {
        // The placeholder must go, or holds and the next add would take the member as present.
        if (ready) index_.objects.erase(entry);
        return member;
    }
    members->push(v);
    if (ready) entry->second = {1, members->length() - 1};
    indexSynced(ready);
    ++length;
    dispatchAdded(member);
    return member;
}

// Takes over the slot at position if it is empty, otherwise shifts the later ones. With [A, null,
// B], inserting C at 1 gives [A, C, B] and keeps length at 3; inserting it at 0 gives [C, A, null,
// B] and length 4.
PxBasic* PxGroup::insert(int32_t position, PxBasic* member) {
    if (!member) {
        PxG::warn("Cannot insert a `null` object into a PxGroup.");
        return nullptr;
    }
    if (!members) return nullptr;
    refuseCycle(member);
    const bool ready = indexReady();
    SlotIndex::Objects::iterator entry;
    if (!newEntry(member, ready, entry)) return member;
    const rt::Value v(static_cast<rt::Object*>(member));
    // A position from a failed search (-1) would otherwise lose the member: it counts as 0.
    if (position < 0) position = 0;
    if (position < length && position < members->length() && slots()[size_t(position)].isNull()) {
        members->items[size_t(position)] = v;
        if (ready) {
            entry->second = {1, position};
            // emptyFrom may stay put: it is a lower bound for the search, not the exact slot.
            --index_.empty;
        }
        indexSynced(ready);
        dispatchAdded(member);
        return member;
    }
    if (maxSize > 0 && length >= maxSize) {
        // As in add, a full group must not keep the zero-count entry.
        if (ready) index_.objects.erase(entry);
        return member;
    }
    // A position past the end appends.
    position = std::min(position, members->length());
    // Later slots move up one; a member's remembered slot stays a good place to start a search,
    // and no slot below the first empty one becomes empty.
    members->items.insert(members->items.begin() + position, v);
    if (ready) entry->second = {1, position};
    indexSynced(ready);
    ++length;
    dispatchAdded(member);
    return member;
}

// A null member selects the first empty slot, so with splice it closes one gap. The return value
// is null in that case as well as when nothing was found.
PxBasic* PxGroup::remove(PxBasic* member, bool splice) {
    if (!members) return nullptr;
    const bool ready = indexReady();
    SlotIndex::Objects::iterator entry;
    // entry is filled in when the index is ready, the member is not null and it was found; the
    // uses below keep to that.
    const int32_t slot = slotOf(member, ready, &entry);
    if (slot < 0) {
        indexSynced(ready);
        return nullptr;
    }
    rt::Ref<PxBasic> keep(member);  // the slot may have held the last reference
    if (ready) {
        // The slot's value goes: a member's entry counts one copy fewer, or an empty slot goes.
        if (!member) {
            --index_.empty;
        } else if (--entry->second.count == 0) {
            index_.objects.erase(entry);
        }
    }
    // Splicing moves all later members down a slot, which also shifts them under a walk in
    // progress. Without it the other positions hold and the gap waits for a later add.
    if (splice) {
        members->items.erase(members->items.begin() + slot);
        --length;
        if (ready) index_.emptyFrom = std::min(index_.emptyFrom, slot);  // a later empty slot moved down
    } else {
        // length stays the same, since it counts slots and not members.
        members->items[size_t(slot)] = rt::Value();
        // Also lowers emptyFrom to this slot if needed. For a null member this restores the count
        // taken off above.
        if (ready) indexCount(rt::Value(), slot, +1);
    }
    indexSynced(ready);
    dispatchRemoved(member);
    return member;
}

// newMember is not checked for being held already, so it can end up in two slots; the index counts
// copies for such cases.
PxBasic* PxGroup::replace(PxBasic* oldMember, PxBasic* newMember) {
    if (!members) return nullptr;
    refuseCycle(newMember);
    const bool ready = indexReady();
    const int32_t slot = slotOf(oldMember, ready);
    if (slot < 0) {
        indexSynced(ready);
        return nullptr;
    }
    // Overwriting the slot may drop the last reference, and oldMember is still needed for the
    // dispatch.
    rt::Ref<PxBasic> keep(oldMember);
    const rt::Value was = slots()[size_t(slot)];
    const rt::Value now(static_cast<rt::Object*>(newMember));
    members->items[size_t(slot)] = now;
    if (ready) {
        // The old value is taken off before the new one is counted. If both are the same object
        // with one copy, its entry is erased and then made again with count 1.
        indexCount(was, slot, -1);
        indexCount(now, slot, +1);
    }
    indexSynced(ready);
    dispatchRemoved(oldMember);
    dispatchAdded(newMember);
    return newMember;
}

// ---- cycles -----------------------------------------------------------------------------------

void PxGroup::refuseCycle(PxBasic* member) const {
    // If A holds B, then B.add(A) resolves A, finds that A reaches B, and throws.
    const PxGroup* inner = resolveGroup(member);
    if (inner && (inner == this || inner->reaches(this))) rt::throwError(kHoldsItself);
}

uint64_t PxGroup::nextWalkNumber() {
    // Shared by the cycle searches and the recursive walks. Each number is new and the first is 1,
    // so marks left by earlier searches never need clearing.
    static uint64_t last = 0;
    return ++last;
}

bool PxGroup::reaches(const PxGroup* target) const {
    return target && reachesFrom(target, nextWalkNumber());
}

// Depth-first search in which each group is marked with the search number and entered once, so
// shared groups cost nothing extra and a cycle in the lists cannot keep it running.
bool PxGroup::reachesFrom(const PxGroup* target, uint64_t search) const {
    searched_ = search;
    for (int32_t i = 0; i < slotCount(); ++i) {
        PxGroup* inner = resolveGroup(memberAt(i));
        if (!inner) continue;
        // Compared before the mark is looked at, so the target is recognised however it is
        // reached.
        if (inner == target) return true;
        if (inner->searched_ != search && inner->reachesFrom(target, search)) return true;
    }
    return false;
}

// A null object asks for the first empty slot, which is how getFirstNull works.
int32_t PxGroup::indexOf(const rt::Object* object) const {
    if (!members) return -1;
    const bool ready = indexReady();
    const int32_t slot = slotOf(object, ready);
    indexSynced(ready);
    return slot;
}

bool PxGroup::holds(const rt::Object* object) const {
    if (!members || !object) return false;
    const bool ready = indexReady();
    // The lookup trusts that an entry means at least one copy, so no operation may leave a zero
    // count behind.
    const bool held = ready ? index_.objects.count(object) != 0 : slotOf(object, false) >= 0;
    indexSynced(ready);
    return held;
}

// Tells whether the index may be used for this operation. Callers pass the answer on to slotOf and
// indexSynced, and must not run outside code in between without checking again.
bool PxGroup::indexReady() const {
    SlotIndex& index = index_;
    if (!members) return false;
    const uint64_t now = members->items.changes();
    // Both must match: the address catches a replaced list, the change count an edited one.
    if (index.list == members.get() && index.changes == now) return true;
    // Changed by other hands: count the group's operations while nobody else touches the list.
    index.quiet = index.seen == now ? index.quiet + 1 : 0;
    // The first operation after a foreign edit sets quiet to 0 and the following undisturbed ones
    // count 1, 2 and so on. Until the limit is reached the list is scanned, so code that keeps
    // editing the array does not pay for a rebuild each time.
    if (index.quiet < kQuietRebuild) return false;
    rebuildIndex();
    return true;
}

// Records the list's change count after the group's own edits: as changes when the index was kept
// up with them, else as seen, which lets indexReady notice a quiet spell. It belongs after the
// last edit and before any dispatch.
void PxGroup::indexSynced(bool ready) const {
    if (!members) return;
    (ready ? index_.changes : index_.seen) = members->items.changes();
}

// Returns true if the object is not held yet. In the ready case this also inserts a placeholder
// with count 0, which the caller must fill in or erase; an entry that exists is left untouched.
bool PxGroup::newEntry(const rt::Object* object, bool ready, SlotIndex::Objects::iterator& entry) const {
    if (!ready) return slotOf(object, false) < 0;
    bool fresh;
    std::tie(entry, fresh) = index_.objects.try_emplace(object, SlotIndex::Held{0, 0});
    return fresh;
}

// Finds the first slot holding the object, or the first empty slot for null; -1 if there is none.
// With a ready index it avoids full scans where it can.
int32_t PxGroup::slotOf(const rt::Object* object, bool ready, SlotIndex::Objects::iterator* entry) const {
    const rt::ValueList& list = slots();
    const int32_t n = int32_t(list.size());
    auto at = [&](int32_t i) { return object ? list[size_t(i)].object() == object : list[size_t(i)].isNull(); };
    auto firstFrom = [&](int32_t i) {
        for (; i < n; ++i)
            if (at(i)) return i;
        return int32_t(-1);
    };
    // A plain scan, which leaves entry unset.
    if (!ready) return firstFrom(0);
    SlotIndex& index = index_;
    if (!object) {
        if (index.empty == 0) return -1;
        // No empty slot lies below emptyFrom, so the scan can start there. The cap at n covers a
        // list that has become shorter.
        const int32_t slot = firstFrom(std::min(index.emptyFrom, n));
        // Moves the bound up to what was found, so the filled slots before it are not read again.
        if (slot >= 0) index.emptyFrom = slot;
        return slot;
    }
    auto found = index.objects.find(object);
    if (found == index.objects.end()) return -1;
    SlotIndex::Held& held = found->second;
    int32_t slot = -1;
    if (held.count > 1) {
        slot = firstFrom(0);  // the first of its copies
    } else {
        // The only copy: outward from where it was last seen, as far as inserts and splices
        // elsewhere moved it.
        const int32_t from = std::clamp(held.near, 0, std::max(n - 1, 0));
        // If near is 10 and a splice at slot 4 moved the member to 9, the tests go 10, 11, 9 and
        // stop. The loop ends once both directions have left the list.
        for (int32_t d = 0; slot < 0 && (from - d >= 0 || from + d < n); ++d) {
            if (from + d < n && at(from + d)) {
                slot = from + d;
            } else if (d > 0 && from - d >= 0 && at(from - d)) {
                slot = from - d;
            }
        }
    }
    // Starts the next search from the slot just found.
    if (slot >= 0) held.near = slot;
    if (entry) *entry = found;
    return slot;
}

// Counts one value in or out of the index. Values that are neither null nor objects, such as
// numbers, are not counted.
void PxGroup::indexCount(const rt::Value& v, int32_t slot, int32_t delta) const {
    SlotIndex& index = index_;
    if (v.isNull()) {
        index.empty += delta;
        // A new gap may lie below the bound; a filled one leaves the bound valid, so nothing is
        // done for a negative delta.
        if (delta > 0) index.emptyFrom = std::min(index.emptyFrom, slot);
    } else if (const rt::Object* o = v.object()) {
        if (delta > 0) {
            // A new entry starts at 0 and remembers this slot; an existing one keeps its near and
            // gains a copy.
            auto [at, fresh] = index.objects.try_emplace(o, SlotIndex::Held{0, slot});
            at->second.count += delta;
        } else if (auto at = index.objects.find(o); at != index.objects.end() && (at->second.count += delta) <= 0) {
            // Dropping the entry at zero keeps the rule that holds relies on.
            index.objects.erase(at);
        }
    }
}

// Counts the whole list afresh. For [A, null, A, 5] the result is A with two copies near slot 0,
// one empty slot and emptyFrom 0.
void PxGroup::rebuildIndex() const {
    SlotIndex& index = index_;
    index.list = members.get();
    index.objects.clear();
    index.empty = 0;
    // Zero is a valid lower bound for whatever list follows.
    index.emptyFrom = 0;
    index.quiet = 0;
    if (!members) return;
    const rt::ValueList& list = slots();
    index.objects.reserve(list.size());
    for (size_t i = 0; i < list.size(); ++i) indexCount(list[i], int32_t(i), +1);
    // From here on the index matches this state of the list, and indexReady accepts it until the
    // next foreign change.
    index.changes = list.changes();
}

// Three cases. Without a limit, a member from find is reused, else one is created. With a limit
// and room left, a new one is created without asking find. When full, slots are handed out in
// turn, even if the member there is still in use.
PxBasic* PxGroup::recycleWith(const std::function<PxBasic*()>& find, const std::function<rt::Ref<PxBasic>()>& create,
                              bool revive) {
    if (!members) return nullptr;
    if (maxSize < 1) {
        if (PxBasic* m = find()) {
            if (revive) m->revive();
            return m;
        }
    } else if (length >= maxSize) {
        // Full: cycle through the slots whatever their flags. An empty slot has nothing to hand
        // out (reviving it would fail), so the cycle moves on to the next filled one.
        for (int32_t tries = 0; tries < maxSize; ++tries) {
            PxBasic* m = memberAt(_marker);
            // The marker moves on for empty slots too. With maxSize 3, marker 2 and slot 2 empty,
            // it wraps to 0, hands out slot 0 and is left at 1.
            if (++_marker >= maxSize) _marker = 0;
            if (m) {
                if (revive) m->revive();
                return m;
            }
        }
        // One full round found no member.
        return nullptr;
    }
    if (!create) return nullptr;
    // Holds the new object until add has stored it; a null result makes add warn and return null.
    rt::Ref<PxBasic> made = create();
    return add(made.get());
}

// A factory takes precedence for creating, but cls still narrows the search for a member to reuse.
PxBasic* PxGroup::recycle(const rt::ClassInfo* cls, const Factory& factory, bool force, bool revive) {
    std::function<rt::Ref<PxBasic>()> create;
    if (factory) {
        create = factory;
    } else if (cls) {
        create = [cls]() -> rt::Ref<PxBasic> {
            // A class that cannot be constructed, or whose object is no engine object, yields null
            // here and thus from recycle.
            if (!cls->canConstruct()) return nullptr;
            rt::Ref<rt::Object> o = cls->construct({});
            return isBasic(o.get()) ? rt::Ref<PxBasic>(static_cast<PxBasic*>(o.get())) : nullptr;
        };
    }
    return recycleWith([&] { return getFirstAvailable(cls, force); }, create, revive);
}

// Lets go of the members without killing or destroying them. length is 0 before the listeners run,
// although the members are still in the list then.
void PxGroup::clear() {
    length = 0;
    if (!members) return;
    // No signal object means nobody has asked for it, so the walk is left out.
    if (_memberRemoved) {
        rt::Ref<rt::Array> list = members;
        for (int32_t i = 0; i < list->length(); ++i) {
            if (PxBasic* m = memberAt(i)) {
                rt::Ref<PxBasic> keep(m);
                dispatchRemoved(m);
            }
        }
    }
    if (!members) return;  // a listener destroyed the group
    members->items.clear();
    rebuildIndex();
}

// 0 means no limit and a negative size counts as its magnitude. INT32_MIN has no positive
// counterpart and becomes INT32_MAX.
int32_t PxGroup::set_maxSize(int32_t size) {
    maxSize = size < 0 ? (size == INT32_MIN ? INT32_MAX : -size) : size;
    // Keeps the recycling marker inside the new range; for a size of 0 it goes back to 0.
    if (_marker >= maxSize) _marker = 0;
    if (maxSize == 0 || !members || maxSize >= length) return maxSize;
    // A member's destroy may destroy the group (it may be the group itself, written into the list).
    while (members && length > maxSize && members->length() > maxSize) {
        // The copy holds the object after its slot is erased. Erasing at maxSize takes the surplus
        // in order: with a limit of 2, [A, B, C, D] loses C, then D.
        rt::Value v = members->items[size_t(maxSize)];
        // The index is not updated here. The changed count makes indexReady turn it down until it
        // is rebuilt.
        members->items.erase(members->items.begin() + maxSize);
        rt::Object* o = v.object();
        if (isBasic(o)) {
            auto* m = static_cast<PxBasic*>(o);
            dispatchRemoved(m);
            m->destroy();
        }
        --length;
    }
    // length can still exceed the limit when the array was shorter than length or the group was
    // destroyed on the way.
    length = std::min(length, maxSize);
    return maxSize;
}

void PxGroup::killMembers() {
    walk([](PxBasic* m) {
        // Members that no longer exist are skipped, so their kill does not run a second time.
        if (m->exists) m->kill();
    });
}

void PxGroup::reviveMembers() {
    walk([](PxBasic* m) {
        if (!m->exists) m->revive();
    });
}

// ---- walks ------------------------------------------------------------------------------------
// A walk with recursion carries its number into every group it enters; a group that already
// carries it was entered again through a cycle written into a list, and the walk ends there. The
// check is the entered group's, once per group: the members themselves are walked as they are. The
// group left is given back the number it had, so an outer walk of the same group (a visitor's own
// walk) goes on as before.

namespace {
// Gives a group back the walk number it had before a walk entered it, however the walk ends.
struct TreeWalkScope {
    // Refers to the group's own field, so the group must outlive the scope; the recursive calls
    // hold a reference for that.
    uint64_t& slot;
    // If a visitor in walk 7 starts walk 8 on the same group, the field goes 7, 8 and back to 7.
    uint64_t outer;
    TreeWalkScope(uint64_t& s, uint64_t number) : slot(s), outer(s) { slot = number; }
    ~TreeWalkScope() { slot = outer; }
    TreeWalkScope(const TreeWalkScope&) = delete;
    TreeWalkScope& operator=(const TreeWalkScope&) = delete;
};
}  // namespace

// Visits a nested group's members before the group itself: [a, H[b]] gives a, b, H. As the number
// is given back on leaving, a group held in two places is walked twice; just a group inside itself
// is cut off.
template <class Admit>
void PxGroup::forEachIf(const Visitor& fn, bool recurse, const Admit& admit, uint64_t number) {
    if (treeWalk_ == number) return;  // entered again inside its own walk: a cycle
    TreeWalkScope scope(treeWalk_, number);
    walk([&](PxBasic* m) {
        // A refused group is not entered either, so admit decides about its whole subtree.
        if (!admit(m)) return;
        if (recurse) {
            if (PxGroup* g = resolveGroup(m)) {
                rt::Ref<PxGroup> keepGroup(g);
                // The same number goes down, which is what lets a cycle be recognised at any
                // depth.
                g->forEachIf(fn, recurse, admit, number);
            }
        }
        fn(m);
    });
}

void PxGroup::forEach(const Visitor& fn, bool recurse) {
    forEachIf(
        fn, recurse, [](PxBasic*) { return true; }, nextWalkNumber());
}
void PxGroup::forEachAlive(const Visitor& fn, bool recurse) {
    forEachIf(
        fn, recurse, [](PxBasic* m) { return m->exists && m->alive; }, nextWalkNumber());
}
// A living nested group is refused by the test, so dead members inside it are not visited.
void PxGroup::forEachDead(const Visitor& fn, bool recurse) {
    forEachIf(
        fn, recurse, [](PxBasic* m) { return !m->alive; }, nextWalkNumber());
}
void PxGroup::forEachExists(const Visitor& fn, bool recurse) {
    forEachIf(
        fn, recurse, [](PxBasic* m) { return m->exists; }, nextWalkNumber());
}

void PxGroup::forEachOfType(const rt::ClassInfo* cls, const Visitor& fn, bool recurse) {
    forEachOfTypeIn(cls, fn, recurse, nextWalkNumber());
}

// The class test comes after the descent and limits the visitor alone, so matches inside groups of
// another class are found too. A null cls visits nothing.
void PxGroup::forEachOfTypeIn(const rt::ClassInfo* cls, const Visitor& fn, bool recurse, uint64_t number) {
    if (treeWalk_ == number) return;
    TreeWalkScope scope(treeWalk_, number);
    walk([&](PxBasic* m) {
        if (recurse) {
            if (PxGroup* g = resolveGroup(m)) {
                rt::Ref<PxGroup> keepGroup(g);
                g->forEachOfTypeIn(cls, fn, recurse, number);
            }
        }
        if (cls && rt::ClassInfo::isInstance(m, *cls)) fn(m);
    });
}

// ---- searches ---------------------------------------------------------------------------------

PxBasic* PxGroup::getFirstAvailable(const rt::ClassInfo* cls, bool force) {
    for (int32_t i = 0; i < slotCount(); ++i) {
        PxBasic* m = memberAt(i);
        if (!m || m->exists) continue;
        if (cls && !rt::ClassInfo::isInstance(m, *cls)) continue;
        if (force && (!cls || m->classInfo()->name() != cls->name())) continue;
        return m;
    }
    return nullptr;
}

int32_t PxGroup::getFirstNull() const {
    return indexOf(nullptr);
}

PxBasic* PxGroup::getFirstExisting() const {
    for (int32_t i = 0; i < slotCount(); ++i) {
        if (PxBasic* m = memberAt(i); m && m->exists) return m;
    }
    return nullptr;
}

PxBasic* PxGroup::getFirstAlive() const {
    for (int32_t i = 0; i < slotCount(); ++i) {
        if (PxBasic* m = memberAt(i); m && m->exists && m->alive) return m;
    }
    return nullptr;
}

PxBasic* PxGroup::getFirstDead() const {
    for (int32_t i = 0; i < slotCount(); ++i) {
        // exists is not consulted, so a dead member counts even if it still exists.
        if (PxBasic* m = memberAt(i); m && !m->alive) return m;
    }
    return nullptr;
}

// Gives the slot position, with empty slots counted. The bound is read anew on each step because
// the predicate may change the list.
int32_t PxGroup::getFirstIndex(const Predicate& fn) {
    for (int32_t i = 0; i < slotCount(); ++i) {
        if (PxBasic* m = memberAt(i)) {
            rt::Ref<PxBasic> keep(m);
            if (fn(m)) return i;
        }
    }
    return -1;
}

int32_t PxGroup::getLastIndex(const Predicate& fn) {
    for (int32_t i = slotCount() - 1; i >= 0; --i) {
        if (i >= slotCount()) continue;  // the predicate shrank the list
        if (PxBasic* m = memberAt(i)) {
            // The predicate may remove the member from the group while it is being tested.
            rt::Ref<PxBasic> keep(m);
            if (fn(m)) return i;
        }
    }
    return -1;
}

PxBasic* PxGroup::getFirst(const Predicate& fn) {
    for (int32_t i = 0; i < slotCount(); ++i) {
        if (PxBasic* m = memberAt(i)) {
            rt::Ref<PxBasic> keep(m);
            if (fn(m)) return m;
        }
    }
    return nullptr;
}

PxBasic* PxGroup::getLast(const Predicate& fn) {
    for (int32_t i = slotCount() - 1; i >= 0; --i) {
        if (i >= slotCount()) continue;
        if (PxBasic* m = memberAt(i)) {
            rt::Ref<PxBasic> keep(m);
            if (fn(m)) return m;
        }
    }
    return nullptr;
}

// False for a group without members, where every gives true.
bool PxGroup::any(const Predicate& fn) {
    return getFirstIndex(fn) >= 0;
}

bool PxGroup::every(const Predicate& fn) {
    for (int32_t i = 0; i < slotCount(); ++i) {
        if (PxBasic* m = memberAt(i)) {
            rt::Ref<PxBasic> keep(m);
            if (!fn(m)) return false;
        }
    }
    return true;
}

// Both counts start at -1 and become 0 at the first member, so a group without members gives -1
// (scripts test for it).
int32_t PxGroup::countLiving() const {
    int32_t n = -1;
    for (int32_t i = 0; i < slotCount(); ++i) {
        PxBasic* m = memberAt(i);
        if (!m) continue;
        if (n < 0) n = 0;
        // A member that is alive but does not exist is in neither count, so the two need not add
        // up to the number of members.
        if (m->exists && m->alive) ++n;
    }
    return n;
}

int32_t PxGroup::countDead() const {
    int32_t n = -1;
    for (int32_t i = 0; i < slotCount(); ++i) {
        PxBasic* m = memberAt(i);
        if (!m) continue;
        if (n < 0) n = 0;
        if (!m->alive) ++n;
    }
    return n;
}

// Made on first request, so a group nobody listens to carries no signal.
PxSignal1* PxGroup::get_memberAdded() {
    if (!_memberAdded) _memberAdded = rt::make<PxSignal1>();
    return _memberAdded.get();
}

PxSignal1* PxGroup::get_memberRemoved() {
    if (!_memberRemoved) _memberRemoved = rt::make<PxSignal1>();
    return _memberRemoved.get();
}

PxBasic* PxGroup::getRandom(int32_t startIndex, int32_t endIndex) {
    if (startIndex < 0) startIndex = 0;
    // An end below 1 means the whole group, so the script defaults 0, 0 draw from all slots. An
    // empty slot can be drawn, which gives null.
    if (endIndex < 1) endIndex = length;
    // The generator clamps both positions to the array and swaps them when reversed.
    return memberAt(PxG::random->getObjectIndex(slotCount(), std::nullopt, startIndex, endIndex));
}

// ---- sort -------------------------------------------------------------------------------------

void PxGroup::sort(const Compare& fn, int32_t order) {
    if (!members || !fn) return;
    // Sorts a copy and writes it back: a comparison that changes the group, or one that is not
    // consistent, can reorder members but never lose one or read past the list.
    std::vector<rt::Value> items = slots().vector();
    const bool ready = indexReady();
    const rt::Array* list = members.get();
    // Taken before the first comparison, so any change a comparison makes shows up at the end.
    const uint64_t changesBefore = members->items.changes();
    std::vector<rt::Value>& tmp = sortScratch_;
    tmp.resize(items.size());
    auto before = [&](const rt::Value& a, const rt::Value& b) {
        rt::Object* oa = a.object();
        rt::Object* ob = b.object();
        // Slots without an engine object reach the comparison as null, so fn has to cope with
        // that.
        return fn(order, isBasic(oa) ? static_cast<PxBasic*>(oa) : nullptr,
                  isBasic(ob) ? static_cast<PxBasic*>(ob) : nullptr) < 0;
    };
    // Bottom-up merge sort: stable, and every index stays in range whatever the comparison says.
    size_t n = items.size();
    // Runs double in width: [3, 1, 2] becomes [1, 3], [2] and then [1, 2, 3]. The right run wins
    // only when strictly before the left, so equal members keep their order.
    for (size_t width = 1; width < n; width *= 2) {
        for (size_t lo = 0; lo < n; lo += 2 * width) {
            // The caps handle a short tail: with 5 items, width 2 and lo 4, both are 5, the right
            // run is empty and the item is copied.
            size_t mid = std::min(lo + width, n), hi = std::min(lo + 2 * width, n);
            size_t i = lo, j = mid, k = lo;
            while (i < mid && j < hi) tmp[k++] = before(items[j], items[i]) ? items[j++] : items[i++];
            while (i < mid) tmp[k++] = items[i++];
            while (j < hi) tmp[k++] = items[j++];
        }
        // Each pass reads items and writes tmp; the swap leaves the latest order in items, also
        // after the last pass.
        items.swap(tmp);
    }
    tmp.assign(tmp.size(), rt::Value());  // drop the extra references, keep the capacity
    // A comparison may have destroyed the group.
    if (!members) return;
    // The same values in another order, when no comparison changed the list: the index still
    // counts them right (remembered slots are only where searches start).
    const bool same = ready && members.get() == list && members->items.changes() == changesBefore;
    members->items = std::move(items);
    // Sorting may have moved an empty slot to the front, so the bound starts over.
    if (same) index_.emptyFrom = 0;
    indexSynced(same);
}

// ---- iterators --------------------------------------------------------------------------------

rt::Ref<PxTypedGroupIterator> PxGroup::iterator(Predicate filter) {
    // The iterator shares the live list and holds a reference to it, so it can outlast the group.
    return rt::make<PxTypedGroupIterator>(members, std::move(filter));
}

rt::Ref<PxTypedGroupKeyValueIterator> PxGroup::keyValueIterator() {
    return rt::make<PxTypedGroupKeyValueIterator>(members);
}

// Reads the object's "group" field through its class info. A missing field, one without a getter
// or a value that is no PxGroup gives null.
PxGroup* PxGroup::groupOfSpriteGroup(PxBasic* spriteGroup) {
    auto* field = spriteGroup->classInfo()->findField("group");
    if (!field || !field->get) return nullptr;
    rt::Value g = field->get(*spriteGroup);
    return dynamic_cast<PxGroup*>(g.object());
}

// The length is fixed here, so members appended later are not visited.
PxTypedGroupIterator::PxTypedGroupIterator(rt::Ref<rt::Array> groupMembers, PxGroup::Predicate filter)
    : _groupMembers(std::move(groupMembers)),
      _filter(std::move(filter)),
      _length(_groupMembers ? _groupMembers->length() : 0) {}

// Moves the cursor to the next match and stays there, so repeated calls skip nothing. The filter
// runs again on each call, next included.
bool PxTypedGroupIterator::hasNext() {
    while (_cursor < _length) {
        PxBasic* m = nullptr;
        // The list may have become shorter than the length taken at the start.
        if (_groupMembers && _cursor < _groupMembers->length()) {
            const rt::ValueList& slots = _groupMembers->items;
            rt::Object* o = slots[size_t(_cursor)].object();
            if (isBasic(o)) m = static_cast<PxBasic*>(o);
        }
        if (m && (!_filter || _filter(m))) break;
        ++_cursor;
    }
    return _cursor < _length;
}

PxBasic* PxTypedGroupIterator::next() {
    if (!hasNext()) return nullptr;
    const rt::ValueList& slots = _groupMembers->items;
    // hasNext has just checked this slot, which is what the cast relies on.
    return static_cast<PxBasic*>(slots[size_t(_cursor++)].object());
}

rt::Value PxTypedGroupKeyValueIterator::next() {
    if (!hasNext()) return rt::Value();
    // Read before the cursor moves, so key and value belong to the same slot.
    int32_t i = cursor++;
    return rt::Value(rt::newRecord({{"key", rt::Value(i)}, {"value", members->get(i)}}));
}

// ---- access by name ---------------------------------------------------------------------------

namespace {
const rt::ClassInfo* classArg(const rt::Value& v) {
    return v.classValue();
}
// A missing argument and an explicit null both give the default.
bool boolArg(rt::Args a, size_t i, bool dflt) {
    return i < a.size() && !a[i].isNull() ? a[i].asBool() : dflt;
}
// A missing argument gives an empty function, which recycle takes as having no factory.
template <class T>
T fnArg(rt::Args a, size_t i) {
    return i < a.size() ? rt::fromValue<T>(a[i]) : T();
}
}  // namespace

RT_REGISTER_CLASS(PxGroup, "px.group.PxTypedGroup", PxBasic) {
    b.constructor<int32_t>({rt::Value(0)});
    // Every walk of a live group reads its list: a write of null is refused (destroy clears it), and
    // so is a list holding the group or what holds it.
    b.info().addField({"members",
                       [](rt::Object& o) { return rt::toValue(static_cast<PxGroup&>(o).members); },
                       [](rt::Object& o, const rt::Value& v) {
                           // The index needs no update: the other list's address no longer matches
                           // and indexReady notices.
                           static_cast<PxGroup&>(o).members = rt::fieldValue<rt::Ref<rt::Array>>(v);
                       },
                       {},
                       rt::kFiniteChecked<rt::Ref<rt::Array>>,
                       [](rt::Object& o, const rt::Value& v) {
                           rt::Ref<rt::Array> list = rt::fieldValue<rt::Ref<rt::Array>>(v);
                           if (!list) rt::throwError(rt::kNullObjectReference);
                           const rt::ValueList& slots = list->items;  // read without counting a change
                           for (const rt::Value& slot : slots) {
                               rt::Object* m = slot.object();
                               // Duplicates pass, so a list set this way may hold a member several
                               // times.
                               if (isBasic(m)) static_cast<PxGroup&>(o).refuseCycle(static_cast<PxBasic*>(m));
                           }
                       }});
    // The first setter goes through set_maxSize and so may remove and destroy surplus members; the
    // second stores the number as it is.
    b.info().addField({"maxSize", [](rt::Object& o) { return rt::Value(static_cast<PxGroup&>(o).maxSize); },
                       [](rt::Object& o, const rt::Value& v) { static_cast<PxGroup&>(o).set_maxSize(v.asInt()); },
                       [](rt::Object& o, const rt::Value& v) { static_cast<PxGroup&>(o).maxSize = v.asInt(); }});
    b.field("length", &PxGroup::length);
    b.field("_marker", &PxGroup::_marker);
    b.property("memberAdded", &PxGroup::get_memberAdded);
    b.property("memberRemoved", &PxGroup::get_memberRemoved);
    b.method("destroy", &PxGroup::destroy);
    b.method("kill", &PxGroup::kill);
    b.method("revive", &PxGroup::revive);
    b.method("update", &PxGroup::update);
    b.method("draw", &PxGroup::draw);
    b.method("add", &PxGroup::add);
    b.method("insert", &PxGroup::insert);
    b.method("remove", &PxGroup::remove, {rt::Value(false)});
    b.method("replace", &PxGroup::replace);
    // Without arguments, force is false and revive is true.
    b.rawMethod("recycle", [](PxGroup& g, rt::Args a) {
        auto factory = fnArg<PxGroup::Factory>(a, 1);
        return rt::Value(static_cast<rt::Object*>(
            g.recycle(a.size() > 0 ? classArg(a[0]) : nullptr, factory, boolArg(a, 2, false), boolArg(a, 3, true))));
    });
    b.method("clear", &PxGroup::clear);
    b.method("set_maxSize", &PxGroup::set_maxSize);
    b.method("killMembers", &PxGroup::killMembers);
    b.method("reviveMembers", &PxGroup::reviveMembers);
    b.method("forEach", &PxGroup::forEach, {rt::Value(false)});
    b.method("forEachAlive", &PxGroup::forEachAlive, {rt::Value(false)});
    b.method("forEachDead", &PxGroup::forEachDead, {rt::Value(false)});
    b.method("forEachExists", &PxGroup::forEachExists, {rt::Value(false)});
    b.rawMethod("forEachOfType", [](PxGroup& g, rt::Args a) {
        g.forEachOfType(a.size() > 0 ? classArg(a[0]) : nullptr, fnArg<PxGroup::Visitor>(a, 1), boolArg(a, 2, false));
        return rt::Value();
    });
    b.rawMethod("getFirstAvailable", [](PxGroup& g, rt::Args a) {
        return rt::Value(static_cast<rt::Object*>(
            g.getFirstAvailable(a.size() > 0 ? classArg(a[0]) : nullptr, boolArg(a, 1, false))));
    });
    b.method("getFirstNull", &PxGroup::getFirstNull);
    b.method("getFirstExisting", &PxGroup::getFirstExisting);
    b.method("getFirstAlive", &PxGroup::getFirstAlive);
    b.method("getFirstDead", &PxGroup::getFirstDead);
    b.method("getFirst", &PxGroup::getFirst);
    b.method("getFirstHelper", &PxGroup::getFirstHelper);
    b.method("getLast", &PxGroup::getLast);
    b.method("getFirstIndex", &PxGroup::getFirstIndex);
    b.method("getLastIndex", &PxGroup::getLastIndex);
    b.method("any", &PxGroup::any);
    b.method("every", &PxGroup::every);
    b.method("countLiving", &PxGroup::countLiving);
    b.method("countDead", &PxGroup::countDead);
    b.method("getRandom", &PxGroup::getRandom, {rt::Value(0), rt::Value(0)});
    b.method("sort", &PxGroup::sort, {rt::Value(PxGroup::ASCENDING)});
    b.method("iterator", &PxGroup::iterator, {rt::Value()});
    b.method("keyValueIterator", &PxGroup::keyValueIterator);
    b.staticMethod("resolveGroup", &PxGroup::resolveGroup);
}

RT_REGISTER_CLASS(PxTypedGroupIterator, "px.group.PxTypedGroupIterator", rt::Object) {
    b.constructor<rt::Ref<rt::Array>, PxGroup::Predicate>({rt::Value()});
    b.field("_groupMembers", &PxTypedGroupIterator::_groupMembers);
    b.field("_cursor", &PxTypedGroupIterator::_cursor);
    b.field("_length", &PxTypedGroupIterator::_length);
    b.method("hasNext", &PxTypedGroupIterator::hasNext);
    b.method("next", &PxTypedGroupIterator::next);
}

// No constructor is registered here; keyValueIterator makes the instances.
RT_REGISTER_CLASS(PxTypedGroupKeyValueIterator, "px.group.PxTypedGroupKeyValueIterator", rt::Object) {
    b.method("hasNext", &PxTypedGroupKeyValueIterator::hasNext);
    b.method("next", &PxTypedGroupKeyValueIterator::next);
}

}  // namespace px
