// PxQuadTree: tree nodes, placement, the pair tests and the node stack.
#include "px/system/PxQuadTree.h"

#include <cmath>

#include "px/group/PxGroup.h"
#include "runtime/Bind.h"
#include "runtime/Deref.h"
#include "runtime/Number.h"

namespace px {

// Read just when a root is reset, to work out _min. The children are measured against that same
// _min, so a new value takes effect with the next root and leaves a tree already being built
// alone.
int32_t PxQuadTree::divisions = 0;
int32_t PxQuadTree::_min = 0;
// Length of the node stack: destroy raises it, recycle lowers it and clearCache sets it to zero,
// each together with the change to the stack itself.
int32_t PxQuadTree::_NUM_CACHED_QUAD_TREES = 0;

namespace {

// The working state of the running pass.
struct Pass {
    // During load this is the object being placed; during execute it is the first object of the
    // pairs being tested. addObject, addToList and overlapNode take it from here instead of from a
    // parameter.
    PxObject* object = nullptr;
    // Filled once per object by placeObject, then read unchanged at each depth while addObject
    // descends.
    double objectLeftEdge = 0, objectTopEdge = 0, objectRightEdge = 0, objectBottomEdge = 0;
    int32_t list = PxQuadTree::A_LIST;
    bool useBothLists = false;
    // Null when the caller gave no such callback, otherwise the address of the copy kept below.
    const PxQuadTree::ProcessCallback* processingCallback = nullptr;
    const PxQuadTree::NotifyCallback* notifyCallback = nullptr;
    // The partner overlapNode looks at next. execute sets it before each call, and destroy clears
    // it, which ends a scan still under way.
    PxLinkedList* iterator = nullptr;
    double objectHullX = 0, objectHullY = 0, objectHullWidth = 0, objectHullHeight = 0;
    double checkHullX = 0, checkHullY = 0, checkHullWidth = 0, checkHullHeight = 0;
    // Copies of the pass's callbacks, so callers may hand temporaries to load.
    PxQuadTree::ProcessCallback process;
    PxQuadTree::NotifyCallback notify;
};
Pass pass;

// The box covering the object where it stood at the step's start and where it stands now.
void hullOf(PxObject* o, double& hx, double& hy, double& hw, double& hh) {
    // Without a last position the object counts as unmoved and the hull is just its box. An object
    // 10 wide that went from x 0 to x 6 gets a hull at x 0 with width 10 + 6 = 16.
    double lx = o->last ? o->last->x : o->x, ly = o->last ? o->last->y : o->y;
    hx = std::min(o->x, lx);
    hy = std::min(o->y, ly);
    hw = o->get_width() + std::abs(o->x - lx);
    hh = o->get_height() + std::abs(o->y - ly);
}

// Appends an object to a list given by its tail. A destroyed node has no lists: a script that
// keeps using one gets the null-reference error.
void append(rt::Ref<PxLinkedList>& tail, PxObject* object) {
    // A fresh list is one node without an object, so the first append fills that node and later
    // ones link a new node behind it. An empty list is therefore recognised by its head having no
    // object, not by a null head. The tail comes by reference because the caller's field has to
    // advance.
    if (rt::deref(tail.get()).object) {
        rt::Ref<PxLinkedList> node = PxLinkedList::recycle();
        tail->next = node;
        tail = std::move(node);
    }
    tail->object = object;
}

// Trees freed node by node through their stack link.
void unlinkTrees(rt::Ref<PxQuadTree>& head) {
    rt::Ref<PxQuadTree> node = std::move(head);
    // Releasing a long chain through its destructors would nest one call per node. Here each link
    // is taken out before its node is released, so the depth stays constant. The loop stops at a
    // node somebody else also holds, whose own link must stay intact.
    while (node && node->refCount() == 1) {
        rt::Ref<PxQuadTree> after = std::move(node->next);
        node = std::move(after);
    }
}

}  // namespace

rt::Ref<PxQuadTree>& PxQuadTree::_cachedTreesHead() {
    // Built on the first call, so its use does not depend on the order in which static objects of
    // different source files are initialised.
    static rt::Ref<PxQuadTree> head;
    return head;
}

PxQuadTree::PxQuadTree(double x, double y, double width, double height, PxQuadTree* parent)
    : PxRect(x, y, width, height) {
    reset(x, y, width, height, parent);
}

PxQuadTree::~PxQuadTree() {
    // Passes the rest of the chain to the loop, so that the member's own destructor finds an empty
    // link.
    unlinkTrees(next);
}

void PxQuadTree::requireLive(const PxQuadTree& node) {
    if (node.cached_ || !node._headA || !node._headB) rt::throwError(rt::kNullObjectReference);
}

rt::Ref<PxQuadTree> PxQuadTree::recycle(double x, double y, double width, double height, PxQuadTree* parent) {
    // Checked before a node is popped, so that the error for an unusable parent leaves the stack
    // and its count untouched.
    if (parent) requireLive(*parent);
    rt::Ref<PxQuadTree>& head = _cachedTreesHead();
    if (!head) return rt::make<PxQuadTree>(x, y, width, height, parent);
    // This second reference keeps the node alive while the head moves on to the next one. cached_
    // has to be cleared before reset, which raises an error for a node still marked as cached.
    rt::Ref<PxQuadTree> node = head;
    head = std::move(node->next);
    --_NUM_CACHED_QUAD_TREES;
    node->cached_ = false;
    node->reset(x, y, width, height, parent);
    return node;
}

void PxQuadTree::clearCache() {
    rt::Ref<PxQuadTree>& head = _cachedTreesHead();
    while (head) {
        // Each node is detached from the chain before it is released, so its destructor has
        // nothing left to unlink.
        rt::Ref<PxQuadTree> node = std::move(head);
        head = std::move(node->next);
    }
    _NUM_CACHED_QUAD_TREES = 0;
}

void PxQuadTree::reset(double x, double y, double width, double height, PxQuadTree* parent) {
    if (cached_) rt::throwError(rt::kNullObjectReference);
    if (parent) requireLive(*parent);
    exists = true;
    set(x, y, width, height);
    // Head and tail start on the same empty node, the state append expects for its first object.
    _headA = _tailA = PxLinkedList::recycle();
    _headB = _tailB = PxLinkedList::recycle();
    if (parent) {
        // A new child takes over the objects its parent already holds, since those cover the
        // child's area too. Objects the parent receives later come down through addToList. An
        // empty parent list still has one node, so the loop begins only if the head holds an
        // object.
        for (PxLinkedList* n = parent->_headA->object ? parent->_headA.get() : nullptr; n; n = n->next.get())
            append(_tailA, n->object.get());
        for (PxLinkedList* n = parent->_headB->object ? parent->_headB.get() : nullptr; n; n = n->next.get())
            append(_tailB, n->object.get());
    } else {
        // Below one division the smallest size would be meaningless (or a division by zero).
        _min = rt::toInt(std::floor((width + height) / (2.0 * std::max(1, divisions))));
    }
    // One side above _min is enough to split. With 6 divisions and an 800 x 600 root, _min is
    // floor(1400 / 12) = 116: nodes of 800 x 600, 400 x 300 and 200 x 150 may split, and those of
    // 100 x 75 are leaves.
    _canSubdivide = width > _min || height > _min;
    _northWestTree = _northEastTree = _southEastTree = _southWestTree = nullptr;
    _leftEdge = x;
    _rightEdge = x + width;
    _halfWidth = width * 0.5;
    _midpointX = _leftEdge + _halfWidth;
    _topEdge = y;
    _bottomEdge = y + height;
    _halfHeight = height * 0.5;
    _midpointY = _topEdge + _halfHeight;
}

void PxQuadTree::load(PxBasic* objectOrGroup1, PxBasic* objectOrGroup2, const NotifyCallback& notify,
                      const ProcessCallback& process) {
    // With one argument its objects are later tested among themselves; with two, those of the
    // first are tested against those of the second.
    add(objectOrGroup1, A_LIST);
    if (objectOrGroup2) {
        add(objectOrGroup2, B_LIST);
        pass.useBothLists = true;
    } else {
        pass.useBothLists = false;
    }
    pass.notify = notify;
    pass.process = process;
    // Calling an empty std::function throws, so an empty one is represented by a null pointer that
    // the pair test can check.
    pass.notifyCallback = pass.notify ? &pass.notify : nullptr;
    pass.processingCallback = pass.process ? &pass.process : nullptr;
}

void PxQuadTree::add(PxBasic* objectOrGroup, int32_t list) {
    pass.list = list;
    addMember(objectOrGroup, 0);
}

void PxQuadTree::addMember(PxBasic* objectOrGroup, int depth) {
    if (!objectOrGroup) return;
    if (PxGroup* group = PxGroup::resolveGroup(objectOrGroup)) {
        // No program builds groups this deep; a group a script wrote into its own list is met again
        // and not walked twice.
        if (depth > 64) return;
        PxGroup::WalkMark mark = group->markWalk(PxGroup::kOverlap);
        if (!mark.entered()) return;
        // The length is read once, and an index past the group's slots counts as an empty slot.
        // Empty slots and members that do not exist are passed over, as is a member that is
        // neither a group nor a PxObject.
        int32_t length = group->length;
        for (int32_t i = 0; i < length; ++i) {
            PxBasic* member = i < group->slotCount() ? group->memberAt(i) : nullptr;
            if (!member || !member->exists) continue;
            if (PxGroup::resolveGroup(member))
                addMember(member, depth + 1);
            else if (auto* o = dynamic_cast<PxObject*>(member))
                placeObject(o);
        }
        return;
    }
    if (auto* o = dynamic_cast<PxObject*>(objectOrGroup)) placeObject(o);
}

void PxQuadTree::placeObject(PxObject* object) {
    pass.object = object;
    // An object that does not exist or collides on no side never enters the tree, which spares the
    // pair tests from meeting it.
    if (object->exists && object->allowCollisions != PxSide::NONE) {
        pass.objectLeftEdge = object->x;
        pass.objectTopEdge = object->y;
        pass.objectRightEdge = object->x + object->get_width();
        pass.objectBottomEdge = object->y + object->get_height();
        addObject();
    }
}

PxQuadTree* PxQuadTree::child(rt::Ref<PxQuadTree>& slot, double x, double y) {
    if (!slot) slot = recycle(x, y, _halfWidth, _halfHeight, this);
    return slot.get();
}

void PxQuadTree::addObject() {
    // By name a script may call it outside a pass: nothing to place.
    if (!pass.object) return;
    const double l = pass.objectLeftEdge, t = pass.objectTopEdge, r = pass.objectRightEdge, b = pass.objectBottomEdge;
    // The descent ends at a leaf, or at a node the object covers completely: going deeper would
    // only put it into all four quadrants.
    if (!_canSubdivide || (_leftEdge >= l && _rightEdge <= r && _topEdge >= t && _bottomEdge <= b)) {
        addToList();
        return;
    }
    // Wholly inside one quadrant.
    if (l > _leftEdge && r < _midpointX) {
        if (t > _topEdge && b < _midpointY) return child(_northWestTree, _leftEdge, _topEdge)->addObject();
        if (t > _midpointY && b < _bottomEdge) return child(_southWestTree, _leftEdge, _midpointY)->addObject();
    }
    if (l > _midpointX && r < _rightEdge) {
        if (t > _topEdge && b < _midpointY) return child(_northEastTree, _midpointX, _topEdge)->addObject();
        if (t > _midpointY && b < _bottomEdge) return child(_southEastTree, _midpointX, _midpointY)->addObject();
    }
    // Across quadrant borders: every quadrant it overlaps.
    if (r > _leftEdge && l < _midpointX && b > _topEdge && t < _midpointY)
        child(_northWestTree, _leftEdge, _topEdge)->addObject();
    if (r > _midpointX && l < _rightEdge && b > _topEdge && t < _midpointY)
        child(_northEastTree, _midpointX, _topEdge)->addObject();
    if (r > _midpointX && l < _rightEdge && b > _midpointY && t < _bottomEdge)
        child(_southEastTree, _midpointX, _midpointY)->addObject();
    if (r > _leftEdge && l < _midpointX && b > _midpointY && t < _bottomEdge)
        child(_southWestTree, _leftEdge, _midpointY)->addObject();
}

void PxQuadTree::addToList() {
    if (!pass.object) return;
    append(pass.list == A_LIST ? _tailA : _tailB, pass.object);
    if (!_canSubdivide) return;
    // Children that already exist copied the lists earlier, so they need the object handed down;
    // children made later copy it from here.
    for (auto* tree : {&_northWestTree, &_northEastTree, &_southEastTree, &_southWestTree}) {
        if (*tree) (*tree)->addToList();
    }
}

bool PxQuadTree::execute() {
    bool processed = false;
    if (rt::deref(_headA.get()).object) {
        for (PxLinkedList* node = _headA.get(); node; node = node->next.get()) {
            pass.object = node->object.get();
            // Within a single list the partners start behind the object, so A, B, C gives A-B, A-C
            // and B-C, and no pair is met twice in this node. With two lists each A object meets
            // the whole B list.
            pass.iterator = pass.useBothLists ? _headB.get() : node->next.get();
            // Tested again although placeObject filtered the objects, because a callback earlier
            // in the pass may have changed them.
            if (pass.object && pass.object->exists && pass.object->allowCollisions > 0 && pass.iterator &&
                pass.iterator->object && overlapNode())
                processed = true;
        }
    }
    for (auto* tree : {&_northWestTree, &_northEastTree, &_southEastTree, &_southWestTree}) {
        // The child runs whatever processed already says; swapping the two operands for a
        // short-circuit would skip pairs.
        if (*tree && (*tree)->execute()) processed = true;
    }
    return processed;
}

bool PxQuadTree::overlapNode() {
    PxObject* object = pass.object;
    if (!object) return false;
    hullOf(object, pass.objectHullX, pass.objectHullY, pass.objectHullWidth, pass.objectHullHeight);
    bool processed = false;
    while (pass.iterator) {
        PxObject* check = pass.iterator->object.get();
        // The same object can stand in both lists, for instance when a group is tested against
        // itself, and must not be paired with itself.
        if (!check || check == object || !check->exists || check->allowCollisions <= 0) {
            pass.iterator = pass.iterator->next.get();
            continue;
        }
        hullOf(check, pass.checkHullX, pass.checkHullY, pass.checkHullWidth, pass.checkHullHeight);
        // Strict again: hulls from 0 to 16 and from 16 to 26 only touch and do not form a pair.
        if (pass.objectHullX + pass.objectHullWidth > pass.checkHullX &&
            pass.checkHullX + pass.checkHullWidth > pass.objectHullX &&
            pass.objectHullY + pass.objectHullHeight > pass.checkHullY &&
            pass.checkHullY + pass.checkHullHeight > pass.objectHullY) {
            // Both kept alive while the callbacks run: they may remove either from its group.
            rt::Ref<PxObject> keepObject(object), keepCheck(check);
            // Without a process callback each overlapping pair counts. Notify runs only for pairs
            // that count, but the result is true even when there is no notify callback.
            if (!pass.processingCallback || (*pass.processingCallback)(object, check)) {
                processed = true;
                if (pass.notifyCallback) (*pass.notifyCallback)(object, check);
            }
        }
        // A callback that destroys the tree clears the iterator, so it is checked before being
        // advanced.
        if (pass.iterator) pass.iterator = pass.iterator->next.get();
    }
    return processed;
}

void PxQuadTree::destroy() {
    for (auto* list : {&_headA, &_headB, &_tailA, &_tailB}) {
        if (*list) (*list)->destroy();
        *list = nullptr;
    }
    // The children go onto the stack before this node, which leaves this node on top, the first
    // one recycle hands out again.
    for (auto* tree : {&_northWestTree, &_northEastTree, &_southWestTree, &_southEastTree}) {
        if (*tree) (*tree)->destroy();
        *tree = nullptr;
    }
    pass.object = nullptr;
    pass.iterator = nullptr;
    pass.processingCallback = nullptr;
    pass.notifyCallback = nullptr;
    // Dropping the copies also releases whatever the callbacks captured.
    pass.process = nullptr;
    pass.notify = nullptr;
    exists = false;
    // A second destroy must not push the node again, or its link would point to itself. The
    // reference held by the stack keeps the node alive after its user lets go.
    if (!cached_) {
        cached_ = true;
        next = std::move(_cachedTreesHead());
        _cachedTreesHead() = rt::Ref<PxQuadTree>(this);
        ++_NUM_CACHED_QUAD_TREES;
    }
    PxRect::destroy();
}

RT_REGISTER_CLASS(PxQuadTree, "px.system.PxQuadTree", PxRect) {
    b.constructor<double, double, double, double, PxQuadTree*>({0, 0, 0, 0, rt::Value()});
    b.field("exists", &PxQuadTree::exists);
    b.staticField("divisions", &PxQuadTree::divisions);
    b.staticField("_min", &PxQuadTree::_min);
    b.staticField("_NUM_CACHED_QUAD_TREES", &PxQuadTree::_NUM_CACHED_QUAD_TREES);
    b.staticProperty("A_LIST", [] { return rt::Value(PxQuadTree::A_LIST); });
    b.staticProperty("B_LIST", [] { return rt::Value(PxQuadTree::B_LIST); });
    b.staticMethod("recycle", &PxQuadTree::recycle, {rt::Value()});
    b.staticMethod("clearCache", &PxQuadTree::clearCache);
    b.method("reset", &PxQuadTree::reset, {rt::Value()});
    b.rawMethod("load", [](PxQuadTree& t, rt::Args a) {
        // A missing argument, or an object that is not a PxBasic, becomes null. As the second
        // argument, that means the first is tested against itself.
        auto arg = [&](size_t i) { return i < a.size() ? dynamic_cast<PxBasic*>(a[i].object()) : nullptr; };
        auto notify = a.size() > 2 ? rt::fromValue<PxQuadTree::NotifyCallback>(a[2]) : PxQuadTree::NotifyCallback();
        auto process = a.size() > 3 ? rt::fromValue<PxQuadTree::ProcessCallback>(a[3]) : PxQuadTree::ProcessCallback();
        t.load(arg(0), arg(1), notify, process);
        return rt::Value();
    });
    b.method("add", &PxQuadTree::add);
    b.method("addObject", &PxQuadTree::addObject);
    b.method("addToList", &PxQuadTree::addToList);
    b.method("execute", &PxQuadTree::execute);
    b.method("overlapNode", &PxQuadTree::overlapNode);
    b.method("destroy", &PxQuadTree::destroy);
}

}  // namespace px
