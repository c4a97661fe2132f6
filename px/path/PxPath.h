// PxPath: makes one object travel along a list of points (the nodes) at a set speed. Each frame
// of the object it points the object's velocity at the node being approached, snaps the object
// onto a node less than one frame's travel away and moves on by its mode (once forward or back,
// looping either way, or back and forth); the object's own motion step does the moving. It can
// turn the object to its heading and hold it immovable while it runs.
//
// The node list is a runtime list (scripts share it); the path owns its points for pooling:
// `destroy` puts every node back into the point pool. The object is held weakly; the object's
// `path` property holds the path.
//
// Sections: set-up and control; following; nodes; access by name.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "px/PxObject.h"
#include "px/util/IPxDestroyable.h"
#include "runtime/Containers.h"

namespace px {

class PxPath : public PxPathBase, public IPxDestroyable {
    RT_CLASS(PxPath)
public:
    // Modes; compared for equality (any other value runs as FORWARD).
    static constexpr int32_t FORWARD = 0x0000;
    static constexpr int32_t BACKWARD = 0x0001;
    static constexpr int32_t LOOP_FORWARD = 0x0010;
    static constexpr int32_t LOOP_BACKWARD = 0x0100;
    static constexpr int32_t YOYO = 0x1000;

    using Callback = std::function<void(PxPath*)>;

    // A shallow copy of the given list (the same point objects), else an empty list.
    explicit PxPath(const rt::Ref<rt::Array>& nodes = nullptr);

    // The followed object's reference position during one update; shared by every path.
    static PxPoint& _point();

    rt::Ref<rt::Array> _nodes;
    double speed = 0;
    bool immovable = false;
    // Heading in degrees of the last velocity set.
    double angle = 0;
    // The object's centre follows the nodes (else its position).
    bool autoCenter = true;
    bool autoRotate = false;
    double angleOffset = 0;
    Callback onComplete;
    int32_t nodeIndex = 0;
    bool finished = false;
    // PxAxes: which coordinates the path drives.
    int32_t axes = 0x11;
    int32_t _mode = FORWARD;
    int32_t _inc = 1;
    // The object's own flag while the path holds it immovable.
    std::optional<bool> _wasObjectImmovable;
    bool _firstUpdate = false;

    // ---- set-up and control (each returns the path)
    PxPath* reset();
    PxPath* setProperties(double speed = 100, int32_t mode = FORWARD, bool autoRotate = false);
    PxPath* start(const rt::Ref<rt::Array>& nodes = nullptr, double speed = 100, int32_t mode = FORWARD,
                  bool autoRotate = false, bool nodesAsReference = false);
    PxPath* restart();
    PxPath* setNode(int32_t nodeIndex);
    PxPath* cancel();
    void onEnd();
    void destroy() override;
    bool get_immovable() const { return immovable; }
    bool set_immovable(bool value);

    // ---- following
    void update(double elapsed) override;
    // Snaps the object onto the current node when asked, then steps to the next node by the
    // mode; the node now approached, or null.
    PxPoint* advancePath(bool snap = true);
    void calculateVelocity(PxPoint* node, bool horizontalOnly, bool verticalOnly);

    // ---- nodes (new points come from the pool)
    PxPath* add(double x, double y);
    PxPath* addAt(double x, double y, int32_t index);
    PxPath* addPoint(const PxPoint::Ref& node, bool asReference = false);
    PxPath* addPointAt(const PxPoint::Ref& node, int32_t index, bool asReference = false);
    PxPoint::Ref remove(const PxPoint::Ref& node);
    PxPoint::Ref removeAt(int32_t index);
    PxPoint::Ref head() const;
    PxPoint::Ref tail() const;
    rt::Ref<rt::Array> get_nodes() const { return _nodes; }
    rt::Ref<rt::Array> set_nodes(const rt::Ref<rt::Array>& nodes);
    int32_t nodeCount() const { return _nodes ? _nodes->length() : 0; }
    PxPoint* nodeAt(int32_t index) const;

private:
    // The followed object's position, or its centre with autoCenter, into _point.
    void computeReference(PxObject& object);
    void insertNode(PxPoint::Ref node, int32_t index);
};

}  // namespace px
