// PxQuadTree: the broad phase of the overlap and collision tests. A pass sorts the objects of one
// or two objects or groups into a tree of rectangles over the world bounds, tests only objects
// that share a node (by their hulls: the box covering the step's start and end), and reports
// each overlapping pair to an optional process callback (does it count?) and notify callback.
// A pair held by several nodes is reported once per node, as callers of the pass have always seen.
//
// A pass is recycle of the root, load, execute, destroy of the root. Nodes and list nodes come
// from class-wide stacks and go back to them, so a pass allocates nothing once they are filled.
// The working state is class-wide: one pass at a time, and a callback must not start another.
#pragma once

#include <cstdint>
#include <functional>

#include "px/PxObject.h"
#include "px/math/PxRect.h"
#include "px/system/PxLinkedList.h"

namespace px {

class PxQuadTree : public PxRect {
    RT_CLASS(PxQuadTree)
public:
    using NotifyCallback = std::function<void(PxBasic*, PxBasic*)>;
    using ProcessCallback = std::function<bool(PxBasic*, PxBasic*)>;

    static constexpr int32_t A_LIST = 0;
    static constexpr int32_t B_LIST = 1;

    PxQuadTree(double x, double y, double width, double height, PxQuadTree* parent = nullptr);
    ~PxQuadTree() override;

    bool exists = false;
    bool _canSubdivide = false;
    rt::Ref<PxLinkedList> _headA, _tailA, _headB, _tailB;
    rt::Ref<PxQuadTree> _northWestTree, _northEastTree, _southEastTree, _southWestTree;
    double _leftEdge = 0, _rightEdge = 0, _topEdge = 0, _bottomEdge = 0;
    double _halfWidth = 0, _halfHeight = 0;
    double _midpointX = 0, _midpointY = 0;
    rt::Ref<PxQuadTree> next;

    // Divisions of the world; the root derives the smallest subdividing size from it.
    static int32_t divisions;
    static int32_t _min;
    static int32_t _NUM_CACHED_QUAD_TREES;
    static rt::Ref<PxQuadTree>& _cachedTreesHead();

    static rt::Ref<PxQuadTree> recycle(double x, double y, double width, double height, PxQuadTree* parent = nullptr);
    static void clearCache();

    void reset(double x, double y, double width, double height, PxQuadTree* parent = nullptr);
    void load(PxBasic* objectOrGroup1, PxBasic* objectOrGroup2 = nullptr, const NotifyCallback& notify = {},
              const ProcessCallback& process = {});
    void add(PxBasic* objectOrGroup, int32_t list);
    // Place and append the class-wide current object.
    void addObject();
    void addToList();
    // True when at least one pair counted in this node or below.
    bool execute();
    bool overlapNode();
    // Gives this node, its lists and its children back to the stacks.
    void destroy() override;

private:
    // Set while the node sits in the class-wide stack: a script that kept it past destroy may
    // not reset it, destroy it again or make it a parent (the stack would link to itself).
    bool cached_ = false;
    // Raises the null-reference error for a node in the stack or without lists.
    static void requireLive(const PxQuadTree& node);

    void addMember(PxBasic* objectOrGroup, int depth);
    void placeObject(PxObject* object);
    // The child over a quadrant, made on demand with this node's lists.
    PxQuadTree* child(rt::Ref<PxQuadTree>& slot, double x, double y);
};

}  // namespace px
